/*
 * Builds a modal dialog with two bar charts, one per tab, and fills them on request. A loader
 * first draws the quota bars of the chosen month for the current survey, then uses the quota row
 * it got back to query and add the two series beside them. One refresh action serves both tabs and
 * picks the loader from the current tab. The district loader also keeps the figures it charted,
 * and printing builds its table from those instead of querying the counts again.
 */
#include "statistics/GraficoDesempenho.h"

#include "platform/system/TypedDate.h"
#include "platform/db/Query.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ModalRunner.h"
#include "shell/Context.h"
#include "shell/ShellHooks.h"
#include "statistics/ChartForm.h"
#include "statistics/DesempenhoDados.h"
#include "statistics/Months.h"
#include "statistics/RelGraficos.h"
#include "platform/ui/ShowDbError.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace murva::statistics {

namespace {

// The quota row of the combo's month in the current survey, its bars, the
// title; false (with its message) when there is none.
bool quotaBars(QComboBox *combo, chart::Chart &chart, const QString &series, QWidget *parent, QuotaRow *row)
{
    // Both month checks come before the chart is cleared, so a missing or invalid month leaves the
    // previous bars in place. carregaG1 relies on this to tell a refused month from one without a
    // quota.
    if (!monthChosen(combo, parent))
        return false;
    int month = 0;
    if (!monthNumber(combo->currentText(), &month, parent))
        return false;
    // From here on the old bars are gone, even if no quota row is found.
    chart.clear();
    const std::optional<QuotaRow> quota = quotaOfSurvey(shell::shellDb(), shell::ctx::numinca(), month);
    if (!quota) {
        ui::dialogs().information(QStringLiteral("Não ha dados a serem exibido!"), {}, parent);
        return false;
    }
    // A unit missing from the quota gives 0 and still gets its bar. The loaders pass the same unit
    // order for the other series, so the bars of a unit line up.
    for (const Unit &u : unitsCentralLast())
        chart.add(series, quota->of(u.code), u.name);
    if (!monthName(quota->month).isEmpty())
        chart.setTitle(monthName(quota->month));
    *row = *quota;
    // The row is written only on success; after false the caller still has its default QuotaRow.
    return true;
}

} // namespace

// The actions are created before the buttons, and the charts before their check boxes and pages,
// because each helper receives the finished pointer.
TfrmGraficoDesempenho::TfrmGraficoDesempenho(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmGraficoDesempenho"));
    setWindowTitle(QStringLiteral("Gráficos de Desempenho - Baseado na data de digitação e no recebimento das amostras no laboratório."));
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    actChameCargaG_1_2 = namedAction(QStringLiteral("actChameCargaG_1_2"), QStringLiteral("&Atualizar"), this);
    actCarregaG1 = namedAction(QStringLiteral("actCarregaG1"), QStringLiteral("actCarregaG1"), this);
    actCarregaG2 = namedAction(QStringLiteral("actCarregaG2"), QStringLiteral("actCarregaG2"), this);
    actImprimeG1 = namedAction(QStringLiteral("actImprimeG1"), QStringLiteral("&Imprimir"), this);
    actFechar = namedAction(QStringLiteral("actFechar"), QStringLiteral("&Fechar"), this);

    // The three lists run in parallel: Series2 is "Amostra Digitada" in green. The loaders address
    // the bars by these series names, so renaming one means changing carregaG1 as well.
    Chart1 = barChart(QStringLiteral("Chart1"), QStringLiteral("Desempenho do Distritos"),
                        {QStringLiteral("Series1"), QStringLiteral("Series2"), QStringLiteral("Series3")},
                        {QStringLiteral("Total de Amostra"), QStringLiteral("Amostra Digitada"), QStringLiteral("Amostra Enviada")},
                        {Qt::red, Qt::green, Qt::yellow}, this);
    CheckBox1 = chart3DBox(QStringLiteral("CheckBox1"), Chart1, this);
    cbbMes = monthCombo(QStringLiteral("cbbMes"), this);
    BitBtn3 = actionButton(QStringLiteral("BitBtn3"), actChameCargaG_1_2, this);
    BitBtn2 = actionButton(QStringLiteral("BitBtn2"), actImprimeG1, this);
    BitBtn1 = actionButton(QStringLiteral("BitBtn1"), actFechar, this);
    tbsDistrito = chartPage(QStringLiteral("tbsDistrito"), Chart1,
                       {CheckBox1, new QLabel(QStringLiteral("Mês :"), this), cbbMes, BitBtn3, BitBtn2, BitBtn1});

    // Series names continue from the first chart, and carregaG2 fills Series4 to Series6 by name.
    Chart2 = barChart(QStringLiteral("Chart2"), QStringLiteral("Desempenho do Laboratório"),
                        {QStringLiteral("Series4"), QStringLiteral("Series5"), QStringLiteral("Series6")},
                        {QStringLiteral("Total de Amostra"), QStringLiteral("Amostra Recebida"), QStringLiteral("Amostra Analisada")},
                        {Qt::red, Qt::green, Qt::blue}, this);
    CheckBox2 = chart3DBox(QStringLiteral("CheckBox2"), Chart2, this);
    cbbMesG2 = monthCombo(QStringLiteral("cbbMesG2"), this);
    // Shares its action with BitBtn3 on the other page; the action looks at the open tab, not at
    // the button pressed.
    BitBtn6 = actionButton(QStringLiteral("BitBtn6"), actChameCargaG_1_2, this);
    BitBtn4 = actionButton(QStringLiteral("BitBtn4"), actFechar, this);
    tbsLaboratorio = chartPage(QStringLiteral("tbsLaboratorio"), Chart2,
                          {CheckBox2, new QLabel(QStringLiteral("Mês :"), this), cbbMesG2, BitBtn6, BitBtn4});

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // The district page must stay at index 0, since the refresh action takes index 0 as the
    // district chart and any other index as the laboratory one.
    PageControl1->addTab(tbsDistrito, QStringLiteral("Distrito "));
    PageControl1->addTab(tbsLaboratorio, QStringLiteral("Laboratório"));
    auto *v = new QVBoxLayout(this);
    v->addWidget(PageControl1);

    // On the laboratory tab the index is 1, so actCarregaG2 fires and runs carregaG2.
    connect(actChameCargaG_1_2, &QAction::triggered, this, [this] {
        (PageControl1->currentIndex() == 0 ? actCarregaG1 : actCarregaG2)->trigger();
    });
    connect(actCarregaG1, &QAction::triggered, this, &TfrmGraficoDesempenho::carregaG1);
    connect(actCarregaG2, &QAction::triggered, this, &TfrmGraficoDesempenho::carregaG2);
    connect(actImprimeG1, &QAction::triggered, this, &TfrmGraficoDesempenho::imprimeG1);
    connect(actFechar, &QAction::triggered, this, &QDialog::reject);
    resize(1024, 700);
}

// Loads the district chart in the order quota, typed, sent: the quota row supplies the month and
// year for the typing period and the key for the sent count.
void TfrmGraficoDesempenho::carregaG1()
{
    const QSqlDatabase db = shell::shellDb();
    const int inca = shell::ctx::numinca();
    try {
        QuotaRow quota;
        if (!quotaBars(cbbMes, *Chart1, QStringLiteral("Series1"), this, &quota)) {
            // quotaBars returns false in two situations. If the month was refused, the old bars
            // remain and the stored table still belongs to them; if no quota was found, Series1 is
            // empty and the table has to go too.
            if (Chart1->data().at(QStringLiteral("Series1")).values().isEmpty())
                m_tabela = {}; // the chart was emptied: so is its table
            return;
        }
        // monthStart and nextMonthStart need a real month and year, and a quota row holds 0 where
        // its column gave no number.
        if (quota.month < 1 || quota.month > 12 || quota.year < 1) {
            ui::dialogs().error(sys::notADateMessage(QString::number(quota.month)), {}, this);
            return;
        }
        // The typing period holds the whole last day of the month.
        const DistrictCounts typed = typedBetween(db, inca, monthStart(quota.year, quota.month),
                                                  nextMonthStart(quota.year, quota.month));
        // Sent samples are selected by the quota's key, not by date, so the typing period above
        // does not limit them.
        const DistrictCounts sent = sentUnderQuota(db, inca, quota.codigoCota);
        addUnitBars(*Chart1, QStringLiteral("Series2"), unitsCentralLast(), typed);
        addUnitBars(*Chart1, QStringLiteral("Series3"), unitsCentralLast(), sent);
        // The order must follow the fields of FigurasDistrito. typed and sent have the same type,
        // so swapping them would compile and exchange their figures.
        m_tabela = {typed, sent, quota};
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

// Both laboratory counts go by the quota key alone, so no dates are built and the month needs no
// range check here. The analysed samples are a subset of the received ones: the same query with
// one more condition.
void TfrmGraficoDesempenho::carregaG2()
{
    const QSqlDatabase db = shell::shellDb();
    const int inca = shell::ctx::numinca();
    try {
        QuotaRow quota;
        if (!quotaBars(cbbMesG2, *Chart2, QStringLiteral("Series4"), this, &quota))
            return;
        addUnitBars(*Chart2, QStringLiteral("Series5"), unitsCentralLast(), receivedUnderQuota(db, inca, quota.codigoCota));
        addUnitBars(*Chart2, QStringLiteral("Series6"), unitsCentralLast(), analysedUnderQuota(db, inca, quota.codigoCota));
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

void TfrmGraficoDesempenho::imprimeG1()
{
    // The table under the chart tells the chart's month of the survey: the
    // server's month of any year and survey would contradict the chart it
    // carries.
    const FigurasDistrito figuras = m_tabela;
    // The callback receives the chart's image and returns the report that carries it. It captures
    // its own copy of the figures, so it does not depend on the form's member when it runs.
    printChartWithReport(*Chart1, QStringLiteral("GRAFICO1.BMP"),
                         [figuras](const QImage &img) {
                             // The connection is fetched when the report is built, not captured
                             // with the figures.
                             const QSqlDatabase db = shell::shellDb();
                             return relGraficoInformacao2(db, img, informacaoDistritoRows(db, figuras));
                         },
                         this);
}

// The form lives on the stack, so it exists only for the modal run. Maximized is added to the
// window state before it is shown, keeping the other state flags.
void abrirGraficoDesempenho(QWidget *parent)
{
    TfrmGraficoDesempenho form(parent);
    form.setWindowState(form.windowState() | Qt::WindowMaximized);
    ui::execModal(form);
}

} // namespace murva::statistics
