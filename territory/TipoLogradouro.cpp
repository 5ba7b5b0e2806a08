/*
 * Maintains the TipoLogradouro table through a register form and a search dialog that share one
 * CachedDataset. The form's actions call its methods: Novo starts an empty row, Gravar moves the
 * controls into the row and stores it, Deletar removes the current row by its key, and Cancelar
 * and Atualizar drop pending changes and load the full list again. The dialog works on the same
 * dataset, so a search replaces the form's rows and a row chosen there becomes the form's current
 * row. A separate export form has only a title and a size.
 */
#include "territory/TipoLogradouro.h"
#include "territory/Registros.h"

#include "platform/db/Query.h"
#include "platform/db/Save.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/ShowDbError.h"
#include "shell/Context.h"
#include "shell/ShellHooks.h"
#include "territory/GridQuery.h"

#include <QAction>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace murva::territory {

namespace {
// The full list, opened on first show and again after a cancel, a refresh or a delete, which also
// undoes the narrowing left by a search.
const QString kTodos = QStringLiteral("select * from TipoLogradouro");


void emConstrucao(QWidget *parent)
{
    ui::dialogs().information(QStringLiteral("Classe de ajuda em construção."), {}, parent);
}
} // namespace

// The column list names the four stamp columns as well as the three edited ones, since Gravar
// writes the stamps through the same dataset.
TfrmTipoLogradouro::TfrmTipoLogradouro(QWidget *parent)
    : TfrmRegistroBase(new shell::CachedDataset(QStringLiteral("TipoLogradouro"), QStringLiteral("CodigoTipoLogradouro"),
                                                {QStringLiteral("CodigoTipoLogradouro"), QStringLiteral("TipoLogradouro"),
                                                 QStringLiteral("TipoPadrao"), QStringLiteral("InseridoPor"),
                                                 QStringLiteral("InseridoEm"), QStringLiteral("ModificadoPor"),
                                                 QStringLiteral("ModificadoEm")}),
                       parent)
{
    setObjectName(QStringLiteral("frmTipoLogradouro"));
    setWindowTitle(QStringLiteral("Tipo de Logradouro"));
    actNovo = addToolAction(QStringLiteral("actNovo"), QStringLiteral("&Novo"), [this] { Novo(); });
    actAuterar = addToolAction(QStringLiteral("actAuterar"), QStringLiteral("&Auterar"), [] {});
    actGravar = addToolAction(QStringLiteral("actGravar"), QStringLiteral("&Gravar"), [this] { Gravar(); });
    actDeletar = addToolAction(QStringLiteral("actDeletar"), QStringLiteral("&Deletar"), [this] { Deletar(); });
    actCancelar = addToolAction(QStringLiteral("actCancelar"), QStringLiteral("&Cancelar"), [this] { Cancelar(); });
    actRefresh = addToolAction(QStringLiteral("actRefresh"), QStringLiteral("&Refresh"), [this] { Atualizar(); });
    actAtualizar = addToolAction(QStringLiteral("actAtualizar"), QStringLiteral("&Atualizar"), [this] { Atualizar(); });
    actConsultar = addToolAction(QStringLiteral("actConsultar"), QStringLiteral("&Consultar"), [this] { Consultar(); });
    // Unlike actConsultar, this one first drops a pending edit and reloads the full list, so the
    // dialog opens on all rows instead of the last search's result.
    actConsultar2 = addToolAction(QStringLiteral("actConsultar2"), QStringLiteral("Consultar"), [this] {
        Cancelar();
        Consultar();
    });
    actAjuda = addToolAction(QStringLiteral("actAjuda"), QStringLiteral("&Ajuda"), [this] { emConstrucao(this); });
    actSair = addToolAction(QStringLiteral("actSair"), QStringLiteral("&Sair"), [this] { close(); });
    auto *form = new QFormLayout(tabPrincipal);
    edtTipoLogradouro = campoTexto(tabPrincipal, "edtTipoLogradouro", 15);
    edtCodigoTipoLogradouro = campoTexto(tabPrincipal, "edtCodigoTipoLogradouro");
    edtTipoPadrao = campoTexto(tabPrincipal, "edtTipoPadrao", 5);
    form->addRow(QStringLiteral("Tipo "), edtTipoLogradouro);
    form->addRow(QStringLiteral("Codigo"), edtCodigoTipoLogradouro);
    form->addRow(QStringLiteral("Descrição "), edtTipoPadrao);
    // Pairs each control with its column; the column names must match those given to the dataset
    // in the constructor.
    bindField(edtTipoLogradouro, QStringLiteral("TipoLogradouro"));
    bindField(edtCodigoTipoLogradouro, QStringLiteral("CodigoTipoLogradouro"));
    bindField(edtTipoPadrao, QStringLiteral("TipoPadrao"));
}

// Loading waits for the first show, so constructing the form runs no query.
void TfrmTipoLogradouro::onFirstShow()
{
    openSql(kTodos);
}

void TfrmTipoLogradouro::Novo()
{
    // A pending edit is dropped before the dataset is opened on another result.
    dataset()->cancel();
    // The condition 1=2 is true for no row, so the result has the table's columns but no rows, and
    // the appended row stands alone. If the query fails, no insert is started.
    if (!openSql(QStringLiteral("Select * from TipoLogradouro where 1=2")))
        return;
    dataset()->append();
    edtTipoLogradouro->setFocus();
}

void TfrmTipoLogradouro::Gravar()
{
    shell::CachedDataset *ds = dataset();
    // Outside insert and edit there is nothing to store, so the action does nothing.
    if (!ds->isEditing())
        return;
    // The controls must reach the row before the stamps and the save. When storeFields refuses,
    // the method ends with nothing stamped or saved.
    if (!storeFields())
        return;
    const QDateTime now = QDateTime::currentDateTime();
    // Only the pair of stamps that fits the state is written, so changing a row leaves its
    // InseridoEm and InseridoPor as they were.
    if (ds->state() == shell::CachedDataset::Insert) {
        ds->setValue(QStringLiteral("InseridoEm"), now);
        // The user code is stored as a number; text that does not parse as one gives 0.
        ds->setValue(QStringLiteral("InseridoPor"), gCdauxsan.toDouble());
    } else {
        ds->setValue(QStringLiteral("ModificadoEm"), now);
        ds->setValue(QStringLiteral("ModificadoPor"), gCdauxsan.toDouble());
    }
    // An insert hands over the name of the key column, while a change passes no column name.
    gravar(*ds, this, ds->state() == shell::CachedDataset::Insert ? QStringLiteral("CodigoTipoLogradouro") : QString());
}

void TfrmTipoLogradouro::Deletar()
{
    shell::CachedDataset *ds = dataset();
    // Refuses while a row is being inserted or edited, and when no row is current, because the key
    // below is read from the current row.
    if (ds->isEditing() || ds->currentRow() < 0)
        return;
    try {
        // The delete goes straight to the database inside db::save instead of through the dataset,
        // so the dataset does not know of it until it is reopened.
        db::save(shell::shellDb(), "TfrmTipoLogradouro::Deletar", [&] {
            db::execute(shell::shellDb(), QStringLiteral("delete from TipoLogradouro where CodigoTipoLogradouro = :c"),
                        {{QStringLiteral("c"), ds->value(QStringLiteral("CodigoTipoLogradouro"))}});
        });
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
    // Runs after a failure too, so the form shows what the table really holds.
    openSql(kTodos);
}

void TfrmTipoLogradouro::Cancelar()
{
    dataset()->cancel();
    openSql(kTodos);
}

void TfrmTipoLogradouro::Atualizar()
{
    dataset()->cancel();
    openSql(kTodos);
}

void TfrmTipoLogradouro::Consultar()
{
    // The dialog lives on the stack and its result is ignored: double click, Sair and Esc end the
    // same way, because the row choice has already been made in the shared dataset.
    TfrmTipoLogradouroConsulta consulta(this);
    ui::execModal(consulta);
}

TfrmTipoLogradouroConsulta::TfrmTipoLogradouroConsulta(TfrmTipoLogradouro *registro)
    : QDialog(registro), m_registro(registro)
{
    setObjectName(QStringLiteral("frmTipoLogradouroConsulta"));
    setWindowTitle(QStringLiteral("Consulta"));
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    edtProcura = campoTexto(this, "edtProcura", 15);
    btnLocalizar = botao(this, "btnLocalizar", QStringLiteral("Localizar"));
    top->addWidget(edtProcura, 1);
    top->addWidget(btnLocalizar);
    layout->addLayout(top);
    // This is the form's own dataset, not a copy. Every move or search made here is seen by the
    // form at once.
    shell::CachedDataset *ds = registro->dataset();
    // The columns are set before the grid is built on the dataset.
    ds->setGridColumns({{QStringLiteral("CodigoTipoLogradouro"), QStringLiteral("Código")},
                        {QStringLiteral("TipoPadrao"), QStringLiteral("Tipo Logradouro Padão")},
                        {QStringLiteral("TipoLogradouro"), QStringLiteral("Tipo Logradouro")}});
    dbgConsulta = gradeSomenteLeitura(this, QStringLiteral("dbgConsulta"), ds);
    layout->addWidget(dbgConsulta, 1);
    auto *buttons = new QHBoxLayout;
    btnAnterior = botao(this, "btnAnterior", QStringLiteral("<"));
    btnProximo = botao(this, "btnProximo", QStringLiteral(">"));
    btnAtualizar = botao(this, "btnAtualizar", QStringLiteral("&Atualizar"));
    btnAjuda = botao(this, "btnAjuda", QStringLiteral("&Ajuda"));
    btnSair = botao(this, "btnSair", QStringLiteral("&Sair"));
    for (QPushButton *b : {btnAnterior, btnProximo, btnAtualizar, btnAjuda, btnSair})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    connect(btnLocalizar, &QPushButton::clicked, this, &TfrmTipoLogradouroConsulta::Localizar);
    // The two arrows move the dataset itself, and with it the form's current row.
    connect(btnAnterior, &QPushButton::clicked, this, [ds] { ds->prior(); });
    connect(btnProximo, &QPushButton::clicked, this, [ds] { ds->nextRow(); });
    // Goes through the form's method, so a pending edit is dropped and the full list replaces a
    // search result.
    connect(btnAtualizar, &QPushButton::clicked, this, [this] { m_registro->Atualizar(); });
    connect(btnAjuda, &QPushButton::clicked, this, [this] { emConstrucao(this); });
    connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);
    connect(dbgConsulta, &QTableView::doubleClicked, this, &QDialog::accept);
    // A view gets its selection model together with its model, so this connection must come after
    // the grid has been built, and giving the grid another model later would lose it.
    connect(dbgConsulta->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [ds](const QModelIndex &current) {
                // With no current row the index is invalid; the dataset then stays where it is
                // instead of being sent to row -1.
                if (current.isValid())
                    ds->setCurrentRow(current.row());
            });
}

void TfrmTipoLogradouroConsulta::Localizar()
{
    const db::Dialect d = db::Dialect::of(shell::shellDb());
    shell::CachedDataset *ds = m_registro->dataset();
    // A search replaces the rows, so an edit still pending in the form is dropped first.
    ds->cancel();
    try {
        // Both sides go through the dialect's fold, so column and search text are compared in the
        // same form. The trimmed text is matched anywhere: " rua " becomes "%rua%". An empty box
        // gives "%%", which matches every row whose TipoLogradouro is not null.
        ds->open(QStringLiteral("select * from TipoLogradouro where ") + d.fold(QStringLiteral("TipoLogradouro"))
                     + QStringLiteral(" like ") + d.fold(QStringLiteral(":t")),
                 {{QStringLiteral("t"), QLatin1Char('%') + edtProcura->text().trimmed() + QLatin1Char('%')}});
    } catch (const db::DbError &e) {
        // The dialog stays open after the message, so the user can change the text and search
        // again.
        ui::showDbError(e, this);
    }
}

TfrmExportaDBF::TfrmExportaDBF(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmExportaDBF"));
    setWindowTitle(QStringLiteral("Exportação de Dados"));
    // Closing the form deletes it. An opener that deletes the form itself has to turn this off
    // first, as the one in registerTerritoryScreens does.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(400, 300);
}

} // namespace murva::territory
