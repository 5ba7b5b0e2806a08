// Positive blocks, building indices and their number format.
#include "tests/entomology_reports/SurveyFixture.h"
#include "tests/support/Pages.h"

using namespace murva;
using namespace murva::entomology;
using murva::test::Positivity;

namespace {

// Checks how a ratio becomes printed text and how larvae found in a survey turn into lists of
// positive blocks, building indices and addresses. The fixture tests seed a chain of bulletin,
// property and tube, where the last two numbers of a tube are its aegypti and albopictus counts. A
// property is positive when one of its tubes holds the species asked for, however many such tubes
// it has. The same report object is often run twice, because totals left over from the first
// layout would show up doubled in the second.
TEST(IndexFormat, FiveSignificantDigitsTwoDecimalsAndFallbacks)
{
    struct Case { double num, den; const char *text; };
    // The quotient is cut to five significant digits first and then printed with two decimals:
    // 3703 / 3 = 1234.333 becomes 1234.3 and prints as 1.234,30, and 1234567 becomes 1234600. No
    // factor of 100 is applied, so a percentage needs it in the numerator. A zero divisor gives
    // the fallback, even for 0 / 0, but 0 / 5 is a real zero.
    const Case cases[] = {{200, 3, "66,67"}, {100, 3, "33,33"}, {100, 1, "100,00"}, {3703, 3, "1.234,30"},
                          {1234567, 1, "1.234.600,00"}, {0, 5, "0,00"}, {1, 0, "fallback"}, {0, 0, "fallback"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(QString("%1/%2").arg(c.num).arg(c.den).toStdString());
        EXPECT_EQ(formatRatio(c.num, c.den, "fallback"), QString::fromUtf8(c.text)) << c.num << "/" << c.den;
    }
    // The fields are surveyed, PE, positive and positive PE. ipb is 3 / 10, ips leaves PE out of
    // both sides, (3 - 1) / (10 - 2) = 25 %, and ipc is PE alone, 1 / 2.
    IndicePredial i{10, 2, 3, 1};
    EXPECT_EQ(i.ipb("0,00"), "30,00");
    EXPECT_EQ(i.ips("0,00"), "25,00");
    EXPECT_EQ(i.ipc("0,00"), "50,00");
    // Without PE properties ipc has nothing to divide by, so the caller's own fallback text is
    // returned as given.
    IndicePredial none{4, 0, 1, 0};
    EXPECT_EQ(none.ipc("0,00"), "0,00");
    EXPECT_EQ(none.ipc("0"), "0");
}

// Species 1 selects albopictus. Block 00002 and all of district 3000 hold aegypti only, so neither
// may appear.
TEST_F(Positivity, PositiveBlocksBySpeciesUnderEveryAreaWithTheSurveysOwnDates)
{
    bulletin(1, 1000, 1001, "05/03/2011"); // outside any period: 360 takes the whole survey
    property(1, 1, "00001");
    tube(1, 1, 1, 1, 0, 4);
    property(1, 2, "00002");
    tube(1, 2, 1, 1, 5, 0); // aegypti only: not positive for albopictus
    bulletin(2, 1000, 1002);
    property(2, 1, "00001");
    tube(2, 1, 1, 2, 0, 1);
    bulletin(3, 3000, 3001);
    property(3, 1, "00009");
    tube(3, 1, 1, 1, 3, 0);
    auto p = surveyParams(360, "0000 - Todos Distritos", 1);
    // With both ends empty the bulletin of 5 March still counts, and the label falls back to the
    // survey's own dates.
    p.periodStart = p.periodEnd = {}; // disabled in the dialog
    auto rep = make(p);
    for (int run = 0; run < 2; ++run) {
        const report::Document doc = rep->run();
        // One page for district 1000 and one for the general total.
        ASSERT_EQ(doc.pageCount(), 2); // 3000 has aegypti only
        EXPECT_EQ(texts(doc.pages[0], "qrlTitulo"), QStringList{"Relação de Quarteirões Positivos   -   Aedes albopictus"});
        EXPECT_EQ(texts(doc.pages[0], "qrlPeriodo"), QStringList{" Período 10/01/2011 a 20/01/2011"});
        // The same block number under two areas is two blocks, which is why the district total is
        // 2.
        EXPECT_EQ(texts(doc.pages[0], "cdquactm"), (QStringList{"00001", "00001"}));
        EXPECT_EQ(texts(doc.pages[0], "qrlTotAA"), (QStringList{"Nº de Quarteirões Positivos da Área de Abrangência: 1",
                                                               "Nº de Quarteirões Positivos da Área de Abrangência: 1"}));
        EXPECT_EQ(texts(doc.pages[0], "qrlTotDS"), QStringList{"Nº de Quarteirões Positivos do Distrito Sanitário: 2"});
        EXPECT_EQ(texts(doc.pages[1], "qrlTotGE"), QStringList{"Total de Quarteirões Positivos: 2"});
    }
    EXPECT_EQ(exportLines(360), (QStringList{"1000;1001;00001", "1000;1002;00001"}));
}

TEST_F(Positivity, PeBlocksOnlyAndAnAreaWithoutThemCountsZero)
{
    bulletin(1, 1000, 1001);
    property(1, 1, "00001", "PE");
    tube(1, 1, 1, 1, 2);
    property(1, 2, "00002", "R");
    tube(1, 2, 1, 1, 2);
    // Area 1002 has a positive block, but of type PC. It therefore keeps its footer, with a count
    // of 0, and lists no block.
    bulletin(2, 1000, 1002);
    property(2, 1, "00003", "PC");
    tube(2, 1, 1, 1, 2);
    bulletin(3, 1000, 1001, "25/01/2011"); // outside the period
    property(3, 1, "00004", "PE");
    tube(3, 1, 1, 1, 2);
    auto rep = make(surveyParams(365, "1000 - D. S. QUINELO"));
    for (int run = 0; run < 2; ++run) {
        const report::Document doc = rep->run();
        // Only the first title is compared, as the title may be printed on more than one page.
        EXPECT_EQ(test::nth(texts(doc, "qrlTitulo"), 0), "Relação de Quarteirões Positivos PE");
        EXPECT_EQ(texts(doc, "cdquactm"), QStringList{"00001"});
        EXPECT_EQ(texts(doc, "qrlTotAA"), (QStringList{"Total de Quarteirões Positivos na Área de Abrangência - PE: 1",
                                                      "Total de Quarteirões Positivos na Área de Abrangência - PE: 0"}));
        EXPECT_EQ(texts(doc, "qrlTotDS"), QStringList{"Total de Quarteirões Positivos no Distrito Sanitário - PE:  1"});
        EXPECT_EQ(texts(doc, "qrlTotGE"), QStringList{"Total de Quarteirões Positivos Geral - PE:  1"});
    }
    EXPECT_EQ(exportLines(365), QStringList{"1000;1001;00001"});
}

TEST_F(Positivity, IndicesPerAreaDistrictAndInAll)
{
    // area 1001: 10 surveyed, 2 PE, 3 positive of which 1 PE
    bulletin(1, 1000, 1001);
    // Properties 1 and 2 are PE. With aegypti found in 1, 3 and 4, the area has 3 positives of
    // which 1 is PE, giving 3 / 10, 2 / 8 and 1 / 2.
    for (int i = 1; i <= 10; ++i)
        property(1, i, "00001", i <= 2 ? "PE" : "R");
    tube(1, 1, 1, 1, 3);
    tube(1, 1, 2, 2, 1); // a second positive tube counts the property once
    tube(1, 3, 1, 1, 1);
    tube(1, 4, 1, 1, 1);
    tube(1, 5, 1, 1, 0, 7); // albopictus only
    // area 1002: no PE
    bulletin(2, 1000, 1002);
    property(2, 1, "00005");
    property(2, 2, "00005");
    tube(2, 2, 1, 1, 1);
    auto rep = make(surveyParams(361));
    for (int run = 0; run < 2; ++run) {
        const report::Document doc = rep->run();
        ASSERT_EQ(doc.pageCount(), 2);
        EXPECT_EQ(texts(doc, "qrlArea"), (QStringList{"1001 - JARDIM", "1002 - CENTRO"}));
        EXPECT_EQ(texts(doc, "qrlIPB"), (QStringList{"30,00", "50,00"}));
        EXPECT_EQ(texts(doc, "qrlIPS"), (QStringList{"25,00", "50,00"}));
        EXPECT_EQ(texts(doc, "qrlIPC"), (QStringList{"50,00", "0,00"}));
        EXPECT_EQ(texts(doc, "pesquisadosDS"), QStringList{"12"});
        // The district index is worked out from the summed counts, 4 positives in 12 surveyed, and
        // is not the mean of 30,00 and 50,00, which would be 40,00.
        EXPECT_EQ(texts(doc, "qrlIPBDS"), QStringList{"33,33"});
        EXPECT_EQ(texts(doc.pages[1], "qrlIPBGE"), QStringList{"33,33"});
        EXPECT_EQ(texts(doc.pages[1], "positivosGE"), QStringList{"4"});
    }
    EXPECT_EQ(exportLines(361), (QStringList{"1000;1001;10;2;3;1;30,00;25,00;50,00", "1000;1002;2;0;1;0;50,00;50,00;0,00"}));

    // 3612: a district a row, its name without code; no PE prints empty cells
    bulletin(3, 3000, 3001);
    property(3, 1, "00001");
    bulletin(4, 3000, 3999); // an unregistered area: only in the surveyed count
    property(4, 1, "00001");
    tube(4, 1, 1, 1, 4);
    auto cons = make(surveyParams(3612));
    const report::Document d2 = cons->run();
    EXPECT_EQ(texts(d2, "qrlArea"), (QStringList{"D. S. QUINELO", "D. S. LESTE"}));
    // The 2 of D. S. LESTE are one property in area 3001 and one in the unregistered 3999. The
    // positive tube of the latter does not reach the positives, which stay empty below.
    EXPECT_EQ(texts(d2, "pesquisados"), (QStringList{"12", "2"}));
    EXPECT_EQ(texts(d2, "positivosPE"), (QStringList{"1", ""}));
    EXPECT_EQ(texts(d2, "positivos"), (QStringList{"4", ""}));
    // An index with nothing to divide still prints 0,00, unlike the counts, whose zero is left
    // blank.
    EXPECT_EQ(texts(d2, "qrlIPC"), (QStringList{"50,00", "0,00"}));
    EXPECT_EQ(texts(d2, "pesquisadosGE"), QStringList{"14"});
    EXPECT_EQ(d2.pageCount(), 1);
    // The consolidated report has no export path, so only its printed page can be checked.
    EXPECT_EQ(entomology::reportInfo(3612)->exportPath, QString());
}

TEST_F(Positivity, IndicesCountOnlyTheSurveysOwnTubesOfTheChosenSpecies)
{
    bulletin(1, 1000, 1001);
    property(1, 1, "00001");
    property(1, 2, "00001");
    property(1, 3, "00001", "PE");
    tube(1, 1, 1, 1, 0, 2); // albopictus only
    tube(1, 3, 1, 1, 0, 1);
    tube(1, 3, 2, 1, 0, 5); // a second tube of the same property
    // another survey's positive tube under the same bulletin and property numbers
    exec("INSERT INTO qe701004 (nridepes, nrideati, nrideamo, nrideexa, nridedep, nraegexa, nralbexa, nroutexa)"
         " VALUES (8, 1, 2, 1, 1, 6, 6, 6)");
    struct Case {
        int species;
        QString line;
    };
    // For species 1, properties 1 and 3 are positive, the latter once despite its two tubes: 2 /
    // 3, then (2 - 1) / (3 - 1), then 1 / 1. Species 0 and 2 must find nothing. If tubes were
    // matched without their survey number, the one from survey 8 would make property 2 positive.
    for (const Case &c : {Case{0, "1000;1001;3;1;0;0;0,00;0,00;0,00"}, Case{1, "1000;1001;3;1;2;1;66,67;50,00;100,00"},
                          Case{2, "1000;1001;3;1;0;0;0,00;0,00;0,00"}}) {
        SCOPED_TRACE(c.species);
        // The run has to come before exportLines, which is told the report number but not the
        // species.
        make(surveyParams(361, "0000 - Todos Distritos", c.species))->run();
        EXPECT_EQ(exportLines(361), QStringList{c.line});
        const report::Document cons = make(surveyParams(3612, "0000 - Todos Distritos", c.species))->run();
        // Field 4 of the export line, counted from zero, is the number of positives. The
        // consolidated page prints it as an empty cell when it is 0.
        EXPECT_EQ(texts(cons, "positivos"), QStringList{c.line.section(';', 4, 4) == "0" ? "" : c.line.section(';', 4, 4)});
    }
}

TEST_F(Positivity, AWrongSurveyNumberFailsBeforeAnyQuery)
{
    // The survey number is read from this global and not from the params. The report can still be
    // made with an unusable one; it is run() that must throw, so that no empty document passes for
    // a result.
    gNridepes = "";
    auto rep = make(surveyParams(361));
    EXPECT_THROW(rep->run(), ReportError);
}

} // namespace

namespace {

TEST_F(Positivity, AddressesPrintAPropertyOnceWithEachContainerType)
{
    db::execute(dbs.zsci(), "INSERT INTO zsci0090 (cdidelgr, ctidelgr, nmidelgr) VALUES (100, 'RUA', 'DAS FLORES')");
    exec("INSERT INTO qe701020 (nridedep, dsidedep) VALUES (1, 'PNEU'), (2, 'VASO')");
    bulletin(1, 1000, 1001);
    property(1, 1, "00002");
    tube(1, 1, 1, 1, 3);
    tube(1, 1, 2, 2, 1);
    tube(1, 1, 3, 2, 0, 5); // albopictus only: 362 always looks for aegypti
    exec("INSERT INTO qe701005 (nridepes, nrideati, nrideamo, nridelog, nrendenp, dscomenp) VALUES (7, 1, 1, 100, 45, 'FUNDOS')");
    // Block 00001 belongs to the second property but prints first, so the order follows the block
    // and not the property number.
    property(1, 2, "00001");
    tube(1, 2, 1, 1, 2);
    // Street 999 is not in zsci0090. The address is still listed, with its house number and
    // separators but no street.
    exec("INSERT INTO qe701005 (nridepes, nrideati, nrideamo, nridelog, nrendenp, dscomenp) VALUES (7, 1, 2, 999, 7, '')");
    property(1, 3, "00001"); // positive without an address row: not listed
    tube(1, 3, 1, 1, 2);
    auto rep = make(surveyParams(362));
    for (int run = 0; run < 2; ++run) {
        const report::Document doc = rep->run();
        ASSERT_EQ(doc.pageCount(), 2);
        EXPECT_EQ(test::nth(texts(doc, "qrlTitulo"), 0), "Relação de Endereço dos Imóveis Positivos   -   Aedes aegypti");
        // Property 1 has two container types and takes two rows; the address is left blank on the
        // second. The totals count addresses, so three rows give 2.
        EXPECT_EQ(texts(doc, "qlrendereco"), (QStringList{" , 7  -  ", "RUA DAS FLORES, 45  -  FUNDOS", ""}));
        EXPECT_EQ(texts(doc, "dsidedep"), (QStringList{"PNEU", "PNEU", "VASO"}));
        EXPECT_EQ(texts(doc, "qrlTotAA"), QStringList{"Total de Endereços Positivos da Área de Abrangência: 2"});
        EXPECT_EQ(texts(doc, "qrlTotDS"), QStringList{"Total de Endereços Positivos do Distrito Sanitário : 2"});
        EXPECT_EQ(texts(doc.pages[1], "qrlTotGE"), QStringList{"Total de Endereços Positivos: 2"});
    }
    // The row for a further container repeats district and area but leaves bulletin, property,
    // block and address empty.
    EXPECT_EQ(exportLines(362), (QStringList{"1000;1001;1;2;00001; , 7  -  ;PNEU", "1000;1001;1;1;00002;RUA DAS FLORES, 45  -  FUNDOS;PNEU",
                                             "1000;1001;;;;;VASO"}));
}

// The districts are those of the bulletins with a positive tube; only the
// areas are joined to their register. A district whose bulletins all lie in
// unregistered areas still gets its heading and its footer, with nothing
// counted.
TEST_F(Positivity, ADistrictOfUnregisteredAreasKeepsItsPageAndFooter)
{
    bulletin(1, 1000, 1001);
    property(1, 1, "00001", "PE");
    tube(1, 1, 1, 1, 2);
    bulletin(2, 5000, 5009); // area 5009 is not registered
    property(2, 1, "00007", "PE");
    tube(2, 1, 1, 1, 3);
    // Gives the property of area 5009 an address row, so that in report 362 the unregistered area
    // is the only thing keeping it out.
    exec("INSERT INTO qe701005 (nridepes, nrideati, nrideamo, nridelog, nrendenp) VALUES (7, 2, 1, 1, 10)");
    // Each report is paired with the footer item that carries its district count. In 361 even the
    // surveyed count is 0 for district 5000, although a property was surveyed there; the
    // consolidated 3612 does count such properties.
    const struct {
        int number;
        const char *footer;
        const char *districtTotal;
    } cases[] = {{360, "qrlTotDS", "Nº de Quarteirões Positivos do Distrito Sanitário: 0"},
                 {361, "pesquisadosDS", "0"},
                 {362, "qrlTotDS", "Total de Endereços Positivos do Distrito Sanitário : 0"},
                 {365, "qrlTotDS", "Total de Quarteirões Positivos no Distrito Sanitário - PE:  0"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.number);
        auto p = surveyParams(c.number);
        if (c.number == 360)
            p.periodStart = p.periodEnd = {};
        const report::Document doc = make(p)->run();
        EXPECT_EQ(texts(doc, "qrlDistrito"),
                  (QStringList{"Distrito Sanitário: 1000 - D. S. QUINELO", "Distrito Sanitário: 5000 - D. S. NOROESTE"}));
        // Districts print in ascending order, so the last footer is the one of 5000.
        const QStringList footers = texts(doc, QString::fromLatin1(c.footer));
        ASSERT_EQ(footers.size(), 2);
        EXPECT_EQ(footers.last(), QString::fromUtf8(c.districtTotal));
        EXPECT_FALSE(texts(doc, "qrlArea").join("|").contains("5009"));
    }
}

} // namespace
