// Production by agent and by typist, and the typed bulletins by district.
#include "tests/entomology_reports/TreatmentFixture.h"
#include "tests/support/Pages.h"

using namespace murva;
using namespace murva::entomology;
using murva::test::Treated;

namespace {

// Checks the counts of work done, per agent, per typist and per typed bulletin, for survey 7 and
// for treatment 4. Survey data is seeded with bulletin and property, treatment data with tbulletin
// and treated, and names come from staff rows that hold for one district only. Each printed row is
// compared as one string, in which cells() joins the named items with a bar. The exported lines
// are then compared for the report that was just run.
const QStringList agentCells{"qrlDiasTrab", "COLUMN6", "COLUMN1", "qrlRendim"};

TEST_F(Treated, SurveyedByAgentYieldsAndTheirMeanWhateverTheirSize)
{
    staff(1, 1000, "ANA");
    staff(2, 1000, "BRUNO");
    // ANA: 45 properties over 3 dates (two bulletins share one), 2 of them PE
    int seq = 0;
    for (const auto &[b, day] : {std::pair{1, "11/01/2011"}, {2, "12/01/2011"}, {3, "12/01/2011"}, {4, "13/01/2011"}})
        bulletin(b, 1000, 1001, day);
    // Bulletin 4 gets 15 properties and the others 10, 45 in all. The sequence runs on across
    // bulletins, so only the first two properties of the first one are PE.
    for (int b = 1; b <= 4; ++b)
        for (int i = 0; i < (b == 4 ? 15 : 10); ++i) {
            ++seq;
            property(b, seq, "00001", seq <= 2 ? "PE" : "R");
        }
    // BRUNO: 21 properties in 2 days
    for (int b : {5, 6})
        exec("INSERT INTO qe701002 (nridepes, nrideati, nridedis, nrideaab, cdauxsan, dtreaati) VALUES (7, :b, 1000, 1001, 2, :t)",
             {{"b", b}, {"t", dt(b == 5 ? "14/01/2011" : "15/01/2011")}});
    for (int i = 1; i <= 21; ++i)
        property(i <= 10 ? 5 : 6, i, "00002");
    // area 1002: one agent of 3.703 properties over 3 days
    staff(9, 1000, "CLARA");
    // bulletin() takes no agent, so CLARA's bulletins are inserted directly. Day b + 7 puts them
    // on 14, 15 and 16 January, three separate dates.
    for (int b : {7, 8, 9}) {
        exec("INSERT INTO qe701002 (nridepes, nrideati, nridedis, nrideaab, cdauxsan, dtreaati) VALUES (7, :b, 1000, 1002, 9, :t)",
             {{"b", b}, {"t", dt(QString("%1/01/2011").arg(b + 7))}});
    }
    // Eight statements of up to 500 rows, the last with 203. The remainder of i by 3 spreads the
    // properties over bulletins 7, 8 and 9.
    for (int from = 1; from <= 3703; from += 500) {
        QStringList rows;
        for (int i = from; i < from + 500 && i <= 3703; ++i)
            rows << QString("(7, %1, %2, '00001', 'R')").arg(7 + i % 3).arg(i);
        exec("INSERT INTO qe701003 (nridepes, nrideati, nrideamo, cdquactm, tpuniamo) VALUES " + rows.join(", "));
    }
    // an agent without a staff row in the district is left out
    exec("INSERT INTO qe701002 (nridepes, nrideati, nridedis, nrideaab, cdauxsan, dtreaati) VALUES (7, 10, 1000, 1001, 77, :t)",
         {{"t", dt("12/01/2011")}});
    property(10, 1, "00001");
    auto p = surveyParams(341);
    auto rep = make(p);
    for (int run = 0; run < 2; ++run) {
        const report::Document doc = rep->run();
        EXPECT_EQ(test::nth(texts(doc, "qrlPeriodo"), 0), " Período 10/01/2011 a 20/01/2011");
        EXPECT_EQ(cutOrOverprinted(doc, {"qrlCapAA", "qrlCapDS", "qrlCapGE"}), QStringList{});
        EXPECT_EQ(texts(doc, "nmauxsan"), (QStringList{"ANA", "BRUNO", "CLARA"}));
        // Days, properties, PE and yield. Days are distinct dates: four bulletins on 3 dates give
        // 45 / 3 = 15,00.
        EXPECT_EQ(cells(doc, agentCells, 0), "3|45|2|15,00");
        EXPECT_EQ(cells(doc, agentCells, 1), "2|21|0|10,50");
        EXPECT_EQ(cells(doc, agentCells, 2), "3|3703|0|1.234,30");
        // the mean of the rows, not the area's properties over its days
        EXPECT_EQ(texts(doc, "qrlRendimAA"), (QStringList{"12,75", "1.234,30"}));
        EXPECT_EQ(texts(doc, "qrlAgentesAA"), (QStringList{"2", "1"}));
        // (15 + 10,5 + 1234,33) / 3
        EXPECT_EQ(texts(doc, "qrlRendimDS"), QStringList{"419,94"});
        // 45 + 21 + 3703. The property of agent 77 would make it 3770, so the total must leave it
        // out as well.
        EXPECT_EQ(texts(doc, "COLUMN6GE"), QStringList{"3769"});
        EXPECT_EQ(texts(test::page(doc, -1), "qrlCapGE"), QStringList{"Total Geral"});
    }
    EXPECT_EQ(exportLines(341).first(), "1000;1001;1;ANA;3;45;2;15,00");
}

TEST_F(Treated, TreatedByAgentLeavesPendenciesOutOfThePropertiesButNotOutOfPe)
{
    staff(1, 1000, "ANA");
    tbulletin(1, 1000, 1001);
    treated(1, 1, "PE");
    treated(1, 2, "PE", "Fec");
    treated(1, 3, "PE", "Rec");
    treated(1, 4, "R");
    // Dated on the last day of the period, which still belongs to it.
    tbulletin(2, 1000, 1001, "28/02/2011"); // the same agent, another day
    treated(2, 1, "R");
    auto rep = make(treatmentParams(351));
    const report::Document doc = rep->run();
    EXPECT_EQ(cutOrOverprinted(doc), QStringList{});
    EXPECT_EQ(test::nth(texts(doc, "qrlPeriodo"), 0), "Período Selecionado: 01/02/2011 a 28/02/2011");
    // The closed and the refused property are not counted as treated, which leaves 3 in 2 days and
    // a yield of 1,50. Both remain in the PE count of 3.
    EXPECT_EQ(cells(doc, agentCells, 0), "2|3|3|1,50");
    EXPECT_EQ(texts(test::page(doc, -1), "qrlCapGE"), QStringList{"Total Geral:"});
    EXPECT_EQ(exportLines(351), QStringList{"1000;1001;1;ANA;2;3;3;1,50"});
}

// In order: bulletins, their share of the district, items, their share, days of typing, and
// bulletins per day.
const QStringList typistCells{"COLUMN5", "qrlPercBol", "COLUMN1", "qrlPercItens", "qrlDias", "qrlMedia"};

TEST_F(Treated, TypistsSharesAndDaysAsCalendarDates)
{
    staff(3, 1000, "DIGITA");
    // typist 3: three bulletins typed on 03/05 of two years, four items
    for (int b = 1; b <= 3; ++b) {
        bulletin(b, 1000, 1001);
        property(b, 1, "00001");
    }
    property(1, 2, "00001");
    exec("UPDATE qe701002 SET cddigati = 3, dtdigati = :t WHERE nrideati IN (1, 2)", {{"t", dt("03/05/2011", QTime(8, 0))}});
    // Same day and month as the other two but another year, so it must count as a second day: 3
    // bulletins / 2 days = 1,50.
    exec("UPDATE qe701002 SET cddigati = 3, dtdigati = :t WHERE nrideati = 3", {{"t", dt("03/05/2014")}});
    // typist 4, without a staff row or typing date: one bulletin, one item
    bulletin(4, 1000, 1002);
    property(4, 1, "00001");
    exec("UPDATE qe701002 SET cddigati = 4 WHERE nrideati = 4");
    auto rep = make(surveyParams(397, "1000 - D. S. QUINELO"));
    for (int run = 0; run < 2; ++run) {
        const report::Document doc = rep->run();
        // The typist without a name comes first although 4 is the higher number, so rows are
        // ordered by name.
        EXPECT_EQ(texts(doc, "nmauxsan"), (QStringList{"", "DIGITA"}));
        // Without a typing date there are no days to divide by, and the mean prints as a dash.
        EXPECT_EQ(cells(doc, typistCells, 0), "1|25,00 %|1|20,00 %|0|-");
        EXPECT_EQ(cells(doc, typistCells, 1), "3|75,00 %|4|80,00 %|2|1,50");
        EXPECT_EQ(texts(doc, "COLUMN5DS"), QStringList{"4"});
        EXPECT_TRUE(texts(doc, "COLUMN5GE").isEmpty()); // one district: no general page
        // The district's footer names its two figures as the summary does.
        QStringList footer;
        // Empty items are skipped, so the list holds just the captions and figures in the order
        // they are placed.
        for (const report::PlacedItem *it : test::page(doc, 0).inBand("banTotDS"))
            if (!it->text.isEmpty())
                footer << it->text;
        EXPECT_EQ(footer, (QStringList{"Total do Distrito Sanitário", "Qte Boletins", "Qte Ítens", "4", "5"}));
        EXPECT_EQ(cutOrOverprinted(doc), QStringList{});
    }
    EXPECT_EQ(exportLines(397), (QStringList{"7;1000;4;;1;1", "7;1000;3;DIGITA;3;4"}));

    // the treatment's: all districts end with the general page
    tbulletin(1, 1000, 1001);
    treated(1, 1, "R");
    tbulletin(2, 3000, 3001);
    auto t = make(treatmentParams(367));
    const report::Document doc = t->run();
    EXPECT_EQ(texts(doc, "COLUMN5GE"), QStringList{"2"});
    EXPECT_EQ(texts(doc, "COLUMN1GE"), QStringList{"1"});
    // Shares are taken within the district. District 3000 has a bulletin but no item, so its share
    // has no divisor and prints a dash.
    EXPECT_EQ(texts(doc, "qrlPercItens"), (QStringList{"100,00 %", "-"}));
    // Typist 3 has a staff row in district 1000 only, so the name is empty for 3000.
    EXPECT_EQ(exportLines(367), (QStringList{"4;1000;3;DIGITA;1;1", "4;3000;3;;1;0"}));
}

const QStringList unitCells{"R", "C", "TB", "PE", "Out", "Sub", "total"};

TEST_F(Treated, TypedSurveyBulletinsWithTheirUnitTypesAndSamples)
{
    staff(1, 1000, "ANA");
    staff(2, 1000, "SUPER");
    exec("INSERT INTO qe701002 (nridepes, nrideati, nridedis, nrideaab, cdauxsan, nridetur, cdsupati, dtreaati, cddigati)"
         " VALUES (7, 1, 1000, 1001, 1, 5, 2, :t, 3)",
         {{"t", dt("05/03/2011")}}); // no period applies
    int seq = 0;
    for (const char *t : {"R", "R", "R", "R", "TB", "PE", "PC"})
        property(1, ++seq, "00001", t);
    // Leaves three of the seven properties counted as samples, the last figure of the row.
    exec("UPDATE qe701003 SET tpexiamo = 'Não' WHERE nrideamo > 3");
    bulletin(2, 1000, 1001); // its supervisor has no staff row: not listed
    auto rep = make(params(395, "1000 - D. S. QUINELO"));
    const report::Document doc = rep->run();
    EXPECT_EQ(test::nth(texts(doc, "qrlPeriodo"), 0), " Período 10/01/2011 a 20/01/2011");
    EXPECT_EQ(texts(doc, "nmauxsan_1"), QStringList{"SUPER"});
    // The PC property is counted under PE, which makes 2 there; the types still add up to 7.
    EXPECT_EQ(cells(doc, unitCells + QStringList{"amostras"}, 0), "4|0|1|2|0|0|7|3");
    EXPECT_EQ(texts(doc, "qrlBoletinsAA"), QStringList{"Nº de Boletins: 1"});
    EXPECT_EQ(texts(doc, "amostrasGE"), QStringList{"3"});
    EXPECT_EQ(exportLines(395), QStringList{"7;1000;1001;1;05/03/2011;5;ANA;SUPER;4;0;1;2;0;0;7;3"});
}

TEST_F(Treated, TypedTreatmentBulletinsWithPendenciesAndConsumption)
{
    staff(1, 1000, "ANA");
    staff(2, 1000, "SUPER");
    tbulletin(1, 1000, 1001, "28/02/2011");
    // Half past eleven at night on the closing day must still fall inside the period.
    exec("UPDATE qe701011 SET dtreaatt = :t WHERE nrideatt = 1", {{"t", dt("28/02/2011", QTime(23, 30))}});
    treated(1, 1, "R", "Rec", 2, 1);
    treated(1, 2, "R", "Fec", 0, 0);
    treated(1, 3, "C", "Fec", 5, 0);
    treated(1, 4, "PE", "", 1, 3);
    tbulletin(2, 1000, 1001); // without treated properties
    // a property whose adulticide was never typed: its sum is empty, the
    // larvicide typed on it is summed
    tbulletin(3, 1000, 1001);
    treated(3, 1, "R", "", 6, 0);
    exec("UPDATE qe701012 SET qtaduloc = NULL WHERE nrideatt = 3");
    auto p = treatmentParams(396, "1000 - D. S. QUINELO");
    // Moves the start to the very day of bulletins 2 and 3, which must still be listed.
    p.periodStart = "10/02/2011";
    auto rep = make(p);
    const report::Document doc = rep->run();
    // the label keeps the treatment's own dates
    EXPECT_EQ(test::nth(texts(doc, "qrlPeriodo"), 0), " Período 01/02/2011 a 28/02/2011");
    const QStringList all = unitCells + QStringList{"recusados", "fechados", "larvicida", "adulticida"};
    // Closed and refused properties stay in the total of 4 here, unlike in the count of treated
    // properties by agent. Larvicide is 2 + 0 + 5 + 1 and adulticide 1 + 0 + 0 + 3.
    EXPECT_EQ(cells(doc, all, 0), "2|1|0|1|0|0|4|1|2|8|4");
    // With no treated property the counts are 0 but the two sums are empty, which tells nothing
    // recorded from a recorded zero.
    EXPECT_EQ(cells(doc, all, 1), "0|0|0|0|0|0|0|0|0||");
    EXPECT_EQ(cells(doc, all, 2), "1|0|0|0|0|0|1|0|0|6|");
    // 8 + 6, passing over the empty sum of bulletin 2.
    EXPECT_EQ(texts(doc, "larvicidaAA"), QStringList{"14"});
    EXPECT_EQ(texts(doc, "adulticidaAA"), QStringList{"4"});
    EXPECT_EQ(texts(doc, "qrlBoletinsDS"), QStringList{"Nº de Boletins: 3"});
    EXPECT_EQ(exportLines(396), (QStringList{"4;1000;1001;1;28/02/2011 23:30:00;5;ANA;SUPER;2;1;0;1;0;0;4;1;2;8;4",
                                             "4;1000;1001;2;10/02/2011;5;ANA;SUPER;0;0;0;0;0;0;0;0;0;;",
                                             "4;1000;1001;3;10/02/2011;5;ANA;SUPER;1;0;0;0;0;0;1;0;0;6;"}));
}

} // namespace
