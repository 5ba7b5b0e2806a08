#pragma once
// What the chart screens share: month combos, the month checks with their
// messages, unit bars filled from district counts, and the print of a chart
// through its bitmap file and a report.
#include "platform/chart/Chart.h"
#include "platform/report/Report.h"
#include "statistics/DesempenhoDados.h"
#include "statistics/Units.h"

#include <QComboBox>
class QAction;
class QCheckBox;
class QPushButton;
#include <QImage>
#include <functional>
#include <memory>

namespace murva::db {
class DbError;
}

namespace murva::statistics {

// An editable month combo with an empty first item and "01 - Janeiro" to
// "12 - Dezembro", empty at start.
QComboBox *monthCombo(const QString &objectName, QWidget *parent);

// "Falta selecionar o mês." when the combo's text is blank (the focus goes to
// it); false then.
bool monthChosen(QComboBox *combo, QWidget *parent);
// The month number in the first two characters of a text; when they are no
// number, the conversion error is shown and false returned.
bool monthNumber(const QString &text, int *month, QWidget *parent);
// A whole number typed in a combo (a year), or the conversion error.
bool wholeNumber(const QString &text, int *value, QWidget *parent);

// "1000 - D.S.Quinelo" ... "9000 - D.S.Campo Duriel", "0000 - CCZ".
QString unitCaption(const Unit &unit);

// One bar per unit, in the order given, the unit's count or 0.
void addUnitBars(chart::Chart &chart, const QString &series, const QList<Unit> &units, const DistrictCounts &counts);

// Saves the chart as the bitmap `fileName` of the data folder's "Bin" and
// previews the report made with it; the error, and no report, when the
// bitmap cannot be written. Returns whether the report was shown.
bool printChartWithReport(chart::Chart &chart, const QString &fileName,
                          const std::function<std::unique_ptr<report::Report>(const QImage &)> &makeReport,
                          QWidget *parent);
// Where such a bitmap goes.
QString chartBitmapPath(const QString &fileName);

} // namespace murva::statistics

namespace murva::statistics {

// The "3D" box under a chart: ticked, with the chart in its 3D look; each
// click toggles the look.
QCheckBox *chart3DBox(const QString &objectName, chart::Chart *chart, QWidget *parent);
// A page of a chart screen: an optional gauge, the chart, a row of controls.
QWidget *chartPage(const QString &objectName, chart::Chart *chart, const QList<QWidget *> &controls,
                   QWidget *gauge = nullptr);
// A button that runs an action (captioned as the action).
QPushButton *actionButton(const QString &objectName, QAction *action, QWidget *parent);
QPushButton *plainButton(const QString &objectName, const QString &caption, QWidget *parent);
QAction *namedAction(const QString &objectName, const QString &caption, QObject *parent);
// A bar chart with its series (names, legend titles, colours).
chart::Chart *barChart(const QString &objectName, const QString &title, const QStringList &series,
                       const QStringList &titles, const QList<QColor> &colours, QWidget *parent);

} // namespace murva::statistics

namespace murva::statistics {

// Every report of the chart screens is previewed through here; a test may
// take the report instead (and lay it out) with a previewer of its own.
using ReportPreviewer = std::function<void(report::Report &report, QWidget *parent)>;
void previewReport(report::Report &report, QWidget *parent);
void setReportPreviewer(ReportPreviewer previewer); // empty restores the preview window

} // namespace murva::statistics
