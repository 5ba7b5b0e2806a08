/*
 * Gives the chart screens their common parts: month combos, checks of typed numbers, page and
 * button builders, and printing. Printing passes the chart through a bitmap file: the chart is
 * saved, the picture is read back, a callback makes a report of it and previewReport shows that.
 * The one state kept here is the previewer function, which replaces the report's own preview
 * window while it is set.
 */
#include "statistics/ChartForm.h"

#include "platform/system/Formats.h"
#include "platform/ui/ConversionError.h"
#include "platform/db/Query.h"
#include "platform/system/DataFolder.h"
#include "platform/ui/DialogService.h"
#include "statistics/Months.h"
#include "platform/ui/ShowDbError.h"

#include <QDir>
#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QPushButton>
#include <QVBoxLayout>

namespace murva::statistics {

QComboBox *monthCombo(const QString &objectName, QWidget *parent)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(objectName);
    combo->setEditable(true);
    combo->addItems(monthComboItems());
    combo->setCurrentIndex(0);
    combo->setEditText(QString());
    combo->setMinimumWidth(160);
    return combo;
}

bool monthChosen(QComboBox *combo, QWidget *parent)
{
    if (!combo->currentText().trimmed().isEmpty())
        return true;
    ui::dialogs().information(QStringLiteral("Falta selecionar o mês."), {}, parent);
    combo->setFocus();
    return false;
}

// `*value` is written on success alone, so after a false the caller's variable still holds what it
// held before.
bool wholeNumber(const QString &text, int *value, QWidget *parent)
{
    bool ok = false;
    const int n = sys::parseInt(text, &ok, true);
    if (!ok) {
        ui::dialogs().error(ui::notAWholeNumber(text), {}, parent);
        return false;
    }
    *value = n;
    return true;
}

// The item "03 - Março" gives "03" and so 3. Just the conversion is checked here, not that the
// number lies from 1 to 12.
bool monthNumber(const QString &text, int *month, QWidget *parent)
{
    return wholeNumber(text.left(2), month, parent);
}

// Code 0 needs a text of its own, since arg() would print it as "0" and not as the four digits the
// other units have.
QString unitCaption(const Unit &u)
{
    return u.code == 0 ? QStringLiteral("0000 - CCZ") : QStringLiteral("%1 - D.S.%2").arg(u.code).arg(u.name);
}

// The bars carry no unit name, so their position alone tells the unit. Series drawn side by side
// must be filled from the same list in the same order.
void addUnitBars(chart::Chart &chart, const QString &series, const QList<Unit> &units, const DistrictCounts &counts)
{
    for (const Unit &u : units)
        chart.add(series, counts.value(u.code));
}

QString chartBitmapPath(const QString &fileName)
{
    return QDir(sys::binFolder()).filePath(fileName);
}

bool printChartWithReport(chart::Chart &chart, const QString &fileName,
                          const std::function<std::unique_ptr<report::Report>(const QImage &)> &makeReport,
                          QWidget *parent)
{
    const QString path = chartBitmapPath(fileName);
    QString error;
    if (!chart.saveBitmap(path, &error)) {
        ui::dialogs().error(error, {}, parent);
        return false;
    }
    // The report takes the picture from the file, as it was written.
    QImageReader reader(path);
    const QImage image = reader.read();
    if (image.isNull()) {
        ui::dialogs().error(QStringLiteral("Não foi possível ler o arquivo %1.").arg(QDir::toNativeSeparators(path)), {},
                            parent);
        return false;
    }
    // The preview is inside the try as well, so a DbError thrown while the report fetches its data
    // is also shown and not passed on.
    try {
        std::unique_ptr<report::Report> rep = makeReport(image);
        previewReport(*rep, parent);
    } catch (const db::DbError &e) {
        ui::showDbError(e, parent);
        return false;
    }
    return true;
}

} // namespace murva::statistics

namespace murva::statistics {

QCheckBox *chart3DBox(const QString &objectName, chart::Chart *chart, QWidget *parent)
{
    auto *c = new QCheckBox(QStringLiteral("3D"), parent);
    c->setObjectName(objectName);
    c->setChecked(true);
    chart->set3D(true);
    // The click flips the chart's own state and does not read the box. Both start as on, so they
    // agree as long as nothing else calls set3D. With the chart as context object, the connection
    // ends when the chart is destroyed.
    QObject::connect(c, &QCheckBox::clicked, chart, [chart] { chart->set3D(!chart->is3D()); });
    return c;
}

QWidget *chartPage(const QString &objectName, chart::Chart *chart, const QList<QWidget *> &controls, QWidget *gauge)
{
    auto *w = new QWidget;
    w->setObjectName(objectName);
    auto *v = new QVBoxLayout(w);
    if (gauge)
        v->addWidget(gauge);
    v->addWidget(chart, 1);
    auto *row = new QHBoxLayout;
    // The "3D" box leads the row but is a way of looking, not a choice: it
    // joins the page last, so Tab reaches it last and a page opens on the
    // month (or year, or day) that it charts, where the typist starts.
    QList<QWidget *> tabOrder = controls;
    // With the controls box, month, button, the tab order becomes month, button, box, while the
    // row below still shows them in the order given.
    if (tabOrder.size() > 1 && qobject_cast<QCheckBox *>(tabOrder.first()))
        tabOrder.move(0, tabOrder.size() - 1);
    // The order of these calls sets the Tab order. The layout later finds the controls already
    // children of the page and leaves that order alone.
    for (QWidget *c : tabOrder)
        c->setParent(w);
    for (QWidget *c : controls)
        row->addWidget(c);
    row->addStretch(1);
    v->addLayout(row);
    return w;
}

QPushButton *plainButton(const QString &objectName, const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(objectName);
    return b;
}

// The caption is copied once, when the button is made; a later change of the action's text does
// not reach it.
QPushButton *actionButton(const QString &objectName, QAction *action, QWidget *parent)
{
    QPushButton *b = plainButton(objectName, action->text(), parent);
    QObject::connect(b, &QPushButton::clicked, action, &QAction::trigger);
    return b;
}

QAction *namedAction(const QString &objectName, const QString &caption, QObject *parent)
{
    auto *a = new QAction(caption, parent);
    a->setObjectName(objectName);
    return a;
}

// The three lists are read with the same index, so `titles` and `colours` must be at least as long
// as `series`.
chart::Chart *barChart(const QString &objectName, const QString &title, const QStringList &series,
                       const QStringList &titles, const QList<QColor> &colours, QWidget *parent)
{
    auto *c = new chart::Chart(objectName, parent);
    c->setTitle(title);
    for (int i = 0; i < series.size(); ++i)
        c->addSeries(series[i], titles[i], chart::SeriesKind::Bar, colours[i]);
    return c;
}

} // namespace murva::statistics

namespace murva::statistics {

namespace {
// A static inside the function is built on first use, so a previewer can be set even while other
// globals are still being initialised.
ReportPreviewer &previewer()
{
    static ReportPreviewer p;
    return p;
}
} // namespace

void previewReport(report::Report &report, QWidget *parent)
{
    if (previewer())
        previewer()(report, parent);
    else
        report.preview(parent);
}

void setReportPreviewer(ReportPreviewer p)
{
    previewer() = std::move(p);
}

} // namespace murva::statistics
