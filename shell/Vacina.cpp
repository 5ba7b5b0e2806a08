/*
 * Provides a register frame that edits one table through a CachedDataset, shown as a tab of edits
 * and a grid over the same rows, and the vaccine screen built on it. SQL, captions and focus
 * column come from a Settings value; a derived class adds its edits and bindings. Rows are loaded
 * on the first show, Novo and Atualizar drop pending edits and query again, and Gravar checks,
 * stamps and then writes.
 */
#include "shell/Vacina.h"

#include "platform/db/Query.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/ShowDbError.h"
#include "platform/ui/UpperCaseEdit.h"
#include "shell/Context.h"
#include "shell/ShellHooks.h"

#include <QAction>
#include <QFormLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace murva::shell {

TfrmCadastroGrade::TfrmCadastroGrade(CachedDataset *dataset, Settings settings, QWidget *parent)
    : TfrmRegistroBase(dataset, parent), m_settings(std::move(settings))
{
    pgcPrincipal->setTabText(0, m_settings.principalTab);
    tabGeral = new QWidget(pgcPrincipal);
    tabGeral->setObjectName(QStringLiteral("tabGeral"));
    pgcPrincipal->addTab(tabGeral, m_settings.gridTab);
    dbgGeral = new QTableView(tabGeral);
    dbgGeral->setObjectName(QStringLiteral("dbgGeral"));
    dbgGeral->setModel(dataset);
    dbgGeral->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgGeral->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgGeral->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgGeral->horizontalHeader()->setStretchLastSection(true);
    (new QVBoxLayout(tabGeral))->addWidget(dbgGeral);
    // setModel gives the view a new selection model, so this connection has to come after it. It
    // makes the grid's row the dataset's current row, which Excluir acts on; an invalid index
    // leaves the dataset where it was.
    connect(dbgGeral->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid())
                    this->dataset()->setCurrentRow(current.row());
            });

    actNovo = addToolAction(QStringLiteral("actNovo"), QStringLiteral("&Novo"), [this] { Novo(); });
    actAlterar = addToolAction(QStringLiteral("actAlterar"), QStringLiteral("&Alterar"), [this] { Alterar(); });
    actExcluir = addToolAction(QStringLiteral("actExcluir"), QStringLiteral("&Excluir"), [this] { Excluir(); });
    actGravar = addToolAction(QStringLiteral("actGravar"), QStringLiteral("&Gravar"), [this] { Gravar(); });
    actCancelar = addToolAction(QStringLiteral("actCancelar"), m_settings.cancelCaption, [this] { Atualizar(); });
    actAtualizar = addToolAction(QStringLiteral("actAtualizar"), QStringLiteral("&Atualizar"), [this] { Atualizar(); });
    actFechar = addToolAction(QStringLiteral("actFechar"), QStringLiteral("&Fechar"), [this] { close(); });
    bindDataActions(*dataset, {actNovo, actAlterar, actExcluir, actAtualizar, actCancelar, actGravar});
}

void TfrmCadastroGrade::onFirstShow()
{
    openSql(m_settings.selectAll);
}

// The rows are queried again before the append, and a failed query ends the command, so no new row
// is added after a failed load. The edits are on the first tab, which is brought forward before
// the focus goes to the name column's editor, if there is one.
void TfrmCadastroGrade::Novo()
{
    dataset()->cancel();
    if (!openSql(m_settings.selectAll))
        return;
    dataset()->append();
    pgcPrincipal->setCurrentIndex(0);
    if (QWidget *w = editorFor(m_settings.nameColumn))
        w->setFocus();
}

void TfrmCadastroGrade::Alterar()
{
    dataset()->cancel();
    dataset()->edit();
}

void TfrmCadastroGrade::Atualizar()
{
    dataset()->cancel();
    openSql(m_settings.selectAll);
}

// Works through gates, each of which returns before anything is written: nothing in edit, a date
// refused, fields not stored, no server time. The stamps are set after all of them, so a save
// stopped there leaves no stamps behind, and the success message depends on gravarRegistro
// returning true.
void TfrmCadastroGrade::Gravar()
{
    CachedDataset *ds = dataset();
    if (!ds->isEditing())
        return;
    // A date that names no day is refused on its field, not stored as empty.
    if (!checkDates())
        return;
    if (!storeFields())
        return;
    QDateTime now;
    try {
        now = db::serverNow(shellDb());
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return;
    }
    // A new row gets its Inserido stamps and an existing one its Modificado stamps, so a later
    // change keeps the record of who entered it.
    if (ds->state() == CachedDataset::Insert) {
        ds->setValue(QStringLiteral("InseridoPor"), ctx::cdauxsan());
        ds->setValue(QStringLiteral("InseridoEm"), now);
    } else {
        ds->setValue(QStringLiteral("ModificadoPor"), ctx::cdauxsan());
        ds->setValue(QStringLiteral("ModificadoEm"), now);
    }
    if (gravarRegistro(*ds, shellDb(), this))
        ui::dialogs().information(QStringLiteral("Operação realizada com sucesso!"), {}, this);
}

// A row still being inserted is just cancelled. For a stored row any edit is cancelled, the key is
// read, and podeExcluir is asked before the question, so a refused row brings up no confirmation.
void TfrmCadastroGrade::Excluir()
{
    CachedDataset *ds = dataset();
    if (ds->state() == CachedDataset::Insert) {
        // A row never written has nothing to delete.
        ds->cancel();
        return;
    }
    ds->cancel();
    if (ds->currentRow() < 0)
        return;
    const QVariant code = ds->value(ds->keyColumn());
    if (podeExcluir()
        && ui::dialogs().confirm(QStringLiteral("O registro será excluído definitivamente. Confirma a exclusão?"))
               == ui::Yes) {
        try {
            db::execute(shellDb(), m_settings.deleteSql, {{QStringLiteral("codigo"), code}});
        } catch (const db::DbError &e) {
            ui::showDbError(e, this);
        }
    }
    // Reached after a delete, a refusal, a declined question and a database error alike, to bring
    // the grid back in line with the table.
    openSql(m_settings.selectAll);
}

// ----------------------------------------------------------------- vaccine

namespace {
TfrmCadastroGrade::Settings vacinaSettings()
{
    TfrmCadastroGrade::Settings s;
    s.selectAll = QStringLiteral(" select * from Vacina ");
    s.deleteSql = QStringLiteral(" delete from Vacina  Where codVacina = :codigo");
    s.cancelCaption = QStringLiteral("&Cancel");
    s.principalTab = QStringLiteral("&Principal");
    s.gridTab = QStringLiteral("Geral");
    s.nameColumn = QStringLiteral("Nome");
    return s;
}
} // namespace

// The column list names the four stamp columns as well as the three shown, because Gravar sets
// them by name. The base constructor runs before this body, so the tab and the dataset exist when
// the edits are made and bound.
TfrmVacina::TfrmVacina(QWidget *parent)
    : TfrmCadastroGrade(new CachedDataset(QStringLiteral("Vacina"), QStringLiteral("CodVacina"),
                                          {QStringLiteral("CodVacina"), QStringLiteral("Nome"),
                                           QStringLiteral("Descricao"), QStringLiteral("InseridoPor"),
                                           QStringLiteral("InseridoEm"), QStringLiteral("ModificadoPor"),
                                           QStringLiteral("ModificadoEm")}),
                        vacinaSettings(), parent)
{
    setObjectName(QStringLiteral("frmVacina"));
    setWindowTitle(QStringLiteral("008 - Cadastro de vacina"));
    dataset()->setGridColumns({{QStringLiteral("CodVacina"), QStringLiteral("Código")},
                               {QStringLiteral("Nome"), QStringLiteral("Vacina")},
                               {QStringLiteral("Descricao"), QStringLiteral("Descrição")}});
    auto *form = new QFormLayout;
    edtCodVacina = new QLineEdit(tabPrincipal);
    edtCodVacina->setObjectName(QStringLiteral("edtCodVacina"));
    edtNome = new QLineEdit(tabPrincipal);
    edtNome->setObjectName(QStringLiteral("edtNome"));
    edtNome->setMaxLength(60);
    ui::makeUpperCase(edtNome);
    edtDescricao = new QLineEdit(tabPrincipal);
    edtDescricao->setObjectName(QStringLiteral("edtDescricao"));
    edtDescricao->setMaxLength(250);
    form->addRow(QStringLiteral("Código:"), edtCodVacina);
    form->addRow(QStringLiteral("Vacina:"), edtNome);
    form->addRow(QStringLiteral("Descrição:"), edtDescricao);
    auto *layout = new QVBoxLayout(tabPrincipal);
    layout->addLayout(form);
    layout->addStretch();
    bindField(edtCodVacina, QStringLiteral("CodVacina"));
    bindField(edtNome, QStringLiteral("Nome"));
    bindField(edtDescricao, QStringLiteral("Descricao"));
}

// Enter, on the main keys or the keypad, moves to the next field and stops here, so the base class
// does not see it; other keys go on to it.
void TfrmVacina::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    TfrmCadastroGrade::keyPressEvent(event);
}

void abrirVacina(QWidget *parent)
{
    auto *form = new TfrmVacina(parent);
    // The global points at the form while the modal loop runs and is cleared before the delete, so
    // it is not left pointing at a destroyed form.
    frmVacina = form;
    ui::execModal(*form);
    frmVacina = nullptr;
    delete form;
}

} // namespace murva::shell
