#include "platform/chart/Chart.h"

#include "platform/report/Font.h"
#include "platform/ui/ModalRunner.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QHorizontalBarSeries>
#include <QChart>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImageWriter>
#include <QLegend>
#include <QLineSeries>
#include <QLinearGradient>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QResizeEvent>
#include <QTimer>
#include <QValueAxis>

namespace murva::chart {

Chart::Chart(const QString &objectName, QWidget *parent) : QChartView(new QChart(), parent)
{
    setObjectName(objectName);
    setRenderHint(QPainter::Antialiasing);
    chart()->setLocalizeNumbers(true);
    chart()->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    setMinimumSize(200, 150);
    // A chart is drawn, never typed into: Tab and a screen's first focus
    // pass over it to the controls that choose what it shows.
    setFocusPolicy(Qt::NoFocus);
    viewport()->setFocusPolicy(Qt::NoFocus);
}

void Chart::changed()
{
    m_dirty = true;
    if (!m_scheduled) {
        m_scheduled = true;
        QTimer::singleShot(0, this, [this] {
            m_scheduled = false;
            sync();
        });
    }
    viewport()->update();
}

Series &Chart::addSeries(const QString &name, const QString &title, SeriesKind kind, const QColor &color)
{
    Series &s = m_data.addSeries(name, title, kind, color);
    changed();
    return s;
}

void Chart::add(const QString &series, double value, const QString &label, const QColor &color)
{
    m_data.at(series).add(value, label, color);
    changed();
}

void Chart::clear()
{
    m_data.clearPoints();
    changed();
}

void Chart::clear(const QString &series)
{
    m_data.at(series).clear();
    changed();
}

void Chart::setTitle(const QString &title)
{
    m_data.title = title;
    changed();
}

void Chart::set3D(bool on)
{
    m_data.view3D = on;
    changed();
}

void Chart::setZoomPercent(int percent)
{
    m_data.zoomPercent = qMax(1, percent);
    changed();
}

void Chart::setOffsets(int horizontal, int vertical)
{
    m_data.horizontalOffset = horizontal;
    m_data.verticalOffset = vertical;
    changed();
}

void Chart::setRotation(int degrees)
{
    m_data.rotation = degrees;
    changed();
}

void Chart::setElevation(int degrees)
{
    m_data.elevation = degrees;
    changed();
}

void Chart::sync()
{
    if (m_dirty)
        rebuild();
}

void Chart::paintEvent(QPaintEvent *event)
{
    sync();
    QChartView::paintEvent(event);
}

namespace {

// A flat colour, or, in the 3D look, a gradient that lights the bar's left
// side and shades its right one.
QBrush barBrush(const QColor &color, bool depth)
{
    if (!depth)
        return QBrush(color);
    QLinearGradient g(0, 0, 1, 0);
    g.setCoordinateMode(QGradient::ObjectMode);
    g.setColorAt(0, color.lighter(130));
    g.setColorAt(0.6, color);
    g.setColorAt(1, color.darker(160));
    return QBrush(g);
}

// "Campo Duriel" as "Campo<br>Duriel": the axis draws its labels as rich
// text. A name without a blank stays whole.
QString twoLines(const QString &name)
{
    const int middle = int(name.size()) / 2;
    int best = -1;
    for (int i = 0; i < name.size(); ++i)
        if (name.at(i) == QLatin1Char(' ') && (best < 0 || qAbs(i - middle) < qAbs(best - middle)))
            best = i;
    if (best < 0)
        return name;
    return name.left(best).toHtmlEscaped() + QStringLiteral("<br>") + name.mid(best + 1).toHtmlEscaped();
}

Qt::Alignment legendAlignment(LegendPlace p)
{
    switch (p) {
    case LegendPlace::Top: return Qt::AlignTop;
    case LegendPlace::Left: return Qt::AlignLeft;
    case LegendPlace::Right: return Qt::AlignRight;
    default: return Qt::AlignBottom;
    }
}

} // namespace

void Chart::rebuild()
{
    m_dirty = false;
    QChart *c = chart();
    c->removeAllSeries();
    for (QAbstractAxis *axis : c->axes())
        c->removeAxis(axis), delete axis;

    // Its texts in the face the reports carry, so a saved or printed chart
    // reads the same on every machine.
    c->setTitleFont(report::pageFont(c->titleFont()));
    c->legend()->setFont(report::pageFont(c->legend()->font()));
    c->setTitle(m_data.titleVisible ? m_data.title : QString());
    c->legend()->setVisible(m_data.legend != LegendPlace::Hidden);
    c->legend()->setAlignment(legendAlignment(m_data.legend));
    c->setDropShadowEnabled(m_data.view3D);

    const QStringList categories = m_data.categories();
    QAbstractBarSeries *bars = m_data.horizontalBars ? static_cast<QAbstractBarSeries *>(new QHorizontalBarSeries())
                                                     : static_cast<QAbstractBarSeries *>(new QBarSeries());
    bars->setLabelsVisible(m_data.marksVisible);
    bars->setLabelsFormat(QStringLiteral("@value"));
    // A value over its bar, so that a bar too short to hold it still shows it.
    bars->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    QList<QAbstractSeries *> xy;
    double maximum = 0;
    double minimum = 0;
    for (const Series &s : std::as_const(m_data.series)) {
        if (!s.visible)
            continue;
        for (const Point &p : s.points) {
            maximum = qMax(maximum, p.value);
            minimum = qMin(minimum, p.value);
        }
        switch (s.kind) {
        case SeriesKind::Bar: {
            auto *set = new QBarSet(s.title);
            set->setColor(s.color);
            set->setBrush(barBrush(s.color, m_data.view3D));
            set->setBorderColor(m_data.view3D ? s.color.darker(200) : Qt::black);
            for (const Point &p : s.points)
                set->append(p.value);
            // Points of another colour than their series' (one such colour
            // a series: Qt Charts colours a bar set with one selection colour).
            for (int i = 0; i < s.points.size(); ++i) {
                if (s.points.at(i).color.isValid() && s.points.at(i).color != s.color) {
                    set->setSelectedColor(s.points.at(i).color);
                    set->selectBar(i);
                }
            }
            set->setLabelColor(Qt::black);
            set->setLabelFont(report::pageFont(set->labelFont()));
            bars->append(set);
            break;
        }
        case SeriesKind::Line: {
            auto *line = new QLineSeries();
            line->setName(s.title);
            QPen pen(s.color);
            pen.setWidthF(m_data.view3D ? 3.5 : 2);
            line->setPen(pen);
            line->setPointsVisible(true);
            line->setPointLabelsVisible(m_data.marksVisible);
            line->setPointLabelsFont(report::pageFont(line->pointLabelsFont()));
            for (int i = 0; i < s.points.size(); ++i)
                line->append(i, s.points.at(i).value);
            xy << line;
            break;
        }
        case SeriesKind::Pie: {
            auto *pie = new QPieSeries();
            pie->setName(s.title);
            for (const Point &p : s.points) {
                QPieSlice *slice = pie->append(p.label, p.value);
                slice->setBrush(barBrush(p.color.isValid() ? p.color : s.color, m_data.view3D));
                slice->setLabelVisible(m_data.marksVisible);
                slice->setLabelFont(report::pageFont(slice->labelFont()));
            }
            if (m_data.view3D)
                pie->setHoleSize(0);
            c->addSeries(pie);
            break;
        }
        }
    }

    const bool cartesian = !bars->barSets().isEmpty() || !xy.isEmpty();
    if (cartesian) {
        auto *axisX = new QBarCategoryAxis();
        QStringList cats = categories;
        // Qt Charts joins equal category names: blanks made distinct keep
        // unlabelled places apart.
        for (int i = 0; i < cats.size(); ++i)
            if (cats.at(i).isEmpty() || cats.indexOf(cats.at(i)) != i)
                cats[i] = cats.at(i) + QString(i + 1, QChar(0x200B));
        axisX->setLabelsFont(report::pageFont(axisX->labelsFont()));
        // A name wider than its place goes on two lines, broken at the blank
        // nearest its middle, where the axis would cut it ("Campo D...").
        if (!m_data.horizontalBars && !cats.isEmpty()) {
            const QFontMetricsF fm(axisX->labelsFont());
            // The room the axis gives a name: the plot's width over the
            // places plus the two half places at its ends, less the label's
            // padding on each side and its text box's margins (4 points each).
            const QRectF plot = c->plotArea();
            const double plotWidth = plot.width() > 1 ? qMin(plot.width(), 0.9 * width()) : 0.9 * width();
            const double place = plotWidth / double(cats.size() + 2) - 16;
            for (QString &cat : cats)
                if (fm.horizontalAdvance(cat) > place)
                    cat = twoLines(cat);
        }
        axisX->append(cats.isEmpty() ? QStringList{QStringLiteral("\u200B")} : cats);
        auto *axisY = new QValueAxis();
        const QString format = printfFormat(m_data.leftAxisFormat);
        axisY->setLabelFormat(format);
        double top = maximum > minimum ? maximum : minimum + 10; // an empty chart still reads 0 at its foot
        // Room above the tallest bar for the value printed over it.
        if (m_data.marksVisible && maximum > minimum)
            top += (maximum - minimum) * 0.08;
        if (format.contains(QLatin1String("%.0f"))) {
            // Whole-number labels take whole-number ticks.
            const IntegerAxis a = integerAxis(minimum, top);
            axisY->setRange(a.min, a.max);
            axisY->setTickCount(a.tickCount);
        } else {
            axisY->setRange(minimum, top);
            axisY->applyNiceNumbers();
        }
        axisY->setLabelsFont(report::pageFont(axisY->labelsFont()));
        // Horizontal bars put the categories on the left and the values below.
        c->addAxis(axisX, m_data.horizontalBars ? Qt::AlignLeft : Qt::AlignBottom);
        c->addAxis(axisY, m_data.horizontalBars ? Qt::AlignBottom : Qt::AlignLeft);
        if (!bars->barSets().isEmpty()) {
            c->addSeries(bars);
            bars->attachAxis(axisX);
            bars->attachAxis(axisY);
        } else {
            delete bars;
        }
        // Lines beside bars get an unseen value axis of their own on which
        // point i sits over category i: Qt Charts loops when one category
        // axis carries bar and line domains together.
        QValueAxis *lineX = nullptr;
        if (!xy.isEmpty() && c->series().contains(bars)) {
            lineX = new QValueAxis();
            lineX->setRange(-0.5, qMax<qsizetype>(1, cats.size()) - 0.5);
            lineX->setVisible(false);
            c->addAxis(lineX, Qt::AlignBottom);
        }
        for (QAbstractSeries *s : xy) {
            c->addSeries(s);
            s->attachAxis(lineX ? static_cast<QAbstractAxis *>(lineX) : axisX);
            s->attachAxis(axisY);
        }
    } else {
        delete bars;
    }

    applyView();
}

void Chart::applyTurn()
{
    // The older charts' angles count from 360, the front view: 340 turns the
    // plane 20 degrees. Turned about the plane's centre.
    const auto angle = [](int degrees) {
        int a = degrees % 360;
        if (a > 180)
            a -= 360;
        else if (a < -180)
            a += 360;
        return qBound(-85, a, 85);
    };
    QTransform t;
    if (m_data.turns && m_data.view3D) {
        const QPointF centre = chart()->rect().center();
        t.translate(centre.x(), centre.y());
        t.rotate(angle(m_data.rotation), Qt::YAxis);
        t.rotate(angle(m_data.elevation), Qt::XAxis);
        t.translate(-centre.x(), -centre.y());
    }
    if (transform() != t)
        setTransform(t);
}

void Chart::applyView()
{
    applyTurn();
    // Zoom and offsets need a laid-out plot (Qt Charts loops on an empty
    // one); a chart not yet sized gets them when it is.
    QChart *c = chart();
    const QRectF plot = c->plotArea();
    if (plot.width() < 2 || plot.height() < 2)
        return;
    c->zoomReset();
    if (m_data.zoomPercent != 100)
        c->zoom(m_data.zoomPercent / 100.0);
    if (m_data.horizontalOffset || m_data.verticalOffset)
        c->scroll(m_data.horizontalOffset, m_data.verticalOffset);
}

void Chart::resizeEvent(QResizeEvent *event)
{
    QChartView::resizeEvent(event);
    applyTurn(); // about the new centre
    // The view, and the names broken to fit their places, follow the size.
    if (m_data.zoomPercent != 100 || m_data.horizontalOffset || m_data.verticalOffset
        || event->size().width() != event->oldSize().width())
        changed();
}

QImage Chart::image()
{
    sync();
    return grab().toImage();
}

bool Chart::saveBitmap(const QString &path, QString *error)
{
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath())) {
        if (error)
            *error = QStringLiteral("Não foi possível criar a pasta %1.").arg(QDir::toNativeSeparators(info.absolutePath()));
        return false;
    }
    sync();
    QImageWriter writer(path, "BMP");
    if (!writer.write(grab().toImage())) {
        if (error)
            *error = QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                         .arg(QDir::toNativeSeparators(path), writer.errorString());
        return false;
    }
    return true;
}

void Chart::paintOn(QPainter &painter, const QRectF &target)
{
    sync();
    const QImage img = grab().toImage();
    QSizeF size = img.size();
    size.scale(target.size(), Qt::KeepAspectRatio);
    painter.drawImage(QRectF(target.topLeft(), size), img);
}

int Chart::printPreview(QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setDocName(m_data.title.isEmpty() ? objectName() : m_data.title);
    QPrintPreviewDialog dlg(&printer, parent);
    dlg.setObjectName(QStringLiteral("frmVisualizarGrafico"));
    dlg.setWindowTitle(QStringLiteral("Visualização do gráfico"));
    QObject::connect(&dlg, &QPrintPreviewDialog::paintRequested, &dlg, [this](QPrinter *p) {
        QPainter painter(p);
        paintOn(painter, p->pageLayout().paintRectPixels(p->resolution()).translated(
                             -p->pageLayout().paintRectPixels(p->resolution()).topLeft()));
    });
    return ui::execModal(dlg);
}

} // namespace murva::chart
