/*
 * Three lookup dialogs: a street search, a fixed list of health districts, and the coverage areas
 * of one chosen district. The street search hands its four optional filters to a function that
 * builds one statement with bound values and opens it in the dialog's GridQuery; the grid shows
 * that query, and a click on a header reopens it in another order. The coverage dialog starts
 * locked and works in two steps: one button unlocks the district list, and choosing a district
 * runs the query. A DbError from a query is caught and shown by the handler that ran it.
 */
#include "territory/Consultas.h"

#include "platform/db/Query.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/Grid.h"
#include "platform/ui/EnterAsTab.h"
#include "platform/ui/ShowDbError.h"
#include "shell/CadastroPadrao.h"
#include "shell/ComboLists.h"
#include "shell/ShellHooks.h"
#include "territory/Registros.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace murva::territory {

namespace {
} // namespace

// Blank filters are left out, so four blank ones select the whole table. With codigo "12" and nome
// "rua" the statement ends in "NUM_LOGR = :codigo and ... like ...", with 12 and "%rua%" bound.
// Nothing is caught here: a DbError goes on to the caller.
void pesquisarLogradouros(GridQuery &query, const QSqlDatabase &db, const QString &codigo, const QString &tipo,
                          const QString &nome, const QString &bairro)
{
    const db::Dialect d = db::Dialect::of(db);
    // The "1=1" gives the WHERE a first condition, so that a filter below can append itself with a
    // leading "and" whether or not another came before it.
    QString sql = QStringLiteral(" SELECT NUM_LOGR, NUM_SEQU_LOGR, TIP_LOGR, "
                                 " NOM_LOGR, NUM_BAIR, TIP_BAIR,NOM_BAIR FROM ")
                  + d.otherTable(db::Dialect::padraoDatabase(), QStringLiteral("PESQUISALOGRAD"))
                  + QStringLiteral(" where 1=1 ");
    QVariantMap binds;
    if (!codigo.trimmed().isEmpty()) {
        sql += QStringLiteral(" and  NUM_LOGR = :codigo");
        bool ok = false;
        const qlonglong n = codigo.trimmed().toLongLong(&ok);
        // Bound as a number when the text parses, so "0012" searches for 12. Text that doesn't
        // parse, or exceeds 64 bits, is bound as typed; the dialog's OK() turns such a code away
        // first, so that case concerns other callers.
        binds.insert(QStringLiteral("codigo"), ok ? QVariant(n) : QVariant(codigo.trimmed()));
    }
    if (!tipo.trimmed().isEmpty()) {
        // Compared for equality and without the fold used for the two names below: the type has to
        // match the stored value as the database compares it.
        sql += QStringLiteral(" and  TIP_LOGR = :tipo");
        binds.insert(QStringLiteral("tipo"), tipo.trimmed());
    }
    if (!nome.trimmed().isEmpty()) {
        // Column and bound value go through the same fold; folding one side alone would make equal
        // names differ. The percent signs added to the value find the text anywhere in the name.
        sql += QStringLiteral(" and ") + d.fold(QStringLiteral("NOM_LOGR")) + QStringLiteral(" like ")
               + d.fold(QStringLiteral(":nome"));
        binds.insert(QStringLiteral("nome"), QLatin1Char('%') + nome.trimmed() + QLatin1Char('%'));
    }
    if (!bairro.trimmed().isEmpty()) {
        sql += QStringLiteral(" and ") + d.fold(QStringLiteral("NOM_BAIR")) + QStringLiteral(" like ")
               + d.fold(QStringLiteral(":bairro"));
        // Each value is bound only in the branch that added its placeholder, which keeps the map
        // and the statement in step.
        binds.insert(QStringLiteral("bairro"), QLatin1Char('%') + bairro.trimmed() + QLatin1Char('%'));
    }
    query.open(db, sql, {}, binds);
}

// ------------------------------------------------------------------ 004

TfrmPesquisaLogradouro::TfrmPesquisaLogradouro(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPesquisaLogradouro"));
    setWindowTitle(QStringLiteral("004 - Consulta Logradouro."));
    setProperty("Tag", 4);
    auto *layout = new QVBoxLayout(this);
    auto *pages = new QTabWidget(this);
    auto *page = new QWidget(pages);
    pages->addTab(page, QStringLiteral("Pesquisa logradouro"));
    layout->addWidget(pages, 1);
    auto *pageLayout = new QVBoxLayout(page);
    auto *form = new QHBoxLayout;
    edtCodigo = campoTexto(page, "edtCodigo", 9);
    dbcTipoLograd = lista(page, "dbcTipoLograd");
    // Editable, so a type can still be typed when the list could not be filled; the search reads
    // the current text, not the selected entry.
    dbcTipoLograd->setEditable(true);
    edtLograd = campoTexto(page, "edtLograd", 50, true);
    edtBairro = campoTexto(page, "edtBairro", 50, true);
    btnOK = botao(page, "btnOK", QStringLiteral("&OK"));
    const QList<QPair<const char *, QWidget *>> fields = {
        {"Código:", edtCodigo}, {"Tipo:", dbcTipoLograd}, {"Logradouro:", edtLograd}, {"Bairro:", edtBairro}};
    for (const auto &[caption, w] : fields) {
        auto *box = new QFormLayout;
        box->setRowWrapPolicy(QFormLayout::WrapAllRows);
        box->addRow(QString::fromUtf8(caption), w);
        // The two name fields get three shares of the width for each one that the code and the
        // type get.
        form->addLayout(box, w == edtLograd || w == edtBairro ? 3 : 1);
    }
    form->addWidget(btnOK, 0, Qt::AlignBottom);
    pageLayout->addLayout(form);
    qryPrincipal = new GridQuery(this);
    // The names must match columns of the SELECT in pesquisarLogradouros. NUM_BAIR and TIP_BAIR
    // are selected there too but have no entry here.
    qryPrincipal->setGridColumns({{QStringLiteral("NUM_LOGR"), QStringLiteral("Código")},
                                  {QStringLiteral("NUM_SEQU_LOGR"), QStringLiteral("Seq.:")},
                                  {QStringLiteral("TIP_LOGR"), QStringLiteral("Tipo Lograd.")},
                                  {QStringLiteral("NOM_LOGR"), QStringLiteral("Logradouro")},
                                  {QStringLiteral("NOM_BAIR"), QStringLiteral("Bairro")}});
    dbgPrincipal = gradeSomenteLeitura(page, QStringLiteral("dbgPrincipal"), qryPrincipal);
    pageLayout->addWidget(dbgPrincipal, 1);
    stbPrincipal = new shell::PanelStatusBar(this);
    stbPrincipal->setObjectName(QStringLiteral("stbPrincipal"));
    stbPrincipal->addPanel(0, Qt::AlignLeft | Qt::AlignVCenter);
    layout->addWidget(stbPrincipal);
    ui::EnterAsTab::install(this);
    connect(btnOK, &QPushButton::clicked, this, &TfrmPesquisaLogradouro::OK);
    connect(dbgPrincipal->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TfrmPesquisaLogradouro::tituloClicado);
    resize(820, 520);
}

void TfrmPesquisaLogradouro::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    // Set before the query runs, so the list is filled on the first show only; after a failure a
    // later show doesn't try again.
    m_shown = true;
    const QSqlDatabase db = shell::shellDb();
    try {
        shell::preencheLista(dbcTipoLograd, db,
                             QStringLiteral("SELECT distinct  TIP_LOGR FROM ")
                                 + db::Dialect::of(db).otherTable(db::Dialect::padraoDatabase(),
                                                                  QStringLiteral("PESQUISALOGRAD"))
                                 + QStringLiteral(" order by TIP_LOGR"),
                             {}, QStringLiteral("TIP_LOGR"), QStringLiteral("TIP_LOGR"));
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

// Checks the code, runs the search and then writes the row count. A refused code leaves the grid
// and the count of the previous search as they were.
void TfrmPesquisaLogradouro::OK()
{
    // The server refuses a code that is no whole number; the embedded
    // database would only find nothing. Both say it, before any statement.
    if (const QString codigo = edtCodigo->text().trimmed(); !codigo.isEmpty()) {
        bool ok = false;
        codigo.toLongLong(&ok);
        if (!ok) {
            ui::dialogs().error(shell::mensagemInteiroInvalido(codigo), {}, this);
            edtCodigo->setFocus();
            return;
        }
    }
    try {
        pesquisarLogradouros(*qryPrincipal, shell::shellDb(), edtCodigo->text(), dbcTipoLograd->currentText(),
                             edtLograd->text(), edtBairro->text());
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return;
    }
    // Reached only when the search opened; after an error the panel keeps its earlier text.
    stbPrincipal->setPanelText(0, QString::number(qryPrincipal->fetchAllRows()) + QStringLiteral(" registros."));
}

void TfrmPesquisaLogradouro::tituloClicado(int section)
{
    if (!qryPrincipal->isOpen())
        return; // nothing searched yet: nothing to sort
    try {
        // The header section is translated to its column, and the query itself is run again in
        // that order, which is why this can fail like a search. The colouring below comes after
        // it, so a failed reopen doesn't mark a column as sorted.
        qryPrincipal->reopenOrderedBy(qryPrincipal->gridColumn(section));
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return;
    }
    // Every column on the window's colour, the sorted one on the button face.
    ui::paintClickedColumn(dbgPrincipal, section, QPalette::Button);
}

// ------------------------------------------------------------------ 001

TfrmDistrito::TfrmDistrito(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDistrito"));
    setWindowTitle(QStringLiteral("001 - Distrito Sanitário"));
    setProperty("Tag", 1);
    auto *layout = new QVBoxLayout(this);
    grpDistrito = new QGroupBox(QStringLiteral("Distrito Sanitário"), this);
    grpDistrito->setObjectName(QStringLiteral("grpDistrito"));
    auto *inner = new QVBoxLayout(grpDistrito);
    lbxDistrito = new QListWidget(grpDistrito);
    lbxDistrito->setObjectName(QStringLiteral("lbxDistrito"));
    // Fixed text, not read from the database. A change of district also concerns the list in
    // TfrmAreaAbrang, which repeats these entries without "0000".
    lbxDistrito->addItems({QStringLiteral("0000 - NAVU CENTRAL"), QStringLiteral("1000 - D. S. QUINELO"),
                           QStringLiteral("2000 - D. S. VALDOREL"), QStringLiteral("3000 - D. S. LESTE"),
                           QStringLiteral("4000 - D. S. NORDESTE"), QStringLiteral("5000 - D. S. NOROESTE"),
                           QStringLiteral("6000 - D. S. NORTE"), QStringLiteral("7000 - D. S. OESTE"),
                           QStringLiteral("8000 - D. S. LIRANDEL"), QStringLiteral("9000 - D. S. CAMPO DURIEL")});
    inner->addWidget(lbxDistrito);
    layout->addWidget(grpDistrito, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btnAjuda = botao(this, "btnAjuda", QStringLiteral("&Ajuda"));
    btnSair = botao(this, "btnSair", QStringLiteral("&Sair"));
    buttons->addWidget(btnAjuda);
    buttons->addWidget(btnSair);
    layout->addLayout(buttons);
    connect(btnSair, &QPushButton::clicked, this, &QDialog::accept);
    resize(360, 340);
}

// ------------------------------------------------------------------ 002

TfrmAreaAbrang::TfrmAreaAbrang(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAreaAbrang"));
    setWindowTitle(QStringLiteral("QE70102   -   Área de Abrangência"));
    setProperty("Tag", 2);
    auto *layout = new QVBoxLayout(this);
    cbxDsidedis = lista(this, "cbxDsidedis");
    // The first four characters are data: distritoEscolhido() cuts them off as the district
    // number, so an entry has to begin with four digits.
    cbxDsidedis->addItems({QStringLiteral("1000 - D. S. QUINELO"), QStringLiteral("2000 - D. S. VALDOREL"),
                           QStringLiteral("3000 - D. S. LESTE"), QStringLiteral("4000 - D. S. NORDESTE"),
                           QStringLiteral("5000 - D. S. NOROESTE"), QStringLiteral("6000 - D. S. NORTE"),
                           QStringLiteral("7000 - D. S. OESTE"), QStringLiteral("8000 - D. S. LIRANDEL"),
                           QStringLiteral("9000 - D. S. CAMPO DURIEL")});
    // Starts with no selection, so no district looks chosen while the grid is still empty.
    cbxDsidedis->setCurrentIndex(-1);
    cbxDsidedis->setEnabled(false);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Distrito Sanitário:"), cbxDsidedis);
    layout->addLayout(form);
    queArea = new GridQuery(this);
    dbgQuarteirao = gradeSomenteLeitura(this, QStringLiteral("dbgQuarteirao"), queArea);
    dbgQuarteirao->setEnabled(false);
    layout->addWidget(dbgQuarteirao, 1);
    auto *buttons = new QHBoxLayout;
    btnConsultar = botao(this, "btnConsultar", QStringLiteral("&Consultar"));
    btnImportar = botao(this, "btnImportar", QStringLiteral("&Importar"));
    btnImportar->setEnabled(false);
    btnAjuda = botao(this, "btnAjuda", QStringLiteral("&Ajuda"));
    btnSair = botao(this, "btnSair", QStringLiteral("&Sair"));
    for (QPushButton *b : {btnConsultar, btnImportar, btnAjuda, btnSair})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    connect(btnConsultar, &QPushButton::clicked, this, &TfrmAreaAbrang::Consultar);
    connect(btnSair, &QPushButton::clicked, this, &QDialog::accept);
    // The activated signal comes from the user's choice, not from setCurrentIndex, and also when
    // the same entry is picked again, which reruns the query.
    connect(cbxDsidedis, &QComboBox::activated, this, &TfrmAreaAbrang::distritoEscolhido);
    resize(620, 420);
}

// Only unlocks the list and the grid; no query runs until a district is chosen. The button
// disables itself because the step is needed once.
void TfrmAreaAbrang::Consultar()
{
    cbxDsidedis->setEnabled(true);
    dbgQuarteirao->setEnabled(true);
    btnConsultar->setEnabled(false);
}

void TfrmAreaAbrang::distritoEscolhido()
{
    // Closed before the new query opens, so a failure doesn't leave the previous district's areas
    // under the new choice.
    queArea->closeQuery();
    try {
        // The number comes from the text of the entry: "3000 - D. S. LESTE" gives "3000", bound as
        // the integer 3000.
        queArea->open(shell::shellDb(),
                      QStringLiteral("select nrideaab as Codigo, dsideaab as Descricao, nrantaab as CodAnt, "
                                     "tmideaab as Dimensao from qe701030 where nridedis = :pnridedis"),
                      {QStringLiteral("nrideaab")}, {{QStringLiteral("pnridedis"), cbxDsidedis->currentText().left(4).toInt()}});
        // These are the aliases given in the SELECT above, not the table's column names; an alias
        // and its entry here must change together.
        queArea->setGridColumns({{QStringLiteral("Codigo"), QStringLiteral("Código")},
                                 {QStringLiteral("Descricao"), QStringLiteral("Descrição")},
                                 {QStringLiteral("CodAnt"), QStringLiteral("Cód. Ant.")},
                                 {QStringLiteral("Dimensao"), QStringLiteral("Dimensão")}});
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

void TfrmAreaAbrang::closeEvent(QCloseEvent *event)
{
    // Also runs when no district was ever chosen, so closeQuery() has to accept a query that isn't
    // open, as it does on the first choice.
    queArea->closeQuery();
    QDialog::closeEvent(event);
}

} // namespace murva::territory
