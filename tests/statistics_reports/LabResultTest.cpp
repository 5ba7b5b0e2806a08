/*
 * Checks the laboratory result reports through the selection form, the printed documents and the
 * query functions. SetUp stores a small set of samples that can be counted by hand; tests add to
 * it, so their figures include those rows wherever the selection admits them. The form's tag is
 * set before the click and decides which report is built. Index 0 in the district and month boxes
 * means all.
 */
#include "statistics/LabResultReports.h"
#include "tests/statistics_reports/Fixture.h"
#include "tests/support/Pages.h"

#include <QComboBox>
#include <QPushButton>

using namespace murva;
using statistics::SelecaoRIC;

namespace {

class LabResults : public test::StatisticsFixture {
protected:
    void SetUp() override
    {
        StatisticsFixture::SetUp();
        // In this bulletin 3B1 and 3C1 both count as reagent, 3D1 is unconfirmed and so received
        // but not analysed, and 3E1 counts as received, analysed, improper and returned.
        bulletin(1, 3000, 1, "3MR0001");
        sample(3000, 1, "3A1", "NR");
        sample(3000, 1, "3B1", "PO");
        sample(3000, 1, "3C1", "RE");
        sample(3000, 1, "3D1", "", QVariant());
        Sample returned;
        returned.code = "3E1";
        returned.result = "AI";
        returned.returned = "1";
        sample(1, 3000, 1, returned);
        bulletin(1, 3000, 2, "3XX0001"); // no month code in it
        sample(3000, 2, "3A2", "NR");
        // The month comes from the laboratory code: FV puts this bulletin in February although its
        // collection date is 10 March.
        bulletin(1, 3000, 3, "3FV0002");
        sample(3000, 3, "3A3", "NR");
        // Another district with the same bulletin number.
        bulletin(1, 1000, 1, "1MR0001");
        sample(1000, 1, "1A1", "IN");
        // Another year.
        survey(2, "INQUERITO 2011", "2011");
        bulletin(2, 3000, 1, "3MR0009");
        // Same district, bulletin and sample code as in survey 1, so a query that ignores the
        // survey would count 3A1 again.
        Sample old;
        old.code = "3A1";
        old.result = "NR";
        sample(2, 3000, 1, old);
    }

    // The click builds the report and opens the preview, which the fixture accepts at once.
    // Without a report an empty document is returned, so the caller's checks fail instead of
    // following a null pointer. EXPECT is used because gtest's ASSERT needs a void function.
    report::Document print(statistics::TfrmSelRIC_Principal &form)
    {
        form.BitBtn2->click();
        EXPECT_NE(form.QuickRep1(), nullptr);
        return form.QuickRep1() ? form.QuickRep1()->run() : report::Document();
    }
};

TEST_F(LabResults, TheFormAsksForDistrictYearAndMonthInTurn)
{
    statistics::TfrmSelRIC_Principal form;
    form.setTag(3);
    EXPECT_EQ(form.windowTitle(), "Relatório: RELIC003");
    // Each click comes with one more field filled in, so each adds one message, for the first
    // field still open.
    form.BitBtn2->click();
    form.cbbDistrito->setCurrentIndex(0);
    form.BitBtn2->click();
    form.cbbAno->setCurrentText("2012");
    form.BitBtn2->click();
    EXPECT_EQ(dialogs.texts(), (QStringList{"Por favor, informe o distrito desejado", "Por favor, informe o ano desejado",
                                            "Por favor, informe o mês desejado"}));
    EXPECT_TRUE(modals.isEmpty());
    EXPECT_EQ(form.QuickRep1(), nullptr);
}

TEST_F(LabResults, MonthlyReportForOneDistrictAndMonth)
{
    statistics::TfrmSelRIC_Principal form;
    form.setTag(3);
    form.cbbDistrito->setCurrentText("3000 - D. S. LESTE");
    form.cbbAno->setCurrentText("2012");
    // Index 0 is all months, so 3 is March.
    form.cbbMes->setCurrentIndex(3);
    const report::Document doc = print(form);
    EXPECT_EQ(modals, QStringList{"frmVisualizarImpressao"});
    ASSERT_EQ(doc.pageCount(), 1);
    const report::Page &p = doc.pages[0];
    EXPECT_EQ(texts(p, "qrlSelecao"), QStringList{"Regional:3000 - D. S. LESTE, Mês: Março, Ano: 2012"});
    for (const char *t : {"MURva - Sistema Murvino", "CALDRINA", "RELIC003", "Relatório de Resultados Mensal",
                          "Distrito: 3000 - D. S. LESTE", "Mes/Ano", "No. de Amostras DEDER", "Resultados", "Totais:"})
        EXPECT_TRUE(p.hasText(QString::fromUtf8(t))) << t;
    EXPECT_EQ(texts(p, "qrdMes"), QStringList{"Março"});
    // Received, analysed, non-reagent, reagent (PO and RE), indeterminate,
    // improper, returned, monitored; the other district's bulletin 1 and the
    // other year's survey stay out.
    const QStringList cols = {"Recebidas", "Analisadas", "Nao_Reagente", "Reagente", "Indeterminado", "Impropria",
                              "Devolvida", "Monitorado"};
    // Five samples, four of them confirmed. The result columns add up to the analysed ones, 1 + 2
    // + 0 + 1 = 4; returned is counted apart from them.
    const QStringList expected = {"5", "4", "1", "2", "0", "1", "1", "0"};
    // With a single month row the totals equal that row, so one list serves both.
    for (int i = 0; i < cols.size(); ++i) {
        EXPECT_EQ(texts(p, "qrd" + cols[i]), QStringList{expected[i]}) << cols[i].toStdString();
        EXPECT_EQ(texts(p, "qrlTot" + cols[i]), QStringList{expected[i]}) << cols[i].toStdString();
    }
}

TEST_F(LabResults, AllMonthsListEveryMonthInOrderAndSkipCodesWithoutAMonth)
{
    statistics::TfrmSelRIC_Principal form;
    form.setTag(3);
    form.cbbDistrito->setCurrentIndex(0);
    form.cbbAno->setCurrentText("2012");
    form.cbbMes->setCurrentIndex(0);
    const report::Document doc = print(form);
    EXPECT_EQ(texts(doc, "qrlSelecao"), QStringList{"Regional:Todos, Mês: Todos, Ano: 2012"});
    EXPECT_TRUE(test::page(doc).hasText("Distrito: Todos"));
    EXPECT_EQ(texts(doc, "qrdMes"), (QStringList{"Feverreiro", "Março"}));
    // March has five samples from district 3000 and one from district 1000.
    EXPECT_EQ(texts(doc, "qrdRecebidas"), (QStringList{"1", "6"}));
    // "3XX0001" has no month code: 7 received, not 8.
    EXPECT_EQ(texts(doc, "qrlTotRecebidas"), QStringList{"7"});

    // The form stays open for another print, and the next one starts afresh.
    form.cbbMes->setCurrentIndex(2);
    const report::Document fev = print(form);
    EXPECT_EQ(texts(fev, "qrdMes"), QStringList{"Feverreiro"});
    EXPECT_EQ(texts(fev, "qrlSelecao"), QStringList{"Regional:Todos, Mês: Feverero, Ano: 2012"});
    // The first print ended at 7; totals carried over would show 8.
    EXPECT_EQ(texts(fev, "qrlTotRecebidas"), QStringList{"1"});
}

TEST_F(LabResults, DistrictReportLeavesTheCentralRowOutAndPrintsZeroPositivity)
{
    // The central row is left out by its code, whatever name it holds.
    exec("UPDATE distrito SET Descricao = 'NAVU CENTRAL / CCZ' WHERE CodDistrito = 0");
    // A description stored with its code prints once with it.
    exec("UPDATE distrito SET Descricao = '2000 - D. S. VALDOREL' WHERE CodDistrito = 2");
    // Counting the central unit would raise the total received from 8 to 9.
    bulletin(1, 0, 1, "0MR0001");
    sample(0, 1, "0A1", "PO");
    // Received but unconfirmed: with nothing analysed the rate has a zero divisor and must still
    // print 0,00.
    bulletin(1, 2000, 1, "2MR0001");
    sample(2000, 1, "2A1", "", QVariant());

    statistics::TfrmSelRIC_Principal form;
    form.setTag(4);
    form.cbbDistrito->setCurrentIndex(0);
    form.cbbAno->setCurrentText("2012");
    form.cbbMes->setCurrentIndex(0);
    const report::Document doc = print(form);
    EXPECT_EQ(texts(doc, "qrdDistrito"),
              (QStringList{"1000 - D. S. QUINELO", "2000 - D. S. VALDOREL", "3000 - D. S. LESTE"}));
    EXPECT_EQ(texts(doc, "qrdAnalisadas"), (QStringList{"1", "0", "5"}));
    // Leste has 2 reagent of 5 analysed, four from bulletin 1 and one from February. Bulletin 2
    // stays out even with all months chosen, as its code names none.
    EXPECT_EQ(texts(doc, "qrlPositividade"), (QStringList{"0,00", "0,00", "40,00"}));
    EXPECT_EQ(texts(doc, "qrlTotRecebidas"), QStringList{"8"});
    EXPECT_TRUE(texts(doc, "qrdMonitorado").isEmpty());
    for (const char *t : {"RELIC004", "Relatório de Resultados por Regional", "Amostras DEDER", "Indeterm.", "Positividade"})
        EXPECT_TRUE(test::page(doc).hasText(QString::fromUtf8(t))) << t;
}

TEST_F(LabResults, CoverageAreaReportsGroupEachDistrictOnItsPage)
{
    // The bulletins of SetUp have no area and stay out of this report: Leste gets no page, and
    // Quinelo's 1A1 is not in the total of 5.
    bulletin(1, 1000, 10, "1MR0010", "CE", 1001);
    sample(1000, 10, "1A10", "PO");
    sample(1000, 10, "1B10", "NR");
    bulletin(1, 1000, 11, "1MR0011", "DE", 1002);
    sample(1000, 11, "1A11", "NR");
    sample(1000, 11, "1B11", "RE");
    bulletin(1, 2000, 10, "2MR0010", "CE", 2001);
    sample(2000, 10, "2A10", "NR");
    bulletin(1, 2000, 12, "2MR0012", "CE", 2002);
    sample(2000, 12, "2A12", ""); // confirmed, no result: not in the total
    // Rows of the first district typed after the second's.
    bulletin(1, 1000, 13, "1MR0013", "CE", 1003);
    sample(1000, 13, "1A13", "RE");

    const SelecaoRIC sel = SelecaoRIC::of("Todos", "2012", 3);
    const report::Document todas = statistics::relatorioREL005(db(), sel, false)->run();
    ASSERT_EQ(todas.pageCount(), 2);
    EXPECT_TRUE(todas.pages[0].hasText("D. S. QUINELO"));
    EXPECT_EQ(texts(todas.pages[0], "qrdArea"), (QStringList{"1001", "1002", "1003"}));
    EXPECT_EQ(texts(todas.pages[0], "qrlPositividade"), (QStringList{"50,000", "50,000", "100,000"}));
    EXPECT_EQ(texts(todas.pages[0], "qrlSomaRE"), QStringList{"3"});
    EXPECT_EQ(texts(todas.pages[0], "qrlSomaTotal"), QStringList{"5"});
    // Taken from the sums, 3 of 5. The mean of the three area rates would be 66,667.
    EXPECT_EQ(texts(todas.pages[0], "qrlSomaPositividade"), QStringList{"60,000"});
    EXPECT_EQ(texts(todas.pages[1], "qrdArea"), (QStringList{"2001", "2002"}));
    // Area 2001 has a result but no reagent one; 2002 has no result at all and still prints 0,000.
    EXPECT_EQ(texts(todas.pages[1], "qrlPositividade"), (QStringList{"0,000", "0,000"}));
    EXPECT_EQ(texts(todas.pages[1], "qrlSomaRE"), QStringList{"0"});
    EXPECT_EQ(texts(todas.pages[1], "qrlSomaPositividade"), QStringList{"0,000"});
    EXPECT_TRUE(texts(todas, "qrdAno").isEmpty());

    // Census bulletins only, with the year in the heading.
    const report::Document censo = statistics::relatorioREL005(db(), sel, true)->run();
    EXPECT_EQ(texts(censo, "qrdArea"), (QStringList{"1001", "1003", "2001", "2002"}));
    EXPECT_EQ(texts(censo, "qrdAno"), (QStringList{"2012", "2012"}));
    EXPECT_TRUE(censo.pages[0].hasText("RELIC005.1"));

    // Month 0 takes all months.
    const report::Document um = statistics::relatorioREL005(db(), SelecaoRIC::of("2000 - D. S. VALDOREL", "2012", 0), false)->run();
    EXPECT_EQ(texts(um, "qrdDistrito"), QStringList{"D. S. VALDOREL"});
}

TEST_F(LabResults, TypedValuesAreBoundNeverPasted)
{
    // Bound, this is one string that equals no survey's year, so the queries find nothing. Pasted
    // into the SQL, its quotes would end the literal and alter the condition.
    const SelecaoRIC sel = SelecaoRIC::of("Todos", "2012' or '1'='1", 0);
    EXPECT_EQ(statistics::consultaLaboratorio(db(), sel).size(), 0);
    EXPECT_EQ(statistics::consultaPorRegional(db(), sel).size(), 0);
    EXPECT_EQ(statistics::consultaAreaAbrangencia(db(), sel, false).size(), 0);
    // A plain year gives one row each for February and March, so the zeros above do not come from
    // empty tables.
    EXPECT_EQ(statistics::consultaLaboratorio(db(), SelecaoRIC::of("3000 - D. S. LESTE", "2012", 0)).size(), 2);
}

} // namespace
