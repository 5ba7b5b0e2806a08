#pragma once
// What a chart shows, as plain data: its series filled point by point (value,
// label, colour), its title, legend, marks, axis label format, 3D look, zoom
// and offsets. A chart screen fills it through the chart widget (Chart.h);
// tests read it without looking at pixels.
#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <deque>

namespace murva::chart {

enum class SeriesKind { Bar, Line, Pie };
enum class LegendPlace { Bottom, Top, Left, Right, Hidden };

struct Point {
    double value = 0;
    QString label; // shown under the point on the bottom axis (bars, lines) or beside a slice
    QColor color;  // the series' colour unless given
};

struct Series {
    QString name;   // the component name ("Series4")
    QString title;  // the legend's text ("Heterogenia")
    SeriesKind kind = SeriesKind::Bar;
    QColor color;
    bool visible = true;
    QList<Point> points;

    void clear() { points.clear(); }
    // Appends a point; an invalid colour takes the series' colour.
    void add(double value, const QString &label = {}, const QColor &color = {});
    double value(int index) const { return points.value(index).value; }
    QList<double> values() const;
    QStringList labels() const;
};

class ChartData {
public:
    QString title;
    bool titleVisible = true;
    LegendPlace legend = LegendPlace::Bottom;
    bool marksVisible = false;     // the value printed over each point
    QString leftAxisFormat;        // a display mask for the left axis ("###%", "###,## %"); empty: plain numbers
    bool view3D = false;           // a depth look on flat bars
    bool horizontalBars = false;   // bars lying along the left axis (categories on the left)
    int depthPercent = 15;
    // Zoom in per cent (100: the whole chart) and offsets of the plot in
    // pixels, as the chart editors of the older screens set them.
    int zoomPercent = 100;
    int horizontalOffset = 0;
    int verticalOffset = 0;
    // The 3D view's rotation and elevation in degrees, as the older chart
    // editors kept them (360 is the front view). Qt Charts draws flat: a
    // chart that `turns` shows its whole plane turned in perspective, about
    // the vertical axis by the rotation and about the horizontal one by the
    // elevation, at most 85 degrees either way so that it never goes edge-on;
    // the others only hold the two values.
    int rotation = 345;
    int elevation = 345;
    bool turns = false;

    // A deque: a series' reference stays valid as others are added.
    std::deque<Series> series;

    // A new series at the end.
    Series &addSeries(const QString &name, const QString &title, SeriesKind kind, const QColor &color);
    Series *find(const QString &name);
    const Series *find(const QString &name) const;
    // The series of that name; throws std::out_of_range when absent.
    Series &at(const QString &name);
    const Series &at(const QString &name) const;
    // Empties every series, keeping them.
    void clearPoints();

    // The bottom axis: as many categories as the longest series, each labelled
    // by the first series that gives a label at that place.
    QStringList categories() const;
    // The left axis' text for a value, through its display mask.
    QString axisLabel(double value) const;
};

// The value axis of an integer label format: whole-number ticks from a
// round foot to a round top that hold [low, high], a step of 1, 2 or 5
// times a power of ten, so that no two ticks read alike ("0, 1, 2", never
// "0, 1, 1, 2, 2, 2").
struct IntegerAxis {
    double min = 0;
    double max = 1;
    int tickCount = 2;
};
IntegerAxis integerAxis(double low, double high);

// The display mask of an axis as a printf-style label format for Qt Charts
// ("###%" -> "%.0f%", "#,##0.00" -> "%.2f").
QString printfFormat(const QString &mask);

} // namespace murva::chart
