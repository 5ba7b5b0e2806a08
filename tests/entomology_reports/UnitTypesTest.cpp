// Properties, samples, tubes and containers by unit type.
#include "tests/entomology_reports/SurveyFixture.h"

using namespace murva;
using namespace murva::entomology;
using murva::test::Positivity;

namespace {

TEST_F(Positivity, UnitTypeColumnsAddUpTypesSharingAColumn)
{
    bulletin(1, 1000, 1001);
    int seq = 0;
    // Ten properties: five R, one PE, two PC, one Out and one X. PC shares the PE column, which
    // makes that column 3.
    for (const char *t : {"R", "R", "R", "R", "R", "PE", "PC", "PC", "Out", "X"})
        property(1, ++seq, "00001", t);
    bulletin(2, 3000, 3001);
    property(2, 1, "00001", "TB");
    // The period ends on 20/01/2011, so this bulletin and its property must not reach any figure.
    bulletin(3, 3000, 3001, "21/01/2011"); // after the period
    property(3, 1, "00001", "R");
    auto rep = make(surveyParams(363));
    for (int run = 0; run < 2; ++run) {
        const report::Document doc = rep->run();
        // One page for each of the two areas with bulletins in the period, then one for the
        // general total.
        ASSERT_EQ(doc.pageCount(), 3);
        EXPECT_EQ(cutOrOverprinted(doc), QStringList{}) << "the \"Total sem PE\" heading prints whole";
        EXPECT_EQ(texts(doc.pages[0], "qrlRes"), QStringList{"5"});
        EXPECT_EQ(texts(doc.pages[0], "qrlPE"), QStringList{"3"}); // PE and two PC
        EXPECT_EQ(texts(doc.pages[0], "qrlOut"), QStringList{"1"});
        // All ten properties less the three of the PE column.
        EXPECT_EQ(texts(doc.pages[0], "qrlTotSemPE"), QStringList{"7"}); // X counts, in no column
        EXPECT_EQ(texts(doc.pages[0], "qrlTot"), QStringList{"10"});
        EXPECT_EQ(texts(doc.pages[1], "qrlTB"), QStringList{"1"});
        EXPECT_EQ(texts(doc.pages[2], "qrlTotGE"), QStringList{"11"});
        EXPECT_EQ(texts(doc.pages[2], "qrlPEGE"), QStringList{"3"});
    }
    // The six figures are the type columns. The "X" property has none, so the first line adds up
    // to 9 and not 10.
    EXPECT_EQ(exportLines(363), (QStringList{"1000;1001;5;0;0;3;1;0", "3000;3001;0;0;1;0;0;0"}));
}

TEST_F(Positivity, QuantitiesOfPropertiesSamplesTubesAndLarvae)
{
    bulletin(1, 1000, 1001);
    property(1, 1, "00001");
    property(1, 2, "00001");
    // Property 2 then counts as inspected but not as a sample, which separates the first two
    // figures of the area, 2 and 1.
    exec("UPDATE qe701003 SET tpexiamo = 'Não' WHERE nrideamo = 2");
    // The last three arguments are aegypti, albopictus and other larvae. The two tubes give 4 + 0,
    // 2 + 3 and 1 + 0, and only the first counts as a tube with aegypti.
    tube(1, 1, 1, 1, 4, 2, 1);
    tube(1, 1, 2, 1, 0, 3, 0);
    // An area without tubes must still have its line, with zeros.
    bulletin(2, 1000, 1002); // no tubes
    property(2, 1, "00001");
    auto rep = make(surveyParams(364, "1000 - D. S. QUINELO"));
    for (int run = 0; run < 2; ++run) {
        const report::Document doc = rep->run();
        EXPECT_EQ(texts(doc, "queImoPes"), (QStringList{"2", "1"}));
        EXPECT_EQ(texts(doc, "queAmostras"), (QStringList{"1", "1"}));
        EXPECT_EQ(texts(doc, "queTubLarvas"), (QStringList{"2", "0"}));
        EXPECT_EQ(texts(doc, "queTubAegypt"), (QStringList{"1", "0"}));
        EXPECT_EQ(texts(doc, "qrlCol2"), (QStringList{"4", "0"}));
        EXPECT_EQ(texts(doc, "qrlCol3"), (QStringList{"5", "0"}));
        EXPECT_EQ(texts(doc, "qrlCol4DS"), QStringList{"1"});
        EXPECT_EQ(texts(doc, "queImoPesGE"), QStringList{"3"});
    }
    EXPECT_EQ(exportLines(364), (QStringList{"1000;1001;JARDIM;2;1;2;1;4;5;1", "1000;1002;CENTRO;1;1;0;0;0;0;0"}));
}

} // namespace

namespace {

TEST_F(Positivity, ContainerLinesDistrictSectionsAndTheGeneralOneForAllDistricts)
{
    for (int i = 1; i <= 31; ++i) // more container types than the old fixed matrices held
        exec("INSERT INTO qe701020 (nridedep, dsidedep) VALUES (:n, :d)", {{"n", i}, {"d", QString("TIPO %1").arg(i)}});
    // The day lies outside the period that surveyParams sets, and the bulletin is expected to
    // count all the same.
    bulletin(1, 1000, 1001, "05/03/2011"); // no period applies
    property(1, 1, "00001", "R");
    // Containers are counted by tubes holding aegypti and not by larvae, so the two larvae here
    // add 1. The third tube belongs to a PR property, which falls in the PE column: type 31 shows
    // 1|1|2.
    tube(1, 1, 1, 31, 2);
    tube(1, 1, 2, 31, 0, 5); // not aegypti
    property(1, 2, "00001", "PR");
    tube(1, 2, 1, 31, 1);
    bulletin(2, 3000, 3001);
    property(2, 1, "00001", "PE");
    tube(2, 1, 1, 1, 1);
    // Reads one printed line as "R|PE|total". The suffix picks the band: none for an area's
    // container lines, "AA" for its total, "M" for the lines of a district or general section and
    // "GE" for the last total.
    const auto lineOf = [](const report::Page &p, const QString &suffix, int row) {
        QStringList cells;
        for (const char *c : {"qrlR", "qrlPE", "qrlTot"})
            cells << texts(p, QString(c) + suffix).value(row);
        return cells.join('|');
    };
    auto rep = make(surveyParams(366));
    for (int run = 0; run < 2; ++run) {
        const report::Document doc = rep->run();
        // Each district takes a page for its area and one for its own section, and the general
        // section adds the fifth.
        ASSERT_EQ(doc.pageCount(), 5);
        EXPECT_EQ(texts(doc.pages[0], "dsidedep").size(), 31);
        EXPECT_EQ(lineOf(doc.pages[0], "", 0), "0|0|0");
        EXPECT_EQ(lineOf(doc.pages[0], "", 30), "1|1|2");
        EXPECT_EQ(lineOf(doc.pages[0], "AA", 0), "1|1|2");
        EXPECT_EQ(texts(doc.pages[1], "qrlSecao"), QStringList{"Total no Distrito Sanitário:"});
        EXPECT_EQ(lineOf(doc.pages[1], "M", 30), "1|1|2");
        EXPECT_EQ(texts(doc.pages[4], "qrlSecao"), QStringList{"Total Geral:"});
        EXPECT_EQ(lineOf(doc.pages[4], "M", 0), "0|1|1");
        EXPECT_EQ(lineOf(doc.pages[4], "M", 30), "1|1|2");
        // One R tube, and two in the PE column from the PR and PE properties.
        EXPECT_EQ(lineOf(doc.pages[4], "GE", 0), "1|2|3");
    }
    const QStringList lines = exportLines(366);
    // 31 container types for each of the two areas, those without a tube included. Index 30 is
    // therefore type 31 of area 1001.
    ASSERT_EQ(lines.size(), 62);
    EXPECT_EQ(lines.at(30), "7;1000;1001;31;TIPO 31;1;0;0;1;0;0;2");

    auto one = make(surveyParams(366, "1000 - D. S. QUINELO"));
    const report::Document d1 = one->run();
    // The area's page and the district's section, without the general one.
    EXPECT_EQ(d1.pageCount(), 2);
    EXPECT_FALSE(texts(d1, "qrlSecao").contains("Total Geral:"));
}

} // namespace
