#include "platform/chart/Chart.h"
#include "platform/ui/ModalRunner.h"

#include <QBarSeries>
#include <QBarSet>
#include <QCoreApplication>
#include <QSet>
#include <QValueAxis>
#include <cmath>
#include <QDir>
#include <QImageReader>
#include <QPrintPreviewDialog>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace murva::chart;

namespace {

ChartData threeUnits()
{
    ChartData d;
    Series &quota = d.addSeries("Series1", "Total de Amostra", SeriesKind::Bar, Qt::red);
    Series &typed = d.addSeries("Series2", "Amostra Digitada", SeriesKind::Bar, Qt::green);
    quota.add(10, "Quinelo");
    quota.add(20);
    typed.add(5);
    typed.add(7, "2000 - D.S.Valdorel");
    typed.add(9, "CCZ");
    return d;
}

} // namespace

// The bottom axis takes, place by place, the label of the first series that
// gives one; a place no series labels stays blank.
TEST(ChartData, CategoriesComeFromTheFirstLabelledSeries)
{
    const ChartData d = threeUnits();
    EXPECT_EQ(d.categories(), QStringList({"Quinelo", "2000 - D.S.Valdorel", "CCZ"}));
    EXPECT_EQ(d.at("Series2").values(), QList<double>({5, 7, 9}));
    EXPECT_EQ(d.at("Series1").points.at(1).color, QColor(Qt::red)); // the series' colour when none is given
    EXPECT_THROW(d.at("Series9"), std::out_of_range);
}

TEST(ChartData, AxisLabelsFollowTheirMask)
{
    ChartData d;
    EXPECT_EQ(printfFormat("###%"), "%.0f%");
    EXPECT_EQ(printfFormat("###,## %"), "%.0f %");
    EXPECT_EQ(printfFormat("#,##0.00"), "%.2f");
    d.leftAxisFormat = "###%";
    EXPECT_EQ(d.axisLabel(25), "25%");
    d.leftAxisFormat = "###,## %";
    EXPECT_EQ(d.axisLabel(12.4), "12 %");
}

// The widget keeps its series in the model: filling, clearing, the 3D box's
// state, zoom and offsets are read there.
TEST(Chart, FillsClearsAndTogglesItsDepthLook)
{
    Chart c("Chart3");
    c.addSeries("Series4", "Heterogenia", SeriesKind::Bar, Qt::red);
    c.addSeries("Series5", "Mofada", SeriesKind::Line, Qt::green);
    c.add("Series4", 12.5, "CCZ");
    c.add("Series5", 3);
    EXPECT_EQ(c.data().at("Series4").labels(), QStringList({"CCZ"}));
    EXPECT_FALSE(c.is3D());
    c.set3D(true);
    EXPECT_TRUE(c.is3D());
    c.setZoomPercent(150);
    c.setOffsets(10, -5);
    c.sync(); // draws without complaint, also once laid out
    c.resize(500, 350);
    c.show();
    QCoreApplication::processEvents();
    c.sync();
    EXPECT_EQ(c.data().zoomPercent, 150);
    c.clear();
    EXPECT_TRUE(c.data().at("Series4").points.isEmpty());
    EXPECT_EQ(c.data().series.size(), 2u); // the series stay
    EXPECT_THROW(c.add("nothing", 1), std::out_of_range);
}

// A chart that turns shows its plane in perspective by the 3D view's
// rotation and elevation, counted from 360 (the front view), about its
// centre; a flat chart, or one that only holds the angles, does not turn.
TEST(Chart, RotationAndElevationTurnTheDrawnPlane)
{
    Chart c("chtGeral");
    c.addSeries("Series1", "Total de Amostra", SeriesKind::Bar, Qt::red);
    c.add("Series1", 5, "CCZ");
    c.resize(600, 400);
    c.show();
    QCoreApplication::processEvents();
    c.data().view3D = true;
    c.setRotation(340);
    c.setElevation(360);
    c.sync();
    EXPECT_TRUE(c.transform().isIdentity()) << "a chart that does not turn only holds the angles";
    c.data().turns = true;
    c.setRotation(360);
    c.sync();
    EXPECT_TRUE(c.transform().isIdentity()) << "360 and 360: the front view";
    const QImage front = c.image();
    c.setRotation(340);
    c.sync();
    const QTransform turned = c.transform();
    EXPECT_FALSE(turned.isIdentity());
    EXPECT_NE(turned.m13(), 0.0) << "a turn about the vertical axis is a perspective";
    EXPECT_EQ(turned.m23(), 0.0);
    // About the centre: the centre stays where it was.
    const QPointF centre = c.chart()->rect().center();
    EXPECT_NEAR(turned.map(centre).x(), centre.x(), 0.01);
    EXPECT_NEAR(turned.map(centre).y(), centre.y(), 0.01);
    EXPECT_NE(c.image(), front);
    c.setElevation(345);
    c.sync();
    EXPECT_NE(c.transform().m23(), 0.0) << "the elevation tilts about the horizontal axis";
    // Never edge-on: a quarter turn stops short of it.
    c.setRotation(270);
    c.setElevation(360);
    c.sync();
    EXPECT_GT(c.transform().map(QRectF(c.chart()->rect())).boundingRect().width(), 10);
    c.set3D(false);
    c.sync();
    EXPECT_TRUE(c.transform().isIdentity());
}

// What the chart draws, read from the drawn series and axes: every bar of
// the data is there with its value, the value axis of whole numbers reads
// distinct whole ticks, the units' names are not cut, and the 3D look
// shades its bars.
TEST(Chart, DrawsEveryValueOnWholeNumberTicks)
{
    struct Case {
        QList<double> quota, typed, sent;
        double top; // the axis reaches at least this
        int width;  // of the chart: the names must show whole at each
    };
    const QList<Case> cases = {
        {{0, 0, 0}, {1, 0, 0}, {0, 2, 0}, 2, 760},
        {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, 0, 640},
        {{200, 150, 0}, {7, 0, 3}, {2, 0, 0}, 200, 960},
        {{13, 0, 0}, {0, 0, 0}, {0, 0, 0}, 13, 1200},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString("topo %1, largura %2").arg(c.top).arg(c.width).toStdString());
        Chart chart("Chart1");
        chart.addSeries("Series1", "Total de Amostra", SeriesKind::Bar, Qt::red);
        chart.addSeries("Series2", "Amostra Digitada", SeriesKind::Bar, Qt::green);
        chart.addSeries("Series3", "Amostra Enviada", SeriesKind::Bar, Qt::yellow);
        // The ten units of the performance chart, the three first carrying the case.
        const QStringList units{"Quinelo", "Campo Duriel", "CCZ", "Valdorel", "Leste",
                                "Nordeste", "Noroeste", "Norte", "Oeste", "Lirandel"};
        QList<QList<double>> expected{c.quota, c.typed, c.sent};
        for (QList<double> &values : expected)
            while (values.size() < units.size())
                values << 0;
        for (int i = 0; i < units.size(); ++i) {
            chart.add("Series1", expected[0].at(i), units.at(i));
            chart.add("Series2", expected[1].at(i));
            chart.add("Series3", expected[2].at(i));
        }
        chart.set3D(true);
        chart.resize(c.width, 480);
        chart.show();
        QCoreApplication::processEvents();
        chart.sync();

        QBarSeries *bars = nullptr;
        for (QAbstractSeries *s : chart.chart()->series())
            if (auto *b = qobject_cast<QBarSeries *>(s))
                bars = b;
        ASSERT_NE(bars, nullptr);
        ASSERT_EQ(bars->barSets().size(), 3);
        for (int i = 0; i < 3; ++i) {
            QBarSet *set = bars->barSets().at(i);
            QList<double> drawn;
            for (int p = 0; p < set->count(); ++p)
                drawn << set->at(p);
            EXPECT_EQ(drawn, expected.at(i)) << set->label().toStdString();
            // The depth look: a shading gradient, not a flat colour.
            EXPECT_NE(set->brush().gradient(), nullptr) << set->label().toStdString();
        }

        const auto vertical = chart.chart()->axes(Qt::Vertical);
        ASSERT_EQ(vertical.size(), 1);
        auto *axis = qobject_cast<QValueAxis *>(vertical.first());
        ASSERT_NE(axis, nullptr);
        EXPECT_LE(axis->min(), 0);
        EXPECT_GE(axis->max(), c.top);
        // Each value of the data lies inside the axis, so each bar shows.
        for (const QList<double> &values : expected)
            for (double v : values)
                EXPECT_LE(v, axis->max());
        QStringList ticks;
        const double step = (axis->max() - axis->min()) / (axis->tickCount() - 1);
        for (int t = 0; t < axis->tickCount(); ++t) {
            const double v = axis->min() + t * step;
            EXPECT_DOUBLE_EQ(v, std::round(v)) << "a whole-number tick";
            ticks << QString::asprintf(axis->labelFormat().toLatin1().constData(), v);
        }
        EXPECT_EQ(QSet<QString>(ticks.begin(), ticks.end()).size(), ticks.size()) << ticks.join(", ").toStdString();

        const auto horizontal = chart.chart()->axes(Qt::Horizontal);
        ASSERT_FALSE(horizontal.isEmpty());
        EXPECT_FALSE(horizontal.first()->labelsTruncated()) << "the units' names show whole at " << c.width;
    }
}

// The bitmap is a Windows bitmap of the chart's own size, written into a
// folder created for it.
TEST(Chart, SavesAWindowsBitmapOfItsOwnSize)
{
    QTemporaryDir dir;
    Chart c("Chart1");
    c.resize(640, 420);
    c.addSeries("Series1", "Total de Amostra", SeriesKind::Bar, Qt::red);
    for (int i = 0; i < 10; ++i)
        c.add("Series1", i * 3, QString::number(i));
    const QString path = QDir(dir.path()).filePath("Bin/GRAFICO1.BMP");
    QString error;
    ASSERT_TRUE(c.saveBitmap(path, &error)) << error.toStdString();
    QImageReader reader(path);
    EXPECT_EQ(reader.format(), "bmp");
    const QImage img = reader.read();
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.size(), QSize(640, 420));

    // A file where the folder should be: the reason, no bitmap.
    QFile blocker(QDir(dir.path()).filePath("blocked"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(c.saveBitmap(QDir(dir.path()).filePath("blocked/GRAFICO2.BMP"), &error));
    EXPECT_FALSE(error.isEmpty());
}

// The chart's print preview is a modal form of its own, painted from the chart.
TEST(Chart, PrintPreviewRunsThroughTheModalRunner)
{
    Chart c("Chart2");
    c.addSeries("Series4", "Total de Amostra", SeriesKind::Pie, Qt::red);
    c.add("Series4", 3, "A");
    c.add("Series4", 5, "B", Qt::blue);
    QString shown;
    murva::ui::setModalHandler([&](QDialog &d) {
        shown = d.objectName();
        auto *pv = qobject_cast<QPrintPreviewDialog *>(&d);
        EXPECT_NE(pv, nullptr);
        return int(QDialog::Rejected);
    });
    c.printPreview();
    murva::ui::setModalHandler({});
    EXPECT_EQ(shown, "frmVisualizarGrafico");
}
