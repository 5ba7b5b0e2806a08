// Reports laid out into pages, read on the page model.
#include "tests/report/ReportFixture.h"
#include "tests/support/Pages.h"

#include <gtest/gtest.h>

using namespace murva;
using namespace murva::report;

namespace {

// Gives the printed texts of one band in page order. Items with no text, such as lines, pictures
// or an empty field, are skipped, so the size of the list is not the number of items.
QStringList bandTexts(const Page &page, const QString &band)
{
    QStringList out;
    for (const PlacedItem *p : page.inBand(band))
        if (!p->text.isEmpty())
            out << p->text;
    return out;
}

// Every item lies on the paper, and nothing of the body runs into the page
// footer.
void expectInsidePage(const Document &doc, double footerTop)
{
    const QRectF paper(QPointF(0, 0), doc.pageSize);
    for (int p = 0; p < doc.pageCount(); ++p) {
        for (const PlacedItem &it : doc.pages[p].items) {
            EXPECT_TRUE(paper.contains(it.rect)) << "page " << p + 1 << " " << it.band.toStdString();
            // The footer is the one band allowed below footerTop; it is still held to the paper by
            // the check above.
            if (it.band != QStringLiteral("PageFooter")) {
                EXPECT_LE(it.rect.bottom(), footerTop + 1e-6) << "page " << p + 1 << " " << it.band.toStdString();
            }
        }
    }
}

} // namespace

TEST(ReportLayout, UserListPrintsAPagePerDistrictWithCountsAndPageNumbers)
{
    auto rep = test::userListReport();
    const Document doc = rep->run();
    // Three districts give three pages, because each group starts a page of its own.
    ASSERT_EQ(doc.pageCount(), 3);
    EXPECT_EQ(doc.pageSize, QSizeF(210, 297));

    const QStringList districts{"1000 - D.S.Quinelo", "2000 - D.S.Valdorel", "3000 - D.S.Leste"};
    const QStringList counts{"2", "3", "1"};
    // The sums restart with the group: on page 2, 1.234.567,89 + 10,00 + 0,50 makes 1.234.578,39.
    const QStringList pay{"3.500,50", "1.234.578,39", "100,00"};
    const QList<QStringList> names{{"ANA", "BRUNO"}, {"CARLA", "DIEGO", "EVA"}, {"FABIO"}};
    for (int p = 0; p < 3; ++p) {
        const Page &page = doc.pages[p];
        SCOPED_TRACE(p + 1);
        EXPECT_EQ(bandTexts(page, "grpDistrito.header"), QStringList{districts[p]});
        // the page header of a page that a group opens reads that group's row
        EXPECT_EQ(test::text(page, "qrdCabDistrito"), districts[p]);
        EXPECT_EQ(test::text(page, "qrxTotal"), counts[p]); // the count restarts per district
        EXPECT_EQ(test::text(page, "qrxSalario"), pay[p]);
        EXPECT_EQ(test::text(page, "qrsPagina"), QStringLiteral("Pag.:%1").arg(p + 1));
        // The total is not known until the last page is laid out, so even page 1 must end up
        // showing the final 3.
        EXPECT_EQ(test::text(page, "qrsPaginas"), QStringLiteral("de 3"));
        EXPECT_EQ(test::text(page, "qrsData"), QStringLiteral("05/03/2024"));
        EXPECT_TRUE(page.hasText("MURva - Sistema Murvino"));
        QStringList printed;
        for (const PlacedItem *it : page.inBand("Detail"))
            if (it->name == QStringLiteral("Nome"))
                printed << it->text;
        EXPECT_EQ(printed, names[p]);
        // the footer band follows the last detail line
        const double lastDetail = test::lastInBand(page, "Detail").rect.bottom();
        // The tolerance absorbs the rounding of positions added up as doubles.
        EXPECT_GE(test::firstInBand(page, "grpDistrito.footer").rect.top(), lastDetail - 1e-6);
    }
    // The mask and the texts set as the band printed, bold where the
    // callback said so.
    const auto details = doc.pages[1].inBand("Detail");
    QStringList salaries, blocked;
    QList<bool> bold;
    for (const PlacedItem *it : details) {
        if (it->name == QStringLiteral("salario"))
            salaries << it->text;
        if (it->name == QStringLiteral("qrlBloqueado")) {
            blocked << it->text;
            bold << it->font.bold();
        }
    }
    EXPECT_EQ(salaries, (QStringList{"1.234.567,89", "10,00", "0,50"}));
    EXPECT_EQ(blocked, (QStringList{"Não", "Não", "Sim"}));
    EXPECT_EQ(bold, (QList<bool>{true, true, false}));
    // The body may reach 279 mm: 297 of paper less 10 of margin and 8 of footer.
    expectInsidePage(doc, 297 - 10 - 8);
}

TEST(ReportLayout, LongDetailFlowsOntoNextPagesWithoutLosingARow)
{
    Report rep;
    rep.setNow(QDateTime(QDate(2024, 3, 5), QTime(8, 0)));
    rep.band(BandKind::Title, 12).label({0, 0, 100, 8}, "Relação geral").size(14);
    rep.band(BandKind::PageHeader, 15).label({0, 0, 100, 6}, "Cabeçalho");
    rep.band(BandKind::ColumnHeader, 6).label({0, 0, 30, 5}, "Código:");
    rep.band(BandKind::Detail, 6).field({0, 0, 30, 5}, "n");
    Band &sum = rep.band(BandKind::Summary, 8);
    sum.label({0, 0, 30, 5}, "Total:");
    sum.aggregate({30, 0, 30, 5}, AggregateKind::Count, {}, {}, "qrxTotal");
    sum.aggregate({60, 0, 30, 5}, AggregateKind::Sum, "n", "#,##0", "qrxSoma");
    // The computed value replaces a field: each row adds n % 2, so the sum is the number of odd
    // values, 40 among 1 to 80.
    sum.aggregate({90, 0, 20, 5}, AggregateKind::Sum, {}, {}, "qrxImpares").compute([](const BandContext &c) {
        return c.value("n").toInt() % 2;
    });
    sum.label({110, 0, 30, 5}, {}, "qrlMedia");
    // The summary's own callback sees the totals of the whole run, so the average can be set just
    // before the band prints: 3240 / 80 = 40.5, printed as "40,50".
    sum.beforePrint = [](BandContext &c) {
        c.setText("qrlMedia", formatNumber(c.sum("n") / c.count(), "##0.00"));
    };
    rep.band(BandKind::PageFooter, 10).system(SystemKind::PageNumber, {0, 0, 30, 5}, "Página: ", "qrsPagina");
    Rows rows;
    for (int i = 1; i <= 80; ++i)
        rows.append({{"n", i}});
    rep.setRows(rows);

    const Document doc = rep.run();
    // 297 - 20 of margins - 10 of footer: the body ends at 277. Page 1 holds
    // 15 + 12 + 6 of headers and title, then 39 lines; page 2 41 lines,
    // which fill it, so the summary goes to a page of its own.
    ASSERT_EQ(doc.pageCount(), 3);
    QStringList all;
    for (int p = 0; p < doc.pageCount(); ++p) {
        const QStringList lines = bandTexts(doc.pages[p], "Detail");
        // Page 1 starts its lines at 10 + 15 + 12 + 6 = 43 mm, and the 234 left hold 39 lines of
        // 6. Page 2 has no title and starts at 31, so 246 / 6 gives exactly 41.
        EXPECT_EQ(lines.size(), QList<int>({39, 41, 0})[p]);
        all << lines;
        // The column header repeats on each page, even on the last one, which holds the summary
        // and no detail line.
        EXPECT_EQ(bandTexts(doc.pages[p], "ColumnHeader"), QStringList{"Código:"});
        EXPECT_EQ(bandTexts(doc.pages[p], "Title").size(), p == 0 ? 1 : 0);
        EXPECT_EQ(test::text(doc.pages[p], "qrsPagina"), QStringLiteral("Página: %1").arg(p + 1));
    }
    QStringList expected;
    for (int i = 1; i <= 80; ++i)
        expected << QString::number(i);
    // Comparing the whole sequence catches a row lost, doubled or moved at a page break, which the
    // counts per page could miss.
    EXPECT_EQ(all, expected);
    // In order: the label, 80 rows, their sum 80 * 81 / 2 = 3240, the odd ones and the average.
    EXPECT_EQ(bandTexts(doc.pages[2], "Summary"), (QStringList{"Total:", "80", "3.240", "40", "40,50"}));
    // Page header, title, column header, in that order, on the first page.
    EXPECT_LT(test::firstInBand(doc.pages[0], "PageHeader").rect.top(), test::firstInBand(doc.pages[0], "Title").rect.top());
    EXPECT_LT(test::firstInBand(doc.pages[0], "Title").rect.top(), test::firstInBand(doc.pages[0], "ColumnHeader").rect.top());
    expectInsidePage(doc, 277);
}

TEST(ReportLayout, NestedGroupsRestartTheInnerGroupWhenTheOuterKeyChanges)
{
    Report rep;
    // Groups nest in the order they are added, so the outer one must come first.
    Group &outer = rep.group("grpO", "o");
    outer.header.label({0, 0, 10, 4}, {}, "h");
    outer.header.beforePrint = [](BandContext &c) { c.setText("h", "O+" + c.value("o").toString()); };
    // The text of a field or an aggregate is a prefix to its value, so a count of 3 prints "O-3".
    outer.footer.aggregate({0, 0, 10, 4}, AggregateKind::Count).text = "O-";
    // A group's key can be a function of the row instead of a column name; this one reads "i" by
    // hand to cover that form.
    Group &inner = rep.group("grpI", [](const Row &r) { return Rows::value(r, "i"); });
    inner.header.field({0, 0, 10, 4}, "i").text = "I+";
    inner.footer.aggregate({0, 0, 10, 4}, AggregateKind::Count).text = "I-";
    rep.band(BandKind::Detail, 4).field({0, 0, 10, 4}, "n");
    // Between the third and fourth rows only "o" changes while "i" stays "y". An inner group that
    // watched its own key alone would run on across A and B.
    rep.setRows(Rows{{{"o", "A"}, {"i", "x"}, {"n", 1}},
                     {{"o", "A"}, {"i", "x"}, {"n", 2}},
                     {{"o", "A"}, {"i", "y"}, {"n", 3}},
                     {{"o", "B"}, {"i", "y"}, {"n", 4}},
                     {{"o", "B"}, {"i", "y"}, {"n", 5}}});
    const Document doc = rep.run();
    ASSERT_EQ(doc.pageCount(), 1);
    QStringList seq;
    for (const PlacedItem &it : doc.pages[0].items)
        seq << it.text;
    // Footers close from the inside out and headers open from the outside in: after row 3 come
    // "I-1" and "O-3", then "O+B" and "I+y". The inner count starts again at each opening, while
    // the outer one covers all three rows of A.
    EXPECT_EQ(seq, (QStringList{"O+A", "I+x", "1", "2", "I-2", "I+y", "3", "I-1", "O-3",
                                "O+B", "I+y", "4", "5", "I-2", "O-2"}));
}

TEST(ReportLayout, EmptyReportPrintsItsFrameOnlyWhenAsked)
{
    // Both reports are built the same way, so the setPrintIfEmpty call is the only difference
    // between them.
    auto build = [](Report &rep) {
        rep.band(BandKind::Title, 10).label({0, 0, 80, 6}, "Protocolo de Amostras");
        rep.band(BandKind::PageHeader, 8).label({0, 0, 80, 6}, "MURva - Sistema Murvino");
        rep.band(BandKind::Detail, 5).field({0, 0, 30, 5}, "numboletim");
        Group &g = rep.group("grpDistrito", "numdistrito");
        g.header.label({0, 0, 30, 5}, "Distrito");
        g.footer.label({0, 0, 30, 5}, "Fim do distrito");
        Band &s = rep.band(BandKind::Summary, 6);
        s.label({0, 0, 30, 5}, "Total:");
        s.aggregate({30, 0, 20, 5}, AggregateKind::Count, {}, {}, "qrxTotal");
        rep.band(BandKind::PageFooter, 6).system(SystemKind::PageNumber, {0, 0, 30, 5}, "Pag.:", "qrsPagina");
        // An empty set of rows still counts as a data source; without this call the report would
        // be a form and print its detail once.
        rep.setRows(Rows());
    };
    Report shown;
    build(shown);
    shown.setPrintIfEmpty(true);
    const Document doc = shown.run();
    ASSERT_EQ(doc.pageCount(), 1);
    // The page header prints above the title although the title was added first: the kind of a
    // band sets its place, not the order of the calls. The group's header and footer stay out
    // because no row ever opened the group.
    EXPECT_EQ(doc.pages[0].texts(),
              (QStringList{"MURva - Sistema Murvino", "Protocolo de Amostras", "Total:", "0", "Pag.:1"}));
    EXPECT_TRUE(doc.pages[0].inBand("Detail").isEmpty());

    Report skipped;
    build(skipped);
    // Without the flag no rows means no pages at all, not even the title or footer.
    EXPECT_EQ(skipped.run().pageCount(), 0);

    // A report without any data source is a form: its detail prints once.
    Report form;
    form.band(BandKind::Detail, 20).label({0, 0, 80, 6}, "Dados Cadastrais de Usuário");
    const Document one = form.run();
    ASSERT_EQ(one.pageCount(), 1);
    EXPECT_EQ(one.pages[0].texts(), QStringList{"Dados Cadastrais de Usuário"});
}

TEST(ReportLayout, DetailOnAPageOfItsOwnPerRow)
{
    Report rep;
    rep.band(BandKind::Title, 10).label({0, 0, 80, 6}, "LAUDO NEGATIVO");
    Band &det = rep.band(BandKind::Detail, 200);
    // Each row after the first begins a new page, so a sample never shares its sheet with another.
    det.newPagePerRow = true;
    det.field({0, 0, 40, 5}, "codamostra").text = "Amostra: ";
    det.field({0, 10, 40, 5}, "dtcoleta").text = "Data da Coleta: ";
    rep.band(BandKind::PageFooter, 6).system(SystemKind::PageNumber, {0, 0, 30, 5}, {}, "pg");
    // The date arrives as a date, as a server's timestamp text and as null. The first two print
    // alike, and a null leaves just the prefix.
    rep.setRows(Rows{{{"codamostra", "1A0001"}, {"dtcoleta", QDate(2024, 1, 2)}},
                     {{"codamostra", "1A0002"}, {"dtcoleta", "2024-01-03 00:00:00"}},
                     {{"codamostra", "1A0003"}, {"dtcoleta", QVariant()}}});
    const Document doc = rep.run();
    ASSERT_EQ(doc.pageCount(), 3);
    EXPECT_EQ(doc.pages[0].texts(), (QStringList{"LAUDO NEGATIVO", "Amostra: 1A0001", "Data da Coleta: 02/01/2024", "1"}));
    // The title belongs to the first page alone, so the later pages begin with the sample.
    EXPECT_EQ(doc.pages[1].texts(), (QStringList{"Amostra: 1A0002", "Data da Coleta: 03/01/2024", "2"}));
    EXPECT_EQ(doc.pages[2].texts(), (QStringList{"Amostra: 1A0003", "Data da Coleta: ", "3"}));
}

TEST(ReportLayout, SubDetailPrintsTheChildRowsOfEachDetailRowWithItsFooter)
{
    Report rep;
    rep.setPageSize(QPageSize::Letter); // the engine still lays out any paper
    rep.band(BandKind::Detail, 6).field({0, 0, 30, 5}, "numboletim").text = "Boletim:";
    // The three bulletins have two, no and one sample, so the middle one tests a detail row
    // without children.
    QHash<int, Rows> samples{{10, Rows{{{"codamostra", "1A010"}, {"nomecao", "REX"}},
                                       {{"codamostra", "1B010"}, {"nomecao", "LULU"}}}},
                             {11, Rows()},
                             {12, Rows{{{"codamostra", "1A012"}, {"nomecao", "TOBI"}}}}};
    int asked = 0;
    // The child rows are fetched through this callback while the report runs, so the counter and
    // the table it refers to must outlive run().
    SubDetail &sub = rep.subDetail("Amostras", 5, [&](const Row &bulletin) {
        ++asked;
        return samples.value(Rows::value(bulletin, "numboletim").toInt());
    });
    sub.band.label({0, 0, 60, 5}, {}, "qrlAmostra");
    // Within the child band, value() reads the child row and master() the detail row above it,
    // which is how "REX" and bulletin 10 meet in one text.
    sub.band.beforePrint = [](BandContext &c) {
        c.setText("qrlAmostra", c.value("codamostra").toString() + " - " + c.value("nomecao").toString() + " / " +
                                    c.master().value("numboletim").toString());
    };
    sub.footer.setHeight(5);
    sub.footer.aggregate({0, 0, 30, 5}, AggregateKind::Count).text = "QTE ";
    rep.setRows(Rows{{{"numboletim", 10}}, {{"numboletim", 11}}, {{"numboletim", 12}}});
    const Document doc = rep.run();
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_NEAR(doc.pageSize.width(), 215.9, 0.1);
    EXPECT_NEAR(doc.pageSize.height(), 279.4, 0.1);
    // One request per detail row, including the one that gets nothing back.
    EXPECT_EQ(asked, 3);
    // The footer prints even for bulletin 11, with "QTE 0", and its count starts afresh for each
    // bulletin.
    EXPECT_EQ(doc.pages[0].texts(), (QStringList{"Boletim:10", "1A010 - REX / 10", "1B010 - LULU / 10", "QTE 2",
                                                 "Boletim:11", "QTE 0", "Boletim:12", "1A012 - TOBI / 12", "QTE 1"}));
}

TEST(ReportLayout, MultiColumnDetailFillsDownThenAcross)
{
    Report rep;
    rep.setColumns(2, 10); // 190 mm of content: two columns of 90
    rep.band(BandKind::Detail, 60).field({0, 0, 80, 5}, "n");
    rep.band(BandKind::Summary, 10).aggregate({0, 0, 50, 5}, AggregateKind::Count, {}, {}, "qrxTotal");
    Rows rows;
    for (int i = 0; i < 10; ++i)
        rows.append({{"n", i}});
    rep.setRows(rows);
    const Document doc = rep.run();
    // 277 mm of body: four bands a column, eight a page.
    ASSERT_EQ(doc.pageCount(), 2);
    auto where = [&](int p) {
        QList<QPointF> out;
        for (const PlacedItem *it : doc.pages[p].inBand("Detail"))
            out << it->rect.topLeft();
        return out;
    };
    // Bands start every 60 mm from the 10 mm margin; a fifth at 250 would end at 310, past the 287
    // where the body stops. The second column begins at 10 + 90 + 10 = 110.
    EXPECT_EQ(where(0), (QList<QPointF>{{10, 10}, {10, 70}, {10, 130}, {10, 190},
                                         {110, 10}, {110, 70}, {110, 130}, {110, 190}}));
    // The two rows left over stay in the first column: filling goes down before across, and the
    // columns are not balanced.
    EXPECT_EQ(where(1), (QList<QPointF>{{10, 10}, {10, 70}}));
    EXPECT_EQ(test::text(doc.pages[1], "qrxTotal"), QStringLiteral("10"));
    // The summary starts below the taller column, after two bands: 10 + 2 * 60 = 130.
    EXPECT_EQ(test::item(doc.pages[1], "qrxTotal").rect.topLeft(), QPointF(10, 130)); // full width, under the columns
}

TEST(ReportLayout, LandscapePageWithPicturesShapesAndStretchingText)
{
    Report rep;
    // Orientation and margins must be set before contentWidth() is read below, as the shapes take
    // its value at that moment: 297 - 15 - 15 = 267.
    rep.setOrientation(QPageLayout::Landscape);
    rep.setMargins({15, 10, 15, 10});
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    Band &head = rep.band(BandKind::PageHeader, 30);
    head.picture({0, 0, 30, 15}, logo, "imgLogo");
    head.shape(ShapeKind::Rectangle, {0, 0, rep.contentWidth(), 28}, "shpMoldura");
    head.line({0, 29, rep.contentWidth(), 1});
    Band &det = rep.band(BandKind::Detail, 5);
    // Wrapping is what lets the label grow its band; the plain label beside it keeps its 5 mm.
    det.label({0, 0, 40, 5}, {}, "qrlLotes").wrap();
    det.label({50, 0, 40, 5}, "depois", "qrlDepois");
    // The text is set only as the band prints, so the height has to be worked out after this
    // callback and not when the band was defined.
    det.beforePrint = [](BandContext &c) { c.setText("qrlLotes", "LOTE-1\nLOTE-2\nLOTE-3\nLOTE-4"); };
    rep.setRows(Rows{{{"x", 1}}, {{"x", 2}}});
    const Document doc = rep.run();
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_EQ(doc.pageSize, QSizeF(297, 210));
    EXPECT_EQ(doc.pageLayout().orientation(), QPageLayout::Landscape);
    const Page &page = doc.pages[0];
    EXPECT_EQ(test::item(page, "imgLogo").image.size(), QSize(40, 20));
    // The frame sits at the margins, 15 from the left and 10 from the top, because item positions
    // are relative to the content area.
    EXPECT_EQ(test::item(page, "shpMoldura").rect, QRectF(15, 10, 267, 28));
    // Four lines of text grow the band past its 5 mm, so the second row
    // starts below the whole of the first.
    const auto lots = page.inBand("Detail");
    // Just the growing label is collected, since its neighbour has the same top and would double
    // the entries.
    QList<double> tops;
    for (const PlacedItem *it : lots)
        if (it->name == QStringLiteral("qrlLotes"))
            tops << it->rect.top();
    ASSERT_EQ(tops.size(), 2);
    EXPECT_GT(tops[1] - tops[0], 10.0);
    EXPECT_GE(tops[1], test::item(page, "qrlLotes").rect.bottom() - 1e-6);
}

TEST(ReportLayout, EveryRunAsksForTheRowsAgainAndNumbersFromOne)
{
    int asked = 0;
    QStringList seenBefore;
    Report rep;
    // The run counter has already moved on when beforeRun is called, so the first call sees 1, not
    // 0.
    rep.beforeRun = [&](Report &r) { seenBefore << QString::number(r.runCount()); };
    // Each call returns one row more than the last. A report that kept its first rows would still
    // print one page on the second run.
    rep.setData([&] {
        ++asked;
        Rows rows;
        for (int i = 0; i < asked; ++i)
            rows.append({{"n", i}});
        return rows;
    });
    Band &det = rep.band(BandKind::Detail, 5);
    det.newPagePerRow = true;
    det.field({0, 0, 30, 5}, "n");
    det.system(SystemKind::RowNumber, {40, 0, 30, 5}, "nº ", "qrsLinha");
    rep.band(BandKind::PageFooter, 5).system(SystemKind::PageNumber, {0, 0, 30, 5}, "Pag.:", "pg");
    EXPECT_EQ(rep.run().pageCount(), 1);
    const Document second = rep.run();
    ASSERT_EQ(second.pageCount(), 2);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(seenBefore, (QStringList{"1", "2"}));
    // Page numbers start over on the second run; carrying on from the first would give 2 here.
    EXPECT_EQ(test::text(second.pages[0], "pg"), QStringLiteral("Pag.:1"));
    // Row numbers count from 1 across the whole run, not per page, so the second page's row is
    // number 2.
    EXPECT_EQ(test::text(second.pages[1], "qrsLinha"), QStringLiteral("nº 2"));
}

TEST(ReportLayout, BandForcedOntoANewPageFromItsCallbackNeverLeavesABlankPage)
{
    Report rep(QStringLiteral("anos"));
    rep.band(BandKind::PageHeader, 10).label({0, 0, 50, 5}, QStringLiteral("Semana Epidemiológica"));
    Band &det = rep.band(BandKind::Detail, 5);
    det.field({0, 0, 20, 5}, QStringLiteral("ano"));
    QVariant last;
    // The callback's memory lives outside the report. Cleared here, it keeps the last year of one
    // run, 2005, from being compared with the first row of the next.
    rep.beforeRun = [&](Report &) { last = {}; };
    // The break applies to the band about to print: the row that asks for it moves to the new
    // page. The isValid() test keeps the very first row from asking.
    det.beforePrint = [&](BandContext &c) {
        if (last.isValid() && c.value("ano") != last)
            c.newPage();
        last = c.value("ano");
    };
    Band &sum = rep.band(BandKind::Summary, 6);
    sum.aggregate({0, 0, 30, 5}, AggregateKind::Count, {}, {}, QStringLiteral("total"));
    sum.newPageBefore = true;
    rep.setRows({{{"ano", 2004}}, {{"ano", 2004}}, {{"ano", 2005}}});
    // A second run must give the same pages, which shows that neither the forced breaks nor the
    // remembered year leak from one run into the next.
    for (int run = 0; run < 2; ++run) {
        const Document doc = rep.run();
        ASSERT_EQ(doc.pageCount(), 3); // 2004, 2005, the summary alone
        EXPECT_EQ(bandTexts(doc.pages[0], "Detail"), (QStringList{"2004", "2004"}));
        EXPECT_EQ(bandTexts(doc.pages[1], "Detail"), QStringList{"2005"});
        EXPECT_TRUE(bandTexts(doc.pages[2], "Detail").isEmpty());
        EXPECT_EQ(test::text(doc.pages[2], "total"), "3");
    }

    // A break asked for by the first row of a page changes nothing.
    Report first(QStringLiteral("primeiro"));
    Band &d = first.band(BandKind::Detail, 5);
    d.field({0, 0, 20, 5}, QStringLiteral("ano"));
    // Every row asks for a break, but the first is already at the top of its page. Two rows
    // therefore give two pages, with no blank one in front.
    d.beforePrint = [](BandContext &c) { c.newPage(); };
    first.setRows({{{"ano", 1}}, {{"ano", 2}}});
    const Document doc = first.run();
    ASSERT_EQ(doc.pageCount(), 2);
    EXPECT_EQ(bandTexts(doc.pages[0], "Detail"), QStringList{"1"});
}

TEST(ReportLayout, BandHeightSetAsItPrints)
{
    Report rep(QStringLiteral("altura"));
    Band &head = rep.band(BandKind::PageHeader, 20);
    head.label({0, 0, 50, 5}, QStringLiteral("Cabeçalho"), QStringLiteral("qrlCab"));
    head.beforePrint = [](BandContext &c) {
        if (c.pageNumber() == 1) { // the first page carries its heads elsewhere
            // Both changes are made: the height frees the space, and hiding the item keeps its
            // text from printing over the first row.
            c.setHeight(0);
            c.item("qrlCab").visible = false;
        }
    };
    // Two rows of 100 mm fit on a page and the third would end past the 287 mm limit, which brings
    // up the second page needed for the comparison.
    Band &det = rep.band(BandKind::Detail, 100);
    det.field({0, 0, 20, 5}, QStringLiteral("n"), {}, QStringLiteral("qrlN"));
    rep.setRows({{{"n", 1}}, {{"n", 2}}, {{"n", 3}}});
    const Document doc = rep.run();
    ASSERT_EQ(doc.pageCount(), 2);
    EXPECT_DOUBLE_EQ(test::item(doc.pages[0], "qrlN").rect.top(), 10); // right under the margin
    EXPECT_EQ(doc.pages[0].find("qrlCab"), nullptr);
    // The changes lasted for one printing only: on page 2 the header has its 20 mm again, so the
    // row starts at 10 + 20 = 30.
    EXPECT_DOUBLE_EQ(test::item(doc.pages[1], "qrlN").rect.top(), 30);
    EXPECT_NE(doc.pages[1].find("qrlCab"), nullptr);
}

TEST(ReportLayout, BandsFedByHandKeepTheirOrderPagesAndSummary)
{
    Report rep(QStringLiteral("resgate"));
    rep.band(BandKind::PageFooter, 6).system(SystemKind::PageNumber, {0, 0, 20, 5}, QStringLiteral("Pág.: "),
                                             QStringLiteral("qrsPag"));
    // Free bands print when the feed calls for them and take their values from the row passed
    // along, so the report has no rows set here.
    Band &agent = rep.freeBand(QStringLiteral("banResg"), 10);
    agent.field({0, 0, 60, 5}, QStringLiteral("nome"));
    Band &house = rep.freeBand(QStringLiteral("banCasa"), 50);
    house.field({0, 0, 60, 5}, QStringLiteral("casa"));
    Band &sum = rep.band(BandKind::Summary, 6);
    // The count names a field, so only bands whose row has "casa" add to it: 6 + 1 = 7, without
    // the two agent bands.
    sum.aggregate({0, 0, 30, 5}, AggregateKind::Count, QStringLiteral("casa"), {}, QStringLiteral("total"));
    const QList<QPair<QString, int>> agents{{"ANA", 6}, {"BIA", 1}};
    rep.setFeed([&](Feed &feed) {
        for (const auto &[nome, casas] : agents) {
            // The first call comes before anything has printed and leaves no blank page; the
            // second makes BIA start on a page of her own.
            feed.newPage();
            feed.print(agent, {{"nome", nome}});
            for (int c = 1; c <= casas; ++c)
                feed.print(house, {{"casa", c}});
        }
    });
    const Document doc = rep.run();
    // ANA: 10 + 5 houses on the first page (277 mm less the footer), 1 on the next; BIA on its own page
    ASSERT_EQ(doc.pageCount(), 3);
    EXPECT_EQ(bandTexts(doc.pages[0], "banResg"), QStringList{"ANA"});
    // The body holds 277 - 6 = 271 mm. The agent and five houses take 10 + 5 * 50 = 260, so the
    // sixth house goes over.
    EXPECT_EQ(bandTexts(doc.pages[0], "banCasa").size(), 5);
    EXPECT_EQ(bandTexts(doc.pages[1], "banCasa"), QStringList{"6"});
    EXPECT_EQ(bandTexts(doc.pages[2], "banResg"), QStringList{"BIA"});
    EXPECT_EQ(test::text(doc.pages[2], "total"), "7");
    EXPECT_EQ(test::text(doc.pages[2], "qrsPag"), "Pág.: 3");

    // A feed that prints nothing gives no pages, although a summary and a page footer are defined.
    rep.setFeed([](Feed &) {});
    EXPECT_EQ(rep.run().pageCount(), 0);
}
