/*
 * Builds a modal dialog with three chart pages and fills each chart on request from sample-quality
 * counts read from the database. The constructor creates the widgets and wires the buttons; each
 * update handler checks its combo boxes, fetches the counts and adds them to its chart as
 * percentages of the unit's total while a progress bar runs. The first page also keeps its counts
 * in m_tally, which the report button hands on, so an update must finish before that report can be
 * opened. The second and third pages are fully wired, but their tabs are hidden whenever the
 * dialog is shown.
 */
#include "statistics/GraficoQualidadeAmostra.h"

#include "platform/db/Query.h"
#include "platform/ui/ModalRunner.h"
#include "shell/Context.h"
#include "shell/ShellHooks.h"
#include "shell/ShellWidgets.h"
#include "statistics/ChartForm.h"
#include "statistics/Months.h"
#include "statistics/RelGraficos.h"
#include "statistics/Units.h"
#include "platform/ui/ShowDbError.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace murva::statistics {

namespace {

// The bar starts hidden and is shown by a handler while it works. Its range is fixed at 0 to 100,
// so callers have to set percentages, not row counts.
QProgressBar *gauge(const QString &name, QWidget *parent)
{
    auto *g = new QProgressBar(parent);
    g->setObjectName(name);
    g->setRange(0, 100);
    g->setVisible(false);
    return g;
}

// The list is editable, so a year outside 2005 to 2007 can be typed. The handlers therefore parse
// the current text with wholeNumber instead of using the index.
QComboBox *yearCombo(const QString &name, QWidget *parent)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(true);
    c->addItems({QStringLiteral("2005"), QStringLiteral("2006"), QStringLiteral("2007")});
    c->setCurrentText(QStringLiteral("2007"));
    return c;
}

QLabel *label(const QString &text, QWidget *parent) { return new QLabel(text, parent); }

// Each row pairs a series name with its legend title. The constructor matches row i with
// colours[i], and BitBtn2Click adds values under the same names as literals, so a renamed or added
// row has to be changed in all three places.
const QString kQualityChart[][2] = {{QStringLiteral("Series4"), QStringLiteral("Heterogenia")},
                                    {QStringLiteral("Series5"), QStringLiteral("Mofada")},
                                    {QStringLiteral("Series6"), QStringLiteral("Corrigida")},
                                    {QStringLiteral("Series7"), QStringLiteral("Amostra Devolvida")},
                                    {QStringLiteral("Series8"), QStringLiteral("Digitado sem amostra")}};

// Asks the shell context at each call, so the dialog keeps no survey number of its own.
int numinca() { return shell::ctx::numinca(); }

} // namespace

TfrmGraficoQualidadeAmostra::TfrmGraficoQualidadeAmostra(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmGraficoQualidadeAmostra"));
    setWindowTitle(QStringLiteral("frmGraficoQualidadeAmostra"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    // abrirGraficoQualidadeAmostra creates the dialog on the stack, so Qt must not delete it on
    // close; that would free memory the dialog does not own.
    setAttribute(Qt::WA_DeleteOnClose, false);

    // Quality page
    Chart3 = new chart::Chart(QStringLiteral("Chart3"), this);
    Chart3->data().titleVisible = false;
    Chart3->data().leftAxisFormat = QStringLiteral("###,## %");
    // One colour for each row of kQualityChart; the loop bound of 5 is written by hand and must
    // match both lists.
    const QList<QColor> colours{Qt::red, Qt::green, Qt::yellow, Qt::white, Qt::blue};
    for (int i = 0; i < 5; ++i)
        Chart3->addSeries(kQualityChart[i][0], kQualityChart[i][1], chart::SeriesKind::Bar, colours[i]);
    CheckBox1 = chart3DBox(QStringLiteral("CheckBox1"), Chart3, this);
    cbbMesGrafico1 = monthCombo(QStringLiteral("cbbMesGrafico1"), this);
    BitBtn2 = plainButton(QStringLiteral("BitBtn2"), QStringLiteral("&Atualizar"), this);
    bmpRelatorio = plainButton(QStringLiteral("bmpRelatorio"), QStringLiteral("Relatório..."), this);
    // There is nothing to print yet; BitBtn2Click enables the button once it has stored a tally.
    bmpRelatorio->setEnabled(false);
    BitBtn4 = plainButton(QStringLiteral("BitBtn4"), QStringLiteral("&Fechar"), this);
    gagGrafico = gauge(QStringLiteral("gagGrafico"), this);
    TabSheet1 = chartPage(QStringLiteral("TabSheet1"), Chart3,
                     {CheckBox1, label(QStringLiteral("Distrito Sanitário :"), this), cbbMesGrafico1, BitBtn2, bmpRelatorio,
                      BitBtn4},
                     gagGrafico);

    // Monthly page
    Chart1 = new chart::Chart(QStringLiteral("Chart1"), this);
    Chart1->setTitle(QStringLiteral("Dados em porcentagem"));
    Chart1->data().leftAxisFormat = QStringLiteral("###%");
    // bmpOKMensalClick finds these series by name, not by position, so the names must stay in step
    // with that handler.
    Chart1->addSeries(QStringLiteral("Series1"), QStringLiteral("Heterogênia"), chart::SeriesKind::Bar, Qt::red);
    Chart1->addSeries(QStringLiteral("Series3"), QStringLiteral("Mofada"), chart::SeriesKind::Bar, Qt::yellow);
    Chart1->addSeries(QStringLiteral("Series2"), QStringLiteral("Corrigida"), chart::SeriesKind::Bar, Qt::green);
    chb3DG1 = chart3DBox(QStringLiteral("chb3DG1"), Chart1, this);
    cbbAnoMensal = yearCombo(QStringLiteral("cbbAnoMensal"), this);
    cbbMesMensal = monthCombo(QStringLiteral("cbbMesMensal"), this);
    bmpOKMensal = plainButton(QStringLiteral("bmpOKMensal"), QStringLiteral("&Atualizar"), this);
    bmpRelMensal = plainButton(QStringLiteral("bmpRelMensal"), QStringLiteral("Relatório"), this);
    bmpFecharMensal = plainButton(QStringLiteral("bmpFecharMensal"), QStringLiteral("&Fechar"), this);
    gagMensal = gauge(QStringLiteral("gagMensal"), this);
    tbsMensal = chartPage(QStringLiteral("tbsMensal"), Chart1,
                     {chb3DG1, label(QStringLiteral("Ano :"), this), cbbAnoMensal, label(QStringLiteral("Mês :"), this),
                      cbbMesMensal, bmpOKMensal, bmpRelMensal, bmpFecharMensal},
                     gagMensal);

    // Yearly page
    Chart2 = new chart::Chart(QStringLiteral("Chart2"), this);
    Chart2->setTitle(QStringLiteral("Laboratório"));
    Chart2->data().leftAxisFormat = QStringLiteral("###%");
    Chart2->addSeries(QStringLiteral("BarSeries1"), QStringLiteral("Heterogênia"), chart::SeriesKind::Line, Qt::red);
    Chart2->addSeries(QStringLiteral("BarSeries2"), QStringLiteral("Mofada"), chart::SeriesKind::Line, Qt::yellow);
    Chart2->addSeries(QStringLiteral("BarSeries3"), QStringLiteral("Corrigida"), chart::SeriesKind::Line, QColor(0, 128, 128));
    chb3DG2 = chart3DBox(QStringLiteral("chb3DG2"), Chart2, this);
    cbbDistritoG2 = new QComboBox(this);
    cbbDistritoG2->setObjectName(QStringLiteral("cbbDistritoG2"));
    // actG2Execute parses the first four characters of the chosen item as the district number, so
    // the captions have to begin with the unit code.
    for (const Unit &u : unitsCentralLast())
        cbbDistritoG2->addItem(unitCaption(u));
    cbbAnoG2 = yearCombo(QStringLiteral("cbbAnoG2"), this);
    BitBtn5 = plainButton(QStringLiteral("BitBtn5"), QStringLiteral("&Atualizar"), this);
    BitBtn1 = plainButton(QStringLiteral("BitBtn1"), QStringLiteral("&Fechar"), this);
    gagAnual = gauge(QStringLiteral("gagAnual"), this);
    actG2 = new QAction(QStringLiteral("&Atualizar"), this);
    actG2->setObjectName(QStringLiteral("actG2"));
    tbsAnual = chartPage(QStringLiteral("tbsAnual"), Chart2,
                    {chb3DG2, label(QStringLiteral("Distrito :"), this), cbbDistritoG2, label(QStringLiteral("Ano :"), this),
                     cbbAnoG2, BitBtn5, BitBtn1},
                    gagAnual);
    // Qt passes the disabled state on to child widgets, so the controls on this page do not react.
    // actG2 is a child of the dialog, not of the page, so triggering the action still runs
    // actG2Execute.
    tbsAnual->setEnabled(false);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // The order of these calls fixes the tab indexes 0, 1 and 2 that showEvent relies on.
    PageControl1->addTab(TabSheet1, QStringLiteral("Qualidade das Amostras e Amostras Devolvidas"));
    PageControl1->addTab(tbsMensal, QStringLiteral("Analise Mensal"));
    PageControl1->addTab(tbsAnual, QStringLiteral("Analise Anual"));

    StatusBar1 = new shell::PanelStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->addPanel(200);
    StatusBar1->addPanel(200);
    StatusBar1->addPanel(0);

    auto *v = new QVBoxLayout(this);
    v->addWidget(PageControl1, 1);
    v->addWidget(StatusBar1);

    connect(BitBtn2, &QPushButton::clicked, this, &TfrmGraficoQualidadeAmostra::BitBtn2Click);
    connect(bmpRelatorio, &QPushButton::clicked, this, &TfrmGraficoQualidadeAmostra::bmpRelatorioClick);
    connect(bmpOKMensal, &QPushButton::clicked, this, &TfrmGraficoQualidadeAmostra::bmpOKMensalClick);
    connect(bmpRelMensal, &QPushButton::clicked, this, &TfrmGraficoQualidadeAmostra::bmpRelMensalClick);
    connect(actG2, &QAction::triggered, this, &TfrmGraficoQualidadeAmostra::actG2Execute);
    // The button goes through the action, so clicking it and triggering actG2 run the same single
    // path.
    connect(BitBtn5, &QPushButton::clicked, actG2, &QAction::trigger);
    for (QPushButton *b : {BitBtn4, bmpFecharMensal, BitBtn1})
        connect(b, &QPushButton::clicked, this, &QDialog::reject);
    resize(1024, 700);
}

TfrmGraficoQualidadeAmostra::~TfrmGraficoQualidadeAmostra()
{
    // Clears the global pointer only when it refers to this dialog, so destroying a second
    // instance leaves the pointer to the first intact.
    if (frmGraficoQualidadeAmostra == this)
        frmGraficoQualidadeAmostra = nullptr;
}

void TfrmGraficoQualidadeAmostra::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The tabs are hidden, not removed, so the pages keep their indexes and widgets. This is
    // repeated at each show, and index 0 is then selected because it is the one tab left visible.
    PageControl1->setTabVisible(1, false);
    PageControl1->setTabVisible(2, false);
    PageControl1->setCurrentIndex(0);
}

// Counts the chosen month for the units and redraws the first page. The old chart is cleared only
// after the tally has arrived, so a database error leaves the previous chart and the previous
// m_tally in place, still matching each other.
void TfrmGraficoQualidadeAmostra::BitBtn2Click()
{
    if (!monthChosen(cbbMesGrafico1, this))
        return;
    int month = 0;
    if (!monthNumber(cbbMesGrafico1->currentText(), &month, this))
        return;
    gagGrafico->setValue(0);
    gagGrafico->setVisible(true);
    QualityTally t;
    try {
        // The callback's argument goes straight to the bar, so it has to be a value from 0 to 100.
        t = qualityTally(shell::shellDb(), numinca(), month, cbbMesGrafico1->currentText(),
                         [this](int p) { gagGrafico->setValue(p); });
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return;
    }
    Chart3->clear();
    const auto &units = unitsCentralFirst();
    for (int i = 0; i < units.size(); ++i) {
        // The tally and unitsCentralFirst() are read in parallel: position i must mean the same
        // unit in both. Changing one order alone would put a unit's shares under another unit's
        // name.
        const UnitQuality &u = t.units[size_t(i)];
        // Held as a double so that the divisions below keep their fraction: 3 of 8 gives 3 * 100 /
        // 8.0 = 37.5, not 37.
        const double total = u.total;
        // Only the first series passes the unit name as label; the four after it add just their
        // value for the same unit.
        Chart3->add(QStringLiteral("Series4"), u.heterogeneous * 100 / total, units.at(i).name);
        Chart3->add(QStringLiteral("Series5"), u.mouldy * 100 / total);
        Chart3->add(QStringLiteral("Series6"), u.corrected * 100 / total);
        Chart3->add(QStringLiteral("Series7"), u.returned * 100 / total);
        Chart3->add(QStringLiteral("Series8"), u.withoutSample * 100 / total);
    }
    // Stored after the chart is filled, so the report prints the figures that are on screen.
    m_tally = t;
    bmpRelatorio->setEnabled(true);
    gagGrafico->setVisible(false);
}

// Works from the stored tally, so choosing another month changes nothing in the report until the
// next update. The test on m_tally covers calls made before any update.
void TfrmGraficoQualidadeAmostra::bmpRelatorioClick()
{
    if (!m_tally)
        return;
    try {
        auto rep = relQualidadeAmostra2(shell::shellDb(), numinca(), *m_tally, gDescinca);
        previewReport(*rep, this);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

// Draws the districts for one month and year. The year is parsed only if the month was accepted.
// The chart is cleared before the query, so after a database error the former figures are gone.
void TfrmGraficoQualidadeAmostra::bmpOKMensalClick()
{
    int month = 0, year = 0;
    if (!monthNumber(cbbMesMensal->currentText(), &month, this) || !wholeNumber(cbbAnoMensal->currentText(), &year, this))
        return;
    Chart1->clear();
    gagMensal->setValue(0);
    gagMensal->setVisible(true);
    // Drops the first entry of the central-first list, so only the units after it get bars.
    const QList<Unit> districts = unitsCentralFirst().mid(1);
    try {
        const QualityGrid grid(shell::shellDb(), QualityKind::Monthly, year, month);
        for (int i = 0; i < districts.size(); ++i) {
            const PeriodQuality p = grid.of(districts.at(i).code, month);
            const double total = p.total;
            Chart1->add(QStringLiteral("Series1"), p.heterogeneous * 100 / total, districts.at(i).name);
            Chart1->add(QStringLiteral("Series3"), p.mouldy * 100 / total);
            Chart1->add(QStringLiteral("Series2"), p.corrected * 100 / total);
            // Integer percentage of districts done: with nine of them the first sets 1 * 100 / 9 =
            // 11 and the last sets 100.
            gagMensal->setValue((i + 1) * 100 / int(districts.size()));
        }
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return;
    }
    gagMensal->setVisible(false);
}

// Uses the year alone; the month combo is not read and nothing drawn in Chart1 is reused.
void TfrmGraficoQualidadeAmostra::bmpRelMensalClick()
{
    int year = 0;
    if (!wholeNumber(cbbAnoMensal->currentText(), &year, this))
        return;
    try {
        // The temporary report lives until the end of this statement, which is long enough for the
        // preview call.
        previewReport(*relQualidadeAmostra(shell::shellDb(), numinca(), year), this);
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
    }
}

// Draws twelve points for one district and year, taking the months from the quota rows. With no
// quota rows the loop is skipped and the chart stays empty under its new title.
void TfrmGraficoQualidadeAmostra::actG2Execute()
{
    int district = 0, year = 0;
    // The district number is cut from the caption: an item beginning with 2000 gives 2000.
    if (!wholeNumber(cbbDistritoG2->currentText().left(4), &district, this)
        || !wholeNumber(cbbAnoG2->currentText(), &year, this))
        return;
    Chart2->setTitle(cbbDistritoG2->currentText());
    Chart2->clear();
    gagAnual->setValue(0);
    gagAnual->setVisible(true);
    try {
        const QList<QPair<int, int>> quotas = allQuotaMonths(shell::shellDb());
        const QualityGrid grid(shell::shellDb(), QualityKind::Yearly, year, 0, district);
        // Twelve passes over the quota rows; past the last row it repeats.
        for (int pass = 0; pass < 12 && !quotas.isEmpty(); ++pass) {
            // qMin holds the index on the last row. With five quota rows, passes 0 to 4 read rows
            // 0 to 4 and passes 5 to 11 read row 4 again, so its month appears eight times.
            const int month = quotas.at(qMin(pass, int(quotas.size()) - 1)).first;
            const PeriodQuality p = grid.of(district, month);
            const double total = p.total;
            // The first series carries the label: month 4 of 2007 is shown as 4/2007.
            Chart2->add(QStringLiteral("BarSeries1"), p.heterogeneous * 100 / total,
                        QStringLiteral("%1/%2").arg(month).arg(year));
            Chart2->add(QStringLiteral("BarSeries2"), p.mouldy * 100 / total);
            Chart2->add(QStringLiteral("BarSeries3"), p.corrected * 100 / total);
            gagAnual->setValue((pass + 1) * 100 / 12);
        }
    } catch (const db::DbError &e) {
        ui::showDbError(e, this);
        return;
    }
    gagAnual->setVisible(false);
}

void abrirGraficoQualidadeAmostra(QWidget *parent)
{
    // The dialog lives on the stack for the length of the modal loop, and the global pointer is
    // valid only for that time. If an exception leaves this function early, the destructor resets
    // the pointer.
    TfrmGraficoQualidadeAmostra form(parent);
    frmGraficoQualidadeAmostra = &form;
    // The flag is added to the current state, so other window-state flags are kept.
    form.setWindowState(form.windowState() | Qt::WindowMaximized);
    ui::execModal(form);
    frmGraficoQualidadeAmostra = nullptr;
}

} // namespace murva::statistics
