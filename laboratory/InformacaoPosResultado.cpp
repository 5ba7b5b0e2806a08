/*
 * Maintains the table of information given after an exam result: one form edits the current row
 * and a grid lists the registered ones. Reads go through openSql into the cached dataset, whose
 * signals keep the fields in step. Inserts and changes stay in the dataset until Gravar validates,
 * stamps and writes them, while Excluir deletes directly by key. Saving, deleting, cancelling and
 * refreshing finish by loading the full list again, so the grid returns from the empty set used
 * for a new row.
 */
#include "laboratory/InformacaoPosResultado.h"

#include "laboratory/LabRules.h"
#include "platform/ui/DatasetGrid.h"
#include "platform/db/Query.h"
#include "platform/db/Save.h"
#include "platform/db/Transaction.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/EnterAsTab.h"
#include "platform/ui/UpperCaseEdit.h"
#include "platform/ui/FailureScope.h"
#include "platform/ui/ShowDbError.h"
#include "shell/Context.h"
#include "shell/ShellHooks.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace murva::laboratory {

namespace {
const QString kTodas = QStringLiteral("SELECT * FROM InformacaoPosResultado ORDER BY Id_informacaoPosResultado");
// The condition is false for every row, so the result has the table's columns and no data. Novo
// uses it to start from an empty dataset.
const QString kNenhuma = QStringLiteral("SELECT * FROM InformacaoPosResultado WHERE 1 = 2");
} // namespace

// The dataset is created with its table, key and column list before the base class is built,
// because the base takes it as an argument. The widgets are then placed on the base's tab and tied
// to it.
TfrmInformacaoPosResultado::TfrmInformacaoPosResultado(QWidget *parent)
    : shell::TfrmRegistroBase(
          new shell::CachedDataset(QStringLiteral("InformacaoPosResultado"), QStringLiteral("Id_informacaoPosResultado"),
                                   {QStringLiteral("Id_informacaoPosResultado"), QStringLiteral("Nome"),
                                    QStringLiteral("Descricao"), QStringLiteral("ind_inativo"),
                                    QStringLiteral("Inserido_Por"), QStringLiteral("Inserido_Em"),
                                    QStringLiteral("Modificado_Por"), QStringLiteral("Modificado_Em")}),
          parent)
{
    setObjectName(QStringLiteral("frmInformacaoPosResultado"));
    resize(860, 500);
    // The grid shows four of the eight columns, in this order; the four that record who wrote the
    // row and when are left out.
    dataset()->setGridColumns({{QStringLiteral("Id_informacaoPosResultado"), QStringLiteral("Código")},
                               {QStringLiteral("Nome"), QStringLiteral("Nome")},
                               {QStringLiteral("ind_inativo"), QStringLiteral("Desabilitado")},
                               {QStringLiteral("Descricao"), QStringLiteral("Descrição")}});

    using A = ui::DataActionList;
    // The same actions are listed twice: once to create them and once to set their order on the
    // tool bar. A new action needs an entry in both lists and a handler below.
    acoes = new ui::DataActionList(this, {A::Novo, A::Alterar, A::Excluir, A::Atualizar, A::Gravar, A::Cancelar,
                                          A::Primeiro, A::Anterior, A::Proximo, A::Ultimo, A::Sair});
    acoes->fillToolBar(tlbPrincipal, {A::Novo, A::Alterar, A::Excluir, A::Atualizar, A::Gravar, A::Cancelar,
                                      A::Primeiro, A::Anterior, A::Proximo, A::Ultimo, A::Sair});
    shell::bindActionList(*acoes, *dataset());
    acoes->on(A::Novo, [this] { Novo(); });
    acoes->on(A::Alterar, [this] { Alterar(); });
    acoes->on(A::Excluir, [this] { Excluir(); });
    acoes->on(A::Atualizar, [this] { Atualizar(); });
    acoes->on(A::Gravar, [this] { Gravar(); });
    acoes->on(A::Cancelar, [this] { Cancelar(); });
    acoes->on(A::Primeiro, [this] { dataset()->first(); });
    acoes->on(A::Anterior, [this] { dataset()->prior(); });
    acoes->on(A::Proximo, [this] { dataset()->nextRow(); });
    acoes->on(A::Ultimo, [this] { dataset()->last(); });
    acoes->on(A::Sair, [this] { close(); });

    dbeId_InformacaoPosResultado = new QLineEdit(tabPrincipal);
    dbeId_InformacaoPosResultado->setObjectName(QStringLiteral("dbeId_InformacaoPosResultado"));
    dbeNome = new QLineEdit(tabPrincipal);
    dbeNome->setObjectName(QStringLiteral("dbeNome"));
    dbeNome->setMaxLength(50);
    ui::makeUpperCase(dbeNome);
    dbeDescricao = new QLineEdit(tabPrincipal);
    dbeDescricao->setObjectName(QStringLiteral("dbeDescricao"));
    dbeDescricao->setMaxLength(100);
    // Not bound with bindField like the text fields, because the column stores the words SIM and
    // NAO. mostrarDesabilitado turns the word into a tick and Gravar turns the tick back into the
    // word.
    dbcDesabilitado = new QCheckBox(QStringLiteral("Desabilitado"), tabPrincipal);
    dbcDesabilitado->setObjectName(QStringLiteral("dbcDesabilitado"));
    dbgCadastrados = ui::datasetGrid(tabPrincipal, QStringLiteral("dbgCadastrados"), dataset());

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Código:"), dbeId_InformacaoPosResultado);
    form->addRow(QStringLiteral("Nome:"), dbeNome);
    form->addRow(QStringLiteral("Descrição:"), dbeDescricao);
    form->addRow(QString(), dbcDesabilitado);
    auto *l = new QVBoxLayout(tabPrincipal);
    l->addLayout(form);
    l->addWidget(new QLabel(QStringLiteral("Cadastrados:"), tabPrincipal));
    l->addWidget(dbgCadastrados, 1);

    bindField(dbeId_InformacaoPosResultado, QStringLiteral("Id_informacaoPosResultado"));
    bindField(dbeNome, QStringLiteral("Nome"));
    bindField(dbeDescricao, QStringLiteral("Descricao"));
    connect(dataset(), &shell::CachedDataset::currentChanged, this, &TfrmInformacaoPosResultado::mostrarDesabilitado);
    // Follows the dataset's editing state, so the box can be ticked only during an insert or a
    // change. The line after sets the starting state, since no signal has come yet.
    connect(dataset(), &shell::CachedDataset::stateChanged, this,
            [this] { dbcDesabilitado->setEnabled(dataset()->isEditing()); });
    dbcDesabilitado->setEnabled(false);
    ui::EnterAsTab::install(this);
}

// The rows are read when the form is first displayed rather than when it is constructed.
void TfrmInformacaoPosResultado::onFirstShow()
{
    setWindowTitle(QStringLiteral("635 - Informação pós-resultado de exame."));
    openSql(kTodas);
}

// Only SIM, after trimming, ticks the box; NAO, an empty value and any other text leave it clear.
void TfrmInformacaoPosResultado::mostrarDesabilitado()
{
    dbcDesabilitado->setChecked(db::trimmed(dataset()->value(QStringLiteral("ind_inativo"))) == QLatin1String("SIM"));
}

void TfrmInformacaoPosResultado::Atualizar()
{
    // Drops a pending insert or change before the reload, so unsaved typing is lost here.
    dataset()->cancel();
    openSql(kTodas);
}

void TfrmInformacaoPosResultado::Novo()
{
    // A failed query ends the call before anything is appended. Otherwise the grid holds just the
    // new row until the full list is loaded again.
    if (!openSql(kNenhuma))
        return;
    dataset()->append();
    // A new record starts enabled. The default goes into the dataset before loadFields copies the
    // row to the bound fields; the box is cleared by hand because it is not one of them.
    dataset()->setValue(QStringLiteral("ind_inativo"), QStringLiteral("NAO"));
    dbcDesabilitado->setChecked(false);
    loadFields();
    dbeNome->setFocus();
}

void TfrmInformacaoPosResultado::Alterar()
{
    // An empty dataset has no row to change, so the request is ignored.
    if (!dataset()->isEmpty())
        dataset()->edit();
}

void TfrmInformacaoPosResultado::Cancelar()
{
    dataset()->cancel();
    openSql(kTodas);
}

// Checks come first and touch only the widgets, then the values and stamps go into the dataset,
// and the write is last. Each early return leaves the dataset in its edit, so the user can correct
// the entry and save again.
void TfrmInformacaoPosResultado::Gravar()
{
    if (!dataset()->isEditing())
        return;
    const QString nome = dbeNome->text().trimmed();
    if (nome.isEmpty()) {
        ui::dialogs().warning(QStringLiteral("Falta informar o nome."), {}, this);
        dbeNome->setFocus();
        return;
    }
    if (dbeDescricao->text().trimmed().isEmpty()) {
        ui::dialogs().warning(QStringLiteral("Falta preencher o campo descrição."), {}, this);
        dbeDescricao->setFocus();
        return;
    }
    const QSqlDatabase db = shell::shellDb();
    // Tells a new row from a changed one while the dataset is still in its editing state, and so
    // decides which pair of stamps is filled below.
    const bool inserting = dataset()->state() == shell::CachedDataset::Insert;
    try {
        // Compared as the central server compares text: without case or accents.
        const db::Dialect d = db::Dialect::of(db);
        if (db::scalar(db,
                       QStringLiteral("SELECT count(*) FROM InformacaoPosResultado WHERE ") + d.fold(QStringLiteral("Descricao"))
                           + QStringLiteral(" = ") + d.fold(QStringLiteral(":n")),
                       {{QStringLiteral("n"), nome}})
                .toInt()
            > 0) {
            ui::dialogs().information(QStringLiteral("Já existe um usuário cadastrado com este nome."), {}, this);
            return;
        }
        if (!storeFields())
            return;
        dataset()->setValue(QStringLiteral("ind_inativo"),
                            dbcDesabilitado->isChecked() ? QStringLiteral("SIM") : QStringLiteral("NAO"));
        // The time is the database server's, so stamps from different workstations follow one
        // clock. A changed row keeps its Inserido values and gets only the Modificado ones.
        const QDateTime now = db::serverNow(db);
        if (inserting) {
            dataset()->setValue(QStringLiteral("Inserido_Em"), now);
            dataset()->setValue(QStringLiteral("Inserido_Por"), shell::ctx::cdauxsan());
        } else {
            dataset()->setValue(QStringLiteral("Modificado_Em"), now);
            dataset()->setValue(QStringLiteral("Modificado_Por"), shell::ctx::cdauxsan());
        }
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return;
    }
    // One transaction: a failure rolls back and the row stays in its edit.
    if (!shell::gravarRegistro(*dataset(), db, this))
        return;
    ui::dialogs().information(QStringLiteral("Operação realizada com sucesso!"), {}, this);
    openSql(kTodas);
}

void TfrmInformacaoPosResultado::Excluir()
{
    // Taken before any question is asked, so the row deleted is the one named in the confirmation.
    const QVariant key = dataset()->value(QStringLiteral("Id_informacaoPosResultado"));
    const QSqlDatabase db = shell::shellDb();
    try {
        if (!dataset()->isEmpty()) {
            // min returns null when no exam refers to the record, and that is what lets the
            // deletion go on. If exams 40 and 57 both use it, the result is 40 and the message
            // names that one.
            const QVariant exam = db::scalar(
                db, QStringLiteral("SELECT min(Id_exame) FROM exame WHERE Id_informacaoPosResultado = :i"),
                {{QStringLiteral("i"), key}});
            if (!exam.isNull() && exam.isValid()) {
                ui::dialogs().warning(QStringLiteral("Reste registro está sendo usado na amostra de exame: ")
                                          + exam.toString(),
                                      {}, this);
                return;
            }
        }
        if (ui::dialogs().confirm(QStringLiteral("Você esta preste a deletar definitivamento o registro: ")
                                  + key.toString() + QStringLiteral("\r deseje continuar?"))
            != ui::Yes)
            return;
        if (dataset()->isEmpty()) {
            ui::dialogs().information(QStringLiteral("Não há registro!"), {}, this);
            return;
        }
        db::save(db, "TfrmInformacaoPosResultado::Excluir", [&] {
            db::execute(db, QStringLiteral("DELETE FROM InformacaoPosResultado WHERE Id_informacaoPosResultado = :i"),
                        {{QStringLiteral("i"), key}});
        });
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return;
    }
    // What is read again after the write may fail: then no success.
    ui::FailureScope recarga;
    openSql(kTodas);
    if (!recarga.failed())
        ui::dialogs().information(QStringLiteral("Operação realizada com sucesso!"), {}, this);
}

} // namespace murva::laboratory
