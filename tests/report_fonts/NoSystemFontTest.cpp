// Reports print the same on every machine: with fontconfig offered no font at
// all, every caption is laid out whole, in the program's own face, and the
// painted page shows it.
#include "platform/report/Font.h"
#include "platform/report/Report.h"
#include "tests/report_fonts/NoSystemFonts.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace murva::report;

namespace {

const NoSystemFonts kNoSystemFonts;

struct Caption {
    const char *text;
    double width; // mm, the box the program's reports give it
    bool bold;
};

// Captions of the program's tightest boxes, at 9 points.
const Caption kCaptions[] = {
    {"Boletim:", 15, true},      // the protocol's four bulletins a row
    {"Result.:", 16, true},      // the euthanised animals' samples
    {"Amostra:", 22, true},
    {"Data coleta:", 21, false},
    {"Proprietário:", 22, false},
};

Document layOut(Report &rep)
{
    Band &det = rep.band(BandKind::Detail, 8);
    double y = 0;
    int n = 0;
    for (const Caption &c : kCaptions) {
        det.label({0, y, c.width, 5}, QString::fromUtf8(c.text), QStringLiteral("c%1").arg(n++)).bold(c.bold);
        y += 6;
    }
    det.setHeight(y);
    return rep.run();
}

} // namespace

TEST(ReportFont, TheOnlyFaceOfferedIsTheOneTheProgramCarries)
{
    EXPECT_EQ(qgetenv("FONTCONFIG_FILE"), QFile::encodeName(kNoSystemFonts.file));
    const QString family = fontFamily();
    EXPECT_EQ(family, QStringLiteral("Liberation Sans"));
    // Beside it only fontconfig's generic names, which hold no face here.
    QStringList others = QFontDatabase::families();
    others.removeAll(family);
    for (const char *generic : {"Sans Serif", "Serif", "Monospace"})
        others.removeAll(QString::fromLatin1(generic));
    EXPECT_TRUE(others.isEmpty()) << others.join(QStringLiteral(", ")).toStdString();
    for (bool bold : {false, true})
        for (bool italic : {false, true}) {
            SCOPED_TRACE(italic ? "itálico" : "normal");
            QFont f = pageFont(9);
            f.setBold(bold);
            f.setItalic(italic);
            const QFontInfo info(f);
            EXPECT_EQ(info.family(), family);
            EXPECT_EQ(info.bold(), bold);
            EXPECT_EQ(info.italic(), italic);
        }
}

// Whatever family a report asks for, its page is laid out in the carried
// face, unhinted, at the face's own widths.
TEST(ReportFont, CaptionsAreLaidOutWholeInTheCarriedFace)
{
    for (const char *asked : {"", "Arial", "MS Sans Serif"}) {
        SCOPED_TRACE(asked);
        Report rep(QStringLiteral("legendas"));
        if (*asked)
            rep.setFont(QFont(QString::fromLatin1(asked), 9));
        const Document doc = layOut(rep);
        ASSERT_EQ(doc.pageCount(), 1);
        int n = 0;
        for (const Caption &c : kCaptions) {
            SCOPED_TRACE(c.text);
            const PlacedItem *it = doc.pages[0].find(QStringLiteral("c%1").arg(n++));
            ASSERT_NE(it, nullptr);
            EXPECT_FALSE(it->clipped);
            EXPECT_EQ(it->text, QString::fromUtf8(c.text));
            EXPECT_TRUE(isPageFont(it->font)) << it->font.toString().toStdString();
            EXPECT_EQ(it->font.bold(), c.bold);
            EXPECT_GT(it->ink.width(), c.width / 2);
        }
        // "Data coleta:" at 9 points is the face's own 16.93 mm, on any machine.
        EXPECT_NEAR(doc.pages[0].find(QStringLiteral("c3"))->ink.width(), 16.93, 0.01);
    }
}

// The page as it prints: each caption's ink is there, and reaches as far
// as the layout measured it.
TEST(ReportFont, APaintedPageShowsEveryCaptionWhole)
{
    Report rep(QStringLiteral("legendas"));
    const Document doc = layOut(rep);
    ASSERT_EQ(doc.pageCount(), 1);
    constexpr double dpmm = 300 / 25.4;
    QImage img(int(100 * dpmm), int(60 * dpmm), QImage::Format_Grayscale8);
    img.setDotsPerMeterX(int(dpmm * 1000 + 0.5));
    img.setDotsPerMeterY(int(dpmm * 1000 + 0.5));
    img.fill(Qt::white);
    {
        QPainter p(&img);
        Document::paintPage(p, doc.pages[0], dpmm);
    }
    int n = 0;
    for (const Caption &c : kCaptions) {
        SCOPED_TRACE(c.text);
        const PlacedItem *it = doc.pages[0].find(QStringLiteral("c%1").arg(n++));
        ASSERT_NE(it, nullptr);
        const QRect box = QRectF(it->rect.x() * dpmm, it->rect.y() * dpmm, it->rect.width() * dpmm,
                                 it->rect.height() * dpmm).toRect() & img.rect();
        int left = -1, right = -1;
        for (int x = box.left(); x <= box.right(); ++x)
            for (int y = box.top(); y <= box.bottom(); ++y)
                if (qGray(img.pixel(x, y)) < 128) {
                    if (left < 0)
                        left = x;
                    right = x;
                    break;
                }
        ASSERT_GE(left, 0) << "nothing printed";
        // From the first glyph's ink to the last's: the measured run, give
        // or take the side bearings.
        EXPECT_NEAR(right / dpmm, it->ink.right(), 0.5);
        EXPECT_NEAR(left / dpmm, it->ink.left(), 0.5);
    }
}
