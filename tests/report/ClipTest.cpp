// Text stays inside its box on the laid-out pages, and a long layout tells
// its progress and can be stopped.
#include "tests/report/ReportFixture.h"
#include "tests/support/Pages.h"

#include <QFontMetricsF>
#include <gtest/gtest.h>

using namespace murva;
using namespace murva::report;

namespace {

const QString kLong = QStringLiteral("MARIA APARECIDA DOS SANTOS FERREIRA DE OLIVEIRA E SILVA");

// One band of one row, the item under test named "x".
Page layOut(const std::function<void(Band &)> &define, double bandHeight = 5)
{
    Report rep(QStringLiteral("clip"));
    Band &det = rep.band(BandKind::Detail, bandHeight);
    define(det);
    rep.setRows(Rows{QVariantMap{{"nome", kLong}}});
    const Document doc = rep.run();
    EXPECT_EQ(doc.pageCount(), 1);
    return test::page(doc);
}

} // namespace

TEST(ReportClipping, TextIsCutOrWrappedToItsBox)
{
    struct Case {
        const char *what;
        std::function<void(Band &)> define;
        bool clipped;
        bool whole; // the whole value prints
    };
    const QList<Case> cases = {
        {"a one-line field narrower than its value is cut",
         [](Band &b) { b.field({0, 0, 40, 5}, "nome", {}, "x"); }, true, false},
        {"a right-aligned field keeps the start of its value",
         [](Band &b) { b.field({100, 0, 40, 5}, "nome", {}, "x").right(); }, true, false},
        {"a field wide enough prints whole",
         [](Band &b) { b.field({0, 0, 180, 5}, "nome", {}, "x"); }, false, true},
        {"a wrapped field in a box that does not grow keeps the lines it holds",
         [](Band &b) { b.field({0, 0, 30, 9}, "nome", {}, "x").wrap(false); }, true, false},
        {"a wrapped field that grows its band prints whole",
         [](Band &b) { b.field({0, 0, 30, 5}, "nome", {}, "x").wrap(); }, false, true},
        {"a label past the right margin is cut at the margin",
         [](Band &b) { b.label({150, 0, 100, 5}, kLong, "x"); }, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Page page = layOut(c.define);
        const PlacedItem *it = &test::item(page, "x");
        EXPECT_EQ(it->clipped, c.clipped);
        EXPECT_EQ(it->text == kLong, c.whole) << it->text.toStdString();
        if (it->clipped) {
            EXPECT_EQ(it->fullText, kLong);
            EXPECT_FALSE(it->text.isEmpty());
            // What prints is the value's start, up to a whole word when
            // wrapped; a line cut inside ends in "…" so the cut shows.
            QString start = it->text;
            if (start.endsWith(QChar(0x2026)))
                start.chop(1);
            EXPECT_TRUE(kLong.startsWith(start)) << it->text.toStdString();
        }
        // The ink never leaves the box, nor the page's margins.
        EXPECT_GE(it->ink.left(), it->rect.left() - 0.01);
        EXPECT_LE(it->ink.right(), it->rect.right() + 0.01);
        EXPECT_LE(it->ink.bottom(), it->rect.bottom() + 0.01);
        EXPECT_LE(it->rect.right(), 200.01);
        EXPECT_GT(it->ink.width(), 0);
    }
}

TEST(ReportClipping, LinesAndFramesStopAtTheRightMargin)
{
    // A rule drawn across the page from a band of a landscape report kept on
    // a portrait page, say, must not run off the paper's printable part.
    const Page page = layOut([](Band &b) {
        b.line({0, 0, 277, 0.3}).named("regua");
        b.shape(ShapeKind::Rectangle, {150, 0, 80, 5}, "moldura");
        b.line({20, 0, 100, 0.3}).named("curta");
        b.picture({150, 0, 80, 5}, QImage(8, 8, QImage::Format_RGB32), "foto");
    });
    EXPECT_DOUBLE_EQ(test::item(page, "regua").rect.right(), 200) << "the margin of an A4 portrait page";
    EXPECT_DOUBLE_EQ(test::item(page, "moldura").rect.right(), 200);
    EXPECT_DOUBLE_EQ(test::item(page, "moldura").rect.left(), 160);
    EXPECT_DOUBLE_EQ(test::item(page, "curta").rect.right(), 130) << "a line inside the margins keeps its length";
    EXPECT_DOUBLE_EQ(test::item(page, "foto").rect.right(), 240) << "a picture keeps its size";
}

TEST(ReportClipping, CutTextFillsItsBoxAndEachLineIsCutApart)
{
    const Page page = layOut([](Band &b) {
        b.field({0, 0, 40, 5}, "nome", {}, "x");
        b.label({60, 0, 40, 10}, QStringLiteral("CURTO\n") + kLong, "y");
    });
    const PlacedItem *x = &test::item(page, "x");
    // A name cut at its column ends in "…", and holds as much as fits with
    // it: one more character would not.
    const QChar mark(0x2026);
    ASSERT_TRUE(x->text.endsWith(mark)) << x->text.toStdString();
    const QString start = x->text.chopped(1);
    QFontMetricsF fm(x->font);
    const double mmPerUnit = x->ink.width() / fm.horizontalAdvance(x->text);
    EXPECT_LE(x->ink.width(), 40 + 0.01);
    QString more = kLong.left(start.size() + 1);
    if (more.endsWith(' '))
        more = kLong.left(start.size() + 2);
    EXPECT_GT(fm.horizontalAdvance(more + mark) * mmPerUnit, 40 - 0.5);
    const QStringList lines = test::text(page, "y").split('\n');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], "CURTO");
    EXPECT_EQ(lines[1], x->text) << "the same box width, the same cut";
}

TEST(ReportClipping, OverprintsAreTheTextsWhoseInkMeets)
{
    // Boxes that overlap overprint only where both print something.
    const Page page = layOut([](Band &b) {
        b.field({0, 0, 60, 5}, "nome", {}, "a");
        b.label({40, 0, 50, 5}, QStringLiteral("RUA"), "b");
        b.label({100, 0, 10, 5}, QStringLiteral("1"), "c");
        b.label({110, 0, 10, 5}, QStringLiteral("2"), "d"); // touching c, not over it
    });
    const auto over = page.overprints();
    ASSERT_EQ(over.size(), 1);
    EXPECT_EQ(over[0].first->name + over[0].second->name, QStringLiteral("ab"));

    // Rows one under the other never overprint, even with a line a little
    // taller than its band.
    Report rep(QStringLiteral("apertado"));
    rep.band(BandKind::Detail, 4).field({0, 0, 190, 4}, "nome").size(12);
    rep.setRows(Rows{QVariantMap{{"nome", "A"}}, QVariantMap{{"nome", "B"}}, QVariantMap{{"nome", "C"}}});
    EXPECT_TRUE(test::page(rep.run()).overprints().isEmpty());
}

TEST(ReportProgress, ALongLayoutTellsItsProgressAndCanBeStopped)
{
    Report rep(QStringLiteral("longo"));
    rep.band(BandKind::Detail, 5).field({0, 0, 50, 5}, "n");
    Rows rows;
    for (int i = 0; i < 1000; ++i)
        rows.append(QVariantMap{{"n", i}});
    rep.setRows(rows);
    QList<std::pair<int, int>> told;
    rep.setProgress([&](int done, int total) {
        told.append({done, total});
        return true;
    });
    const Document all = rep.run();
    EXPECT_FALSE(rep.cancelled());
    ASSERT_GE(told.size(), 10);
    EXPECT_EQ(told.first(), std::make_pair(0, 1000));
    EXPECT_EQ(told.last(), std::make_pair(1000, 1000));
    for (int i = 1; i < told.size(); ++i)
        EXPECT_GT(told[i].first, told[i - 1].first);

    // Stopped part-way: no page, and the run says so; the next run is whole.
    rep.setProgress([](int done, int) { return done < 300; });
    EXPECT_EQ(rep.run().pageCount(), 0);
    EXPECT_TRUE(rep.cancelled());
    rep.setProgress({});
    EXPECT_EQ(rep.run().pageCount(), all.pageCount());
    EXPECT_FALSE(rep.cancelled());

    // A feed tells the pages it begins and stops the same way.
    Report fed(QStringLiteral("feed"));
    Band &line = fed.freeBand(QStringLiteral("linha"), 5);
    line.label({0, 0, 20, 5}, QStringLiteral("x"));
    fed.setFeed([&](Feed &f) {
        for (int i = 0; i < 10; ++i) {
            f.newPage();
            f.print(line);
        }
    });
    QList<int> pages;
    fed.setProgress([&](int done, int total) {
        EXPECT_EQ(total, 0);
        pages << done;
        return done < 4;
    });
    EXPECT_EQ(fed.run().pageCount(), 0);
    EXPECT_TRUE(fed.cancelled());
    EXPECT_EQ(pages, (QList<int>{0, 1, 2, 3, 4}));
}

TEST(ReportOutputName, ThePdfIsNamedAfterTheReportsTitle)
{
    Report rep(QStringLiteral("frmRelat0007"));
    EXPECT_EQ(rep.pdfFileName(), "frmRelat0007.pdf") << "no title: its name";
    rep.setTitle(QStringLiteral("Boletim de Inquérito Canino"));
    EXPECT_EQ(rep.pdfFileName(), "Boletim de Inquérito Canino.pdf");
    rep.setTitle(QStringLiteral("Relação de Amostra Heterogênea / Mofada / Corrigida"));
    EXPECT_EQ(rep.pdfFileName(), "Relação de Amostra Heterogênea Mofada Corrigida.pdf");
    EXPECT_EQ(rep.pageSizeId(), QPageSize::A4);
}
