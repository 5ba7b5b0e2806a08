/*
 * Finds the samples of one destination district with one result, lists them in a dialog and prints
 * them. btnAtualizarClick passes the codes of the two chosen items to buscar and keeps the rows in
 * m_linhas, which fills the table and is later copied into the report. The printout thus shows the
 * last successful search, even if the selections have changed since. Table cells and the report's
 * address get their text from the same helper, texto.
 */
#include "laboratory/AnimalOriundoCCZ.h"

#include "canine/Visualizar.h"
#include "platform/db/Query.h"
#include "platform/system/Formats.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/EnterAsTab.h"
#include "platform/ui/ShowDbError.h"
#include "shell/Context.h"
#include "shell/ShellHooks.h"
#include "shell/ShellWidgets.h"
#include "shell/TextHelpers.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace murva::laboratory {

using namespace report;

namespace {
using shell::S;

// A table column: its heading, the query column that supplies its text, and whether its cells are
// bold.
struct Coluna {
    const char *titulo;
    const char *coluna;
    bool negrito;
};
// The order here is the order on screen. The dialog builds the headings and fills the cells from
// this one list, so a new entry appears in both; its column name must exist in the result of
// buscar.
const QList<Coluna> &colunas()
{
    static const QList<Coluna> c = {{"Resultado", "resultamostra", true},
                                    {"Nº Inquérito", "numinca", false},
                                    {"Distrito Destino", "CCZDistrito", false},
                                    {"Distrito Origem", "numdistrito", false},
                                    {"Boletim", "numboletim", false},
                                    {"Cód. Amostra", "codamostra", true},
                                    {"Animal", "nomecao", false},
                                    {"Proprietário", "nompropri", false},
                                    {"Quart.", "numquart", false},
                                    {"Cód. Lograd.", "codlograd", false},
                                    {"Tipo Lograd.", "tipolograd", false},
                                    {"Logradouro", "desclograd", false},
                                    {"Nº Imóvel", "numendprop", false},
                                    {"Complemento", "aptocomprop", false},
                                    {"respconfamostra", "respconfamostra", false},
                                    {"Data Resultado", "dtconfamostra", false},
                                    {"Categoria", "CCZCategoria", false}};
    return c;
}

// Gives a value as display text: NULL becomes an empty string, a date or date-time goes through
// the common date format, and everything else is trimmed.
QString texto(const Row &r, const char *coluna)
{
    const QVariant v = Rows::value(r, S(coluna));
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate)
        return sys::formatDateTime(db::toDateTime(v));
    return v.toString().trimmed();
}
} // namespace

// The first four characters are data, not just caption: the dialog turns them into the district
// number for the search, so "3000 - D.S.Leste" gives 3000. A new item must keep the four digits in
// front.
QStringList AnimalOriundoCCZ::itensDistrito()
{
    return {S("1000 - D.S.Quinelo"), S("2000 - D.S.Valdorel"), S("3000 - D.S.Leste"),
            S("4000 - D.S.Nordeste"), S("5000 - D.S.Noroeste"), S("6000 - D.S.Norte"),
            S("7000 - D.S.Oeste"),   S("8000 - D.S.Lirandel"), S("9000 - D.S.Campo Duriel")};
}

// The search uses the first two characters as the result code, "PO" for the first item. The text
// after them is only for the user.
QStringList AnimalOriundoCCZ::itensResultado()
{
    return {S("PO - Reagente"),     S("IN - Inconclusivo"),      S("MO - Monitorar"),        S("NE - Negativo"),
            S("NR - Não Realizada"), S("DV - Amostra Devolvida"), S("AI - Amostra Imprópria")};
}

// An occurrence row of district 0 without a type also excludes its bulletin: coalesce turns NULL
// into '', which is not among '5', '6' and '12', so the subquery returns the bulletin and NOT IN
// drops it. Without coalesce the comparison would yield NULL and the bulletin would stay in the
// list. With type '5' the row is not returned, and the bulletin stays unless another row excludes
// it.
Rows AnimalOriundoCCZ::buscar(const QSqlDatabase &db, int numinca, int distrito, const QString &resultado)
{
    // Collected for the district, sent, coded and confirmed, of the result,
    // without a destination, and not in a bulletin that the control centre
    // (district 0) gave an occurrence other than a death (5, 6, 12).
    db::Query q(db, S("SELECT a.* FROM qe701042 a JOIN qe701041 b ON b.numinca = a.numinca"
                      " AND b.numboletim = a.numboletim AND b.numdistrito = a.numdistrito"
                      " WHERE b.numinca = :i AND a.CCZDistrito = :d AND b.numproto IS NOT NULL"
                      " AND b.codlab IS NOT NULL AND b.codlab <> '' AND a.confamostra IS NOT NULL AND a.confamostra <> ''"
                      " AND a.resultamostra = :r AND (a.tpocorlaudo IS NULL OR a.tpocorlaudo = '')"
                      " AND a.numboletim NOT IN (SELECT h.numboletim FROM qe701043 h WHERE h.numinca = :i"
                      " AND h.numdistrito = 0 AND coalesce(h.tpocorlaudo, '') NOT IN ('5', '6', '12'))"
                      " ORDER BY a.numdistrito, a.numboletim, a.codamostra"));
    q.bind({{S("i"), numinca}, {S("d"), distrito}, {S("r"), resultado.trimmed()}}).exec();
    return Rows::fromQuery(q.raw());
}

// Puts the address on one line, for example "RUA: DAS FLORES ,Nº:120 , AP 3". The last part is
// added only when there is a complement, so no comma is left hanging.
QString AnimalOriundoCCZ::endereco(const Row &r)
{
    QString e = texto(r, "tipolograd") + S(": ") + texto(r, "desclograd") + S(" ,Nº:") + texto(r, "numendprop");
    if (!texto(r, "aptocomprop").isEmpty())
        e += S(" , ") + texto(r, "aptocomprop");
    return e;
}

// Builds the whole report from rows that were already read; the database is asked only for the
// time.
TfrmRelAnimalOriundoCCZ::TfrmRelAnimalOriundoCCZ(QSqlDatabase db, Rows rows)
    : m_report(std::make_unique<Report>(S("TfrmRelAnimalOriundoCCZ")))
{
    Report &rep = *m_report;
    rep.setTitle(S("Animais Positivos Oriundo do CCZ"));
    // An empty result still gives a page with its headings, for instance when printing comes
    // before the first search.
    rep.setPrintIfEmpty(true);
    rep.setNow(db::serverNow(db));
    Band &head = rep.band(BandKind::PageHeader, 32);
    head.system(SystemKind::Date, {0, 0, 30, 5});
    head.system(SystemKind::Time, {30, 0, 30, 5});
    head.label({60, 0, 90, 6}, S("MURva - Sistema Murvino")).bold().center();
    head.label({160, 0, 30, 5}, S("REL1000")).right();
    head.label({0, 6, 190, 5}, S("CALDRINA")).center();
    head.label({0, 12, 190, 6}, S("Animais Positivos com Entrada no CCZ - Centro de Controle do Zoonoses")).bold().center();
    head.label({0, 19, 190, 5}, S("Trat. Antivetorial 3/1998 (teste/Paralelo)")).center();
    head.label({0, 25, 190, 5}, S("Período de ") + gDatInicInqr + S(" a ") + gDatFimInqr + S(" ")).center();
    Band &cols = rep.band(BandKind::ColumnHeader, 7);
    const QList<QPair<double, const char *>> titulos = {{0, "Distrito:"},  {16, "Resul."},     {28, "Boletim"},
                                                        {42, "Amostra"},   {60, "Animal"},     {84, "Proprietário"},
                                                        {114, "Quarteirão"}, {132, "Endereço:"}};
    // Each heading reaches to the start of the next, and the last one to the right edge at 190:
    // "Resul." runs from 16 to 28 and is 12 wide, "Endereço:" from 132 and is 58 wide. The detail
    // fields below repeat these positions and widths by hand, so both must be changed together.
    for (int i = 0; i < titulos.size(); ++i) {
        const double fim = i + 1 < titulos.size() ? titulos.at(i + 1).first : 190;
        cols.label({titulos.at(i).first, 0, fim - titulos.at(i).first, 6}, S(titulos.at(i).second)).bold();
    }
    Band &det = rep.band(BandKind::Detail, 5);
    det.field({0, 0, 16, 5}, S("CCZDistrito"));
    det.field({16, 0, 12, 5}, S("resultamostra"));
    det.field({28, 0, 14, 5}, S("numboletim"));
    det.field({42, 0, 18, 5}, S("codamostra"));
    det.field({60, 0, 24, 5}, S("nomecao"));
    det.field({84, 0, 30, 5}, S("nompropri"));
    det.field({114, 0, 18, 5}, S("numquart"));
    // The address is put together from several columns, so it is a named label that beforePrint
    // fills for each row, not a field bound to one column.
    det.label({132, 0, 58, 5}, {}, S("qrlEndereco"));
    det.beforePrint = [](BandContext &c) { c.setText(S("qrlEndereco"), AnimalOriundoCCZ::endereco(c.row())); };
    rep.band(BandKind::PageFooter, 6).system(SystemKind::PageNumber, {160, 0, 30, 5}, S("Pag.:"));
    // The lambda keeps its own copy of the rows, so the report does not depend on the dialog's
    // list and can ask for its data more than once.
    rep.setData([rows] { return rows; });
}

// Builds the window in code. The widgets have the dialog as parent and are deleted with it.
TfrmAnimalOriundoCCZ_2::TfrmAnimalOriundoCCZ_2(QWidget *parent) : QDialog(parent)
{
    setObjectName(S("frmAnimalOriundoCCZ_2"));
    setWindowTitle(S("039 - Animais Oriundo do CCZ"));
    resize(1100, 600);
    auto *layout = new QVBoxLayout(this);
    cbbDistrito = new QComboBox(this);
    cbbDistrito->setObjectName(S("cbbDistrito"));
    cbbDistrito->addItems(AnimalOriundoCCZ::itensDistrito());
    // Adding items to an empty combo box selects the first one. Setting -1 undoes that, so
    // btnAtualizarClick can tell that nothing was chosen yet; the same holds for the result below.
    cbbDistrito->setCurrentIndex(-1);
    cbbResultado = new QComboBox(this);
    cbbResultado->setObjectName(S("cbbResultado"));
    cbbResultado->addItems(AnimalOriundoCCZ::itensResultado());
    cbbResultado->setCurrentIndex(-1);
    btnAtualizar = new QPushButton(S("&Atualizar"), this);
    btnAtualizar->setObjectName(S("btnAtualizar"));
    btnImprimir = new QPushButton(S("&Imprimir"), this);
    btnImprimir->setObjectName(S("btnImprimir"));
    btnFechar = new QPushButton(S("&Fechar"), this);
    btnFechar->setObjectName(S("btnFechar"));
    auto *topo = new QHBoxLayout;
    topo->addWidget(new QLabel(S("Distrito Sanitário :"), this));
    topo->addWidget(cbbDistrito);
    topo->addWidget(new QLabel(S("Seleção :"), this));
    topo->addWidget(cbbResultado);
    topo->addStretch();
    for (QPushButton *b : {btnAtualizar, btnImprimir, btnFechar})
        topo->addWidget(b);
    layout->addLayout(topo);

    // Starts without rows; the number of columns comes from colunas(), as do the headings.
    dbgPrincipal = new QTableWidget(0, int(colunas().size()), this);
    dbgPrincipal->setObjectName(S("dbgPrincipal"));
    QStringList titulos;
    for (const Coluna &c : colunas())
        titulos << S(c.titulo);
    dbgPrincipal->setHorizontalHeaderLabels(titulos);
    dbgPrincipal->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgPrincipal->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgPrincipal->verticalHeader()->hide();
    layout->addWidget(dbgPrincipal, 1);

    stbPrincipal = new shell::PanelStatusBar(this);
    stbPrincipal->setObjectName(S("stbPrincipal"));
    stbPrincipal->addPanel(250);
    stbPrincipal->addPanel(0);
    layout->addWidget(stbPrincipal);

    connect(btnAtualizar, &QPushButton::clicked, this, &TfrmAnimalOriundoCCZ_2::btnAtualizarClick);
    connect(btnImprimir, &QPushButton::clicked, this, &TfrmAnimalOriundoCCZ_2::btnImprimirClick);
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::close);
    ui::EnterAsTab::install(this);
}

// Requires both selections and puts the focus on the missing one, the district first. Nothing is
// queried until both are there.
void TfrmAnimalOriundoCCZ_2::btnAtualizarClick()
{
    if (cbbDistrito->currentIndex() < 0) {
        ui::dialogs().information(S("Falta selecionar o distrito."), {}, this);
        cbbDistrito->setFocus();
        return;
    }
    if (cbbResultado->currentIndex() < 0) {
        ui::dialogs().information(S("Falta selecionar o tipo de resultado."), {}, this);
        cbbResultado->setFocus();
        return;
    }
    try {
        // The numbers and codes are cut from the visible item texts: four characters for the
        // district, two for the result.
        m_linhas = AnimalOriundoCCZ::buscar(shell::shellDb(), shell::ctx::numinca(), cbbDistrito->currentText().left(4).toInt(),
                                            cbbResultado->currentText().left(2));
    } catch (const db::DbError &e) {
        // When the search fails, m_linhas has not been assigned, so it and the table both keep the
        // previous result.
        ui::showDbError(e, this);
        return;
    }
    // The rows must exist before setItem can place cells in them. When the new result is shorter,
    // this also removes the surplus rows of the last one.
    dbgPrincipal->setRowCount(m_linhas.size());
    for (int i = 0; i < m_linhas.size(); ++i) {
        for (int c = 0; c < colunas().size(); ++c) {
            auto *item = new QTableWidgetItem(texto(m_linhas.at(i), colunas().at(c).coluna));
            if (colunas().at(c).negrito) {
                QFont f = item->font();
                f.setBold(true);
                item->setFont(f);
            }
            // From here on the table owns the item.
            dbgPrincipal->setItem(i, c, item);
        }
    }
    dbgPrincipal->resizeColumnsToContents();
    // Set before the message below, so that the count already reads 0 while the message is open.
    stbPrincipal->setPanelText(0, S("Quant. registro :") + QString::number(m_linhas.size()));
    if (m_linhas.isEmpty())
        ui::dialogs().information(S("Nenhum registro encontrado!"), {}, this);
}

// Prints m_linhas without searching again.
void TfrmAnimalOriundoCCZ_2::btnImprimirClick()
{
    try {
        // rel owns the report and is destroyed at the end of this block, so visualizar has to be
        // finished with it when it returns.
        TfrmRelAnimalOriundoCCZ rel(shell::shellDb(), m_linhas);
        canine::visualizar(rel.QuickRep1(), this);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

} // namespace murva::laboratory
