// The rescue field sheets of a treatment's pending addresses.
#include "tests/entomology_reports/Fixture.h"
#include "tests/support/Pages.h"

using namespace murva;
using namespace murva::entomology;

namespace {

// Both sheets read treatment 4 in district 6000, area 6002. SetUp registers the two agents and the
// streets, pending() adds one bulletin with its addresses for each call, and sheet() makes the
// parameters that a report is run with.
class Sheets : public test::LarvalReports {
protected:
    void SetUp() override
    {
        LarvalReports::SetUp();
        gModulo = 2;
        area(6000, 6002, "PARQUE");
        staff(21, 6000, "ALVES");
        staff(22, 6000, "BRAGA");
        // Only streets 100 and 200 are on the register, so an address on any other number, such as
        // 999 further down, has no street name to print.
        db::execute(dbs.zsci(), "INSERT INTO zsci0090 (cdidelgr, ctidelgr, nmidelgr) VALUES (100, 'RUA', 'A'), (200, 'RUA', 'B')");
    }
    // A treatment bulletin of the agent with pending addresses on a street;
    // situations given one per address ("" pending, "S" rescued, null).
    void pending(int bulletin, int agent, int street, int count, const QVariantList &situations = {})
    {
        exec("INSERT INTO qe701011 (nridetra, nrideatt, nridedis, nrideaab, cdauxsan) VALUES (4, :b, 6000, 6002, :a)",
             {{"b", bulletin}, {"a", agent}});
        // Address i is number i of its bulletin and has house number 10 * i, so a printed "1 - 24"
        // can be traced back to bulletin 1, address 24.
        for (int i = 1; i <= count; ++i) {
            exec("INSERT INTO qe701012 (nridetra, nrideatt, nrideloc, cdquactm, tpuniloc, cdpenloc) VALUES (4, :b, :l, '00044', 'R', 'Fec')",
                 {{"b", bulletin}, {"l", i}});
            // An address past the end of the situations list gets "N", so a call without a list
            // makes every address pending. The index is i - 1 because addresses count from 1.
            exec("INSERT INTO qe701013 (nridetra, nrideatt, nrideloc, nridelog, nrendent, tpsitent) VALUES (4, :b, :l, :s, :n, :t)",
                 {{"b", bulletin}, {"l", i}, {"s", street}, {"n", 10 * i},
                  {"t", i <= situations.size() ? situations.at(i - 1) : QVariant(QString("N"))}});
        }
    }
    // A negative agent sets selection 0 and the sheet covers both agents. Any other value sets
    // selection 1 and limits the run to that agent.
    ReportParams sheet(int number, int agent = -1)
    {
        ReportParams p = params(number, "6000 - D. S. NORTE");
        p.workNumber = gNridetra;
        p.workDescription = gDsidetra;
        p.area = 6002;
        p.areaDescription = "PARQUE";
        p.selection = agent < 0 ? 0 : 1;
        p.agent = agent;
        return p;
    }
};

TEST_F(Sheets, Sheet392PutsTwentyThreeLinesOnAPageAndRestartsPerAgent)
{
    pending(1, 21, 100, 24);
    pending(2, 22, 200, 2);
    auto rep = make(sheet(392));
    const report::Document doc = rep->run();
    // Agent 21 has 24 addresses at 23 lines a page, which takes two pages, and agent 22 starts a
    // page of his own: 2 + 1 = 3.
    ASSERT_EQ(doc.pageCount(), 3);
    const QStringList first = texts(doc.pages[0], "qrlSeq");
    EXPECT_EQ(first.size(), 23);
    EXPECT_EQ(first.last(), "23");
    EXPECT_EQ(texts(doc.pages[1], "qrlSeq"), QStringList{"1"});
    EXPECT_EQ(texts(doc.pages[1], "qrlBolSeq"), QStringList{"1 - 24"});
    EXPECT_EQ(texts(doc.pages[2], "qrlSeq"), (QStringList{"1", "2"}));
    EXPECT_TRUE(test::nth(texts(doc.pages[2], "qrlAuxSan"), 0).endsWith("22 - BRAGA"));
    EXPECT_TRUE(test::nth(texts(doc.pages[0], "qrlAuxSan"), 0).endsWith("21 - ALVES"));
    EXPECT_EQ(test::nth(texts(doc.pages[0], "qrlEnder"), 0), "RUA A   ");

    auto one = make(sheet(392, 22));
    EXPECT_EQ(one->run().pageCount(), 1);
}

TEST_F(Sheets, Sheet393PutsFourHousesALineAndNumbersOnAcrossStreets)
{
    // The empty situation of the first address counts as pending just like "N", so all six are
    // listed.
    pending(1, 21, 100, 6, {"", "N", "N", "N", "N", "N"});
    pending(2, 21, 200, 1);
    // The second situation is a null string, which is stored as NULL. With "S" left out too, only
    // address 3 of bulletin 3 remains.
    pending(3, 22, 200, 3, {"S", QVariant(QMetaType::fromType<QString>()), "N"});
    auto rep = make(sheet(393));
    const report::Document doc = rep->run();
    ASSERT_EQ(doc.pageCount(), 2);
    const report::Page &alves = doc.pages[0];
    // Four houses fill a line, and a new street starts a new one: RUA A takes 1-4 and 5-6, then
    // RUA B begins with 7 in the first column. The unused places of a line print as empty texts.
    EXPECT_EQ(texts(alves, "qrlSeq1"), (QStringList{"1", "5", "7"}));
    EXPECT_EQ(texts(alves, "qrlSeq4"), (QStringList{"4", "", ""}));
    EXPECT_EQ(texts(alves, "qrlSeq2"), (QStringList{"2", "6", ""}));
    EXPECT_EQ(texts(alves, "qrlEndereco"), (QStringList{"RUA A", "RUA B"}));
    EXPECT_EQ(test::nth(texts(alves, "qrlLv1"), 0), "___");
    EXPECT_TRUE(alves.hasText("QE701394"));
    EXPECT_TRUE(alves.hasText("Agente sanitário: 21 - ALVES"));
    // the rescued and the null situation are not listed; numbering from 1
    const report::Page &braga = doc.pages[1];
    EXPECT_EQ(texts(braga, "qrlSeq1"), QStringList{"1"});
    EXPECT_EQ(texts(braga, "qrlSeq2"), QStringList{""});
    EXPECT_EQ(texts(braga, "qrlBolSeq1"), QStringList{"3 - 3"});
    // an agent's first page carries no page header band
    EXPECT_TRUE(texts(alves, "qrlNome").isEmpty());
}

TEST_F(Sheets, Sheet393WithNothingPendingSaysSoAndShowsNoPreview)
{
    // Both addresses are rescued, so the report has nothing to list and must stop at the message.
    pending(1, 21, 100, 2, {"S", "S"});
    auto rep = make(sheet(393));
    rep->preview(nullptr);
    EXPECT_EQ(dialogs.texts(), QStringList{"Não existe consulta a ser exibida."});
    EXPECT_TRUE(previews.isEmpty());
}

TEST_F(Sheets, Sheet393RepeatsTheHeadsOnAnAgentsLaterPages)
{
    pending(1, 21, 100, 200);
    auto rep = make(sheet(393, 21));
    const report::Document doc = rep->run();
    // 200 addresses at four a line are 50 lines, more than one page takes. The exact page count is
    // left open because it depends on the layout.
    ASSERT_GE(doc.pageCount(), 2);
    EXPECT_TRUE(texts(doc.pages[0], "qrlNome").isEmpty());
    EXPECT_EQ(texts(doc.pages[1], "qrlNome"), QStringList{"21 - ALVES"});
    // Only full lines come before the page break on a single street, so the first number on the
    // page is 1, 5, 9 and so on, which leaves 1 when divided by 4.
    EXPECT_EQ(test::nth(texts(doc.pages[1], "qrlSeq1"), 0).toInt() % 4, 1);
}

// Both sheets list the same agents: one whose pending addresses all lie on
// streets missing from the register has the sheet of 393 with no street on
// it, as it has its page on 392 with the addresses' street names empty.
TEST_F(Sheets, AnAgentWhoseStreetsAreAllUnregisteredStillHasASheet)
{
    pending(1, 21, 100, 1);
    // Street 999 is not on the register, and both addresses of agent 22 lie on it.
    pending(2, 22, 999, 2);
    const report::Document sheet393 = make(sheet(393))->run();
    ASSERT_EQ(sheet393.pageCount(), 2);
    EXPECT_TRUE(sheet393.pages[1].hasText("Agente sanitário: 22 - BRAGA"));
    EXPECT_TRUE(texts(sheet393.pages[1], "qrlEndereco").isEmpty());
    EXPECT_EQ(texts(sheet393.pages[0], "qrlEndereco"), QStringList{"RUA A"});

    const report::Document sheet392 = make(sheet(392))->run();
    ASSERT_EQ(sheet392.pageCount(), 2);
    EXPECT_TRUE(test::nth(texts(sheet392.pages[1], "qrlAuxSan"), 0).endsWith("22 - BRAGA"));
    EXPECT_EQ(texts(sheet392.pages[1], "qrlSeq"), (QStringList{"1", "2"}));
}

} // namespace

