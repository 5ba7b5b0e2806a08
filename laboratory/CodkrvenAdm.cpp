/*
 * Two dialogs for looking through the laboratory codes of the current survey and deleting them.
 * The first picks codes by month and district and shows three linked lists: a change of current
 * code reloads the bulletins, and a change of current bulletin reloads the samples. The second
 * lists the survey's codes in a chosen order, with a text summary of the current one and a search.
 * In both, deletion goes through AdmCodigos after a confirmation, and the lists are read again
 * afterwards.
 */
#include "laboratory/CodkrvenAdm.h"

#include "laboratory/AdmCodigos.h"
#include "laboratory/LabRules.h"
#include "platform/ui/DatasetGrid.h"
#include "platform/db/Query.h"
#include "platform/system/Formats.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/UpperCaseEdit.h"
#include "platform/ui/FailureScope.h"
#include "platform/ui/ShowDbError.h"
#include "shell/Context.h"
#include "shell/Register.h"
#include "shell/ShellHooks.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace murva::laboratory {

namespace {

// Handed to showDbError and FailureScope when a deletion fails, so that the user learns the whole
// operation did not go through. Plain reading errors are shown without it.
const QString kFalhou = QStringLiteral("Operação FALHOU!\rEntre em contato com a CALDRINA.");
const QString kSucesso = QStringLiteral("Operação realizada com sucesso!");

// Shared by both dialogs, so the user sees the same question wherever the deletion starts.
QString perguntaExclusao(const QString &code)
{
    return QStringLiteral("O protocolo código: ") + code + QStringLiteral(" será excluído definitivamente. \r")
        + QStringLiteral(" Realmente deseja exclui-lo?");
}

// Read from the context at each call, not stored, so each query uses the survey current when it
// runs.
int numinca() { return shell::ctx::numinca(); }

} // namespace

// ---------------------------------------------------------------- by month

TfrmcodkrvenAdm::TfrmcodkrvenAdm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmcodkrvenAdm"));
    setWindowTitle(QStringLiteral("Código DEDER - ULQE7015"));
    resize(900, 620);
    // The three datasets are children of the form, as are the grids that show them, so Qt destroys
    // them with it. The column lists choose what the grids show; the queries for bulletins and
    // samples select whole rows.
    qryCodigo = new shell::CachedDataset(QStringLiteral("qe701045"), QStringLiteral("codlab"), {}, this);
    qryCodigo->setGridColumns({{QStringLiteral("codlab"), QStringLiteral("Código")},
                               {QStringLiteral("dtcodlab"), QStringLiteral("Data Código")}});
    qryCodigo->setDateColumns({QStringLiteral("dtcodlab")});
    qryBoletim = new shell::CachedDataset(QStringLiteral("qe701041"), QStringLiteral("numboletim"), {}, this);
    qryBoletim->setGridColumns({{QStringLiteral("numboletim"), QStringLiteral("Boletim")},
                                {QStringLiteral("numdistrito"), QStringLiteral("Distrito")},
                                {QStringLiteral("numproto"), QStringLiteral("Protocolo")},
                                {QStringLiteral("nrideaab"), QStringLiteral("Área Abrang")},
                                {QStringLiteral("dtcoleta"), QStringLiteral("Data Coleta")},
                                {QStringLiteral("dtentrega"), QStringLiteral("Data Entrega")},
                                {QStringLiteral("nridesep"), QStringLiteral("Sem Epi")},
                                {QStringLiteral("catboletim"), QStringLiteral("Categoria")},
                                {QStringLiteral("tipomat"), QStringLiteral("Material")},
                                {QStringLiteral("sitboletim"), QStringLiteral("Situação")}});
    qryBoletim->setDateColumns({QStringLiteral("dtcoleta"), QStringLiteral("dtentrega")});
    qryAmostra = new shell::CachedDataset(QStringLiteral("qe701042"), QStringLiteral("codamostra"), {}, this);
    qryAmostra->setGridColumns({{QStringLiteral("codamostra"), QStringLiteral("Amostra")},
                                {QStringLiteral("nompropri"), QStringLiteral("Proprietario")},
                                {QStringLiteral("numquart"), QStringLiteral("Quarteirão")},
                                {QStringLiteral("tipolograd"), QStringLiteral("Tipo")},
                                {QStringLiteral("desclograd"), QStringLiteral("Logradouro")},
                                {QStringLiteral("numendprop"), QStringLiteral("Número")},
                                {QStringLiteral("aptocomprop"), QStringLiteral("Complemento")},
                                {QStringLiteral("nomecao"), QStringLiteral("Cão")}});

    cbxmes = new QComboBox(this);
    cbxmes->setObjectName(QStringLiteral("cbxmes"));
    cbxmes->addItems(LabRules::monthItems());
    // Both boxes start with nothing chosen. btnOkClick tells that state by the index -1 and
    // refuses a missing month, while a missing district only leads to an empty list.
    cbxmes->setCurrentIndex(-1);
    cbxdistrito = new QComboBox(this);
    cbxdistrito->setObjectName(QStringLiteral("cbxdistrito"));
    cbxdistrito->addItems(LabRules::districtItems());
    cbxdistrito->setCurrentIndex(-1);
    gridproto = ui::datasetGrid(this, QStringLiteral("gridproto"), qryCodigo);
    gridboletim = ui::datasetGrid(this, QStringLiteral("gridboletim"), qryBoletim);
    gridamostra = ui::datasetGrid(this, QStringLiteral("gridamostra"), qryAmostra);
    btnOk = new QPushButton(QStringLiteral("&Ok"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnExcluir = new QPushButton(QStringLiteral("Excluir"), this);
    btnExcluir->setObjectName(QStringLiteral("btnExcluir"));
    btnVerTodos = new QPushButton(QStringLiteral("Ver todos..."), this);
    btnVerTodos->setObjectName(QStringLiteral("btnVerTodos"));
    btnSair = new QPushButton(QStringLiteral("&Sair"), this);
    btnSair->setObjectName(QStringLiteral("btnSair"));

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Mês:"), this));
    top->addWidget(cbxmes);
    top->addWidget(new QLabel(QStringLiteral("Distrito:"), this));
    top->addWidget(cbxdistrito, 1);
    top->addWidget(btnOk);
    auto *middle = new QHBoxLayout;
    middle->addWidget(gridproto, 1);
    middle->addWidget(gridboletim, 3);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(btnExcluir);
    bottom->addWidget(btnVerTodos);
    bottom->addWidget(btnSair);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(middle, 1);
    layout->addWidget(gridamostra, 1);
    layout->addLayout(bottom);

    connect(btnOk, &QPushButton::clicked, this, &TfrmcodkrvenAdm::btnOkClick);
    connect(btnExcluir, &QPushButton::clicked, this, &TfrmcodkrvenAdm::btnExcluirClick);
    connect(btnVerTodos, &QPushButton::clicked, this, &TfrmcodkrvenAdm::btnVerTodosClick);
    connect(btnSair, &QPushButton::clicked, this, &QDialog::close);
    // These two connections form the chain from code to bulletin to sample. The handlers are not
    // called directly anywhere, so without the connections the lower grids would never be filled.
    connect(qryCodigo, &shell::CachedDataset::currentChanged, this, &TfrmcodkrvenAdm::codigoMudou);
    connect(qryBoletim, &shell::CachedDataset::currentChanged, this, &TfrmcodkrvenAdm::boletimMudou);
}

// Also called by btnExcluirClick to read the list again, so it takes the month and district as the
// boxes stand at that moment.
void TfrmcodkrvenAdm::btnOkClick()
{
    if (cbxmes->currentIndex() < 0) {
        ui::dialogs().information(QStringLiteral("Falta selecionar o mês."), {}, this);
        return;
    }
    // The item's text carries the month: its first two characters must be the number, since "03"
    // at the start gives 3 for monthCode. Changing the wording of the items would break this.
    const QString mes = LabRules::monthCode(cbxmes->currentText().left(2).toInt());
    // No district chosen: no first character to match, no code listed.
    const QString dig = cbxdistrito->currentIndex() < 0 ? QString() : cbxdistrito->currentText().left(1);
    try {
        // Only the codes are opened here. Bulletins and samples follow through the currentChanged
        // signals, and each handler shows its own database errors.
        qryCodigo->open(AdmCodigos::listaSql(),
                        {{QStringLiteral("mes"), mes}, {QStringLiteral("dig"), dig}, {QStringLiteral("i"), numinca()}});
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

// Reloads the bulletins for the code now current. It leans on the emptying case below to clear old
// bulletins when there is no code.
void TfrmcodkrvenAdm::codigoMudou()
{
    const QString code = db::trimmed(qryCodigo->value(QStringLiteral("codlab")));
    try {
        // An empty code is bound as NULL, and in SQL a comparison with NULL is never true, so the
        // query returns no rows and the grid is emptied. Binding an empty text instead would match
        // any bulletin stored with a blank code.
        qryBoletim->open(QStringLiteral("SELECT * FROM qe701041 WHERE codlab = :c AND numinca = :i"
                                        " ORDER BY numdistrito, numboletim"),
                         {{QStringLiteral("c"), code.isEmpty() ? QVariant() : QVariant(code)},
                          {QStringLiteral("i"), numinca()}});
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

void TfrmcodkrvenAdm::boletimMudou()
{
    try {
        // A sample is tied to its bulletin by district, bulletin number and survey together.
        // Dropping one of the three conditions could mix in samples of another bulletin with the
        // same number.
        qryAmostra->open(QStringLiteral("SELECT * FROM qe701042 WHERE numdistrito = :d AND numboletim = :b"
                                        " AND numinca = :i ORDER BY codamostra"),
                         {{QStringLiteral("d"), qryBoletim->value(QStringLiteral("numdistrito"))},
                          {QStringLiteral("b"), qryBoletim->value(QStringLiteral("numboletim"))},
                          {QStringLiteral("i"), numinca()}});
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

// Works in four steps: the guard on confirmed results, the choice of a code, the question to the
// user, and the deletion with its reload. The two database steps have separate try blocks because
// only a failed deletion is reported with kFalhou.
void TfrmcodkrvenAdm::btnExcluirClick()
{
    const AdmCodigos adm(shell::shellDb(), numinca());
    try {
        // The guard looks at the protocol of the chosen bulletin; with none
        // chosen it does not apply.
        if (qryBoletim->currentRow() >= 0
            && adm.confirmadasNoProtocolo(qryBoletim->value(QStringLiteral("numproto")).toInt()) > 0) {
            ui::dialogs().information(QStringLiteral("Este protocolo não pode ser excluído!\rTire a confirmação do "
                                                     "resultado o \"OK\" para que ele possa ser excluído."),
                                      {}, this);
            return;
        }
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        // When the guard cannot be evaluated the deletion stops, as it does when the guard
        // refuses.
        return;
    }
    if (qryCodigo->currentRow() < 0)
        return;
    // The code is copied before the deletion, and the same trimmed text serves the question and
    // the call, so what the user confirms is what is deleted.
    const QString code = db::trimmed(qryCodigo->value(QStringLiteral("codlab")));
    if (ui::dialogs().confirm(perguntaExclusao(code)) != ui::Yes)
        return;
    try {
        adm.excluir(code);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this, kFalhou);
        return;
    }
    // The lists read again are part of the deletion: a failure there says
    // the operation failed, and no success follows it.
    ui::FailureScope lista(kFalhou);
    btnOkClick();
    if (!lista.failed())
        ui::dialogs().information(kSucesso, {}, this);
}

void TfrmcodkrvenAdm::btnVerTodosClick()
{
    // The second dialog is a local object and is destroyed when this handler returns.
    TfrmExcluiCodLab form(this);
    ui::execModal(form);
}

// ------------------------------------------------------------ every code

TfrmExcluiCodLab::TfrmExcluiCodLab(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmExcluiCodLab"));
    setWindowTitle(QStringLiteral("Exclusão de código laboratório."));
    resize(720, 480);
    qryPrincipal = new shell::CachedDataset(QStringLiteral("qe701045"), QStringLiteral("codlab"), {}, this);
    qryPrincipal->setGridColumns({{QStringLiteral("codlab"), QStringLiteral("Cód. laboratório")},
                                  {QStringLiteral("dtcodlab"), QStringLiteral("Data de criação")},
                                  {QStringLiteral("nmauxsan"), QStringLiteral("Usuário que gerou o código")}});
    qryPrincipal->setDateColumns({QStringLiteral("dtcodlab")});
    dbgPrincipal = ui::datasetGrid(this, QStringLiteral("dbgPrincipal"), qryPrincipal);
    // Read-only because the text is generated by mostrarMemo, which replaces it whenever the
    // current code changes.
    memPrinciapl = new QPlainTextEdit(this);
    memPrinciapl->setObjectName(QStringLiteral("memPrinciapl"));
    memPrinciapl->setReadOnly(true);
    mkeCodLab = new QLineEdit(this);
    mkeCodLab->setObjectName(QStringLiteral("mkeCodLab"));
    mkeCodLab->setMaxLength(LabRules::kCodeLength);
    ui::makeUpperCase(mkeCodLab);
    btnLocalizar = new QPushButton(QStringLiteral("Localizar"), this);
    btnLocalizar->setObjectName(QStringLiteral("btnLocalizar"));
    btnExcluir = new QPushButton(QStringLiteral("Exclir lote"), this);
    btnExcluir->setObjectName(QStringLiteral("btnExcluir"));

    auto *search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("Código:"), this));
    search->addWidget(mkeCodLab);
    search->addWidget(btnLocalizar);
    search->addStretch();
    search->addWidget(btnExcluir);
    auto *body = new QHBoxLayout;
    body->addWidget(dbgPrincipal, 3);
    body->addWidget(memPrinciapl, 2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(search);
    layout->addLayout(body, 1);

    connect(btnLocalizar, &QPushButton::clicked, this, &TfrmExcluiCodLab::btnLocalizarClick);
    connect(btnExcluir, &QPushButton::clicked, this, &TfrmExcluiCodLab::btnExcluirClick);
    // Connected before the first listar() at the end of the constructor, so that the memo can
    // follow the very first list as well.
    connect(qryPrincipal, &shell::CachedDataset::currentChanged, this, &TfrmExcluiCodLab::mostrarMemo);
    titulos = new TituloOrdenado(dbgPrincipal);
    titulos->setObjectName(QStringLiteral("titulos"));
    // This header replaces the one the grid came with. Settings made on the old header do not
    // carry over, which is why stretching the last section is set on the new one.
    dbgPrincipal->setHorizontalHeader(titulos);
    titulos->setStretchLastSection(true);
    connect(titulos, &QHeaderView::sectionClicked, this, [this](int section) {
        // The clicked section is turned into its column name, which both orders the list and is
        // stored in the "ordem" property. btnExcluirClick reads the property back, so the order
        // chosen by the user survives a reload.
        const QString column = qryPrincipal->gridColumn(section);
        listar(column);
        dbgPrincipal->setProperty("ordem", column);
        titulos->marcar(section);
    });
    // No column is given, so the first list comes in the default order, by date. The "ordem"
    // property is still unset then and reads as an empty text, which leads to the same order.
    listar();
}

// The column name is never put into the SQL. It only selects one of three fixed ORDER BY lists,
// because a sort column cannot be bound as a parameter. The other two columns follow as
// tie-breakers: clicking the user column sorts by name, then by date, then by code. Any other
// name, including an empty one, falls to the date order.
void TfrmExcluiCodLab::listar(const QString &firstColumn)
{
    QString order;
    if (firstColumn == QLatin1String("codlab"))
        order = QStringLiteral("c.codlab, c.dtcodlab, u.nmauxsan");
    else if (firstColumn == QLatin1String("nmauxsan"))
        order = QStringLiteral("u.nmauxsan, c.dtcodlab, c.codlab");
    else
        order = QStringLiteral("c.dtcodlab, c.codlab, u.nmauxsan");
    try {
        // The LEFT JOIN keeps codes whose user has no matching row; their name is simply null. The
        // condition on nridedis belongs to the join for the same reason: in the WHERE it would
        // drop those codes from the list.
        qryPrincipal->open(QStringLiteral("SELECT c.codlab, c.dtcodlab, u.nmauxsan FROM qe701045 c"
                                          " LEFT JOIN qe701006 u ON u.cdauxsan = c.cdauxsan AND u.nridedis = 0"
                                          " WHERE c.numinca = :i ORDER BY ")
                               + order,
                           {{QStringLiteral("i"), numinca()}});
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

void TfrmExcluiCodLab::mostrarMemo()
{
    // Cleared before anything else, so that with no current row, or after a failed query, the text
    // of the previous code does not stay beside the wrong one.
    memPrinciapl->clear();
    if (qryPrincipal->currentRow() < 0)
        return;
    const QVariant date = qryPrincipal->value(QStringLiteral("dtcodlab"));
    try {
        memPrinciapl->setPlainText(
            AdmCodigos(shell::shellDb(), numinca())
                .memo(db::trimmed(qryPrincipal->value(QStringLiteral("codlab"))),
                      date.isNull() ? QString() : sys::formatDateTime(db::toDateTime(date)),
                      db::trimmed(qryPrincipal->value(QStringLiteral("nmauxsan"))))
                .join(QLatin1Char('\n')));
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

// Searches the rows already loaded, without a query. A blank field does nothing, and the first
// match ends the search.
void TfrmExcluiCodLab::btnLocalizarClick()
{
    const QString code = mkeCodLab->text().trimmed();
    if (code.isEmpty())
        return;
    for (int i = 0; i < qryPrincipal->recordCount(); ++i) {
        // The whole code must match, but case and surrounding spaces do not count: typing "ab1"
        // finds a stored "AB1 ", while "ab" does not.
        if (db::trimmed(qryPrincipal->rowValue(i, QStringLiteral("codlab"))).compare(code, Qt::CaseInsensitive) == 0) {
            // Only the current row is moved here; the memo follows through the currentChanged
            // connection.
            qryPrincipal->setCurrentRow(i);
            return;
        }
    }
    ui::dialogs().information(QStringLiteral("Código do laboratório não encontrado."), {}, this);
}

void TfrmExcluiCodLab::btnExcluirClick()
{
    const QString code = db::trimmed(qryPrincipal->value(QStringLiteral("codlab")));
    const AdmCodigos adm(shell::shellDb(), numinca());
    try {
        // The code is looked up again in the database because the list on screen may be older than
        // the data. If no code is current, or the code has no bulletins, the user is told so and
        // the list is read again without asking anything.
        if (code.isEmpty() || adm.boletinsDoCodigo(code).isEmpty()) {
            ui::dialogs().information(QStringLiteral("Código do laboratório não encontrado."), {}, this);
            listar(dbgPrincipal->property("ordem").toString());
            return;
        }
        if (ui::dialogs().confirm(perguntaExclusao(code)) == ui::Yes) {
            // The inner try separates a failed deletion, shown with kFalhou, from a failure of the
            // lookup above, which the outer one shows as a plain database error.
            try {
                adm.excluir(code);
                ui::dialogs().information(kSucesso, {}, this);
            } catch (const db::DbError &e) {
                ui::showDbError(e, this, kFalhou);
            }
        }
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
    // Reached after a deletion, a refusal by the user or an error alike, so the list is read again
    // in each case, in the order last chosen. listar shows its own errors, which is why it can
    // stand outside the try.
    listar(dbgPrincipal->property("ordem").toString());
}

} // namespace murva::laboratory
