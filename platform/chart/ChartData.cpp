/*
 * Holds a chart's series and points and works out what the drawing needs from them: the category
 * names under the plot, the value axis' range and ticks, and the label format. Chart changes the
 * data here and reads it back when it rebuilds the drawing, with printfFormat deciding whether
 * integerAxis sets the range. Nothing here schedules a redraw, so code that edits the data
 * directly has to call Chart::changed() itself.
 */
#include "platform/chart/ChartData.h"

#include <cmath>

#include "platform/report/Format.h"

#include <stdexcept>

namespace murva::chart {

void Series::add(double value, const QString &label, const QColor &c)
{
    // The colour is settled now: giving the series another colour later leaves the points already
    // added with the old one.
    points.append({value, label, c.isValid() ? c : color});
}

QList<double> Series::values() const
{
    QList<double> out;
    out.reserve(points.size());
    for (const Point &p : points)
        out << p.value;
    return out;
}

QStringList Series::labels() const
{
    QStringList out;
    out.reserve(points.size());
    for (const Point &p : points)
        out << p.label;
    return out;
}

Series &ChartData::addSeries(const QString &name, const QString &t, SeriesKind kind, const QColor &color)
{
    Series s;
    s.name = name;
    s.title = t;
    s.kind = kind;
    s.color = color;
    series.push_back(s);
    return series.back();
}

// Names are not kept unique; with duplicates the earliest added series wins.
Series *ChartData::find(const QString &name)
{
    for (Series &s : series)
        if (s.name == name)
            return &s;
    return nullptr;
}

const Series *ChartData::find(const QString &name) const
{
    return const_cast<ChartData *>(this)->find(name);
}

Series &ChartData::at(const QString &name)
{
    if (Series *s = find(name))
        return *s;
    // Chart::add and Chart::clear(series) let this pass through before they mark the chart
    // changed.
    throw std::out_of_range(("no chart series " + name).toStdString());
}

const Series &ChartData::at(const QString &name) const
{
    return const_cast<ChartData *>(this)->at(name);
}

void ChartData::clearPoints()
{
    for (Series &s : series)
        s.clear();
}

QStringList ChartData::categories() const
{
    qsizetype n = 0;
    for (const Series &s : series)
        if (s.kind != SeriesKind::Pie)
            n = qMax(n, qsizetype(s.points.size()));
    QStringList out;
    for (qsizetype i = 0; i < n; ++i) {
        QString label;
        for (const Series &s : series) {
            // Pies have no place on the axis. Labels {"A", ""} and {"X", "B", "C"} give A, B, C; a
            // place that no series labels stays empty, and Chart::rebuild makes it distinct.
            if (s.kind != SeriesKind::Pie && i < s.points.size() && !s.points.at(i).label.isEmpty()) {
                label = s.points.at(i).label;
                break;
            }
        }
        out << label;
    }
    return out;
}

QString ChartData::axisLabel(double value) const
{
    if (leftAxisFormat.isEmpty())
        return report::formatValue(value);
    return report::formatNumber(value, leftAxisFormat);
}

IntegerAxis integerAxis(double low, double high)
{
    if (high <= low)
        high = low + 1;
    // About five intervals, each a round whole number.
    const double raw = (high - low) / 5;
    double step = 1;
    if (raw > 1) {
        const double power = std::pow(10.0, std::floor(std::log10(raw)));
        const double f = raw / power;
        // The step is raw rounded up to 1, 2, 5 or 10 times its power of ten: 0 to 23 gives raw
        // 4.6, step 5, range 0 to 25 and 6 ticks.
        step = (f <= 1 ? 1 : f <= 2 ? 2 : f <= 5 ? 5 : 10) * power;
    }
    IntegerAxis a;
    a.min = std::floor(low / step) * step;
    a.max = std::ceil(high / step) * step;
    if (a.max <= a.min)
        a.max = a.min + step;
    a.tickCount = int(std::lround((a.max - a.min) / step)) + 1;
    return a;
}

QString printfFormat(const QString &mask)
{
    if (mask.isEmpty())
        return QStringLiteral("%.0f");
    // The digits' part of the mask runs from its first to its last '#' or
    // '0'; a decimal point in it gives the decimals. The rest is literal.
    qsizetype first = -1, last = -1;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask.at(i);
        if (c == QLatin1Char('#') || c == QLatin1Char('0')) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    if (first < 0)
        return QStringLiteral("%.0f");
    const QString digits = mask.mid(first, last - first + 1);
    const qsizetype point = digits.indexOf(QLatin1Char('.'));
    const int decimals = point < 0 ? 0 : int(digits.size() - point - 1);
    // "#,##0.00" has its point at 5 of 8 characters, so 2 decimals and "%.2f"; the grouping comma
    // is dropped with the digits.
    return mask.left(first) + QStringLiteral("%.%1f").arg(decimals) + mask.mid(last + 1);
}

} // namespace murva::chart
