/*
 * Lists, adds, edits and deletes TipoHistorico rows through one cached dataset that the grid and
 * the bound fields share. The toolbar actions either reload that dataset, put it in insert or edit
 * state, or save it; Gravar does nothing unless Novo or Alterar has started an edit. Loading and
 * saving pass through the base class's openSql, loadFields and storeFields, while Deletar sends
 * its own SQL and then reloads the list.
 */
#include "laboratory/TipoHistorico.h"

#include "platform/ui/DatasetGrid.h"
#include "platform/db/Query.h"
#include "platform/db/Save.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/EnterAsTab.h"
#include "platform/ui/ShowDbError.h"
#include "shell/Context.h"
#include "shell/ShellHooks.h"
#include "shell/TextHelpers.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace murva::laboratory {

namespace {
using shell::S;
const char *kTodos = "SELECT * FROM TipoHistorico ORDER BY CodTipoHistorico";
// The false condition returns the columns without rows, which gives Novo an empty dataset to
// append to.
const char *kNenhum = "SELECT * FROM TipoHistorico WHERE 1 = 2";
} // namespace

// The dataset carries eight columns but only four have a control; Gravar fills the other four, the
// user and time stamps, by column name.
TfrmTipoHistorico::TfrmTipoHistorico(QWidget *parent)
    : shell::TfrmRegistroBase(new shell::CachedDataset(S("TipoHistorico"), S("CodTipoHistorico"),
                                                       {S("CodTipoHistorico"), S("Nome"), S("Descricao"),
                                                        S("UltimaOcorrencia"), S("InseridoPor"), S("InseridoEm"),
                                                        S("ModificadoPor"), S("ModificadoEm")}),
                              parent)
{
    setObjectName(S("frmTipoHistorico"));
    resize(640, 420);
    dataset()->setGridColumns({{S("CodTipoHistorico"), S("Código")},
                               {S("Nome"), S("Nome")},
                               {S("UltimaOcorrencia"), S("Ultima ocorrência")},
                               {S("Descricao"), S("Descrição")}});

    actNovo = addToolAction(S("actNovo"), S("&Novo"), [this] { Novo(); });
    actAlterar = addToolAction(S("actAlterar"), S("&Alterar"), [this] { Alterar(); });
    actDeletar = addToolAction(S("actDeletar"), S("&Deletar"), [this] { Deletar(); });
    actAtualizar = addToolAction(S("actAtualizar"), S("&Atualizar"), [this] { Atualizar(); });
    actGravar = addToolAction(S("actGravar"), S("&Gravar"), [this] { Gravar(); });
    actCancelar = addToolAction(S("actCancelar"), S("&Cancelar"), [this] { Cancelar(); });
    actSair = addToolAction(S("actSair"), S("&Sair"), [this] { close(); });
    shell::bindDataActions(*dataset(), {actNovo, actAlterar, actDeletar, actAtualizar, actCancelar, actGravar});

    dbeCodTipoHistorico = new QLineEdit(tabPrincipal);
    dbeCodTipoHistorico->setObjectName(S("dbeCodTipoHistorico"));
    dbeNome = new QLineEdit(tabPrincipal);
    dbeNome->setObjectName(S("dbeNome"));
    dbeNome->setMaxLength(60);
    cbbUltimaOcorrencia = new QComboBox(tabPrincipal);
    cbbUltimaOcorrencia->setObjectName(S("cbbUltimaOcorrencia"));
    cbbUltimaOcorrencia->addItems({S("SIM"), S("NÃO")});
    // Adding items to an empty combo selects the first one, so without this line SIM would look
    // chosen. Gravar relies on -1 to see that no choice was made.
    cbbUltimaOcorrencia->setCurrentIndex(-1);
    dbmDescricao = new QPlainTextEdit(tabPrincipal);
    dbmDescricao->setObjectName(S("dbmDescricao"));
    auto *form = new QFormLayout(tabPrincipal);
    form->addRow(S("Código:"), dbeCodTipoHistorico);
    form->addRow(S("Nome:"), dbeNome);
    form->addRow(S("Ultima ocorrência:"), cbbUltimaOcorrencia);
    form->addRow(S("Descrição:"), dbmDescricao);

    tabGeral = new QWidget(pgcPrincipal);
    tabGeral->setObjectName(S("tabGeral"));
    pgcPrincipal->addTab(tabGeral, S("Geral"));
    dbgGeral = ui::datasetGrid(tabGeral, S("dbgGeral"), dataset());
    (new QVBoxLayout(tabGeral))->addWidget(dbgGeral);

    bindField(dbeCodTipoHistorico, S("CodTipoHistorico"));
    bindField(dbeNome, S("Nome"));
    bindField(cbbUltimaOcorrencia, S("UltimaOcorrencia"));
    bindField(dbmDescricao, S("Descricao"));
    ui::EnterAsTab::install(this);
}

void TfrmTipoHistorico::onFirstShow()
{
    setWindowTitle(S("404 - Tipo de Histórico "));
    openSql(S(kTodos));
}

// The listed rows are replaced by the empty result first, so the new row stands alone in the
// dataset. If that query fails nothing is appended. Cancelar does not bring the list back;
// Atualizar does.
void TfrmTipoHistorico::Novo()
{
    if (!openSql(S(kNenhum)))
        return;
    dataset()->append();
    loadFields();
    // Clears the choice once more after loadFields, so that a new row cannot pass Gravar until the
    // user picks SIM or NÃO.
    cbbUltimaOcorrencia->setCurrentIndex(-1);
    pgcPrincipal->setCurrentWidget(tabPrincipal);
    dbeNome->setFocus();
}

void TfrmTipoHistorico::Alterar()
{
    // A current row without a code is refused just like an empty dataset; the emptiness test comes
    // first so that a value is read only when there is a row.
    if (dataset()->isEmpty() || dataset()->value(S("CodTipoHistorico")).isNull()) {
        ui::dialogs().information(S("Registro não encontrado."), {}, this);
        return;
    }
    dataset()->edit();
    pgcPrincipal->setCurrentWidget(tabPrincipal);
    dbeNome->setFocus();
}

void TfrmTipoHistorico::Atualizar()
{
    // Pending input is dropped before the reload, without asking the user.
    dataset()->cancel();
    openSql(S(kTodos));
}

void TfrmTipoHistorico::Cancelar()
{
    dataset()->cancel();
    // Puts the dataset's values back in the controls, replacing what was typed before the cancel.
    loadFields();
}

// Both checks read the controls before storeFields runs, so a refused save leaves the dataset row
// as it was and the edit open.
void TfrmTipoHistorico::Gravar()
{
    if (!dataset()->isEditing())
        return;
    if (dbeNome->text().trimmed().isEmpty()) {
        ui::dialogs().information(S("Falta digitar o nome da ocorrência."), {}, this);
        dbeNome->setFocus();
        return;
    }
    if (cbbUltimaOcorrencia->currentIndex() < 0) {
        ui::dialogs().information(
            S("Selecione SIM, para ocorrência que finaliza o registro e NÂO para os demais casos."), {}, this);
        cbbUltimaOcorrencia->setFocus();
        return;
    }
    const QSqlDatabase db = shell::shellDb();
    try {
        // The stamp comes from the database server, not from the workstation's clock, and is
        // fetched before storeFields so that an error here leaves the row untouched.
        const QDateTime agora = db::serverNow(db);
        if (!storeFields())
            return;
        // An insert fills only the Inserido pair and an edit only the Modificado pair, so later
        // changes keep the record of who created the row.
        if (dataset()->state() == shell::CachedDataset::Insert) {
            dataset()->setValue(S("InseridoPor"), shell::ctx::cdauxsan());
            dataset()->setValue(S("InseridoEm"), agora);
        } else {
            dataset()->setValue(S("ModificadoPor"), shell::ctx::cdauxsan());
            dataset()->setValue(S("ModificadoEm"), agora);
        }
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return;
    }
    // One transaction; a failure leaves the row pending.
    if (shell::gravarRegistro(*dataset(), db, this))
        loadFields();
}

// The code is read once, before any dialog, so the usage count, the question and the delete all
// refer to the same row.
void TfrmTipoHistorico::Deletar()
{
    if (dataset()->isEmpty())
        return;
    const QVariant codigo = dataset()->value(S("CodTipoHistorico"));
    const QSqlDatabase db = shell::shellDb();
    try {
        // A single use in qe701043 is enough to refuse: a count of 1 stops here, and only 0
        // reaches the confirmation.
        if (db::scalar(db, S("SELECT count(*) FROM qe701043 WHERE CodTipoHistorico = :t"), {{S("t"), codigo}}).toInt()
            > 0) {
            ui::dialogs().information(S("Este registro não pode ser excluído. Ele já foi usado como ocorrência do"
                                        " histórico do animal. \rOperação cancelada."),
                                      {}, this);
            return;
        }
        if (ui::dialogs().confirm(S("Você esta preste a excluir definitivamente o registro nº: ") + codigo.toString()
                                  + S(" - ") + db::trimmed(dataset()->value(S("Nome"))) + S(". ") + QLatin1Char('\r')
                                  + S(" Deseje continuar?"))
            != ui::Yes)
            return;
        // The delete goes straight to the table and not through the dataset, which still holds the
        // row until the reload below.
        db::save(db, "TfrmTipoHistorico::Deletar", [&] {
            db::execute(db, S("DELETE FROM TipoHistorico WHERE CodTipoHistorico = :t"), {{S("t"), codigo}});
        });
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return;
    }
    openSql(S(kTodos));
}

} // namespace murva::laboratory
