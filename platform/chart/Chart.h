#pragma once
// The chart widget of the chart screens, on Qt Charts. A screen fills the
// chart's data (ChartData) series by series, point by point, and the widget
// draws it; the chart is saved as a Windows bitmap of its own size and shown
// in a print preview of its own.
//
//   auto *chart = new chart::Chart(QStringLiteral("Chart3"), this);
//   chart->data().legend = chart::LegendPlace::Bottom;
//   chart->data().leftAxisFormat = QStringLiteral("###,## %");
//   chart->addSeries(QStringLiteral("Series4"), QStringLiteral("Heterogenia"), chart::SeriesKind::Bar, Qt::red);
//   chart->clear();
//   chart->add(QStringLiteral("Series4"), 12.5, QStringLiteral("CCZ"));
//   chart->set3D(true);
//   chart->saveBitmap(path);
//
// Every change redraws the chart when the event loop turns (or at once when
// it is painted, saved or printed), so that filling many points costs one
// drawing.
#include "platform/chart/ChartData.h"

#include <QChartView>

namespace murva::chart {

class Chart : public QChartView {
    Q_OBJECT
public:
    explicit Chart(const QString &objectName = {}, QWidget *parent = nullptr);

    // The data, for reading and for settings made in one go; call changed()
    // after changing them directly.
    ChartData &data() { return m_data; }
    const ChartData &data() const { return m_data; }
    void changed();

    Series &addSeries(const QString &name, const QString &title, SeriesKind kind, const QColor &color);
    Series &series(const QString &name) { return m_data.at(name); }
    // Appends a point to a series.
    void add(const QString &series, double value, const QString &label = {}, const QColor &color = {});
    // Empties every series (or one).
    void clear();
    void clear(const QString &series);

    void setTitle(const QString &title);
    QString title() const { return m_data.title; }
    void set3D(bool on);
    bool is3D() const { return m_data.view3D; }
    void setZoomPercent(int percent);
    void setOffsets(int horizontal, int vertical);
    // The 3D view's rotation and elevation (see ChartData::turns).
    void setRotation(int degrees);
    void setElevation(int degrees);

    // Draws the pending changes now.
    void sync();
    // The chart drawn at its own size, as grab() gives it.
    QImage image();
    // Saves the chart as a Windows bitmap of its own width and height; the
    // folder is created when missing. False with the reason in *error.
    bool saveBitmap(const QString &path, QString *error = nullptr);
    // The chart's print preview (through the modal runner); returns its result.
    int printPreview(QWidget *parent = nullptr);
    // Paints the chart onto a printer page, scaled to fit it.
    void paintOn(QPainter &painter, const QRectF &target);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    void applyView();
    void applyTurn();

    ChartData m_data;
    bool m_dirty = true;
    bool m_scheduled = false;
};

} // namespace murva::chart
