#include "ChartsFixture.h"
#include "statistics/GraficoQualidadeAmostra.h"
#include "statistics/QualidadeAmostraDados.h"
#include "statistics/RelGraficos.h"
#include "tests/support/Pages.h"

#include <QCheckBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>

using namespace murva;
using namespace murva::statistics;

namespace {

class Quality : public test::ChartsFixture {
protected:
    // April ("AB") of survey 1:
    //  1000: "MC", "H", no letters, an unconfirmed "H", an "H" of a dog
    //        "S/ NOME" (left out of the letters, kept in the total);
    //        a May sample and another survey's April sample;
    //  CCZ:  one returned sample;
    //  2000: one sample, and two typed without a sample, one of "s/ nome"
    //        (no name, whatever its case).
    void fillApril()
    {
        bulletin(1, 1000, "1AB0001");
        sample("1A1", 1, 1000, {{"LabQualiAmostra", "MC"}});
        sample("1B1", 1, 1000, {{"LabQualiAmostra", "H"}});
        sample("1C1", 1, 1000, {{"LabQualiAmostra", ""}});
        sample("1D1", 1, 1000, {{"LabQualiAmostra", "H"}, {"confamostra", QVariant()}});
        sample("1E1", 1, 1000, {{"LabQualiAmostra", "H"}, {"nomecao", "S/ NOME"}});
        bulletin(2, 1000, "1MA0001");
        sample("1A2", 2, 1000, {{"LabQualiAmostra", "H"}});
        bulletin(1, 1000, "1AB0009", {}, 2);
        sample("1A1", 1, 1000, {{"LabQualiAmostra", "H"}}, 2);
        bulletin(1, 0, "0AB0001");
        sample("0A1", 1, 0, {{"LabAmostraDevolvida", "1"}});
        bulletin(1, 2000, "2AB0001");
        sample("2A1", 1, 2000);
        sample("2B1", 1, 2000, {{"nomecao", "s/ nome"}, {"LabSemComAmostra", "0"}});
        sample("2C1", 1, 2000, {{"nomecao", "TOTÓ"}, {"LabSemComAmostra", "0"}});
    }

    const report::PlacedItem *item(const QString &name)
    {
        EXPECT_FALSE(documents.isEmpty());
        return documents.isEmpty() ? nullptr : documents.last().pages.value(0).find(name);
    }
    QString text(const QString &name)
    {
        const report::PlacedItem *i = item(name);
        return i ? i->text : QStringLiteral("<absent>");
    }
};

TEST_F(Quality, TallyCountsLettersReturnsAndTypedWithoutSampleAndChartsTheShares)
{
    fillApril();
    TfrmGraficoQualidadeAmostra form;
    EXPECT_FALSE(form.bmpRelatorio->isEnabled());
    form.cbbMesGrafico1->setEditText("04 - Abril");
    form.BitBtn2->click();
    ASSERT_TRUE(dialogs->shown().isEmpty()) << dialogs->last().toStdString();
    ASSERT_TRUE(form.tally().has_value());
    const QualityTally &t = *form.tally();
    EXPECT_EQ(t.monthCode, "AB");
    const UnitQuality &q1000 = t.units[1];
    EXPECT_EQ(q1000.heterogeneous, 1); // "H"; the "S/" dog and the unconfirmed one are not counted
    EXPECT_EQ(q1000.mouldy, 1);        // "MC" counts as mouldy ...
    EXPECT_EQ(q1000.corrected, 1);     // ... and as corrected
    EXPECT_EQ(q1000.total, 4);         // the totals keep the "S/" dog
    EXPECT_EQ(t.units[0].returned, 1); // the central level's returned sample
    EXPECT_EQ(t.units[0].total, 1);    // no sample typed with one: stored as 1
    EXPECT_EQ(t.units[2].withoutSample, 1); // the "S/ NOME" dog is left out of the bar
    EXPECT_EQ(t.units[2].total, 1);
    EXPECT_EQ(t.units[5].total, 1);

    const chart::ChartData &c = form.Chart3->data();
    EXPECT_EQ(c.at("Series4").values().value(1), 25.0);
    EXPECT_EQ(c.at("Series5").values().value(1), 25.0);
    EXPECT_EQ(c.at("Series6").values().value(1), 25.0);
    EXPECT_EQ(c.at("Series7").values().value(0), 100.0);
    EXPECT_EQ(c.at("Series8").values().value(2), 100.0);
    EXPECT_EQ(c.at("Series4").labels(), QStringList({"CCZ", "Quinelo", "Valdorel", "Leste", "Nordeste", "Noroeste",
                                                      "Norte", "Oeste", "Lirandel", "Campo Duriel"}));
    EXPECT_TRUE(c.at("Series5").labels().join("").isEmpty());
    EXPECT_EQ(c.leftAxisFormat, "###,## %");
    EXPECT_TRUE(form.bmpRelatorio->isEnabled());
    EXPECT_FALSE(form.gagGrafico->isVisible());

    // The report: figures, the typed-without-sample column with the "S/"
    // dog, the totals row with the stored 1 of each empty unit.
    form.bmpRelatorio->click();
    ASSERT_EQ(shownReports, QStringList({"TZB0001"}));
    EXPECT_EQ(text("qrlH1"), "1 (25,00%)");
    EXPECT_EQ(text("qrlM1"), "1 (25,00%)");
    EXPECT_EQ(text("qrlc1"), "1 (25,00%)");
    EXPECT_EQ(text("qrlD0"), "1 (100,00%)");
    EXPECT_EQ(text("qrlH5"), "0 (0,00%)");
    EXPECT_EQ(text("qrlTotal0"), "1");
    EXPECT_EQ(text("qrlTotal1"), "4");
    EXPECT_EQ(text("qrlS2"), "2 (200,00%)");
    EXPECT_EQ(text("qrlS0"), "0 (0,00)");
    EXPECT_EQ(text("qrlTotalT"), "13"); // 4 + 1 (2000) + eight units stored as 1
    EXPECT_EQ(text("qrlTotalS"), "2 (15,38%)");
    EXPECT_EQ(text("qrlTotalH"), "1 (7,69%)");
    EXPECT_EQ(text("qrlTotalD"), "1 (7,69%)");
    EXPECT_TRUE(documents.last().pages.value(0).hasText("Totais:"));
    EXPECT_EQ(documents.last().orientation, QPageLayout::Landscape);
    EXPECT_EQ(documents.last().pageId, QPageSize::Letter);
    // The footer's notes print in silver.
    for (const char *note : {"qrlRodape1", "qrlRodape2"}) {
        const report::PlacedItem *i = documents.last().pages.value(0).find(note);
        ASSERT_NE(i, nullptr) << note;
        EXPECT_EQ(i->color, QColor(0xC0, 0xC0, 0xC0)) << note;
    }
}

TEST_F(Quality, EmptyUnparsableAndOutOfRangeMonths)
{
    fillApril();
    TfrmGraficoQualidadeAmostra form;
    form.cbbMesGrafico1->setEditText("   ");
    form.BitBtn2->click();
    EXPECT_EQ(dialogs->texts(), QStringList({"Falta selecionar o mês."}));
    EXPECT_FALSE(form.bmpRelatorio->isEnabled());
    EXPECT_FALSE(form.tally().has_value());

    dialogs->clear();
    form.cbbMesGrafico1->setEditText("ab - Abril");
    form.BitBtn2->click();
    ASSERT_EQ(dialogs->shown().size(), 1);
    EXPECT_EQ(dialogs->shown().first().kind, ui::Kind::Error);
    EXPECT_FALSE(form.tally().has_value());

    // Month 13 has no code: nothing counts and every total is 1.
    dialogs->clear();
    form.cbbMesGrafico1->setEditText("13");
    form.BitBtn2->click();
    EXPECT_TRUE(dialogs->shown().isEmpty());
    ASSERT_TRUE(form.tally().has_value());
    for (const UnitQuality &u : form.tally()->units) {
        EXPECT_EQ(u.heterogeneous + u.mouldy + u.corrected + u.returned + u.withoutSample, 0);
        EXPECT_EQ(u.total, 1);
    }
    for (const chart::Series &s : form.Chart3->data().series)
        EXPECT_EQ(s.values(), QList<double>(10, 0.0)) << s.name.toStdString();
}

// The report prints the figures of the last update under that update's
// month, even when the combo shows another month since.
TEST_F(Quality, ReportFiguresAndThePeriodOfTheLastUpdate)
{
    bulletin(1, 3000, "3JN0001");
    for (int i = 0; i < 16; ++i)
        sample(QStringLiteral("3A%1").arg(i), 1, 3000, {{"LabQualiAmostra", i < 4 ? "H" : ""}});
    TfrmGraficoQualidadeAmostra form;
    form.cbbMesGrafico1->setCurrentIndex(6);
    form.BitBtn2->click();
    form.cbbMesGrafico1->setCurrentIndex(7);
    EXPECT_EQ(form.cbbMesGrafico1->currentText(), "07 - Julho");
    form.bmpRelatorio->click();
    EXPECT_EQ(text("qrlH3"), "4 (25,00%)");
    EXPECT_EQ(text("qrlTotal3"), "16");
    EXPECT_EQ(text("qrlPeriodo"), " Junho / INQUÉRITO 2024");
    EXPECT_EQ(text("qrlTotalS"), "0 (0,00)");
    EXPECT_EQ(qualityFigure(1, 3), "1 (33,33%)");
}

// The analysis pages by collection date: a quality text counts only when it
// is exactly one letter; their tabs are hidden when the screen shows.
TEST_F(Quality, AnalysisPagesCountSingleLettersByCollectionMonth)
{
    bulletin(1, 1000, "1AB0001", {{"dtcoleta", test::at(2007, 4, 30, 23, 59, 30)}});
    sample("1A1", 1, 1000, {{"LabQualiAmostra", "MC"}});
    sample("1B1", 1, 1000, {{"LabQualiAmostra", "H"}});
    sample("1C1", 1, 1000, {{"LabQualiAmostra", "C"}, {"LabAmostraDevolvida", "1"}});
    bulletin(2, 1000, "1MA0001", {{"dtcoleta", test::at(2006, 4, 3)}});
    sample("1A2", 2, 1000, {{"LabQualiAmostra", "H"}});
    quota(1, 1, "4", 2007, {});

    TfrmGraficoQualidadeAmostra form;
    form.show();
    EXPECT_FALSE(form.PageControl1->isTabVisible(1));
    EXPECT_FALSE(form.PageControl1->isTabVisible(2));
    EXPECT_EQ(form.PageControl1->currentIndex(), 0);
    EXPECT_TRUE(form.CheckBox1->isChecked());
    EXPECT_TRUE(form.Chart3->is3D());
    form.CheckBox1->click();
    EXPECT_FALSE(form.Chart3->is3D());

    form.cbbMesMensal->setEditText("04 - Abril");
    form.bmpOKMensal->click();
    ASSERT_TRUE(dialogs->shown().isEmpty()) << dialogs->last().toStdString();
    const chart::ChartData &m = form.Chart1->data();
    ASSERT_EQ(m.at("Series1").points.size(), 9); // the districts, no central level
    EXPECT_EQ(m.at("Series1").values().value(0), 50.0); // "H" of 2 kept samples
    EXPECT_EQ(m.at("Series3").values().value(0), 0.0);  // "MC" counts for neither
    EXPECT_EQ(m.at("Series1").labels().value(8), "Campo Duriel");

    // Yearly page: twelve passes over the quota rows, the last repeating.
    form.cbbDistritoG2->setCurrentIndex(0);
    form.actG2->trigger();
    const chart::ChartData &y = form.Chart2->data();
    EXPECT_EQ(y.title, "1000 - D.S.Quinelo");
    ASSERT_EQ(y.at("BarSeries1").points.size(), 12);
    EXPECT_EQ(y.at("BarSeries1").labels().value(11), "4/2007");
    EXPECT_NEAR(y.at("BarSeries1").values().value(0), 100.0 / 3, 1e-9); // "H" of the 3 confirmed

    // Monthly report: per district, the survey's quota months in the chosen year.
    form.bmpRelMensal->click();
    ASSERT_EQ(shownReports, QStringList({"RelQualidadeAmostra"}));
    const report::Page &p = documents.last().pages.value(0);
    EXPECT_TRUE(p.hasText("Abril/2007"));
    EXPECT_TRUE(p.hasText("Acumulado no Período :"));
    const report::PlacedItem *total = p.find("qrlTotal");
    ASSERT_NE(total, nullptr);
    EXPECT_EQ(total->text, "3");
    EXPECT_EQ(test::text(p, "qrlHeterogPer"), "   33,33%");
}
// The figures of many districts and months read at once are those of each
// district and month read alone, on each page's rules.
TEST_F(Quality, EveryDistrictAndMonthAtOnceAsEachAlone)
{
    bulletin(1, 1000, "1AB0001", {{"dtcoleta", test::at(2007, 4, 2)}});
    sample("1A1", 1, 1000, {{"LabQualiAmostra", "H"}});
    sample("1B1", 1, 1000, {{"LabQualiAmostra", "M"}, {"confamostra", QVariant()}});
    sample("1C1", 1, 1000, {{"LabQualiAmostra", "C"}, {"LabAmostraDevolvida", "1"}});
    sample("1D1", 1, 1000, {{"LabQualiAmostra", QVariant()}});
    sample("1E1", 1, 1000, {{"LabQualiAmostra", "HM"}});
    bulletin(2, 1000, "1MA0001", {{"dtcoleta", test::at(2007, 5, 31, 23, 59, 30)}});
    sample("1A2", 2, 1000, {{"LabQualiAmostra", "M"}});
    bulletin(3, 2000, "2AB0001", {{"dtcoleta", test::at(2007, 4, 9)}});
    sample("2A3", 3, 2000, {{"LabQualiAmostra", "C"}});
    sample("2B3", 3, 2000, {{"LabQualiAmostra", "H"}, {"nomecao", "s/ Nome"}});
    bulletin(4, 2000, "2AB0002", {{"dtcoleta", test::at(2006, 4, 9)}}); // another year
    sample("2A4", 4, 2000, {{"LabQualiAmostra", "H"}});

    const auto same = [](const PeriodQuality &a, const PeriodQuality &b) {
        return a.heterogeneous == b.heterogeneous && a.mouldy == b.mouldy && a.corrected == b.corrected
            && a.total == b.total;
    };
    struct Expected {
        QualityKind kind;
        int district, month;
        PeriodQuality p;
    };
    const QList<Expected> cases{
        {QualityKind::Report, 1000, 4, {1, 1, 1, 5}},  {QualityKind::Monthly, 1000, 4, {1, 0, 0, 3}},
        {QualityKind::Yearly, 1000, 4, {1, 0, 0, 4}},  {QualityKind::Report, 1000, 5, {0, 1, 0, 1}},
        {QualityKind::Report, 2000, 4, {0, 0, 1, 1}},  {QualityKind::Monthly, 2000, 5, {0, 0, 0, 1}},
        {QualityKind::Report, 2000, 5, {0, 0, 0, 0}},
    };
    const QualityGrid report(db(), QualityKind::Report, 2007);
    const QualityGrid monthly(db(), QualityKind::Monthly, 2007, 4);
    const QualityGrid yearly(db(), QualityKind::Yearly, 2007, 0, 1000);
    for (const Expected &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2/%3").arg(int(c.kind)).arg(c.district).arg(c.month).toStdString());
        const PeriodQuality alone = c.kind == QualityKind::Report ? reportQuality(db(), c.district, c.month, 2007)
            : c.kind == QualityKind::Monthly                      ? monthlyQuality(db(), c.district, c.month, 2007)
                                                                  : yearlyQuality(db(), c.district, c.month, 2007);
        EXPECT_TRUE(same(alone, c.p)) << alone.heterogeneous << " " << alone.mouldy << " " << alone.corrected << " "
                                      << alone.total;
        if (c.kind == QualityKind::Report)
            EXPECT_TRUE(same(report.of(c.district, c.month), c.p));
        if (c.kind == QualityKind::Monthly && c.month == 4)
            EXPECT_TRUE(same(monthly.of(c.district, c.month), c.p));
        if (c.kind == QualityKind::Yearly)
            EXPECT_TRUE(same(yearly.of(c.district, c.month), c.p));
    }
}

} // namespace

// The monthly report names each quota month of the survey after its own
// spelling, September included, with the year asked.
TEST_F(Quality, MonthlyReportLabelsTheQuotaMonths)
{
    quota(1, 1, "3", 2024, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
    quota(2, 1, "9", 2024, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
    quota(3, 1, "12", 2024, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
    const report::Document doc = relQualidadeAmostra(db(), 1, 2007)->run();
    EXPECT_EQ(doc.pageId, QPageSize::A4); // its page names no paper
    QStringList labels;
    for (const report::PlacedItem &i : test::page(doc).items)
        if (i.name == QLatin1String("qrlMesAno"))
            labels << i.text;
    for (const char *label : {"Março/2007", "Setenbro/2007", "Dezembro/2007"})
        EXPECT_TRUE(labels.contains(QString::fromUtf8(label))) << label;
}
