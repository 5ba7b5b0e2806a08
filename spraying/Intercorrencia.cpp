/*
 * Lets the user list, add, change and delete the incident types kept in the table intercorrencia.
 * The form works on a cached dataset handed to its base class, with the fields and the grid both
 * attached to that dataset. The rows are read at the first show; Novo starts a record, Gravar
 * checks it and stores it with its audit columns, and Excluir deletes directly in the database and
 * then reads the list again. abrirIntercorrencia runs the form as a modal window and frees it.
 */
#include "spraying/Intercorrencia.h"

#include "platform/ui/DatasetGrid.h"
#include "platform/db/Query.h"
#include "platform/db/Save.h"
#include "platform/ui/Grid.h"
#include "platform/db/Transaction.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/FailureScope.h"
#include "platform/ui/ShowDbError.h"
#include "platform/ui/UpperCaseEdit.h"
#include "shell/Context.h"
#include "shell/ShellHooks.h"
#include "spraying/RegistroAuditado.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace murva::spraying {

namespace {
// Used for the base class and for each opening here, so a reload shows the same set of rows as the
// first read.
const QString kTodas = QStringLiteral("SELECT * FROM intercorrencia");
} // namespace

TfrmIntercorrencia::TfrmIntercorrencia(QWidget *parent)
    : TfrmRegistroAuditado(
          new shell::CachedDataset(QStringLiteral("intercorrencia"), QStringLiteral("id_intercorrencia"),
                                   {QStringLiteral("id_intercorrencia"), QStringLiteral("nome_intercorrencia"),
                                    QStringLiteral("desc_intercorrencia"), QStringLiteral("inserido_por"),
                                    QStringLiteral("inserido_em"), QStringLiteral("modificado_por"),
                                    QStringLiteral("modificado_em"), QStringLiteral("status")}),
          kTodas,
          {ui::DataActionList::Novo, ui::DataActionList::Alterar, ui::DataActionList::Gravar,
           ui::DataActionList::Cancelar, ui::DataActionList::Primeiro, ui::DataActionList::Anterior,
           ui::DataActionList::Proximo, ui::DataActionList::Ultimo, ui::DataActionList::Excluir,
           ui::DataActionList::Atualizar, ui::DataActionList::Sair},
          parent)
{
    setObjectName(QStringLiteral("frmIntercorrencia"));
    resize(760, 480);
    // The order matters: the calls to showTimeIn below find the two date columns by their
    // positions, 4 and 6 counted from zero. The status has no grid column and is seen in its combo
    // box.
    dataset()->setGridColumns({{QStringLiteral("id_intercorrencia"), QStringLiteral("Código")},
                               {QStringLiteral("nome_intercorrencia"), QStringLiteral("Intercorrência")},
                               {QStringLiteral("desc_intercorrencia"), QStringLiteral("Descrição")},
                               {QStringLiteral("inserido_por"), QStringLiteral("Quem inseriu")},
                               {QStringLiteral("inserido_em"), QStringLiteral("Criação do registro")},
                               {QStringLiteral("modificado_por"), QStringLiteral("Quem modificou")},
                               {QStringLiteral("modificado_em"), QStringLiteral("Modificado em")}});
    using A = ui::DataActionList;
    // These three go to the form's own methods because they carry checks that belong to this
    // table.
    acoes->on(A::Novo, [this] { Novo(); });
    acoes->on(A::Excluir, [this] { Excluir(); });
    acoes->on(A::Gravar, [this] { Gravar(); });

    pgcPrincipal->setTabText(0, QStringLiteral("Registro de tipos de intercorrências"));
    dbeCodigo = new QLineEdit(tabPrincipal);
    dbeCodigo->setObjectName(QStringLiteral("dbeCodigo"));
    dbeNome = new QLineEdit(tabPrincipal);
    dbeNome->setObjectName(QStringLiteral("dbeNome"));
    dbeNome->setMaxLength(80);
    ui::makeUpperCase(dbeNome);
    dbeDescricao = new QLineEdit(tabPrincipal);
    dbeDescricao->setObjectName(QStringLiteral("dbeDescricao"));
    dbeDescricao->setMaxLength(255);
    dbcStatus = new QComboBox(tabPrincipal);
    dbcStatus->setObjectName(QStringLiteral("dbcStatus"));
    dbcStatus->addItem(QStringLiteral("ATIVO"), QStringLiteral("ATIVO"));
    dbcStatus->addItem(QStringLiteral("INATIVO"), QStringLiteral("INATIVO"));
    // Nothing is chosen at first, so the status has to be picked on purpose; Gravar refuses a
    // record without one.
    dbcStatus->setCurrentIndex(-1);
    dbcStatus->setToolTip(
        QStringLiteral("Somente os registros com status ATIVO serão exibidos no formulário do boletim."));
    dbgIntercorrencia = ui::datasetGrid(tabPrincipal, QStringLiteral("dbgIntercorrencia"), dataset());
    // The creation and the change show their moment, not their day alone.
    ui::showTimeIn(dbgIntercorrencia, 4);
    ui::showTimeIn(dbgIntercorrencia, 6);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Código:"), dbeCodigo);
    form->addRow(QStringLiteral("Intecorrência:"), dbeNome);
    form->addRow(QStringLiteral("Descrição da intercorrência:"), dbeDescricao);
    form->addRow(QStringLiteral("Status:"), dbcStatus);
    auto *layout = new QVBoxLayout(tabPrincipal);
    layout->addLayout(form);
    layout->addWidget(dbgIntercorrencia, 1);

    // The widgets must exist before they are tied to their columns, so this stays after their
    // creation.
    bindField(dbeCodigo, QStringLiteral("id_intercorrencia"));
    bindField(dbeNome, QStringLiteral("nome_intercorrencia"));
    bindField(dbeDescricao, QStringLiteral("desc_intercorrencia"));
    bindField(dbcStatus, QStringLiteral("status"));
}

// The table is read here and not in the constructor, so building the form runs no query of its
// own.
void TfrmIntercorrencia::onFirstShow()
{
    setWindowTitle(QStringLiteral("Intercorrência"));
    openSql(kTodas);
}

void TfrmIntercorrencia::Novo()
{
    // The dataset can still be closed, for instance when the first read failed; opening is tried
    // again, and without an open dataset no record is started.
    if (!dataset()->isOpen() && !openSql(kTodas))
        return;
    // A record already being edited is kept as it is, not replaced by a new one.
    if (dataset()->isEditing())
        return;
    dataset()->append();
    // The fields are loaded after the append so that they show the new record and not the row that
    // was current before.
    loadFields();
    dbeNome->setFocus();
}

// Does nothing unless a record is being edited. A missing name or status is told to the user, the
// focus goes to that field, and the edit stays open with what was typed.
void TfrmIntercorrencia::Gravar()
{
    if (!dataset()->isEditing())
        return;
    // A name made only of spaces counts as missing.
    if (dbeNome->text().trimmed().isEmpty()) {
        ui::dialogs().information(QStringLiteral("Falta preencher o nome da intercorrência."), {}, this);
        dbeNome->setFocus();
        return;
    }
    if (dbcStatus->currentText().trimmed().isEmpty()) {
        ui::dialogs().information(QStringLiteral("Falta informar o status."), {}, this);
        dbcStatus->setFocus();
        return;
    }
    // Filled by position: moment then person, first for the creation and then for the change. The
    // order must follow the members of ColunasAuditoria.
    const ColunasAuditoria auditoria{QStringLiteral("inserido_em"), QStringLiteral("inserido_por"),
                                     QStringLiteral("modificado_em"), QStringLiteral("modificado_por")};
    // On failure the method ends here, so the success message appears only after a completed save.
    if (!gravarAuditado(*this, auditoria, QStringLiteral("Erro ao tentar gravar.")))
        return;
    ui::dialogs().confirm(QStringLiteral("Operação realizada com sucesso."), ui::Ok, ui::Ok, {}, this);
}

// Refuses a type that a bulletin already uses, asks the user, deletes and reloads. It does nothing
// on an empty list or during an edit.
void TfrmIntercorrencia::Excluir()
{
    if (dataset()->isEmpty() || dataset()->isEditing())
        return;
    // Taken before any dialog, so the check and the deletion work on the same record.
    const QVariant id = dataset()->value(QStringLiteral("id_intercorrencia"));
    const QSqlDatabase db = shell::shellDb();
    try {
        // Checked before the question, so the user is not asked to confirm a deletion that would
        // then be refused.
        if (db::scalar(db, QStringLiteral("SELECT count(*) FROM qe701051 WHERE id_intercorrencia = :k"),
                       {{QStringLiteral("k"), id}})
                .toInt()
            > 0) {
            ui::dialogs().information(
                QStringLiteral("O registro não pode ser excluído pois já esta sendo usando em um boletim."), {}, this);
            return;
        }
        // "No" is the default button, so a hasty Enter deletes nothing.
        if (ui::dialogs().confirm(QStringLiteral("Deseja realmente excluir este registro?"), ui::Yes | ui::No, ui::No, {}, this) != ui::Yes)
            return;
        db::save(db, "TfrmIntercorrencia::Excluir", [&] {
            db::execute(db, QStringLiteral("DELETE FROM intercorrencia WHERE id_intercorrencia = :k"),
                        {{QStringLiteral("k"), id}});
        });
    } catch (const db::DbError &e) {
        // Covers both the usage check and the deletion; in either case the list is not reloaded
        // and no success is announced.
        ui::showDbError(e, this);
        return;
    }
    // Must be created before the reload to notice its failure. If the reload fails, the row is
    // already deleted but the success message is left out.
    ui::FailureScope recarga;
    openSql(kTodas);
    if (!recarga.failed())
        ui::dialogs().information(QStringLiteral("Registro excluído com sucesso."), {}, this);
}

void abrirIntercorrencia(QWidget *parent)
{
    auto *form = new TfrmIntercorrencia(parent);
    frmIntercorrencia = form;
    ui::execModal(*form);
    // Cleared before the delete, so the global pointer does not refer to a freed window.
    frmIntercorrencia = nullptr;
    delete form;
}

} // namespace murva::spraying
