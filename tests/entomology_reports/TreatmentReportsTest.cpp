// The treatment's reports by unit type, pendency, rescue and insecticide.
#include "tests/entomology_reports/TreatmentFixture.h"
#include "tests/support/Pages.h"

#include <QPushButton>

using namespace murva;
using namespace murva::entomology;
using murva::test::Treated;

namespace {

// The order of these names is the order of the expected strings: "1|0|0|1|0|0|3" is one under
// qrlRes, one under qrlPE and a total of three.
const QStringList wideCells{"qrlRes", "qrlCom", "qrlTB", "qrlPE", "qrlOut", "qrlP", "qrlTot"};

TEST_F(Treated, TreatedWithoutPendencyByAreaAndByDistrict)
{
    // Area 1001 has two treated "Out" properties. The closed one has a pendency and does not
    // count, so the total is 2.
    tbulletin(1, 1000, 1001);
    treated(1, 1, "Out");
    treated(1, 2, "Out");
    treated(1, 3, "R", "Fec"); // pendencies are not treated
    tbulletin(2, 1000, 1002);
    treated(2, 1, "R");
    treated(2, 2, "PE");
    treated(2, 3, "X"); // outside the list
    tbulletin(3, 3000, 3001, "01/03/2011"); // after the period
    treated(3, 1, "R");
    auto rep = make(treatmentParams(373));
    // The same report object runs twice with the same expected figures, so totals carried over
    // from the first run would fail the second.
    for (int run = 0; run < 2; ++run) {
        const report::Document doc = rep->run();
        EXPECT_EQ(test::nth(texts(doc, "qrlPeriodo"), 0), "Período Selecionado: 01/02/2011 a 28/02/2011");
        EXPECT_EQ(texts(doc, "qrlArea"), (QStringList{"1001 - JARDIM", "1002 - CENTRO"}));
        EXPECT_EQ(cells(doc, wideCells, 0), "0|0|0|0|2|0|2");
        EXPECT_EQ(cells(doc, wideCells, 1), "1|0|0|1|0|0|3"); // X in the total, in no column
        EXPECT_EQ(texts(doc, "qrlTotGE"), QStringList{"5"});
    }
    // The export has the six columns and no total, so the "X" property of area 1002 does not
    // appear in it: its figures add up to 2 where the printed total is 3.
    EXPECT_EQ(exportLines(373), (QStringList{"1000;1001;0;0;0;0;2;0", "1000;1002;1;0;0;1;0;0"}));

    // 3732: one line per district, its name alone, the six columns in the total
    tbulletin(4, 3000, 3999); // an unregistered area still counts here
    treated(4, 1, "TB");
    // District 1000 is passed as the parameter, yet both districts are expected: this report lists
    // them all.
    auto cons = make(treatmentParams(3732, "1000 - D. S. QUINELO"));
    const report::Document doc = cons->run();
    EXPECT_EQ(texts(doc, "qrlDistrito"), (QStringList{"D. S. QUINELO", "D. S. LESTE"}));
    // The total here is the sum of the six columns, 1 + 1 + 2 = 4. The "X" property, which 373
    // counts in its total, is left out.
    EXPECT_EQ(cells(doc, wideCells, 0), "1|0|0|1|2|0|4");
    EXPECT_EQ(cells(doc, wideCells, 1), "0|0|1|0|0|0|1");
    EXPECT_EQ(texts(doc, "qrlTotGE"), QStringList{"5"});
    EXPECT_EQ(reportInfo(3732)->exportPath, QString());
}

// Gives each heading's count followed by its percentage, fourteen names in all, so an expected
// string reads as pairs: "3|15,00" is three properties and their share.
QStringList pendencyCells()
{
    QStringList names;
    for (const char *h : {"R", "C", "TB", "PE", "Out", "Sub", "Tot"})
        names << QString("qrl%1").arg(h) << QString("qrl%1Perc").arg(h);
    return names;
}

TEST_F(Treated, PendenciesAndTheirShareOfTheVisitedProperties)
{
    // Area 1001 gets 3 closed, 1 refused and 16 without pendency: 20 visited properties, the base
    // of its percentages.
    tbulletin(1, 1000, 1001);
    int seq = 0;
    for (int i = 0; i < 3; ++i)
        treated(1, ++seq, "R", "Fec");
    treated(1, ++seq, "C", "Rec");
    for (int i = 0; i < 16; ++i)
        treated(1, ++seq, "R");
    tbulletin(2, 1000, 1002);
    treated(2, 1, "X", "Rec"); // outside the list: in the totals only
    tbulletin(3, 3000, 3001);
    treated(3, 1, "TB");
    const QStringList names = pendencyCells();
    auto rep = make(treatmentParams(374));
    for (int run = 0; run < 2; ++run) {
        const report::Document doc = rep->run();
        // Each block prints three lines, so print 3 * block + line finds a cell. The blocks are
        // areas 1001 and 1002, district 1000, area 3001, district 3000 and the general total:
        // print 4 is the refusals of area 1002 and print 8 the total line of district 1000.
        EXPECT_EQ(texts(doc, "qrlLinha").mid(0, 3), (QStringList{"Fechado", "Recusa", "Total"}));
        EXPECT_EQ(test::nth(texts(doc, "qrlVisitados"), 0), "(Tot. Visitados) 20");
        // 3 closed of 20 visited is 15,00.
        EXPECT_EQ(cells(doc, names, 0), "3|15,00|0|0,00|0|0,00|0|0,00|0|0,00|0|0,00|3|15,00");
        EXPECT_EQ(cells(doc, names, 1), "0|0,00|1|5,00|0|0,00|0|0,00|0|0,00|0|0,00|1|5,00");
        EXPECT_EQ(cells(doc, names, 2), "3|15,00|1|5,00|0|0,00|0|0,00|0|0,00|0|0,00|4|20,00");
        // The only property of area 1002 is a refused "X": no column shows it, but the total has 1
        // of 1, so 100,00.
        EXPECT_EQ(cells(doc, names, 4), "0|0,00|0|0,00|0|0,00|0|0,00|0|0,00|0|0,00|1|100,00");
        // the district's block over its 21 visited properties
        EXPECT_EQ(test::nth(texts(doc, "qrlArea"), 2), "Total do Distrito Sanitário");
        // Shares of a district are taken from its own 21 visits and not added up from the areas: 3
        // / 21 is 14,29 and 5 / 21 is 23,81.
        EXPECT_EQ(cells(doc, names, 8), "3|14,29|1|4,76|0|0,00|0|0,00|0|0,00|0|0,00|5|23,81");
        // district 3000 has no pendency: every share 0,00, the total's too
        EXPECT_EQ(cells(doc, names, 11), "0|0,00|0|0,00|0|0,00|0|0,00|0|0,00|0|0,00|0|0,00");
        EXPECT_EQ(test::nth(texts(doc, "qrlArea"), -1), "Total Geral");
        EXPECT_EQ(test::nth(texts(doc, "qrlVisitados"), -1), "(Tot. Visitados) 22");
    }
    // After the area come six figures for closed and six for refused properties. The "X" refusal
    // of area 1002 has no column, so its line is all zeros.
    EXPECT_EQ(exportLines(374), (QStringList{"4;1000;1001;3;0;0;0;0;0;0;1;0;0;0;0", "4;1000;1002;0;0;0;0;0;0;0;0;0;0;0;0",
                                             "4;3000;3001;0;0;0;0;0;0;0;0;0;0;0;0"}));
    auto one = make(treatmentParams(374, "1000 - D. S. QUINELO"));
    const report::Document doc = one->run();
    // A run for a single district ends with that district's total and has no general one.
    EXPECT_FALSE(texts(doc, "qrlArea").contains("Total Geral"));
    EXPECT_EQ(test::nth(texts(doc, "qrlArea"), -1), "Total do Distrito Sanitário");
}

TEST_F(Treated, RescuedPendenciesByUnitType)
{
    tbulletin(1, 1000, 1001);
    // Three closed addresses stay open and the refused one is rescued, so type R has 4 pendencies
    // and 1 rescue, 25,00 per cent.
    for (int i = 1; i <= 4; ++i) {
        treated(1, i, "R", i <= 3 ? "Fec" : "Rec");
        pendencyAddress(1, i, i == 4 ? "S" : "N");
    }
    // Unit type "." is printed on the "Sub" line and exported under the letter P.
    treated(1, 5, ".", "Fec");
    pendencyAddress(1, 5, "S");
    treated(1, 6, "C"); // no pendency
    const QStringList names{"qrlTipo", "qrlPenFec", "qrlPenRec", "qrlPenTot", "qrlResFec", "qrlResRec", "qrlResTot", "qrlPerc"};
    auto rep = make(treatmentParams(376, "1000 - D. S. QUINELO"));
    for (int run = 0; run < 2; ++run) {
        const report::Document doc = rep->run();
        EXPECT_EQ(cells(doc, names, 0), "R|3|1|4|0|1|1|25,00");
        // The one property of type C has no pendency, so its line is zero, and the percentage of
        // nothing prints as 0,00.
        EXPECT_EQ(cells(doc, names, 1), "C|0|0|0|0|0|0|0,00");
        EXPECT_EQ(cells(doc, names, 5), "Sub|1|0|1|1|0|1|100,00");
        // A block has seven lines, the six types and their total, so print 6 ends the area and
        // print 13 the district. Rescued are 2 of 5, 40,00 per cent.
        EXPECT_EQ(cells(doc, names, 6), "Total|4|1|5|1|1|2|40,00");
        // one district: its footer ends the report
        EXPECT_EQ(test::nth(texts(doc, "qrlArea"), -1), "Total do Distrito Sanitário");
        EXPECT_EQ(cells(doc, names, 13), "Total|4|1|5|1|1|2|40,00");
    }
    // The two figures are pendencies and rescues. Types without any still get a line, and the
    // total gets none.
    EXPECT_EQ(exportLines(376), (QStringList{"4;1000;1001;R;4;1", "4;1000;1001;C;0;0", "4;1000;1001;TB;0;0", "4;1000;1001;PE;0;0",
                                             "4;1000;1001;Out;0;0", "4;1000;1001;P;1;1"}));
}

TEST_F(Treated, InsecticidesByTreatmentTypeAndAgent)
{
    staff(1, 1000, "ANA");
    staff(2, 1000, "BRUNO");
    staff(8, 3000, "OUTRO DISTRITO");
    tbulletin(1, 1000, 1001, "10/02/2011", 1, "F");
    treated(1, 1, "R", "", 2, 1);
    treated(1, 2, "R", "Fec", 3, 0);
    treated(1, 3, "X", "", 4, 5); // outside the six: in the total, no export line
    tbulletin(2, 1000, 1001, "11/02/2011", 2, "FR");
    treated(2, 1, "PE", "", 1, 1);
    tbulletin(3, 1000, 1001, "11/02/2011", 1, "FR");
    treated(3, 1, "C", "", 0, 2);
    // Agent 8 is on the staff of district 3000, so his property and its quantities appear in no
    // agent line and in no total of this run. Only the district's count of agents includes him.
    tbulletin(4, 1000, 1002, "12/02/2011", 8, "F"); // staff row in another district
    treated(4, 1, "R", "", 9, 9);
    const QStringList figures{"Column1R", "Column1C", "Column1PE", "Column2", "Column3", "Column4"};
    auto rep = make(treatmentParams(375, "1000 - D. S. QUINELO"));
    for (int run = 0; run < 2; ++run) {
        const report::Document doc = rep->run();
        EXPECT_EQ(texts(doc, "qrlTipo"), (QStringList{"Tipo de Tratamento: F", "Tipo de Tratamento: FR", "Tipo de Tratamento: F"}));
        EXPECT_EQ(texts(doc, "nmauxsan"), (QStringList{"ANA", "ANA", "BRUNO"}));
        // Agent 1 under type F has three properties, the closed one included. Larvicide is 2 + 3 +
        // 4 = 9 and adulticide 1 + 0 + 5 = 6, with the "X" property in these sums but in no type
        // column.
        EXPECT_EQ(cells(doc, figures, 0), "2|0|0|3|9|6");
        EXPECT_EQ(cells(doc, figures, 1), "0|1|0|1|0|2");
        EXPECT_EQ(cells(doc, figures, 2), "0|0|1|1|1|1");
        // the area's agent lines; the district's distinct agents, agent 8 too
        EXPECT_EQ(texts(doc, "qrlAgentesAA"), (QStringList{"Nº de Agentes Sanitários: 3", "Nº de Agentes Sanitários: 0"}));
        // The area counts agent lines, so ANA counts twice, under F and FR, and BRUNO once. The
        // district counts different agents: 1, 2 and 8. Both come to 3 by different ways.
        EXPECT_EQ(texts(doc, "qrlAgentesDS"), QStringList{"Nº de Agentes Sanitários: 3"});
        EXPECT_EQ(cutOrOverprinted(doc, {"qrlCapAA", "qrlCapDS", "qrlCapGE", "qrlAgentesAA", "qrlAgentesDS", "qrlAgentesGE"}),
                  QStringList{});
        // 3 + 1 + 1 properties from the three agent lines.
        EXPECT_EQ(texts(doc, "Column2DS"), QStringList{"5"});
        EXPECT_EQ(texts(doc, "Column3GE"), QStringList{"10"});
    }
    // Each line is one agent, treatment type and unit type with the number of properties,
    // larvicide and adulticide. For ANA under F that is 2, 2 + 3 = 5 and 1 + 0 = 1, as the "X"
    // property has no line.
    EXPECT_EQ(exportLines(375), (QStringList{"4;1000;1001;F;1;ANA;R;2;5;1;", "4;1000;1001;FR;1;ANA;C;1;0;2;",
                                             "4;1000;1001;FR;2;BRUNO;PE;1;1;1;"}));
}

// Every report of the module opens through its hidden item's dialog, and
// OK previews it.
TEST_F(Treated, EachReportPreviewsFromItsDialog)
{
    for (int number : {341, 351, 397, 367, 395, 396, 373, 3732, 374, 375, 376}) {
        SCOPED_TRACE(number);
        previews.clear();
        // Stands in for the user at each modal dialog. The parameter dialog has its button clicked
        // and is accepted; any other dialog is taken for the preview, whose title is noted before
        // it is closed.
        onModal = [&](QDialog &d) -> int {
            if (auto *f = dynamic_cast<TfrmParam342 *>(&d)) {
                f->bitAtualizar->click();
                return int(QDialog::Accepted);
            }
            previews << d.windowTitle();
            return int(QDialog::Rejected);
        };
        // The report number serves as the bulletin number, so rows added in one round do not
        // collide with those of an earlier one. Treatment and survey rows are both added because
        // the list mixes reports of both.
        tbulletin(number, 1000, 1001);
        treated(number, 1, "R");
        bulletin(number, 1000, 1001);
        property(number, 1, "00001");
        ASSERT_TRUE(openNumberedReport(number));
        EXPECT_EQ(previews, QStringList{reportCode(number)});
        // A message box would mean that the report found nothing to show or failed, so its text is
        // printed with the failure.
        EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join('|').toStdString();
    }
}

} // namespace
