// The collaring report of the agents picked from the canine search.
#include "canine/PesquisaHandover.h"
#include "collars/CollarScreens.h"
#include "collars/SelAgenteBCMRIEncoleiramento.h"
#include "shell/Screens.h"
#include "shell/ShellHooks.h"
#include "platform/report/PageModel.h"
#include "tests/collars/Fixture.h"
#include "tests/support/Pages.h"
#include "tests/support/Guards.h"

#include <QListWidget>
#include <QPushButton>

using namespace murva;
using namespace murva::collars;

namespace {

// Checks the collaring report from the samples in the database to the printed text. The fixture
// holds a search filter for March 2026, and amostras writes bulletins with their samples, on which
// calcularEncoleiramento bases one line per agent plus the team's means and collar totals. Other
// tests go through the picker form, either built directly or opened by a screen request, and read
// the pages of the report it keeps. An agent is identified by district and code together, since
// one code can exist in several districts.
class CollaringReport : public test::CollarFixture {
protected:
    void SetUp() override
    {
        CollarFixture::SetUp();
        usuario(5, 0, QStringLiteral("AGENTE CENTRAL"));
        // The update goes by code alone, so it reaches just the agents 11 that exist at this
        // point. One that a test adds later in another district has no BM number until it is given
        // its own.
        exec("UPDATE qe701006 SET BM = '12345-6' WHERE cdauxsan = 11");
        // The upper bound is exclusive: :ate is midnight of 1 April, so that samples of 31 March
        // count whatever their time. ultimoDia below is the inclusive form of the same limit. The
        // placeholder names must match the keys of valores, and the alias b must be the bulletin
        // in the query that takes this condition.
        filtro.where = QStringLiteral("where b.numinca = :inca and b.dtcoleta >= :de and b.dtcoleta < :ate");
        filtro.valores = {{"inca", 1}, {"de", QDateTime(QDate(2026, 3, 1), QTime(0, 0))},
                          {"ate", QDateTime(QDate(2026, 4, 1), QTime(0, 0))}};
        filtro.primeiroDia = QDate(2026, 3, 1);
        filtro.ultimoDia = QDate(2026, 3, 31);
    }
    // A bulletin supervised by `equipe`, with samples: each a collar size
    // ("" none) and whether the laboratory received it.
    void amostras(int numboletim, int equipe, int distrito, const QDate &dia, int n, int recebidas, int encoleiradas,
                  int endereco = 1)
    {
        // Receipt is a property of the whole bulletin: any non-zero recebidas sets its laboratory
        // code, and then all n samples count as received. The number itself is not stored.
        exec("INSERT INTO qe701041 (numboletim, numdistrito, numinca, dtcoleta, numsuperv, codlab) VALUES "
             "(:b, :d, 1, :c, :e, :lab)",
             {{"b", numboletim}, {"d", distrito}, {"c", QDateTime(dia, QTime(0, 0))}, {"e", equipe},
              {"lab", recebidas ? QVariant("A030001") : QVariant()}});
        // The first encoleiradas samples get a size P collar and the rest none. House numbers run
        // from endereco upwards, so samples of one bulletin lie at different properties, while two
        // bulletins with the same start share theirs.
        for (int s = 0; s < n; ++s)
            exec("INSERT INTO qe701042 (codamostra, numboletim, numdistrito, numinca, tamanhoColeira, codlograd, numendprop) "
                 "VALUES (:c, :b, :d, 1, :t, 10, :num)",
                 {{"c", QStringLiteral("%1-%2").arg(numboletim).arg(s)}, {"b", numboletim}, {"d", distrito},
                  {"t", s < encoleiradas ? QVariant("P") : QVariant()}, {"num", endereco + s}});
    }
    FiltroPesquisa filtro;
};

TEST_F(CollaringReport, DailyMeansTeamMeansAndAgentsWithoutSamples)
{
    // Team 11: 7 samples received on two days, 4 of them collared.
    amostras(1, 11, 1000, QDate(2026, 3, 2), 4, 4, 2);
    // The house numbers start at 1 again, so these three samples fall on properties 1 to 3 of the
    // four visited the day before. That is why the team ends with 7 samples but only 4 properties.
    amostras(2, 11, 1000, QDate(2026, 3, 3), 3, 3, 2);
    amostras(3, 11, 1000, QDate(2026, 5, 3), 3, 3, 3); // outside the search's range
    // The central agent, in the central level's samples.
    amostras(4, 5, 0, QDate(2026, 3, 4), 2, 0, 1);
    // Only the first row may count as supplied. It is dated 17:00 on the last day of the search,
    // the second falls on the midnight just after it, and the third is inactive.
    exec("INSERT INTO coleira_planejamento_equipe (Id_Coleira_Planejamento_Equipe, nridedis, Qt_Coleira_Pequena, "
         "Qt_Coleira_Media, Qt_Coleiro_Grande, Status_Registro, Data_Leberacao) VALUES "
         "(1, 1000, 50, 2, 1, 'ATIVO', :d1), (2, 1000, 7, 0, 0, 'ATIVO', :d2), (3, 1000, 9, 0, 0, 'INATIVO', :d1)",
         {{"d1", QDateTime(QDate(2026, 3, 31), QTime(17, 0))}, {"d2", QDateTime(QDate(2026, 4, 1), QTime(0, 0))}});

    // The order matters: the team lines take their district from the last agent, so one of
    // district 1000, where the collars were supplied, has to close the list.
    const QList<AgenteBCMRI> agentes = {{0, 5, "AGENTE CENTRAL", "NAVU CENTRAL / CCZ"},
                                        {1000, 12, "EQUIPE BEATRIZ", "D. S. QUINELO"},
                                        {1000, 11, "EQUIPE ÁLVARO", "D. S. QUINELO"}};
    const Encoleiramento e = calcularEncoleiramento(db(), filtro, agentes);
    ASSERT_EQ(e.linhas.size(), 3);
    EXPECT_EQ(e.linhas[0].agente, "00000-0 /5/AGENTE CENTRAL");
    EXPECT_EQ(e.linhas[0].dias, 1);
    // The central agent's bulletin has no laboratory code, so its two samples are not counted as
    // collected, yet its day and its one collar still are.
    EXPECT_EQ(e.linhas[0].coletados, 0);
    EXPECT_EQ(e.linhas[0].encoleirados, 1);
    // An agent without samples keeps its line. With zero days there is nothing to divide by, and
    // the means read "0" rather than "0,00".
    EXPECT_EQ(e.linhas[1].dias, 0);
    EXPECT_EQ(e.linhas[1].mediaColeta, "0");
    EXPECT_EQ(e.linhas[1].mediaEncoleiramento, "0");
    const LinhaEncoleiramento &a = e.linhas[2];
    EXPECT_EQ(a.agente, "12345-6 /11/EQUIPE ÁLVARO");
    EXPECT_EQ(a.dias, 2);
    EXPECT_EQ(a.coletados, 7);
    EXPECT_EQ(a.encoleirados, 4);
    EXPECT_EQ(a.imoveis, 4);
    // The divisor is the number of days with samples: 7 / 2 = 3,50 collected and 4 / 2 = 2,00
    // collared.
    EXPECT_EQ(a.mediaColeta, "3,50");
    EXPECT_EQ(a.mediaEncoleiramento, "2,00");
    // The team's means divide the summed counts by the summed days, 1 + 0 + 2 = 3. Averaging the
    // agents' own means would give 3,50 / 3 = 1,17 instead.
    EXPECT_EQ(e.mediaColetaEquipe, "2,33");      // 7 / 3 days
    EXPECT_EQ(e.mediaEncoleiramentoEquipe, "1,67"); // 5 / 3 days
    // The team lines: the last agent and its district, the whole last day.
    EXPECT_EQ(e.fornecidas, (Coleiras{50, 2, 1}));
    // Only the 4 collars of the last agent's samples are counted; the central agent's one would
    // make it 5. What remains is 50 - 4 = 46.
    EXPECT_EQ(e.utilizadas, (Coleiras{4, 0, 0}));
    EXPECT_EQ(e.permanece(), (Coleiras{46, 2, 1}));
}

// Each line carries the BM number of the agent in its own district: the same
// code elsewhere, with another number, is another person.
TEST_F(CollaringReport, EachAgentCarriesTheBMOfItsOwnDistrict)
{
    usuario(11, 2000, QStringLiteral("OUTRO ÁLVARO"));
    exec("UPDATE qe701006 SET BM = '99999-9' WHERE cdauxsan = 11 AND nridedis = 2000");
    // Code 12 gets no BM number here, so its line must show the 00000-0 filler.
    usuario(12, 2000, QStringLiteral("SEM BM"));
    const QList<AgenteBCMRI> agentes = {{2000, 11, "OUTRO ÁLVARO", "D. S. CAMPO"},
                                        {1000, 11, "EQUIPE ÁLVARO", "D. S. QUINELO"},
                                        {2000, 12, "SEM BM", "D. S. CAMPO"}};
    const Encoleiramento e = calcularEncoleiramento(db(), filtro, agentes);
    ASSERT_EQ(e.linhas.size(), 3);
    EXPECT_EQ(e.linhas[0].agente, "99999-9 /11/OUTRO ÁLVARO");
    EXPECT_EQ(e.linhas[1].agente, "12345-6 /11/EQUIPE ÁLVARO");
    EXPECT_EQ(e.linhas[2].agente, "00000-0 /12/SEM BM");
}

TEST_F(CollaringReport, PickerTakesTheAgentsFromItsItemsNotTheirText)
{
    // Two samples received on one day and none collared: this gives the mean 2,00 looked for in
    // the printed text.
    amostras(4, 5, 0, QDate(2026, 3, 4), 2, 2, 0);
    TfrmSelAgenteBCMRIEncoleiramento f({{0, 5, "AGENTE CENTRAL", "NAVU CENTRAL / CCZ"},
                                        {1000, 11, "EQUIPE ÁLVARO", "D. S. QUINELO"}},
                                       filtro, nullptr, db());
    ASSERT_EQ(f.clbPrincipal->count(), 2);
    EXPECT_EQ(f.clbPrincipal->item(0)->text(), "5 - AGENTE CENTRAL (NAVU CENTRAL / CCZ)");
    // With no agent ticked, OK only warns, and ultimoRelatorio stays null because no report was
    // built.
    f.bmpOk->click();
    EXPECT_EQ(dialogs.last(), "Selecione pelo menos um colaborador.");
    EXPECT_EQ(f.ultimoRelatorio(), nullptr);
    f.clbPrincipal->item(0)->setCheckState(Qt::Checked);
    // The handler answers for any modal dialog the next click opens, so the test does not wait for
    // a user.
    ui::setModalHandler([](QDialog &) { return int(QDialog::Accepted); });
    f.bmpOk->click();
    ASSERT_NE(f.ultimoRelatorio(), nullptr);
    const report::Document doc = f.ultimoRelatorio()->run();
    ASSERT_EQ(doc.pageCount(), 1);
    const QStringList textos = doc.pages.at(0).texts();
    EXPECT_TRUE(textos.contains("00000-0 /5/AGENTE CENTRAL"));
    EXPECT_TRUE(textos.contains("2,00")) << textos.join('|').toStdString();
    EXPECT_TRUE(textos.contains("P: 0")) << textos.join('|').toStdString(); // nothing supplied, 2 sampled without collar
}

TEST_F(CollaringReport, TheSearchsHandOverReachesThePickerWithAgentsOfTwoDistricts)
{
    // One code in two districts: only the ticked district's samples count.
    usuario(11, 2000, QStringLiteral("EQUIPE OUTRA"));
    amostras(1, 11, 1000, QDate(2026, 3, 2), 4, 4, 2);
    amostras(2, 11, 2000, QDate(2026, 3, 3), 3, 3, 1);
    shell::setShellConnection(&tdb.connection());
    // The guard takes the connection away from the shell when the test ends, also when an ASSERT
    // leaves it early.
    const test::Restore semConexao([] { shell::setShellConnection(nullptr); });
    collars::registerCollarScreens();

    // The request as the canine search builds it.
    canine::FiltroPesquisa f;
    // The canine search has a filter type of its own, with from and values where the collar one
    // has valores. The dates and values are copied from the fixture so that both describe the same
    // March search.
    f.from = QStringLiteral(" from qe701042 a");
    f.where = filtro.where;
    f.values = filtro.valores;
    f.primeiroDia = filtro.primeiroDia;
    f.ultimoDia = filtro.ultimoDia;
    shell::ScreenRequest r;
    r.screen = QStringLiteral("TfrmSelAgenteBCMRIEncoleiramento");
    r.values.insert(canine::kAgentes, canine::toVariant(QList<canine::AgenteBCMRI>{
                                          {1000, 11, "EQUIPE ÁLVARO", "D. S. QUINELO"},
                                          {2000, 11, "EQUIPE OUTRA", "D. S. VALDOREL"}}));
    r.values.insert(canine::kFiltroPesquisa, QVariant::fromValue(f));

    QStringList itens, textos;
    // The picker exists only while openScreen runs, so its items and the report's text are copied
    // into the outer lists from inside the handler. Any other dialog fails the cast and is simply
    // accepted, including one opened by the click on OK.
    ui::setModalHandler([&](QDialog &d) {
        if (auto *p = qobject_cast<TfrmSelAgenteBCMRIEncoleiramento *>(&d)) {
            for (int i = 0; i < p->clbPrincipal->count(); ++i)
                itens << p->clbPrincipal->item(i)->text();
            // The second item is the agent of district 2000; the first, with the same code, stays
            // unticked.
            p->clbPrincipal->item(1)->setCheckState(Qt::Checked);
            p->bmpOk->click();
            if (p->ultimoRelatorio())
                textos = test::page(p->ultimoRelatorio()->run()).texts();
        }
        return int(QDialog::Accepted);
    });
    ASSERT_TRUE(shell::openScreen(r));
    EXPECT_EQ(itens, (QStringList{"11 - EQUIPE ÁLVARO (D. S. QUINELO)", "11 - EQUIPE OUTRA (D. S. VALDOREL)"}));
    ASSERT_FALSE(textos.isEmpty()) << dialogs.texts().join("|").toStdString();
    // The fixture set the BM number before this agent existed, so the filler is expected; 12345-6
    // would mean that the other district's agent was taken.
    EXPECT_TRUE(textos.contains("00000-0 /11/EQUIPE OUTRA")) << textos.join('|').toStdString();
    EXPECT_FALSE(textos.join('|').contains("ÁLVARO"));
    // Samples picked by code alone would add up to 7 on 2 days and print 3,50.
    EXPECT_TRUE(textos.contains("3,00")) << textos.join('|').toStdString(); // 3 sampled on 1 day
}

} // namespace

// The team lines as printed: a supplied size reads "P:" and its sum, a used
// size without samples keeps "P: 0" and one with samples reads "P:" and its
// count, the collars left read "P: " and the difference.
TEST_F(CollaringReport, TeamLinesPrintEachSizeAsItsLineWritesIt)
{
    // The totals are filled in by hand and cover three cases: some collars left (50 - 20 = 30), a
    // size neither supplied nor used, and a size used up completely (3 - 3 = 0).
    Encoleiramento e;
    e.fornecidas = {50, 0, 3};
    e.utilizadas = {20, 0, 3};
    const report::Document doc = TfrmRelEncoleiramentoBCMRI::montar(e, QDateTime(QDate(2026, 3, 5), QTime(9, 0)))->run();
    ASSERT_GE(doc.pageCount(), 1);
    // The spacing is part of what is checked: a supplied zero prints as "M:0", while a used or
    // remaining zero prints as "M: 0".
    const struct {
        const char *nome, *texto;
    } casos[] = {{"qrlFornecidaP", "P:50"}, {"qrlFornecidaM", "M:0"},  {"qrlFornecidaG", "G:3"},
                 {"qrlUtilizadaP", "P:20"}, {"qrlUtilizadaM", "M: 0"}, {"qrlUtilizadaG", "G:3"},
                 {"qrlPermaneceP", "P: 30"}, {"qrlPermaneceM", "M: 0"}, {"qrlPermaneceG", "G: 0"}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        // The team lines are looked up by item name on the last page, where they close the report.
        const report::PlacedItem *item = doc.pages.last().find(QString::fromLatin1(c.nome));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->text, QString::fromUtf8(c.texto));
    }
}
