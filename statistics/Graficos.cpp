/*
 * Compares, unit by unit, a month's quota with counted samples, in one bar chart for the districts
 * and one for the laboratory. Showing the dialog or turning the calendar to another month calls
 * redraw, which triggers one action per chart. The district slot must run first, because it stores
 * the quota year and month that the laboratory slot reads. The quota is looked up by year and
 * month, whereas the sample counts are asked for by month alone. Printing works on the charts as
 * they were last drawn.
 */
#include "statistics/Graficos.h"

#include "platform/db/Query.h"
#include "platform/ui/ModalRunner.h"
#include "shell/Context.h"
#include "shell/ShellHooks.h"
#include "shell/ShellWidgets.h"
#include "statistics/ChartForm.h"
#include "statistics/DesempenhoDados.h"
#include "statistics/RelGraficos.h"
#include "platform/ui/ShowDbError.h"

#include <QAction>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace murva::statistics {


TfrmGraficos::TfrmGraficos(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmGraficos"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setProperty("tag", 45);

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    actImprimirGraficoChart1 = namedAction(QStringLiteral("actImprimirGraficoChart1"), QStringLiteral("&Imprimir Gráfico"), this);
    actFechar = namedAction(QStringLiteral("actFechar"), QStringLiteral("&Fechar"), this);
    // These two actions get no toolbar button here; redraw triggers them from code.
    actDistritoGrafico = namedAction(QStringLiteral("actDistritoGrafico"), QStringLiteral("actDistritoGrafico"), this);
    actDistritoGrafico2 = namedAction(QStringLiteral("actDistritoGrafico2"), QStringLiteral("actDistritoGrafico2"), this);
    ToolBar1->addAction(actImprimirGraficoChart1);
    ToolBar1->addAction(actFechar);

    // The three lists are matched by position: series name, legend title, colour. distritoGrafico
    // adds its values under these series names.
    Chart1 = barChart(QStringLiteral("Chart1"), QStringLiteral("Desempenho do Distritos"),
                      {QStringLiteral("Series1"), QStringLiteral("Series2"), QStringLiteral("Series3")},
                      {QStringLiteral("Total de Amostra"), QStringLiteral("Amostra Digitada"), QStringLiteral("Amostra Enviada")},
                      {Qt::red, Qt::green, Qt::yellow}, this);
    CheckBox1 = chart3DBox(QStringLiteral("CheckBox1"), Chart1, this);
    mtcCalendario = new QCalendarWidget(this);
    mtcCalendario->setObjectName(QStringLiteral("mtcCalendario"));
    // Limits the calendar to 2006, so the year stored by distritoGrafico is 2006 as well.
    mtcCalendario->setDateRange(QDate(2006, 1, 1), QDate(2006, 12, 31));
    mtcCalendario->setSelectedDate(QDate(2006, 4, 11));
    mtcCalendario->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    mtcCalendario->setMaximumSize(320, 220);
    BitBtn1 = plainButton(QStringLiteral("BitBtn1"), QStringLiteral("Informações "), this);
    tbsDistritos = chartPage(QStringLiteral("tbsDistritos"), Chart1, {CheckBox1, mtcCalendario, BitBtn1});

    Chart2 = barChart(QStringLiteral("Chart2"), QStringLiteral("Desempenho do Laboratório"),
                      {QStringLiteral("Series4"), QStringLiteral("Series5"), QStringLiteral("Series6")},
                      {QStringLiteral("Total de Amostra"), QStringLiteral("Amostra Recebida"), QStringLiteral("Amostra Analisada")},
                      {Qt::red, Qt::green, Qt::blue}, this);
    CheckBox2 = chart3DBox(QStringLiteral("CheckBox2"), Chart2, this);
    BitBtn2 = plainButton(QStringLiteral("BitBtn2"), QStringLiteral("Informações "), this);
    tbsLaboratorio = chartPage(QStringLiteral("tbsLaboratorio"), Chart2, {CheckBox2, BitBtn2});

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->addTab(tbsDistritos, QStringLiteral("Desempenho do Distritos"));
    PageControl1->addTab(tbsLaboratorio, QStringLiteral("Desempenho do Laboratório"));

    StatusBar1 = new shell::PanelStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->addPanel(300);
    StatusBar1->addPanel(0);

    auto *v = new QVBoxLayout(this);
    v->addWidget(ToolBar1);
    v->addWidget(PageControl1, 1);
    v->addWidget(StatusBar1);

    connect(actDistritoGrafico, &QAction::triggered, this, &TfrmGraficos::distritoGrafico);
    connect(actDistritoGrafico2, &QAction::triggered, this, &TfrmGraficos::distritoGrafico2);
    connect(actFechar, &QAction::triggered, this, &QDialog::reject);
    // The chart is chosen when the action fires, from the tab then in front: index 0 is the
    // district page, the other one the laboratory page.
    connect(actImprimirGraficoChart1, &QAction::triggered, this, [this] {
        (PageControl1->currentIndex() == 0 ? Chart1 : Chart2)->printPreview(this);
    });
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmGraficos::imprimeDistrito);
    connect(BitBtn2, &QPushButton::clicked, this, &TfrmGraficos::imprimeLaboratorio);
    // Moving to another month moves the selected day with it, as the month
    // calendar did, and draws both charts again.
    connect(mtcCalendario, &QCalendarWidget::currentPageChanged, this, [this](int year, int month) {
        const QDate selected = mtcCalendario->selectedDate();
        // A selected date already on the new page is kept. Otherwise its day is carried over and
        // cut to the month's length: from 31 March to April, qMin(31, 30) - 1 = 29 days after 1
        // April gives 30 April. Without the cut the date would run into the following month.
        if (selected.year() != year || selected.month() != month) {
            const QDate first(year, month, 1);
            mtcCalendario->setSelectedDate(first.addDays(qMin(selected.day(), first.daysInMonth()) - 1));
        }
        redraw();
    });
    resize(1024, 700);
}

// The title and the status panels are read from the globals at each show. The redraw here is also
// what first fills the charts, since the constructor leaves them empty.
void TfrmGraficos::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    setWindowTitle(QStringLiteral("Gráficos - Usuário Logado: ") + gNmauxsan + QLatin1Char(' '));
    StatusBar1->setPanelText(0, gDsidedis);
    StatusBar1->setPanelText(1, gStatusInquerito);
    redraw();
}

// The slots are called directly within trigger(), so the first call has finished, and the quota
// month is stored, before the second begins.
void TfrmGraficos::redraw()
{
    actDistritoGrafico->trigger();
    actDistritoGrafico2->trigger();
}

void TfrmGraficos::distritoGrafico()
{
    Chart1->clear();
    const QDate day = mtcCalendario->selectedDate();
    // Stored before any query runs, so the laboratory chart uses the month now selected even if
    // the queries below fail.
    m_quotaYear = day.year();
    m_quotaMonth = day.month();
    try {
        const QSqlDatabase db = shell::shellDb();
        const std::optional<QuotaRow> quota = quotaOfMonth(db, m_quotaYear, m_quotaMonth);
        const DistrictCounts typed = typedInMonth(db, m_quotaMonth);
        const DistrictCounts sent = sentInMonth(db, m_quotaMonth);
        for (const Unit &u : unitsCentralLast()) {
            // When there is no quota row for the month, the quota bars are drawn as 0 and the
            // counted samples still appear.
            Chart1->add(QStringLiteral("Series1"), quota ? quota->of(u.code) : 0, u.name);
            // The caption is given only to units present in the typed counts; the others get an
            // empty label.
            Chart1->add(QStringLiteral("Series2"), typed.value(u.code), typed.contains(u.code) ? unitCaption(u) : QString());
            Chart1->add(QStringLiteral("Series3"), sent.value(u.code));
        }
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

void TfrmGraficos::distritoGrafico2()
{
    Chart2->clear();
    // Read again from the calendar, while the quota uses the stored month. The two agree as long
    // as distritoGrafico has run since the last change of date, which redraw ensures.
    const int month = mtcCalendario->selectedDate().month();
    try {
        const QSqlDatabase db = shell::shellDb();
        // The quota row the district chart chose.
        const std::optional<QuotaRow> quota = quotaOfMonth(db, m_quotaYear, m_quotaMonth);
        const DistrictCounts received = receivedInMonth(db, month);
        const DistrictCounts analysed = analysedInMonth(db, month);
        const QList<Unit> &units = unitsCentralLast();
        for (int i = 0; i < units.size(); ++i) {
            const Unit &u = units.at(i);
            // Only the first unit's label gets the prefix; the others show the bare name.
            Chart2->add(QStringLiteral("Series4"), quota ? quota->of(u.code) : 0,
                        i == 0 ? QStringLiteral("D.S.") + u.name : u.name);
            // The caption appears on the first unit alone, and only if that unit has received
            // samples in the counts.
            Chart2->add(QStringLiteral("Series5"), received.value(u.code),
                        i == 0 && received.contains(u.code) ? unitCaption(u) : QString());
            Chart2->add(QStringLiteral("Series6"), analysed.value(u.code));
        }
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

void TfrmGraficos::imprimeDistrito()
{
    // The lambda receives the chart as an image and builds the report around it. It captures
    // nothing and asks for the database when it is called.
    printChartWithReport(*Chart1, QStringLiteral("GRAFICO1.BMP"),
                         [](const QImage &img) { return relGraficoInformacao2(shell::shellDb(), img); }, this);
}

void TfrmGraficos::imprimeLaboratorio()
{
    printChartWithReport(*Chart2, QStringLiteral("GRAFICO2.BMP"),
                         [](const QImage &img) { return relGraficoInformacao3(shell::shellDb(), img); }, this);
}

// The dialog is created anew at each call and destroyed on return, so the calendar starts from its
// preset date each time.
void abrirGraficos(QWidget *parent)
{
    TfrmGraficos form(parent);
    form.setWindowState(form.windowState() | Qt::WindowMaximized);
    ui::execModal(form);
}

} // namespace murva::statistics
