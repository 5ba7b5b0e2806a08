// The survey bulletins: header, field activity with completed blocks and
// exam results, with the street lookup they share with the treatment.
#include "entomology/Atvcmppsc.h"
#include "entomology/Atvcmptra.h"
#include "entomology/IdentTrat.h"
#include "entomology/QuartConcl.h"
#include "entomology/Dadospesq.h"
#include "entomology/Psqexm.h"
#include "tests/support/ValueRefusal.h"
#include "platform/db/Schema.h"
#include "shell/LookupEdit.h"
#include "tests/shell_registers/Fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQueryModel>
#include <functional>
#include <tuple>
#include <vector>

using namespace murva;
using namespace murva::entomology;

namespace {

// Drives the survey bulletin forms as a user would and checks what they leave behind: dialogs
// shown, rows written and the global context handed from one screen to the next. A test seeds its
// rows, builds a form, enters a mode with a button, sets field text and calls the exit handler by
// hand, then saves with bitAtualizar. The seed and the g* globals must be in place before the form
// is built, and a property needs its bulletin first. Exams, further down, adds a second database
// with streets and neighbourhoods for the exam screen.
class Bulletins : public test::RegisterFixture {
protected:
    // Seeds survey 1, which runs from 1 to 28 February 2024, with the weeks, areas, agents and
    // blocks the tests rely on. Several rows exist to be refused or filtered out, so adding or
    // renaming one can change what a lookup test expects.
    void SetUp() override
    {
        RegisterFixture::SetUp();
        exec("INSERT INTO qe701001 (nridepes, dsidepes, tpidepes, peamopes, dtinipes, dtfimpes) "
             "VALUES (1, 'LIRAA FEV', 'LI', 10, :i, :f)",
             {{"i", QDate(2024, 2, 1).startOfDay()}, {"f", QDate(2024, 2, 28).startOfDay()}});
        // The globals repeat the survey row as text, with days as dd/MM/yyyy. Keep both in step:
        // DayCheck takes 01/02 and 28/02 as the first and last days accepted.
        gNridepes = "1";
        gDsidepes = "LIRAA FEV";
        gDtinipes = "01/02/2024";
        gDtfimpes = "28/02/2024";
        // Weeks 5 and 9 reach beyond the survey's two ends, and 11 to 24 February belongs to no
        // week. DayCheck needs both: 31/01 has a week but lies outside the survey, 15/02 lies
        // inside it but has no week.
        week(2024, 5, {2024, 1, 28}, {2024, 2, 3}, "SEMANA 05");
        week(2024, 6, {2024, 2, 4}, {2024, 2, 10}, "SEMANA 06");
        week(2024, 9, {2024, 2, 25}, {2024, 3, 2}, "SEMANA 09");
        // District 3000 has two areas so that a lookup can be seen listing more than one.
        // Districts 0 and 9999 are the special ones, central and other municipality.
        for (auto [dis, aab, ds] : {std::tuple{3000, 3001, "LESTE A"}, std::tuple{3000, 3500, "LESTE Z"},
                                    std::tuple{4000, 4001, "NORDESTE A"}, std::tuple{5000, 5001, "NOROESTE A"},
                                    std::tuple{0, 1, "CENTRAL A"}, std::tuple{9999, 9999, "OUTRO MUNICIPIO"}})
            exec("INSERT INTO qe701030 (nridedis, nrideaab, dsideaab) VALUES (:d, :a, :s)",
                 {{"d", dis}, {"a", aab}, {"s", QString(ds)}});
        // MARTA of district 5000 also begins with MAR, so a search that ignored the district would
        // list her beside MARIA and MARCOS. Code 12 sorts before 11 by name, which tells name
        // order from code order.
        for (auto [cd, dis, nm] : {std::tuple{11, 3000, "MARIA LESTE"}, std::tuple{12, 3000, "MARCOS LESTE"},
                                   std::tuple{13, 5000, "MARTA NOROESTE"}, std::tuple{14, 9999, "JOAO FORA"},
                                   std::tuple{15, 0, "CARLA CENTRAL"}})
            exec("INSERT INTO qe701006 (cdauxsan, nridedis, nmauxsan) VALUES (:c, :d, :n)",
                 {{"c", cd}, {"d", dis}, {"n", QString(nm)}});
        // Block codes are text padded with zeros to five characters. 00099 is left out on purpose:
        // the unregistered block test types it.
        for (auto [dis, aab, q] : {std::tuple{3000, 3001, "00123"}, std::tuple{3000, 3001, "00124"},
                                   std::tuple{9999, 9999, "00007"}})
            exec("INSERT INTO qe701008 (nridedis, nrideaab, cdquactm) VALUES (:d, :a, :q)",
                 {{"d", dis}, {"a", aab}, {"q", QString(q)}});
        exec("INSERT INTO qe701020 (nridedep, dsidedep) VALUES (2, 'PNEU')");
        // An ordinary user of district 3000 is the default; tests that need another level or
        // district call user() again before they build the form.
        user("3000", "OPE");
    }

    // Both ends of the week are stored as midnight of their day, the same form bulletin() gives to
    // dtreaati.
    void week(int ano, int n, QDate i, QDate f, const QString &d)
    {
        exec("INSERT INTO qe701007 (nrideano, nridesep, dtinisep, dtfimsep, dsidesep) VALUES (:a, :n, :i, :f, :d)",
             {{"a", ano}, {"n", n}, {"i", i.startOfDay()}, {"f", f.startOfDay()}, {"d", d}});
    }
    // Switches the logged-in user by rewriting the globals. "3000" gives district "3000" and index
    // 3, "0000" gives "0" and index 0, "9999" gives "9999" and index 10.
    static void user(const QString &distrito, const QString &nivel)
    {
        gCodDistrito = distrito;
        gNridedis = distrito.toInt() == 0 ? "0" : distrito;
        // Dividing by 1000 would turn 9999 into 9, so other municipalities get their index 10 by
        // hand.
        gIdxDistrito = static_cast<short>(distrito.toInt() == 9999 ? 10 : distrito.toInt() / 1000);
        gCdatisan_2 = nivel;
    }
    // Inserts a saved bulletin of survey 1 directly, with aux as both agent and supervisor. The
    // week is fixed at 6, which holds the default day, 5 February; another day passed in dia does
    // not change it.
    void bulletin(int n, int dis, int aab, int aux, QDate dia = {2024, 2, 5})
    {
        exec("INSERT INTO qe701002 (nridepes, nrideati, nridedis, nrideaab, cdauxsan, nridetur, cdsupati, nridesep, "
             "dtreaati, cddigati) VALUES (1, :n, :d, :a, :x, 7, :x, 6, :t, 77)",
             {{"n", n}, {"d", dis}, {"a", aab}, {"x", aux}, {"t", dia.startOfDay()}});
    }
    // Adds one property to a bulletin that bulletin() has already inserted. amostra says whether a
    // sample was taken; with "Não" the exam screen refuses the property.
    void property(int ati, int amo, const QString &quadra, const QString &amostra = "Sim")
    {
        exec("INSERT INTO qe701003 (nridepes, nrideati, nrideamo, cdquactm, tpuniamo, tpexiamo) "
             "VALUES (1, :a, :m, :q, 'R', :s)",
             {{"a", ati}, {"m", amo}, {"q", quadra}, {"s", amostra}});
    }
    // Returns one column of the rows a lookup has just found, in the order the query gave them.
    // Values are trimmed so that padded character columns compare equal to plain text.
    static QStringList column(shell::TDBLookUpEdit *e, int col)
    {
        QStringList out;
        auto *m = e->lookUpQuery().model();
        // QSqlQueryModel may load its rows in batches and rowCount() counts just those loaded, so
        // the rest is fetched before the loop below reads them.
        while (m->canFetchMore())
            m->fetchMore();
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->data(m->index(r, col)).toString().trimmed();
        return out;
    }
    // Header of bulletin 1 of district 3000 typed as the user would.
    static void typeHeader(TfrmDadospesq &f)
    {
        // setText() does not emit editingFinished, so after each code the search that fills the
        // name beside it is called explicitly.
        f.edtNrideaab->setText("3001");
        f.dleDsideaab->SearchByReturnField();
        f.edtCdauxsan->setText("11");
        f.dleDsauxsan->SearchByReturnField();
        f.edtNridetur->setText("7");
        // Supervisor 12 differs from agent 11, so a save that swapped the two would show.
        f.edtCdsupati->setText("12");
        f.dleDssupati->SearchByReturnField();
        f.mseDtreaati->setText("05/02/2024");
        // Leaving the day is what fills the week number and its description.
        f.mseDtreaatiExit();
    }
};

} // namespace

// ------------------------------------------------------------ header

TEST_F(Bulletins, HeaderNumbersWithinTheSurveyAndHandsTheSavedBulletinOn)
{
    // With bulletin 4 as the one row present, the next number must be 5. Numbering by row count
    // would give 2.
    bulletin(4, 3000, 3001, 11);
    TfrmDadospesq f(nullptr, db());
    EXPECT_EQ(f.cbxCddisoco->currentText(), "3000 - D. S. LESTE");
    f.bitIncluir->click();
    EXPECT_FALSE(f.cbxCddisoco->isEnabled()) << "only a supervisor chooses the district";
    typeHeader(f);
    EXPECT_EQ(f.edtNridesep->text(), "6");
    EXPECT_EQ(f.edtDsidesep->text(), "SEMANA 06");
    EXPECT_EQ(f.dleDssupati->text(), "MARCOS LESTE");
    // Both sides of the limit are tried on the same form: 256 is refused, and since the refusal
    // keeps the other fields, retyping the group as 255 is enough to save.
    f.edtNridetur->setText("256");
    f.bitAtualizar->click();
    EXPECT_EQ(dialogs->last(), "Número máximo a ser Informado para Turma é 255");
    f.edtNridetur->setText("255");
    // The refusal is dropped from the record so that the exact list compared below holds this
    // save's dialog alone.
    dialogs->clear();
    f.bitAtualizar->click();
    EXPECT_EQ(dialogs->texts(), QStringList{"Nº do Boletim: 5"});
    EXPECT_EQ(count("SELECT count(*) FROM qe701002 WHERE nrideati = 5 AND nridedis = 3000 AND nrideaab = 3001 "
                    "AND cdsupati = 12 AND nridesep = 6 AND cddigati = 77 AND dtdigati IS NOT NULL"),
              1);
    // After a save the globals describe the new bulletin, number and area name included, which is
    // what the next screens start from.
    EXPECT_EQ(gBolNrideati, "5");
    EXPECT_EQ(gBolDsideaab, "LESTE A");
    EXPECT_EQ(gBolDtreaati, "05/02/2024");
    EXPECT_TRUE(f.bitAtivCampo->isEnabled());
    // The day stays for the next bulletin, and its week with it: the next
    // OK saves without the day being left again.
    EXPECT_EQ(f.mseDtreaati->text(), "05/02/2024");
    EXPECT_EQ(f.edtNridesep->text(), "6");
    EXPECT_EQ(f.edtDsidesep->text(), "SEMANA 06");
    typeHeader(f);
    f.mseDtreaati->setText("05/02/2024"); // the day kept, not left again
    f.edtNridetur->setText("8");
    dialogs->clear();
    f.bitAtualizar->click();
    EXPECT_EQ(dialogs->texts(), QStringList{"Nº do Boletim: 6"});
    EXPECT_EQ(count("SELECT count(*) FROM qe701002 WHERE nrideati = 6 AND nridesep = 6 AND nridetur = 8"), 1);
}

// The bulletin row carries a week number but no year, so on reload the form has to work out which
// year's week is meant. Both the header and the field activity are checked.
TEST_F(Bulletins, ReloadedBulletinKeepsTheWeekThatHoldsItsDayAcrossTheNewYear)
{
    // Week 52 of 2024 runs into January 2025; 2025 has a week 52 of its own.
    week(2024, 52, {2024, 12, 29}, {2025, 1, 4}, "SEMANA 52/2024");
    // Bulletin 1 is dated 2 January 2025 with week 52. Taking the year from the day would find
    // this December 2025 week; the range 29 December 2024 to 4 January 2025 is the one that holds
    // the day.
    week(2025, 52, {2025, 12, 21}, {2025, 12, 27}, "SEMANA 52/2025");
    week(2025, 7, {2025, 2, 9}, {2025, 2, 15}, "SEMANA 07/2025");
    exec("INSERT INTO qe701002 (nridepes, nrideati, nridedis, nrideaab, cdauxsan, nridetur, cdsupati, nridesep, "
         "dtreaati, cddigati) VALUES (1, 1, 3000, 3001, 11, 7, 11, 52, :t, 77)",
         {{"t", QDate(2025, 1, 2).startOfDay()}});
    // A week number whose range does not hold the day still finds the
    // week of that number in the day's year.
    exec("INSERT INTO qe701002 (nridepes, nrideati, nridedis, nrideaab, cdauxsan, nridetur, cdsupati, nridesep, "
         "dtreaati, cddigati) VALUES (1, 2, 3000, 3001, 11, 7, 11, 7, :t, 77)",
         {{"t", QDate(2025, 3, 3).startOfDay()}});
    // Bulletin 1 is settled by the range that holds its day. Bulletin 2, of 3 March 2025, lies
    // outside week 7, 9 to 15 February, and falls back to week 7 of 2025.
    const struct {
        const char *boletim;
        const char *semana;
    } casos[] = {{"1", "SEMANA 52/2024"}, {"2", "SEMANA 07/2025"}};
    {
        TfrmDadospesq f(nullptr, db());
        f.bitConsultar->click();
        for (const auto &c : casos) {
            SCOPED_TRACE(c.boletim);
            f.edtNrideati->setEnabled(true);
            f.edtNrideati->setText(c.boletim);
            f.campoChaveExit();
            EXPECT_EQ(f.edtDsidesep->text(), c.semana) << "survey header, bulletin " << c.boletim;
        }
    }
    TfrmAtvcmppsc g(nullptr, db());
    g.bitConsultar->click();
    for (const auto &c : casos) {
        SCOPED_TRACE(c.boletim);
        g.edtNrideati->setText(c.boletim);
        g.edtNrideatiExit();
        EXPECT_EQ(g.edtDsidesep->text(), c.semana) << "field activity, bulletin " << c.boletim;
    }
    // On failure the streamed text shows the dialog that was not expected, which usually names the
    // cause at once.
    EXPECT_TRUE(dialogs->shown().isEmpty()) << dialogs->last().toStdString();
}

TEST_F(Bulletins, RefusedSaveLeavesTheContextAsItWas)
{
    // These values differ from what typeHeader() enters, area 3001 and day 05/02/2024, so a save
    // that touched the context before being refused would be seen.
    gBolNrideaab = "1";
    gBolDtreaati = "01/01/2024";
    TfrmDadospesq f(nullptr, db());
    f.bitIncluir->click();
    typeHeader(f);
    // The header is complete but for the supervisor, which leaves one possible refusal. Code and
    // name are both cleared so that neither can supply the other.
    f.edtCdsupati->clear();
    f.dleDssupati->clear();
    f.bitAtualizar->click();
    EXPECT_EQ(dialogs->texts(), QStringList{"Código do supervisor/ativ Inválido"});
    EXPECT_EQ(count("SELECT count(*) FROM qe701002"), 0);
    EXPECT_EQ(gBolNrideaab, "1");
    EXPECT_EQ(gBolDtreaati, "01/01/2024");
}

// One guard, three users: an ordinary user of district 3000 is stopped at a bulletin of 5000, a
// supervisor of 3000 is let through, and a central user opens a bulletin of district 0.
TEST_F(Bulletins, DistrictGuardComparesNumbersAndLetsSupervisorsThrough)
{
    bulletin(1, 5000, 5001, 13);
    bulletin(2, 0, 1, 15);
    {
        TfrmDadospesq f(nullptr, db());
        f.bitConsultar->click();
        f.edtNrideati->setText("1");
        f.campoChaveExit();
        EXPECT_EQ(dialogs->texts(), QStringList{"Boletim não Pertence ao Distrito Sanitário"});
        // The refusal also closes the save button, so the foreign bulletin cannot be taken on with
        // OK.
        EXPECT_FALSE(f.bitAtualizar->isEnabled());
        f.bitFinalizar->click();
    }
    dialogs->clear();
    user("3000", "SUP");
    {
        TfrmDadospesq f(nullptr, db());
        f.bitConsultar->click();
        f.edtNrideati->setText("1");
        f.campoChaveExit();
        EXPECT_TRUE(dialogs->shown().isEmpty()) << dialogs->last().toStdString();
        // The form moves to the bulletin's district, not the supervisor's own, and the agent's
        // name is found there.
        EXPECT_EQ(f.cbxCddisoco->currentText(), "5000 - D. S. NOROESTE");
        EXPECT_EQ(f.dleDsauxsan->text(), "MARTA NOROESTE");
        EXPECT_EQ(f.edtDsidesep->text(), "SEMANA 06");
        // In Consultar, OK writes no new bulletin here but hands the one shown on: the district
        // index goes from the 3 set by user() to 5.
        f.bitAtualizar->click();
        EXPECT_EQ(gBolNrideati, "1");
        EXPECT_EQ(gIdxDistrito, 5);
        f.bitFinalizar->click();
    }
    // A central user who is not a supervisor: "0" of the bulletin is "0000".
    user("0000", "OPE");
    TfrmDadospesq f(nullptr, db());
    f.bitConsultar->click();
    f.edtNrideati->setText("2");
    f.campoChaveExit();
    // As text "0" and "0000" differ and the refusal would appear; as numbers both are 0.
    EXPECT_TRUE(dialogs->shown().isEmpty()) << dialogs->last().toStdString();
    EXPECT_EQ(f.dleDsideaab->text(), "CENTRAL A");
    EXPECT_TRUE(f.bitAtualizar->isEnabled());
}

// Leaving the day checks three things: that it is a real date, that it falls in the survey, and
// that a registered week holds it. The first check that fails gives the message and the week stays
// empty.
TEST_F(Bulletins, DayCheck)
{
    // 01/02 falls in week 5 (28/01 to 03/02) and 28/02 in week 9 (25/02 to 02/03), so both survey
    // limits are inclusive. An empty mensagem means that no dialog is expected.
    const struct {
        QString dia;
        QString mensagem;
        QString semana;
    } casos[] = {{"01/02/2024", "", "5"},
                 {"28/02/2024", "", "9"},
                 {"31/01/2024", "Data fora do intervalo de data da Pesquisa", ""},
                 {"15/02/2024", "Semana Epidemiológica não Cadastrada para Data Informada", ""},
                 {"31/02/2024", "Data Inválida", ""},
                 {"  /  /    ", "Data Inválida", ""}};
    TfrmDadospesq f(nullptr, db());
    f.bitIncluir->click();
    for (const auto &c : casos) {
        SCOPED_TRACE(c.dia.toStdString());
        dialogs->clear();
        // Without this a week found by an earlier case could still be in the field and hide a day
        // that filled nothing.
        f.edtNridesep->clear();
        f.mseDtreaati->setText(c.dia);
        f.mseDtreaatiExit();
        EXPECT_EQ(dialogs->last(), c.mensagem) << c.dia.toStdString();
        EXPECT_EQ(f.edtNridesep->text(), c.semana) << c.dia.toStdString();
    }
}

// ------------------------------------------------------------ lookups

TEST_F(Bulletins, HeaderLookupsAreBoundToTheBulletinsDistrict)
{
    TfrmDadospesq f(nullptr, db());
    f.bitIncluir->click();
    f.dleDsauxsan->DoLookUp("MAR");
    EXPECT_EQ(column(f.dleDsauxsan, 0), (QStringList{"MARCOS LESTE", "MARIA LESTE"}));
    // No area contains this text, yet both areas of district 3000 are listed: the area lookup is
    // limited by district and not by what was typed.
    f.dleDsideaab->DoLookUp("QUALQUER");
    EXPECT_EQ(column(f.dleDsideaab, 1), (QStringList{"LESTE A", "LESTE Z"}));
    // By code, only the district's own.
    f.edtCdauxsan->setText("13");
    // Agent 13 exists, but in district 5000, so the search by code fails and leaves the name
    // empty.
    EXPECT_FALSE(f.dleDsauxsan->SearchByReturnField());
    EXPECT_TRUE(f.dleDsauxsan->text().isEmpty());
}

// ------------------------------------------------------------ field activity

TEST_F(Bulletins, UnregisteredBlockIsRefusedOnLeavingAndAtOk)
{
    bulletin(1, 3000, 3001, 11);
    TfrmAtvcmppsc f(nullptr, db());
    f.bitIncluir->click();
    f.edtNrideati->setText("1");
    f.edtNrideatiExit();
    EXPECT_EQ(f.edtNrideamo->text(), "1");
    // On leaving, the space is dropped and the rest padded to five digits: "9 9" becomes 99 and
    // then 00099.
    f.edtNridequa->setText("9 9");
    f.edtNridequaExit();
    EXPECT_EQ(f.edtNridequa->text(), "00099");
    EXPECT_EQ(dialogs->texts(), QStringList{"Nº do Quarteirão não Cadastrado nesta Área de Abrangência"});
    // The remaining answers are filled in so that the block is the one thing OK can refuse. Index
    // 1 answers that the block is not completed; index 0 would also record it in qe701009.
    f.cbbTpuniamo->setCurrentIndex(0);
    f.cbbtpexiamo->setCurrentIndex(0);
    f.cbbConcluiu->setCurrentIndex(1);
    f.bitAtualizar->click();
    // Leaving the field warns but keeps the text, so OK checks the block again, with a message of
    // its own.
    EXPECT_EQ(dialogs->last(), "Número do Quarteirão Inválido.");
    EXPECT_EQ(count("SELECT count(*) FROM qe701003"), 0);
    f.edtNridequa->setText("123");
    f.edtNridequaExit();
    dialogs->clear();
    f.bitAtualizar->click();
    EXPECT_TRUE(dialogs->shown().isEmpty()) << dialogs->last().toStdString();
    EXPECT_EQ(scalar("SELECT cdquactm FROM qe701003 WHERE nrideamo = 1").toString().trimmed(), "00123");
    EXPECT_EQ(f.edtNrideamo->text(), "2");
    EXPECT_EQ(f.edtNridequa->text(), "00123") << "the block stays for the next property";
    // The context already carries the number of the next property, 2, not that of the one just
    // saved.
    EXPECT_EQ(gBolNrideamo, "2");
    EXPECT_EQ(gBolQuarteirao, "00123");
}

TEST_F(Bulletins, CompletedBlocksOfAnotherMunicipalityCarry9999)
{
    user("9999", "OPE");
    bulletin(3, 9999, 9999, 14);
    TfrmAtvcmppsc f(nullptr, db());
    f.bitIncluir->click();
    f.edtNrideati->setText("3");
    f.edtNrideatiExit();
    EXPECT_EQ(f.cbxCddisoco->currentText(), "9999 - OUTROS MUNICÍPIOS");
    // The answer is set before the loop because the question comes up inside edtNridequaExit(), on
    // the second pass.
    dialogs->answer(ui::No);
    // Two properties of block 00007, both marked as completing it. The first pass records the
    // block; the second finds it recorded, is asked about it and, on No, saves without adding
    // another row.
    for (int i = 0; i < 2; ++i) {
        f.edtNridequa->setText("7");
        f.edtNridequaExit();
        if (i == 1) {
            // Already completed by the first property: kept on No.
            EXPECT_EQ(dialogs->last(), "Quarteirão Concluído. Excluir do arquivo de Concluído?");
        }
        f.cbbTpuniamo->setCurrentIndex(1);
        f.cbbtpexiamo->setCurrentIndex(1);
        f.cbbConcluiu->setCurrentIndex(0);
        f.bitAtualizar->click();
        // A completed block is cleared after the save, whereas one still open stays in the field
        // for the next property.
        EXPECT_TRUE(f.edtNridequa->text().isEmpty()) << "the next property starts a new block";
    }
    EXPECT_EQ(count("SELECT count(*) FROM qe701003 WHERE nrideati = 3"), 2);
    EXPECT_EQ(count("SELECT count(*) FROM qe701009 WHERE tpidemod = 1 AND nrideser = 1 AND nridedis = 9999 "
                    "AND nrideaab = 9999 AND cdquactm = '00007'"),
              1);
    // The completion date is the day of the bulletin, not the day on which it was typed.
    EXPECT_EQ(db::toDate(scalar("SELECT dtfimqua FROM qe701009")), QDate(2024, 2, 5));
    // Yes reopens it.
    f.edtNridequa->setText("00007");
    dialogs->answer(ui::Yes);
    f.edtNridequaExit();
    // Yes removes the record as soon as the field is left, with no OK needed.
    EXPECT_EQ(count("SELECT count(*) FROM qe701009"), 0);
}

TEST_F(Bulletins, PropertyAndItsCompletedBlockAreOneSave)
{
    bulletin(1, 3000, 3001, 11);
    TfrmAtvcmppsc f(nullptr, db());
    f.bitIncluir->click();
    f.edtNrideati->setText("1");
    f.edtNrideatiExit();
    f.edtNridequa->setText("123");
    f.edtNridequaExit();
    f.cbbTpuniamo->setCurrentIndex(0);
    f.cbbtpexiamo->setCurrentIndex(0);
    f.cbbConcluiu->setCurrentIndex(0);
    // The table goes after the block field has been left, since that step looks the block up in
    // it. The failure therefore falls within the save, and the property must not remain without
    // its completed block.
    ddl("DROP TABLE qe701009");
    f.bitAtualizar->click();
    // ASSERT stops the test here if no dialog was shown, because first() must not be called on an
    // empty list.
    ASSERT_EQ(dialogs->shown().size(), 1);
    EXPECT_EQ(dialogs->shown().first().kind, ui::Kind::Error);
    EXPECT_EQ(count("SELECT count(*) FROM qe701003"), 0);
    EXPECT_EQ(f.edtNrideamo->text(), "1") << "the form stays as typed";
    EXPECT_EQ(f.cbbConcluiu->currentIndex(), 0);
}

TEST_F(Bulletins, DeletingTheLastPropertyOfABlockReopensIt)
{
    bulletin(1, 3000, 3001, 11);
    bulletin(2, 3000, 3001, 11);
    property(1, 1, "00123");
    property(2, 1, "00123");
    exec("INSERT INTO qe701009 (tpidemod, nrideser, nridedis, nrideaab, cdquactm) VALUES (1, 1, 3000, 3001, '00123')");
    TfrmAtvcmppsc f(nullptr, db());
    f.bitExcluir->click();
    // Both bulletins hold a property in block 00123 of the same area. Deleting the first leaves
    // the completed record, since the second still uses the block; deleting that one removes it.
    for (int ati : {1, 2}) {
        SCOPED_TRACE(ati);
        f.edtNrideati->setText(QString::number(ati));
        f.edtNrideatiExit();
        f.edtNrideamo->setText("1");
        f.edtNrideamoExit();
        EXPECT_EQ(f.cbbConcluiu->currentText(), "Sim");
        f.bitAtualizar->click();
        EXPECT_EQ(count("SELECT count(*) FROM qe701009"), ati == 1 ? 1 : 0)
            << "another bulletin of the survey still holds the block";
        f.edtNrideati->setEnabled(true);
    }
    EXPECT_TRUE(dialogs->shown().isEmpty()) << dialogs->last().toStdString();
}

TEST_F(Bulletins, DeletingABlocksLastPropertyInItsAreaReopensItWhateverOtherAreasHold)
{
    // Block codes repeat from area to area: 00123 of area 3001 is not
    // 00123 of area 3500 nor of district 4000.
    bulletin(1, 3000, 3001, 11);
    bulletin(2, 3000, 3500, 11);
    bulletin(3, 4000, 4001, 11);
    property(1, 1, "00123");
    property(2, 1, "00123");
    property(3, 1, "00123");
    // The block is completed in two areas. A count by code alone would still find the properties
    // of 3500 and 4000 after the delete and keep the record of 3001.
    exec("INSERT INTO qe701009 (tpidemod, nrideser, nridedis, nrideaab, cdquactm) VALUES (1, 1, 3000, 3001, '00123')");
    exec("INSERT INTO qe701009 (tpidemod, nrideser, nridedis, nrideaab, cdquactm) VALUES (1, 1, 3000, 3500, '00123')");
    TfrmAtvcmppsc f(nullptr, db());
    f.bitExcluir->click();
    f.edtNrideati->setText("1");
    f.edtNrideatiExit();
    f.edtNrideamo->setText("1");
    f.edtNrideamoExit();
    EXPECT_EQ(f.cbbConcluiu->currentText(), "Sim");
    f.bitAtualizar->click();
    EXPECT_EQ(count("SELECT count(*) FROM qe701003 WHERE nrideati = 1"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM qe701009 WHERE nrideaab = 3001"), 0) << "the area's last property went";
    // The removal must be limited by area as well, or reopening 00123 in 3001 would reopen it in
    // 3500.
    EXPECT_EQ(count("SELECT count(*) FROM qe701009 WHERE nrideaab = 3500"), 1) << "another area's block stays";
    EXPECT_TRUE(dialogs->shown().isEmpty()) << dialogs->last().toStdString();
}

TEST_F(Bulletins, CompletedBlockListIsAskedForWhateverControlTakesTheFocus)
{
    bulletin(1, 3000, 3001, 11);
    TfrmAtvcmppsc f(nullptr, db());
    // Focus changes reach the widgets only in a visible, active window, so unlike the other tests
    // this one shows the form.
    f.show();
    QApplication::setActiveWindow(&f);
    f.bitIncluir->click();
    f.edtNrideati->setText("1");
    f.edtNrideatiExit();
    f.edtNridequa->setText("123");
    // Any other control: the list is asked for.
    f.cbbConcluiu->setFocus();
    f.cbbTpuniamo->setFocus();
    EXPECT_EQ(dialogs->texts(), QStringList{"Selecione uma opção para o campo \"Concluiu Quarteirão\"."});
    // value(0) gives a default entry when the list is empty, so a missing dialog fails the check
    // instead of crashing the test.
    EXPECT_EQ(dialogs->shown().value(0).kind, ui::Kind::Plain);
    EXPECT_EQ(QApplication::focusWidget(), f.cbbConcluiu);
    // Cancelar and Finalizar too.
    for (QPushButton *b : {f.bitCancelar, f.bitFinalizar}) {
        SCOPED_TRACE(b->objectName().toStdString());
        dialogs->clear();
        f.cbbConcluiu->setFocus();
        // The focus is moved without a click: the question must come from leaving the list, before
        // the button does anything.
        b->setFocus();
        EXPECT_EQ(dialogs->texts(), QStringList{"Selecione uma opção para o campo \"Concluiu Quarteirão\"."});
        EXPECT_EQ(QApplication::focusWidget(), f.cbbConcluiu);
    }
    // With an answer chosen the mode is left.
    f.cbbConcluiu->setCurrentIndex(1);
    dialogs->clear();
    f.bitFinalizar->setFocus();
    // click() does not move the focus by itself, so the two calls together act as a real mouse
    // click. Incluir being enabled again shows that the mode was left.
    f.bitFinalizar->click();
    EXPECT_TRUE(dialogs->shown().isEmpty()) << dialogs->last().toStdString();
    EXPECT_TRUE(f.bitIncluir->isEnabled());
}

// ------------------------------------------------------------ exams

namespace {
// Adds what the exam screen needs to the Bulletins seed: a second database for the addresses, and
// bulletin 1 with property 1 sampled and property 2 not. exec() and count() keep working on the
// main database.
class Exams : public Bulletins {
protected:
    void SetUp() override
    {
        Bulletins::SetUp();
        zsci = std::make_unique<test::TestDatabase>(QStringLiteral("exams_zsci"));
        zsci->createSchema(db::SchemaTarget::Zsci);
        // Runs SQL on the second connection; exec() would send it to the main one.
        const auto z = [this](const QString &sql) { db::execute(zsci->db(), sql); };
        z("INSERT INTO zsci0080 (cdidebai, nmidebai) VALUES (1, 'CENTRO')");
        z("INSERT INTO zsci0080 (cdidebai, nmidebai) VALUES (2, 'VILA NOVA')");
        // The doubled quote is SQL escaping. The stored name has a single apostrophe, which
        // loading and searching must both cope with.
        z("INSERT INTO zsci0090 (cdidelgr, ctidelgr, nmidelgr) VALUES (10, 'RUA', 'PINGO D''ÁGUA')");
        z("INSERT INTO zsci0090 (cdidelgr, ctidelgr, nmidelgr) VALUES (20, 'RUA', 'PINHEIROS')");
        z("INSERT INTO zsci0090 (cdidelgr, ctidelgr, nmidelgr) VALUES (30, 'TV', 'PINTASSILGO')");
        // PINHEIROS has two stretches, 1 to 499 in CENTRO and 501 to 999 in VILA NOVA. Street 30
        // gets none, so a search through the stretches cannot find it.
        z("INSERT INTO zsci2030 (cdidelgr, cdidebai, nrinilgr, nrfimlgr) VALUES (20, 1, 1, 499)");
        z("INSERT INTO zsci2030 (cdidelgr, cdidebai, nrinilgr, nrfimlgr) VALUES (20, 2, 501, 999)");
        z("INSERT INTO zsci2030 (cdidelgr, cdidebai, nrinilgr, nrfimlgr) VALUES (10, 1, 1, 100)");
        bulletin(1, 3000, 3001, 11);
        property(1, 1, "00123");
        property(1, 2, "00123", "Não");
    }
    // Undoes SetUp() in reverse order. The forms are locals of the test body and are gone by now,
    // so none still uses the second connection when it closes.
    void TearDown() override
    {
        zsci.reset();
        Bulletins::TearDown();
    }
    // Hands the caller an exam form in Incluir with bulletin 1 loaded and no property chosen. The
    // second database is passed by connection name, so zsci must outlive the form.
    std::unique_ptr<TfrmPsqexm> open()
    {
        auto f = std::make_unique<TfrmPsqexm>(nullptr, db(), zsci->connectionName());
        f->bitIncluir->click();
        f->edtNrideati->setText("1");
        f->edtNrideatiExit();
        return f;
    }
    // Types one tube, leaving the label first and the aeg count last. That count is taken as text
    // so that a test can enter an invalid one; a positive value opens the address fields.
    static void typeTube(TfrmPsqexm &f, const QString &tubo, const QString &aeg)
    {
        f.edtNrideexa->setText(tubo);
        f.edtNrideexaExit();
        f.edtNridedep->setText("2");
        f.dleDsidedep->SearchByReturnField();
        f.edtNrlarexa->setText("5");
        f.edtNraegexa->setText(aeg);
        f.edtNraegexaExit();
    }
    std::unique_ptr<test::TestDatabase> zsci;
};
} // namespace

TEST_F(Exams, TubesOfAPositivePropertySaveItsAddressWithThem)
{
    auto f = open();
    f->edtNrideamo->setText("2");
    f->edtNrideamoExit();
    EXPECT_EQ(dialogs->texts(), QStringList{"Imóvel inspecionado sem Amostra"});
    dialogs->clear();
    f->edtNrideamo->setText("1");
    f->edtNrideamoExit();
    EXPECT_EQ(f->edtNridequa->text(), "00123");
    typeTube(*f, "501", "x");
    EXPECT_EQ(dialogs->texts(), QStringList{"Valor Inválido"});
    dialogs->clear();
    typeTube(*f, "501", "3");
    EXPECT_TRUE(f->edtNridelog->isEnabled());
    f->bitAtualizar->click();
    // A positive count makes the address compulsory, and the refusal leaves the tube unsaved too.
    EXPECT_EQ(dialogs->texts(), QStringList{"Número do Logradouro Inválido"});
    EXPECT_EQ(count("SELECT count(*) FROM qe701004"), 0);
    dialogs->clear();
    f->edtNridelog->setText("20");
    f->dleDsIdelog->SearchByReturnField();
    EXPECT_EQ(f->dleDsIdelog->text(), "PINHEIROS");
    f->edtNrendenp->setText("12");
    f->edtDscomenp->setText("FUNDOS DA CASA AZUL");
    EXPECT_EQ(f->edtDscomenp->text(), "FUNDOS DA CASA ") << "the column's 15 characters";
    f->bitAtualizar->click();
    EXPECT_TRUE(dialogs->shown().isEmpty()) << dialogs->last().toStdString();
    EXPECT_EQ(count("SELECT count(*) FROM qe701004 WHERE nrideexa = 501 AND nraegexa = 3 AND idlocexa = 0"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM qe701005 WHERE nrideamo = 1 AND nridelog = 20 AND nrendenp = 12"), 1);
    EXPECT_EQ(f->edtNraegexa->text(), "0");
    // The same label again in Incluir.
    f->edtNrideexa->setText("501");
    f->edtNrideexaExit();
    EXPECT_EQ(dialogs->last(), "Número da Etiqueta do Tubito já Cadastrada.");
    // Deleting the last positive tube deletes the address.
    f->bitFinalizar->click();
    f->bitExcluir->click();
    f->edtNrideexa->setText("501");
    // In Excluir an existing label is loaded, whereas in Incluir the same label was refused.
    // Bulletin and property did not have to be typed again after the change of mode.
    f->edtNrideexaExit();
    f->bitAtualizar->click();
    EXPECT_EQ(count("SELECT count(*) FROM qe701004"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM qe701005"), 0);
    EXPECT_TRUE(f->edtNridelog->text().isEmpty());
}

TEST_F(Exams, AddressStaysWhileAnyTubeIsPositive)
{
    // The tube is positive in two counts, nraegexa 2 and nralbexa 3, so that each can be brought
    // to zero in turn.
    exec("INSERT INTO qe701004 (nridepes, nrideati, nrideamo, nrideexa, nridedep, nrlarexa, idlocexa, nraegexa, "
         "nralbexa, nroutexa) VALUES (1, 1, 1, 7, 2, 4, 0, 2, 3, 0)");
    exec("INSERT INTO qe701005 (nridepes, nrideati, nrideamo, nridelog, nrendenp, dscomenp) VALUES (1, 1, 1, 10, 5, 'A')");
    auto f = open();
    f->bitFinalizar->click();
    f->bitAlterar->click();
    f->edtNrideamo->setText("1");
    f->edtNrideamoExit();
    EXPECT_EQ(f->dleDsIdelog->text(), "PINGO D'ÁGUA");
    // The first round sets nraegexa to 0 and keeps nralbexa at 3, so one positive count remains
    // and the address stays. The second sets both to 0 and the address is deleted.
    for (const char *albopictus : {"3", "0"}) {
        SCOPED_TRACE(albopictus);
        f->edtNrideexa->setText("7");
        f->edtNrideexaExit();
        EXPECT_EQ(f->edtNralbexa->text(), "3");
        f->edtNraegexa->setText("0");
        f->edtNraegexaExit();
        // The address fields follow nraegexa: they close at 0 even while nralbexa still reads 3.
        EXPECT_FALSE(f->edtNridelog->isEnabled());
        f->edtNralbexa->setText(albopictus);
        f->bitAtualizar->click();
        EXPECT_TRUE(dialogs->shown().isEmpty()) << dialogs->last().toStdString();
        EXPECT_EQ(count("SELECT count(*) FROM qe701005"), albopictus[0] == '3' ? 1 : 0)
            << "the address goes with the property's last positive count";
        f->edtNrideexa->setEnabled(true);
        f->edtNrideamo->setText("1");
        // Put the count back for the second round.
        exec("UPDATE qe701004 SET nralbexa = 3");
    }
    EXPECT_TRUE(f->edtNridelog->text().isEmpty());
}

TEST_F(Exams, TubeAndItsAddressAreOneSave)
{
    auto f = open();
    f->edtNrideamo->setText("1");
    f->edtNrideamoExit();
    typeTube(*f, "9", "2");
    f->edtNridelog->setText("20");
    f->dleDsIdelog->SearchByReturnField();
    f->edtNrendenp->setText("40");
    f->edtDscomenp->setText("CASA");
    // Dropped once property and street are loaded, so that it is the save which fails. The tube
    // must then be missing as well, not stored without its address.
    ddl("DROP TABLE qe701005");
    f->bitAtualizar->click();
    ASSERT_EQ(dialogs->shown().size(), 1);
    EXPECT_EQ(dialogs->shown().first().kind, ui::Kind::Error);
    EXPECT_EQ(count("SELECT count(*) FROM qe701004"), 0);
    EXPECT_EQ(f->edtNrideexa->text(), "9") << "the form stays as typed";
}

TEST_F(Bulletins, FieldActivityStaysArmedAfterADelete)
{
    bulletin(1, 3000, 3001, 11);
    TfrmDadospesq f(nullptr, db());
    f.bitExcluir->click();
    f.edtNrideati->setText("1");
    f.campoChaveExit();
    f.bitAtualizar->click();
    EXPECT_EQ(count("SELECT count(*) FROM qe701002"), 0);
    EXPECT_TRUE(f.bitAtivCampo->isEnabled());
    EXPECT_TRUE(gBolNrideati.isEmpty()) << "a deleted bulletin is not handed on";
    // The delete keeps the button enabled although no bulletin is handed on; it is Cancelar,
    // leaving the mode, that disables it.
    f.bitCancelar->click();
    EXPECT_FALSE(f.bitAtivCampo->isEnabled());
}

// ------------------------------------------------------------ streets

// Inside a mode "Sair" is disabled with the other mode buttons, except on
// the survey bulletin's header and field activity.
TEST_F(Exams, SairStaysOnlyOnTheSurveyBulletinAndItsFieldActivity)
{
    const QString z = zsci->connectionName();
    // Each entry pairs a factory with whether Sair stays enabled inside a mode. Factories let the
    // loop build one form at a time; they capture by reference and so must not outlive this test.
    const std::vector<std::pair<std::function<shell::TfrmCadastroPadrao *()>, bool>> screens = {
        {[&] { return new TfrmDadospesq(nullptr, db()); }, true},
        {[&] { return new TfrmAtvcmppsc(nullptr, db()); }, true},
        {[&] { return new TfrmPsqexm(nullptr, db(), z); }, false},
        {[&] { return new TfrmIdentTrat(nullptr, db()); }, false},
        {[&] { return new TfrmAtvcmptra(nullptr, db(), z); }, false},
        {[&] { return new TfrmQuartConcl(nullptr, db()); }, false},
    };
    for (const auto &[make, sairNoModo] : screens) {
        // The forms are built without a parent, so this pointer is their sole owner and deletes
        // each before the next is made.
        std::unique_ptr<shell::TfrmCadastroPadrao> f(make());
        SCOPED_TRACE(f->objectName().toStdString());
        EXPECT_TRUE(f->bitSair->isEnabled());
        for (QPushButton *modo : {f->bitIncluir, f->bitConsultar}) {
            modo->click();
            EXPECT_FALSE(f->bitIncluir->isEnabled());
            EXPECT_EQ(f->bitSair->isEnabled(), sairNoModo);
            f->bitFinalizar->click();
            EXPECT_TRUE(f->bitSair->isEnabled());
        }
    }
}

TEST_F(Exams, StreetLookupListsStretchesAndStreetsWithoutNeighbourhood)
{
    auto f = open();
    // A positive count is enough to open the address fields; no property has to be chosen for the
    // lookup.
    f->edtNraegexa->setText("1");
    f->edtNraegexaExit();
    f->dleDsIdelog->setText("");
    f->dleDsIdelog->DoLookUp("");
    EXPECT_EQ(dialogs->texts(), QStringList{"Informe pelo menos uma letra para o argumento a ser pesquisado."});
    f->dleDsIdelog->setText("pinh");
    f->dleDsIdelog->DoLookUp("pinh");
    // The search ignores case and gives one row per stretch, so the street appears twice, told
    // apart by neighbourhood and number range.
    EXPECT_EQ(column(f->dleDsIdelog, 0), (QStringList{"PINHEIROS", "PINHEIROS"}));
    EXPECT_EQ(column(f->dleDsIdelog, 3), (QStringList{"CENTRO", "VILA NOVA"}));
    EXPECT_EQ(column(f->dleDsIdelog, 4), (QStringList{"1", "501"}));
    EXPECT_EQ(column(f->dleDsIdelog, 5), (QStringList{"499", "999"}));
    f->dleDsIdelog->setText("PINGO D'");
    f->dleDsIdelog->DoLookUp("PINGO D'");
    // The apostrophe goes through the search intact, and the single match fills the street code
    // directly.
    EXPECT_EQ(f->edtNridelog->text(), "10");
    // "Outro Lograd.": the street alone, once.
    f->dleDsIdelog->setText("PINT");
    f->dleDsIdelog->DoLookUp("PINT");
    // Street 30 has no stretch, so the ordinary search misses it. BuscaSemBairro makes the next
    // search look at the streets alone.
    EXPECT_FALSE(f->dleDsIdelog->found());
    f->BuscaSemBairro = true;
    f->dleDsIdelog->DoLookUp("PINT");
    EXPECT_EQ(f->edtNridelog->text(), "30");
    EXPECT_FALSE(f->BuscaSemBairro) << "the mark serves one search";
}

// ------------------------------------------------------------ service

TEST_F(Bulletins, CompletedBlocksOfTheTwoModulesAreApart)
{
    QuarteiraoConcluido q(db());
    // The key is module, series, district, area and block. The copy below differs in its module
    // alone, so any mixing of the two shows.
    const QuarteiraoConcluido::Chave pesquisa{QuarteiraoConcluido::Pesquisa, 1, 3000, 3001, "00123"};
    QuarteiraoConcluido::Chave tratamento = pesquisa;
    tratamento.modulo = QuarteiraoConcluido::Tratamento;
    EXPECT_TRUE(q.conclui(pesquisa, {2024, 2, 5}));
    // conclui() returns whether it added the record. The day is not part of the key, so a second
    // call with another day is refused as already completed.
    EXPECT_FALSE(q.conclui(pesquisa, {2024, 2, 6}));
    EXPECT_FALSE(q.existe(tratamento));
    EXPECT_TRUE(q.conclui(tratamento, {2024, 2, 6}));
    q.reabre(pesquisa);
    EXPECT_FALSE(q.existe(pesquisa));
    EXPECT_TRUE(q.existe(tratamento));
    EXPECT_TRUE(q.cadastrado(3001, "00123"));
    // Registration is checked by area and code together: 00123 exists in 3001 but not in 3002.
    EXPECT_FALSE(q.cadastrado(3002, "00123"));
}

TEST_F(Bulletins, PropertyTextTooLongForItsColumnIsRefusedAndWritesNothing)
{
    bulletin(1, 3000, 3001, 11);
    const AtividadeCampoPesquisa atividade(db());
    QuarteiraoConcluido::Chave bloco;
    bloco.serie = 1;
    bloco.distrito = 3000;
    bloco.area = 3001;
    bloco.quadra = "00123";
    struct Case {
        ImovelPesquisa imovel;
        QString mensagem;
    };
    // One field is wrong in each case: a block far over its 6 characters, a type one over its 3,
    // and a text that is short enough but holds a NUL. That NUL is appended as a QChar because a
    // plain C string would end at it.
    const QList<Case> cases{
        {{1, 1, 1, QString(10000, QLatin1Char('9')), "1", "1"}, "O campo \"cdquactm\" aceita no máximo 6 caracteres."},
        {{1, 1, 1, "00123", "ABCD", "1"}, "O campo \"tpuniamo\" aceita no máximo 3 caracteres."},
        {{1, 1, 1, "00123", "1", QString("1") + QChar(0)}, "O campo \"tpexiamo\" contém um caractere inválido (NUL)."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mensagem.toStdString());
        EXPECT_EQ(test::valueRefusal([&] { atividade.inclui(c.imovel, bloco, QDate(2024, 2, 5)); }), c.mensagem);
        EXPECT_EQ(count("SELECT count(*) FROM qe701003"), 0);
        // A completed block is passed along with the property, so this shows that the refusal
        // stops both writes.
        EXPECT_EQ(count("SELECT count(*) FROM qe701009"), 0) << "nor its completed block";
    }
    // A valid property without a completed block gives altera() a row to work on. Its 7 characters
    // exceed the limit of 6, and the stored 00123 must survive the refusal.
    atividade.inclui({1, 1, 1, "00123", "1", "1"}, std::nullopt, QDate(2024, 2, 5));
    EXPECT_THROW(atividade.altera({1, 1, 1, "1234567", "1", "1"}, std::nullopt, QDate(2024, 2, 5)), db::ValueRefused);
    EXPECT_EQ(db::trimmed(db::scalar(db(), "SELECT cdquactm FROM qe701003")), "00123");
}
