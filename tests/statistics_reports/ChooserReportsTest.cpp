/*
 * Checks the chooser's reports against rows inserted by hand. A test stores bulletins and then
 * their samples, calls a report function with the survey and a selection, runs it into a document
 * and reads the printed items back by name. One test drives the chooser screen through the modal
 * handler instead. The fixture's default dates fall inside the default period of a selection, so
 * rows are in the period unless a test dates them otherwise.
 */
#include "app/ScreenCatalogue.h"
#include "shell/ReportChooser.h"
#include "shell/Screens.h"
#include "statistics/ChooserReports.h"
#include "tests/statistics_reports/Fixture.h"

#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>

using namespace murva;
using statistics::SelecaoRelatorio;

namespace {

class ChooserReports : public test::StatisticsFixture {
protected:
    static SelecaoRelatorio sel(const QString &distrito, const QString &inicio = "01/03/2012",
                                const QString &fim = "31/03/2012")
    {
        return {distrito, inicio, fim};
    }
    // Only builds the value; the caller stores it with sample(). A null `follows` starts a chain,
    // a code continues from that sample. `day` sets the typing date in March 2012.
    Sample link(const QString &code, const QVariant &follows, const QString &dog, const QString &street, int day)
    {
        Sample s;
        s.code = code;
        s.result = "NR";
        s.follows = follows;
        s.dog = dog;
        s.street = street;
        s.typed = QDateTime(QDate(2012, 3, day), QTime(9, 0));
        return s;
    }
    // Survey, district, bulletin and code together tie the row to its sample. Ids restart at 1 for
    // each sample here, so an id alone identifies nothing.
    void history(int id, int numinca, int dist, int bol, const QString &code, const QDateTime &when)
    {
        exec("INSERT INTO qe701043 (CodHistorico, codamostra, numboletim, numdistrito, numinca, dtresultlaudo) "
             "VALUES (:h, :c, :b, :d, :i, :w)",
             {{"h", id}, {"c", code}, {"b", bol}, {"d", dist}, {"i", numinca}, {"w", when}});
    }
};

TEST_F(ChooserReports, PendingDogsFollowEachChainWithItsMarks)
{
    bulletin(1, 1000, 1, "", "CE");
    sample(1, 1000, 1, link("1A1", {}, "REX", "RUA A", 10));
    bulletin(1, 1000, 2, "", "MO");
    // Stored before 1A2 but typed two days later, so the expected order 1A1, 1A2, 1A3 cannot come
    // from insertion. Both follow 1A1, yet the branches print as one run.
    sample(1, 1000, 2, link("1A3", "1A1", "REX", "RUA B", 14)); // typed last, a second follow-up of 1A1
    sample(1, 1000, 2, link("1A2", "1A1", "REX", "RUA B", 12)); // another street
    bulletin(1, 1000, 3, "", "DE");
    sample(1, 1000, 3, link("1A4", {}, "LULU", "RUA C", 10)); // no follow-up: no dog line
    // This bulletin and the next two get no samples; they only feed the category lists.
    bulletin(1, 1000, 4, "", "AD");
    bulletin(1, 0, 1, "", "AD");
    bulletin(1, 0, 2, "", "CE");
    bulletin(1, 2000, 1, "", "CA");
    sample(1, 2000, 1, link("2A1", {}, "TOTO", "RUA D", 10));
    sample(1, 2000, 1, link("2A2", "2A1", "BIDU", "RUA D", 11)); // another name

    const report::Document doc =
        statistics::relatorioPendenciaCanina(db(), statistics::inqueritoAtual(), sel("Todos"))->run();
    const report::Page *quinelo = pageWith(doc, "D. S. QUINELO");
    ASSERT_NE(quinelo, nullptr);
    for (const char *t : {"RIC001 ", "Relação de animais recolhidos e à serem recolhidos.", "INQUERITO 2012",
                          "01/03/2012 a 31/03/2012"})
        EXPECT_TRUE(quinelo->hasText(QString::fromUtf8(t))) << t;
    // Quinelo's AD bulletin is left out here, the central unit's CE bulletin below. DE is listed
    // although its one sample has no follow-up.
    EXPECT_EQ(texts(*quinelo, "qrdCategoria"),
              (QStringList{QString::fromUtf8("CE - Censitário"), QString::fromUtf8("DE - Denúncia"), "MO - Monitorar"}));
    EXPECT_EQ(texts(*quinelo, "qrlCao"), QStringList{"-------------  REX  ----------------"});
    // 1A2 is marked because RUA B differs from RUA A; 1A3 is not, being compared with 1A2 and not
    // with the head of the chain. The date is the bulletin's collection date, not the typing dates
    // of 10, 12 and 14 March.
    EXPECT_EQ(texts(*quinelo, "qrlLinha"),
              (QStringList{QString::fromUtf8("1º Amostra - 1A1 REX (NR) Prop.: JOSE, RUA RUA A, Nº10 CASA 10/03/2012"),
                           QString::fromUtf8("==>2º Amostra - 1A2 REX (NR) Prop.: JOSE, RUA RUA B, Nº10 CASA 10/03/2012"),
                           QString::fromUtf8("3º Amostra - 1A3 REX (NR) Prop.: JOSE, RUA RUA B, Nº10 CASA 10/03/2012")}));

    const report::Page *central = pageWith(doc, "NAVU CENTRAL / CCZ");
    ASSERT_NE(central, nullptr);
    EXPECT_EQ(texts(*central, "qrdCategoria"), QStringList{QString::fromUtf8("AD - Adoção")});

    const report::Page *valdorel = pageWith(doc, "D. S. VALDOREL");
    ASSERT_NE(valdorel, nullptr);
    // The street is the same, but TOTO became BIDU, which is enough for the mark. value(1) gives
    // an empty string if there is no second line.
    EXPECT_EQ(texts(*valdorel, "qrlLinha").value(1).left(5), QString::fromUtf8("==>2º"));
    // Every unit but the laboratory, each on its own page.
    EXPECT_EQ(doc.pageCount(), 11);
    EXPECT_EQ(pageWith(doc, "KRVE(Laboratório)"), nullptr);

    const report::Document one =
        statistics::relatorioPendenciaCanina(db(), statistics::inqueritoAtual(), sel("2000 - D.S.Valdorel"))->run();
    ASSERT_EQ(one.pageCount(), 1);
    // The dog line takes its name from the first sample of the chain.
    EXPECT_EQ(texts(one, "qrlCao"), QStringList{"-------------  TOTO  ----------------"});
}

TEST_F(ChooserReports, TheChooserPreviewsOneDistrictAfterAnother)
{
    app::registerScreens();
    bulletin(1, 1000, 1, "", "CE");
    sample(1, 1000, 1, link("1A1", {}, "REX", "RUA A", 10));
    sample(1, 1000, 1, link("1A2", "1A1", "REX", "RUA A", 11));
    bulletin(1, 2000, 1, "", "CE");
    sample(1, 2000, 1, link("2A1", {}, "TOTO", "RUA D", 10));
    sample(1, 2000, 1, link("2A2", "2A1", "TOTO", "RUA D", 11));

    int previews = 0;
    for (const char *district : {"1000 - D.S.Quinelo", "2000 - D.S.Valdorel"}) {
        SCOPED_TRACE(district);
        // The chooser takes the first branch, where the district is set and the button clicked. A
        // preview is another kind of form, so the cast gives null and it is counted. Each pass
        // assigns a new handler because it refers to that pass's `district`.
        onModal = [&](QDialog &d) {
            if (auto *chooser = qobject_cast<shell::TfrmSelRelPrincipal *>(&d)) {
                chooser->cbbDistrito->setCurrentText(QString::fromLatin1(district));
                chooser->bitVisualizar->click();
                return int(QDialog::Accepted);
            }
            ++previews;
            return int(QDialog::Accepted);
        };
        shell::ScreenRequest r;
        r.screen = "TfrmSelRelPrincipal";
        r.values = {{"tag", 1}};
        ASSERT_TRUE(shell::openScreen(r));
        // Only the code is kept, "1000" and then "2000"; the second choice must replace the first.
        EXPECT_EQ(gDistritoRel, QString::fromLatin1(district).left(4));
    }
    EXPECT_EQ(previews, 2);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.last().toStdString();
}

TEST_F(ChooserReports, ReturnedSamplesListTheChosenUnitAndCountEveryUnit)
{
    bulletin(1, 1000, 1, "1MR0001");
    bulletin(1, 3000, 1, "3MR0001");
    // Stored in reverse, so the listing has to sort to print 1A1 before 1B1.
    for (const char *c : {"1B1", "1A1"}) {
        Sample s;
        s.code = c;
        s.returned = "1";
        sample(1, 1000, 1, s);
    }
    Sample s;
    s.code = "3A1";
    s.returned = "1";
    sample(1, 3000, 1, s);
    // Not returned, so it stays out of the list and the counts. This overload starts with the
    // district and writes to survey 1.
    sample(1000, 1, "1C1", "NR");

    const report::Document doc =
        statistics::relatorioAmostrasDevolvidas(db(), statistics::inqueritoAtual(), sel("1000 - D.S.Quinelo"))->run();
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_EQ(doc.pageId, QPageSize::Letter);
    EXPECT_EQ(doc.orientation, QPageLayout::Landscape);
    const report::Page &p = doc.pages[0];
    EXPECT_EQ(texts(p, "qrdcodamostra"), (QStringList{"1A1", "1B1"}));
    EXPECT_EQ(texts(p, "qrlEndereco").value(0), QString::fromUtf8("RUA: RUA A, 10."));
    EXPECT_EQ(texts(p, "qrlTotalRegistro"), QStringList{"2"});
    EXPECT_EQ(texts(p, "qrlPeriodo"), QStringList{QString::fromUtf8("Período01/03/2012 a 31/03/2012")});
    // The selection limits the lines but not this table: unit 3000 adds its one sample, and 2 + 1
    // gives the total of 3.
    EXPECT_EQ(texts(p, "qrlDevolvidas1000"), QStringList{"2"});
    EXPECT_EQ(texts(p, "qrlDevolvidas3000"), QStringList{"1"});
    EXPECT_EQ(texts(p, "qrlDevolvidas0"), QStringList{"0"});
    EXPECT_EQ(texts(p, "qrlDevolvidasTotal"), QStringList{"3"});
    for (const char *t : {"Rel:0100", "Amostras Devolvidas", "Boletim:", "Proprietario", "Distrito:", "Amostras Devolvidas:",
                          "Totais:", "Pag.:1"})
        EXPECT_TRUE(p.hasText(QString::fromUtf8(t))) << t;

    const report::Document todos =
        statistics::relatorioAmostrasDevolvidas(db(), statistics::inqueritoAtual(), sel("Todos"))->run();
    ASSERT_EQ(todos.pageCount(), 11);
    const report::Page *norte = pageWith(todos, "D. S. NORTE");
    ASSERT_NE(norte, nullptr);
    // A unit without returned samples still gets a page.
    EXPECT_EQ(texts(*norte, "qrlTotalRegistro"), QStringList{"0"});
    // The closing table prints on the last page only.
    EXPECT_TRUE(texts(todos.pages[0], "qrlDevolvidasTotal").isEmpty());
    EXPECT_EQ(texts(todos.pages.last(), "qrlDevolvidas6000"), QStringList{"0"});
}

// The closing table's total is the sum of every returned sample of the
// survey, a unit's beyond the ten named rows included.
TEST_F(ChooserReports, ReturnedSamplesTotalCountsEveryUnit)
{
    bulletin(1, 1000, 1, "1MR0001");
    bulletin(1, 11, 2, "1MR0002");
    const struct {
        int district, bulletin;
        const char *code;
    } returned[] = {{1000, 1, "1A1"}, {11, 2, "1A2"}, {11, 2, "1B2"}};
    for (const auto &r : returned) {
        Sample s;
        s.code = r.code;
        s.returned = "1";
        sample(1, r.district, r.bulletin, s);
    }
    const report::Document doc =
        statistics::relatorioAmostrasDevolvidas(db(), statistics::inqueritoAtual(), sel("Todos"))->run();
    const report::Page *tavir = pageWith(doc, "Nível Central - TAVIR");
    ASSERT_NE(tavir, nullptr);
    EXPECT_EQ(texts(*tavir, "qrlTotalRegistro"), QStringList{"2"});
    EXPECT_EQ(texts(doc.pages.last(), "qrlDevolvidas1000"), QStringList{"1"});
    // The two samples of unit 11 are not added to unit 0's row. They show only in the total, 1 + 2
    // = 3.
    EXPECT_EQ(texts(doc.pages.last(), "qrlDevolvidas0"), QStringList{"0"});
    EXPECT_EQ(texts(doc.pages.last(), "qrlDevolvidasTotal"), QStringList{"3"});
}

TEST_F(ChooserReports, EuthanisedAnimalsPrintTheirOwnDatesPerUnit)
{
    // A sample of an earlier survey, collected in the period.
    survey(2, "INQUERITO 2011", "2011");
    // Listed although its survey is of 2011: the collection date decides, not the survey handed to
    // the report.
    bulletin(2, 1000, 7, "", "CE", 0, 1, QDateTime(QDate(2012, 3, 5), QTime()));
    Sample old;
    old.code = "1A7";
    sample(2, 1000, 7, old);
    history(1, 2, 1000, 7, "1A7", QDateTime(QDate(2012, 3, 20), QTime(10, 0)));
    // The current survey has a bulletin of the same number with other dates.
    bulletin(1, 1000, 7, "", "CE", 0, 1, QDateTime(QDate(2012, 1, 2), QTime()));
    // Matching on district, bulletin and code without the survey could give 1A7 these January
    // dates.
    history(1, 1, 1000, 7, "1A7", QDateTime(QDate(2012, 1, 9), QTime()));
    // Three history rows: one line with the latest date; collected on the
    // period's last day at 18:00.
    bulletin(1, 1000, 8, "", "CE", 0, 1, QDateTime(QDate(2012, 3, 31), QTime(18, 0)));
    Sample s;
    s.code = "1A8";
    sample(1, 1000, 8, s);
    // The latest date is stored second, so taking the first or last row would be wrong. All three
    // lie after the period, which therefore does not apply to the euthanasia date.
    history(1, 1, 1000, 8, "1A8", QDateTime(QDate(2012, 4, 1), QTime()));
    history(2, 1, 1000, 8, "1A8", QDateTime(QDate(2012, 4, 9), QTime()));
    history(3, 1, 1000, 8, "1A8", QDateTime(QDate(2012, 4, 3), QTime()));
    // Outside the period.
    bulletin(1, 1000, 9, "", "CE", 0, 1, QDateTime(QDate(2012, 4, 1), QTime(0, 0)));
    // Midnight on 1 April is already outside while 18:00 on 31 March is inside, so the end date
    // covers its whole day and no more.
    s.code = "1A9";
    sample(1, 1000, 9, s);
    history(1, 1, 1000, 9, "1A9", QDateTime(QDate(2012, 4, 2), QTime()));
    bulletin(1, 3000, 1, "", "CE", 0, 1, QDateTime(QDate(2012, 3, 15), QTime()));
    s.code = "3A1";
    sample(1, 3000, 1, s);
    history(1, 1, 3000, 1, "3A1", QDateTime(QDate(2012, 3, 16), QTime()));

    const report::Document doc =
        statistics::relatorioAnimalEutanasiado(db(), statistics::inqueritoAtual(), sel("Todos"))->run();
    EXPECT_EQ(doc.pageId, QPageSize::A4);
    EXPECT_EQ(doc.orientation, QPageLayout::Landscape);
    const report::Page *quinelo = pageWith(doc, "D. S. QUINELO");
    ASSERT_NE(quinelo, nullptr);
    EXPECT_EQ(texts(*quinelo, "qrdcodamostra"), (QStringList{"1A7", "1A8"}));
    EXPECT_EQ(texts(*quinelo, "qrddtcoleta"), (QStringList{"05/03/2012", "31/03/2012"}));
    EXPECT_EQ(texts(*quinelo, "qrddteutanasia"), (QStringList{"20/03/2012", "09/04/2012"}));
    EXPECT_EQ(texts(*quinelo, "qrlEndereco").value(0), QString::fromUtf8("RUA RUA A Nº10 CASA"));
    // The count restarts for each unit, also for a unit without lines.
    EXPECT_EQ(texts(doc, "qrlTotalDistrito"), (QStringList{"0", "2", "0", "1", "0", "0", "0", "0", "0", "0", "0"}));
    EXPECT_EQ(texts(doc, "qrlTotalGeral"), QStringList{"3"});
    for (const char *t : {"RIC007", "Relação de Animais Eutanasiado", "INQUERITO 2012", "Data coteta:", "Data eutanasia:",
                          "Total de animais no distrito :"})
        EXPECT_TRUE(quinelo->hasText(QString::fromUtf8(t))) << t;

    const report::Document one =
        statistics::relatorioAnimalEutanasiado(db(), statistics::inqueritoAtual(), sel("3000 - D.S.Leste"))->run();
    ASSERT_EQ(one.pageCount(), 1);
    EXPECT_EQ(texts(one, "qrlTotalDistrito"), QStringList{"1"});
    // The grand total is left out when one unit is chosen.
    EXPECT_EQ(pageWith(one, "Total geral:"), nullptr);
}

} // namespace
