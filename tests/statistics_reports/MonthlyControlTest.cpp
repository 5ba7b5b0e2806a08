/*
 * Runs the two monthly sample control reports on rows the tests insert and reads the printed pages
 * back by item name. The report tests store quota rows first, which decide the months that get a
 * page, then bulletins and samples, which fill the columns, and only then run the report, directly
 * or through the dialog that picks a month. The helpers find a month's page and pair a unit's line
 * with its figure. The last test drops the quota table and looks at the dialogs shown instead of
 * at pages.
 */
#include "statistics/MonthlySampleReports.h"
#include "tests/statistics_reports/Fixture.h"
#include "tests/support/Pages.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

using namespace murva;

namespace {

class MonthlyControl : public test::StatisticsFixture {
protected:
    // The month is bound as text. cota1000 is fixed at 10, leste goes to cota3000 and ccz to
    // cotaCCZ, and the rest are 0, so a row adds up to 10 + leste + ccz: with 40 and 7 that is 57.
    void quota(int codigo, const QString &mes, int ano, int leste = 0, int ccz = 0)
    {
        exec("INSERT INTO qe701047 (CodigoCota, numinca, cotames, cotaAno, cota1000, cota2000, cota3000, cota4000, "
             "cota5000, cota6000, cota7000, cota8000, cota9000, cotaCCZ) VALUES (:c, 1, :m, :a, 10, 0, :l, 0, 0, 0, 0, 0, "
             "0, :z)",
             {{"c", codigo}, {"m", mes}, {"a", ano}, {"l", leste}, {"z", ccz}});
    }
    // Gives the first page that prints the heading, or nullptr. The pointer leads into doc, so the
    // document must outlive it.
    static const report::Page *monthPage(const report::Document &doc, const QString &name, const QString &heading)
    {
        for (const report::Page &p : doc.pages)
            if (texts(p, name).contains(heading))
                return &p;
        return nullptr;
    }
    // The figure of one unit's line on a page.
    static QString figure(const report::Page &p, const QString &unitItem, const QString &unit, const QString &column)
    {
        const int row = texts(p, unitItem).indexOf(unit);
        const QStringList values = texts(p, "qrd" + column);
        return row < 0 || row >= values.size() ? QStringLiteral("<none>") : values.at(row);
    }
};

TEST_F(MonthlyControl, Report102PagesAMonthWithItsLabelAndClassifiesConfirmedResults)
{
    // Stored as 4, 13, 5 but expected on the pages as 4, 5, 13: neither the order of insertion nor
    // text order, which would put "13" first.
    quota(1, "4", 2012);
    quota(2, "13", 2012);
    quota(3, "5", 2012);
    // The AB bulletins are expected on the April page, the MA one below on the May page.
    bulletin(1, 3000, 1, "3AB0001");
    bulletin(1, 3000, 2, "3AB0002");
    for (const char *c : {"3A1", "3B1", "3C1"})
        sample(3000, 1, c, "PO");
    sample(3000, 1, "3D1", "RE");
    sample(3000, 2, "3A2", "RE");
    sample(3000, 2, "3B2", "SA");
    sample(3000, 2, "3C2", "");              // confirmed without a result
    sample(3000, 2, "3D2", "NR", QVariant()); // not confirmed yet
    sample(3000, 2, "3E2", "XX");            // a code of no column
    bulletin(1, 1000, 1, "1MA0001");
    sample(1000, 1, "1A1", "AI");

    const report::Document doc = statistics::relatorioControleMensalAmostra(db(), statistics::inqueritoAtual())->run();
    // Fatal on failure, because the checks below index pages 0 to 2.
    ASSERT_EQ(doc.pageCount(), 3);
    EXPECT_EQ(doc.pageId, QPageSize::Letter);
    EXPECT_EQ(doc.orientation, QPageLayout::Portrait);
    EXPECT_EQ(texts(doc, "qrdMesReferencia"), (QStringList{"Abrio / 2012", "Maio / 2012", "Mes"}));
    for (const char *t : {"MURva - Sistema Murvino", "QE70102", "CALDRINA", "Controle Mensal de Amostra ", "Mês de referência:",
                          "Distrito Sanitário:", "Qt. Pacotes:", "Pendente", "Analisada", "Devolvidas", "Totais: "})
        EXPECT_TRUE(doc.pages[0].hasText(QString::fromUtf8(t))) << t;

    const report::Page &abril = doc.pages[0];
    // The ten units, the laboratory left out.
    EXPECT_EQ(texts(abril, "qrdDescricao").size(), 11); // the ten units and the central management unit
    const QString leste = "D. S. LESTE";
    const QStringList cols = {"Pacotes", "AI", "IN", "MO", "NR", "RE", "SA", "Pendente", "Analisada", "Total", "Devolvidas"};
    // Matches cols by position. RE 5 is the three PO plus the two RE; with SA 1 it gives Analisada
    // 6, and Pendente 1 makes Total 7. Devolvidas stays outside that total.
    const QStringList expected = {"2", "0", "0", "0", "0", "5", "1", "1", "6", "7", "1"};
    for (int i = 0; i < cols.size(); ++i) {
        EXPECT_EQ(figure(abril, "qrdDescricao", leste, cols[i]), expected[i]) << cols[i].toStdString();
        // Only D. S. LESTE has samples in April, so each page total equals its own figure.
        EXPECT_EQ(texts(abril, "qrlTot" + cols[i]), QStringList{expected[i]}) << cols[i].toStdString();
        // A unit without samples prints zeros.
        EXPECT_EQ(figure(abril, "qrdDescricao", "D. S. NORTE", cols[i]), "0") << cols[i].toStdString();
    }
    // The next month's totals start again from zero.
    EXPECT_EQ(texts(doc.pages[1], "qrlTotRE"), QStringList{"0"});
    // The AI sample of unit 1000 shows that this page does count its own month, so the zero above
    // doesn't come from an empty page.
    EXPECT_EQ(texts(doc.pages[1], "qrlTotAI"), QStringList{"1"});
    // A month number outside 1..12: "Mes" and nothing counted.
    for (const QString &c : cols)
        EXPECT_EQ(texts(doc.pages[2], "qrlTot" + c), QStringList{"0"}) << c.toStdString();
}

TEST_F(MonthlyControl, Rci15ForOneMonthThroughItsPicker)
{
    quota(1, "9", 2012, 30, 5);
    quota(2, "10", 2012, 40, 7);
    quota(3, "2", 2013, 1, 1);
    bulletin(1, 3000, 1, "3OT0001");
    sample(3000, 1, "3A1", "RE");       // a confirmed RE is no reagent sample: no column
    sample(3000, 1, "3B1", "PO");
    sample(3000, 1, "3C1", "NR");
    sample(3000, 1, "3D1", "NR", QVariant()); // without result
    // Has the result NR like 3C1 but is marked returned: expected under Devolucao, not as a second
    // NaoReagente.
    Sample returned;
    returned.code = "3E1";
    returned.result = "NR";
    returned.returned = "1";
    sample(1, 3000, 1, returned);
    Sample typedWithout;
    typedWithout.code = "3F1";
    typedWithout.withSample = "0";
    sample(1, 3000, 1, typedWithout);
    // An AI in September, which must not reach the October page: the AI figure there stays 0.
    bulletin(1, 3000, 2, "3ST0001");
    sample(3000, 2, "3A2", "AI");
    // Two samples of district 3000 collected in October and not sent yet.
    bulletin(1, 3000, 3, "", "CE", 0, QVariant(), QDateTime(QDate(2012, 10, 3), QTime()));
    sample(3000, 3, "3A3", "", QVariant());
    sample(3000, 3, "3B3", "", QVariant());

    statistics::TfrmSelRelMensal picker;
    picker.setTag(15);
    EXPECT_EQ(picker.lblDescricaoInq->text(), "INQUERITO 2012");
    QStringList items;
    for (int i = 0; i < picker.cbbMes->count(); ++i)
        items << picker.cbbMes->itemText(i);
    // In the order of cotames, the text the quota row stores.
    EXPECT_EQ(items, (QStringList{"Todos", "10 - Outubro", "2 - Fevereiro", "9 - Setembro"}));
    picker.cbbMes->setCurrentText("10 - Outubro");
    // click() runs the connected handler before it returns, so the dialog's result and report can
    // be read straight away.
    picker.bmpVisualizar->click();
    EXPECT_EQ(picker.result(), QDialog::Accepted);
    ASSERT_NE(picker.relatorio(), nullptr);
    const report::Document doc = picker.relatorio()->run();
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_EQ(doc.pageId, QPageSize::A4);
    EXPECT_EQ(doc.orientation, QPageLayout::Landscape);
    const report::Page &p = doc.pages[0];
    EXPECT_EQ(texts(p, "qrdMes"), QStringList{"Outubro"});
    EXPECT_EQ(texts(p, "qrlPeriodo"), QStringList{"Período de 01/01/2012 a 31/12/2012"});
    for (const char *t : {"RCI-15", "Controle Mensal de Amostra", "Cota", "Recebida", "Não reagente", "Digit. S/ Amostra",
                          "Devolução", "S/ Resultado", "Total:", "Qt. coletada no mês, sem entrada no laboratório:",
                          "Quadro de distribuição de amostra em sua regional e seu resultado, com entrada no laboratório."})
        EXPECT_TRUE(p.hasText(QString::fromUtf8(t))) << t;
    const QStringList cols = {"Cota", "Recebida", "Analisada", "NaoReagente", "Reagente", "Indeterminado", "Monitorar",
                              "AI", "DigitSemAmostra", "Devolucao", "SemResultado"};
    // Recebida 3 is Analisada 2 plus SemResultado 1. The PO gives Reagente 1, 3C1 gives
    // NaoReagente 1 and 3D1 gives SemResultado 1, while 3E1 and 3F1 appear only under Devolucao
    // and DigitSemAmostra.
    const QStringList expected = {"40", "3", "2", "1", "1", "0", "0", "0", "1", "1", "1"};
    for (int i = 0; i < cols.size(); ++i)
        EXPECT_EQ(figure(p, "qrdDistrito", "LESTE", cols[i]), expected[i]) << cols[i].toStdString();
    EXPECT_EQ(test::nth(texts(p, "qrdDistrito"), 0), "CCZ");
    EXPECT_EQ(figure(p, "qrdDistrito", "CCZ", "Cota"), "7");
    // LESTE 40, the fixed 10 of cota1000 and CCZ 7.
    EXPECT_EQ(texts(p, "qrlTotCota"), QStringList{"57"});
    EXPECT_EQ(texts(p, "qrlTotRecebida"), QStringList{"3"});
    // Each entry starts with a space, hence the leading one. The two unsent samples are named here
    // and left out of Recebida, which stays 3.
    EXPECT_EQ(texts(p, "qrlSemEntrada"), QStringList{" Leste(2)"});
    // With no AI in the month the note takes this wording; two of them, as in the next test, bring
    // the one that counts them.
    EXPECT_EQ(texts(p, "qrlObs"),
              QStringList{QString::fromUtf8("OBS: Todas as amostras eluíram durante o exame, ou seja não ouve amostra imprópria.")});
}

TEST_F(MonthlyControl, Rci15WithoutAMonthChosenListsEveryMonth)
{
    quota(1, "9", 2012);
    quota(2, "10", 2011); // another year's quota row: an empty line quota
    bulletin(1, 3000, 2, "3ST0001");
    sample(3000, 2, "3A2", "AI");
    sample(3000, 2, "3B2", "AI");

    statistics::TfrmSelRelMensal picker;
    picker.setTag(15);
    // No month is selected first, so both quota rows give a page, "10" ahead of "9" because the
    // months sort as text.
    picker.bmpVisualizar->click();
    const report::Document doc = picker.relatorio()->run();
    ASSERT_EQ(doc.pageCount(), 2);
    EXPECT_EQ(texts(doc, "qrdMes"), (QStringList{"Outubro", "Setembro"}));
    const report::Page *setembro = monthPage(doc, "qrdMes", "Setembro");
    ASSERT_NE(setembro, nullptr);
    EXPECT_EQ(texts(*setembro, "qrlObs"),
              QStringList{QString::fromUtf8("OBS: 2 amostra(s) não eluíram durante o exame e por isso não tiveram "
                                            "resultados e foram consideradas impróprias.")});
    EXPECT_EQ(texts(*setembro, "qrlSemEntrada"), QStringList{"Sem registro"});
    const report::Page *outubro = monthPage(doc, "qrdMes", "Outubro");
    ASSERT_NE(outubro, nullptr);
    EXPECT_EQ(figure(*outubro, "qrdDistrito", "LESTE", "Cota"), "");
    EXPECT_EQ(texts(*outubro, "qrlTotCota"), QStringList{"0"});
    EXPECT_EQ(texts(*outubro, "qrlTotAI"), QStringList{"0"});
}

// A unit of the district table beyond the central level and the nine
// districts has no quota column of its own: its line shows no quota and its
// own name, never the central level's.
TEST_F(MonthlyControl, Rci15UnitWithoutAQuotaColumnShowsNoneOfTheCentralLevels)
{
    quota(1, "10", 2012, 40, 7);
    bulletin(1, 3000, 1, "3OT0001");
    sample(3000, 1, "3A1", "NR");
    // One sample of each collected in October and not sent yet.
    bulletin(1, 0, 2, "", "CE", 0, QVariant(), QDateTime(QDate(2012, 10, 3), QTime()));
    sample(0, 2, "0A2", "", QVariant());
    bulletin(1, 11, 3, "", "CE", 0, QVariant(), QDateTime(QDate(2012, 10, 4), QTime()));
    sample(11, 3, "1A3", "", QVariant());

    statistics::TfrmSelRelMensal picker;
    picker.setTag(15);
    picker.cbbMes->setCurrentText("10 - Outubro");
    picker.bmpVisualizar->click();
    ASSERT_NE(picker.relatorio(), nullptr);
    const report::Document doc = picker.relatorio()->run();
    ASSERT_EQ(doc.pageCount(), 1);
    const report::Page &p = doc.pages[0];
    const struct {
        const char *unit;
        const char *quota;
    } cases[] = {{"CCZ", "7"}, {"LESTE", "40"}, {"Nível Central - TAVIR", ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.unit);
        // If the extra unit were printed under CCZ's name, that name would count 2. figure reads
        // only the first match, so it too relies on the name being unique.
        EXPECT_EQ(texts(p, "qrdDistrito").count(QString::fromUtf8(c.unit)), 1);
        EXPECT_EQ(figure(p, "qrdDistrito", QString::fromUtf8(c.unit), "Cota"), QString::fromUtf8(c.quota));
    }
    // Still 40 + 10 + 7; repeating CCZ's 7 for the extra unit would give 64.
    EXPECT_EQ(texts(p, "qrlTotCota"), QStringList{"57"});
    // One sample from each of the bulletins of units 0 and 11, under two names instead of as a
    // pair under one.
    EXPECT_EQ(texts(p, "qrlSemEntrada"), QStringList{QString::fromUtf8(" CCZ(1) Nível Central - TAVIR(1)")});
}

} // namespace

namespace {

TEST_F(MonthlyControl, ADatabaseErrorShowsItsMessageAndNoPreview)
{
    db::executeDirect(db(), "DROP TABLE qe701047");
    statistics::abrirControleMensalAmostra(nullptr);
    // Fatal on failure, since first() below needs an entry.
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown().first().kind, ui::Kind::Error);
    EXPECT_TRUE(dialogs.last().contains("Tabela não encontrada no banco de dados")) << dialogs.last().toStdString();
    EXPECT_TRUE(modals.isEmpty());
}

} // namespace
