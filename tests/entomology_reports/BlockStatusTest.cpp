// Completed, unfinished and never worked blocks by district and area.
#include "tests/entomology_reports/Fixture.h"
#include "tests/support/Pages.h"

using namespace murva;
using namespace murva::entomology;

namespace {

// Block code 00001 exists in all three areas and 00002 and 00003 in two of them, so a report that
// matched blocks by code alone, without district and area, would give wrong totals.
class BlockStatus : public test::LarvalReports {
protected:
    void SetUp() override
    {
        LarvalReports::SetUp();
        area(1000, 1001, "JARDIM");
        area(1000, 1002, "CENTRO");
        area(3000, 3001, "LESTE UM");
        // With the single block of area 1002 this makes seven: three in 1001, three in 3001 and
        // one in 1002.
        for (const char *b : {"00001", "00002", "00003"}) {
            block(1000, 1001, b);
            block(3000, 3001, b);
        }
        block(1000, 1002, "00001");
    }
};

TEST_F(BlockStatus, CompletedBlocksCountEachBlockOnceAndTotalsStandAloneOnTheLastPage)
{
    // Block 00001 is listed twice, which means two properties on one block. With the one in
    // bulletin 2 it has three properties, yet it must count as one completed block.
    surveyBulletin(1, 1000, 1001, {"00001", "00001", "00002"});
    surveyBulletin(2, 1000, 1001, {"00001"});
    surveyBulletin(3, 3000, 3001, {"00003"});
    completed(1, 7, 1000, 1001, "00001");
    completed(1, 7, 3000, 3001, "00003");
    // It carries the same work number 7 under module 2. If the report matched the number without
    // the module, area 1001 would show two completed blocks.
    completed(2, 7, 1000, 1001, "00002"); // a treatment's, not the survey's
    auto rep = make(params(340));
    // The same report object runs twice, so totals left over from the first run would show up in
    // the second.
    for (int run = 0; run < 2; ++run) {
        const report::Document doc = rep->run();
        ASSERT_EQ(doc.pageCount(), 3);
        EXPECT_EQ(texts(doc.pages[0], "qrlDistrito"), QStringList{"Distrito Sanitário: 1000 - D. S. QUINELO"});
        EXPECT_EQ(texts(doc.pages[0], "qrlTotAA"),
                  QStringList{"Quarteirões Concluídos na Área de Abrangência: 1    Imóveis Pesquisados: 3"});
        EXPECT_EQ(texts(doc.pages[0], "boletim"), (QStringList{"1", "2"}));
        EXPECT_EQ(texts(doc.pages[1], "qrlDistrito"), QStringList{"Distrito Sanitário: 3000 - D. S. LESTE"});
        EXPECT_EQ(texts(doc.pages[1], "qrlTotDS"),
                  QStringList{"Quarteirões Concluídos no Distrito Sanitário: 1    Imóveis Pesquisados : 1"});
        // The last page holds the grand total and no district heading: 1 + 1 blocks and 3 + 1
        // properties.
        EXPECT_TRUE(texts(doc.pages[2], "qrlDistrito").isEmpty());
        EXPECT_EQ(texts(doc.pages[2], "qrlTotGE"),
                  QStringList{"Quarteirões Concluídos Total Geral:   2      Imóveis Pesquisados:   4"});
        EXPECT_EQ(texts(doc.pages[0], "qrlPeriodo"), QStringList{" Período 10/01/2011 a 20/01/2011"});
    }
    // One line per block and bulletin, ending in the bulletin number and its properties: 2 from
    // bulletin 1 and 1 from bulletin 2. Three lines after two runs show that the file is rewritten
    // and not appended to.
    EXPECT_EQ(exportLines(340), (QStringList{"1000;1001;00001;15/01/2011 10:30:00;1;2", "1000;1001;00001;15/01/2011 10:30:00;2;1",
                                             "3000;3001;00003;15/01/2011 10:30:00;3;1"}));
}

TEST_F(BlockStatus, UnfinishedBlocksAndTheEarlierFileWhenEveryBlockIsCompleted)
{
    surveyBulletin(1, 1000, 1001, {"00001", "00002"});
    completed(1, 7, 1000, 1001, "00001");
    auto rep = make(params(343));
    const report::Document doc = rep->run();
    // Of the two surveyed blocks 00001 is completed, which leaves 00002 with its one property.
    EXPECT_EQ(texts(doc, "qrlTotGE"), QStringList{"Total Geral - Quarteirões não Concluídos: 1     Nº de Imóveis Pesquisados: 1"});
    EXPECT_EQ(exportLines(343), QStringList{"1000;1001;00002;1;1"});

    // With both surveyed blocks completed the report has nothing to list: it gives no page and
    // must not replace the file of the run before.
    completed(1, 7, 1000, 1001, "00002");
    auto again = make(params(343));
    EXPECT_EQ(again->run().pageCount(), 0);
    EXPECT_EQ(exportLines(343), QStringList{"1000;1001;00002;1;1"}); // untouched
}

TEST_F(BlockStatus, BlocksNeverSurveyedAreaByArea)
{
    surveyBulletin(1, 1000, 1001, {"00001"});
    surveyBulletin(2, 1000, 1002, {"00001"}, 8); // another survey's work does not count
    surveyBulletin(3, 3000, 3001, {"00001", "00002", "00003"});
    auto rep = make(params(344, "1000 - D. S. QUINELO"));
    const report::Document doc = rep->run();
    // Area 1001 lists 00002 and 00003, then area 1002 lists its 00001. The order goes by area
    // first, which is why 00001 comes last.
    EXPECT_EQ(texts(doc, "cdquactm"), (QStringList{"00002", "00003", "00001"}));
    EXPECT_EQ(texts(doc, "qrlTotAA"), (QStringList{"Quarteirões não Pesquisados da Área de Abrangência: 2",
                                                  "Quarteirões não Pesquisados da Área de Abrangência: 1"}));
    EXPECT_EQ(texts(doc, "qrlTotGE"), QStringList{"Total Geral - Quarteirões não Pesquisados:  3"});
    EXPECT_EQ(exportLines(344), (QStringList{"1000;1001;00002", "1000;1001;00003", "1000;1002;00001"}));

    // all districts: 3000 has every block surveyed, its area prints 0
    auto all = make(params(344));
    const report::Document d2 = all->run();
    // One page for each of the two districts and one for the grand total.
    ASSERT_EQ(d2.pageCount(), 3);
    EXPECT_EQ(texts(d2.pages[1], "qrlTotAA"), QStringList{"Quarteirões não Pesquisados da Área de Abrangência: 0"});
}

TEST_F(BlockStatus, TreatmentMembersCountBulletinLines)
{
    // The rows are written directly because the fixture's bulletin helper fills the survey tables
    // and not the treatment ones.
    exec("INSERT INTO qe701011 (nridetra, nrideatt, nridedis, nrideaab) VALUES (4, 1, 1000, 1001)");
    exec("INSERT INTO qe701012 (nridetra, nrideatt, nrideloc, cdquactm) VALUES (4, 1, 1, '00001'), (4, 1, 2, '00002'), (4, 1, 3, '00002')");
    auto rep = make(params(353));
    const report::Document doc = rep->run();
    // Bulletin 1 is counted once for block 00001 and once for block 00002, hence 2 bulletins from
    // a single one. The three places are 1 + 2.
    EXPECT_EQ(texts(doc, "qrlTotAA"), QStringList{"Área de Abrangência - Quarteirões não Concluídos: 2      Nº de Boletins: 2      Imóveis Tratados: 3"});
    // Module 2 with number 4 marks the block as completed in the treatment. Report 350 then shows
    // one block with its two places.
    completed(2, 4, 1000, 1001, "00002");
    auto r350 = make(params(350));
    const report::Document d350 = r350->run();
    EXPECT_EQ(texts(d350, "qrlTotQuaAA"), QStringList{"1"});
    EXPECT_EQ(texts(d350, "qrlTotImoAA"), QStringList{"2"});
    EXPECT_EQ(texts(d350, "qrlTotImoGE"), QStringList{"2"});
    // The period is that of treatment 4 although params() passes module 1, so it follows the
    // report and not the current module. The heading can repeat on each page, so the first one is
    // enough.
    EXPECT_EQ(test::nth(texts(d350, "qrlPeriodo"), 0), " Período 01/02/2011 a 28/02/2011");
    EXPECT_EQ(exportLines(350), QStringList{"1000;1001;00002;15/01/2011 10:30:00;1;2"});
    auto r354 = make(params(354, "1000 - D. S. QUINELO"));
    // Blocks 00001 and 00002 of area 1001 were treated, whether completed or not. That leaves
    // 00003 there and 00001 of area 1002.
    EXPECT_EQ(texts(r354->run(), "cdquactm"), (QStringList{"00003", "00001"}));
}

} // namespace
