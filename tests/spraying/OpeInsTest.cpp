/*
 * Drives the insecticide operation form as a user would and checks the rows it leaves in qe701050,
 * the boxes it shows and the global context it sets. A mode button comes first, then the fields
 * are filled, and bitAtualizarClick confirms whatever the mode calls for. When changing, querying
 * or deleting, the key is typed and campoChaveExit loads the operation before the confirmation.
 * The tests share the g* globals with the form, so they compare these as well as the table. Number
 * collisions and failing writes are injected to check which are retried silently and which reach
 * the user.
 */
#include "platform/db/Query.h"
#include "shell/LookupEdit.h"
#include "spraying/OpeIns.h"
#include "tests/spraying/Fixture.h"
#include "tests/support/Concurrent.h"
#include "tests/support/FailWrites.h"

#include <QDateEdit>
#include <QPushButton>

using namespace murva;
using namespace murva::spraying;

namespace {
class OpeIns : public test::SprayingFixture {
protected:
    void SetUp() override
    {
        // The base fixture is set up before its rows are changed. With qe701050 emptied, the first
        // insert must get number 1, and survey 5 is there for an operation to refer to.
        SprayingFixture::SetUp();
        exec("DELETE FROM qe701050");
        exec("INSERT INTO qe701040 (numinca, descinca) VALUES (5, 'INQUERITO 2023')");
    }
    // Fills a complete, valid operation but does not choose the mode, so the mode button must be
    // clicked beforehand. The survey's description is set directly along with its number, so no
    // lookup is needed.
    void preenche(TfrmOpeIns &f)
    {
        f.dleDesOper->setText("BORRIFACAO NORTE");
        f.mseDatInicOper->setDate(QDate(2023, 5, 10));
        f.mseDatFimOper->setDate(QDate(2023, 5, 20));
        f.edtNumIdtoInqrCani->setText("5");
        f.dleDesInqrCani->setText("INQUERITO 2023");
    }
};
} // namespace

TEST_F(OpeIns, InsertNumbersFromOneAndRetriesANumberTakenMeanwhile)
{
    TfrmOpeIns f(nullptr, db());
    f.bitIncluirClick();
    preenche(f);
    f.bitAtualizarClick();
    EXPECT_EQ(scalar("SELECT NUM_IDTO_OPER FROM qe701050").toInt(), 1) << "the first operation";
    // The operation just inserted becomes the current one, with its dates held as day/month/year
    // text.
    EXPECT_EQ(gNumIdtoOper, "1");
    EXPECT_EQ(gDesOper, "BORRIFACAO NORTE");
    EXPECT_EQ(gDatInicOper, "10/05/2023");
    EXPECT_EQ(gDatFimOper, "20/05/2023");
    EXPECT_TRUE(f.dleDesOper->text().isEmpty()) << "the fields are cleared for the next one";
    EXPECT_EQ(f.ModoCadastro(), QLatin1Char('i'));

    // Another user takes number 2 between the reading and the insert.
    f.antesDaTentativa = [this](qint64 n) {
        // The hook gets each number about to be tried. The table holds 1, so 2 is tried first; the
        // row inserted here makes it collide, and the next attempt takes 3 undisturbed.
        if (n == 2)
            exec("INSERT INTO qe701050 (NUM_IDTO_OPER, DES_OPER) VALUES (2, 'OUTRO USUARIO')");
    };
    // The fields must be filled again because the first save cleared them; the form is still in
    // insert mode.
    preenche(f);
    f.bitAtualizarClick();
    EXPECT_EQ(scalar("SELECT DES_OPER FROM qe701050 WHERE NUM_IDTO_OPER = 3").toString(), "BORRIFACAO NORTE");
    EXPECT_EQ(gNumIdtoOper, "3");
    // The lost number is no concern of the user, so no box may appear.
    EXPECT_TRUE(dialogs->texts().isEmpty()) << dialogs->texts().join("|").toStdString();
}

TEST_F(OpeIns, ChecksInOrderAndAnInvalidPeriod)
{
    TfrmOpeIns f(nullptr, db());
    f.bitIncluirClick();
    f.bitAtualizarClick();
    EXPECT_EQ(dialogs->last(), "Descrição da Operação de Inseticida inválida");
    preenche(f);
    // The survey's number 5 is still in its field: the empty description alone is enough to refuse
    // the save.
    f.dleDesInqrCani->clear();
    f.bitAtualizarClick();
    EXPECT_EQ(dialogs->last(), "Descrição do Inquérito Canino inválida.");
    preenche(f);
    // The period starts on 10 May, so an end on 9 May is one day too early.
    f.mseDatFimOper->setDate(QDate(2023, 5, 9));
    f.bitAtualizarClick();
    EXPECT_EQ(dialogs->last(), "Período Inválido: data de início maior do que data de fim.");
    EXPECT_EQ(count("SELECT count(*) FROM qe701050"), 0);
    // The context follows the fields before the checks, as it always did.
    EXPECT_EQ(gDatFimOper, "09/05/2023");
    // Equal dates are a valid period.
    f.mseDatFimOper->setDate(QDate(2023, 5, 10));
    f.bitAtualizarClick();
    EXPECT_EQ(count("SELECT count(*) FROM qe701050"), 1);
}

TEST_F(OpeIns, QueryModeOkMakesTheOperationCurrentWithoutWriting)
{
    exec("INSERT INTO qe701050 (NUM_IDTO_OPER, DES_OPER, DAT_INIC_OPER, DAT_FIM_OPER, numinca) VALUES (4, 'OP QUATRO', :i, :f, 5)",
         {{"i", QDateTime(QDate(2024, 1, 2), QTime(0, 0))}, {"f", QDateTime(QDate(2024, 2, 3), QTime(0, 0))}});
    // The bulletins' current operation, chosen at the module selection.
    gNumOper = "1";
    gDescOper = "OPERACAO ATUAL";
    gDtinicioOper = "01/05/2023";
    gDtfimOper = "31/05/2023";
    TfrmOpeIns f(nullptr, db());
    f.bitConsultarClick();
    f.edtNumIdtoOper->setText("4");
    // Leaving the key loads the operation. Its row holds just the survey number 5; the description
    // shown beside it is the one in qe701040.
    f.campoChaveExit();
    EXPECT_EQ(f.dleDesOper->text(), "OP QUATRO");
    EXPECT_EQ(f.edtNumIdtoInqrCani->text(), "5");
    EXPECT_EQ(f.dleDesInqrCani->text(), "INQUERITO 2023");
    // In query mode the confirmation copies the loaded operation into the context: 2 January 2024
    // becomes "02/01/2024". The row count checked at the end shows that no operation was added.
    f.bitAtualizarClick();
    EXPECT_EQ(gNumIdtoOper, "4");
    EXPECT_EQ(gDesOper, "OP QUATRO");
    EXPECT_EQ(gDatInicOper, "02/01/2024");
    EXPECT_EQ(gDatFimOper, "03/02/2024");
    // The operation whose bulletins are typed keeps its own name and period.
    EXPECT_EQ(gNumOper, "1");
    EXPECT_EQ(gDescOper, "OPERACAO ATUAL");
    EXPECT_EQ(gDtinicioOper, "01/05/2023");
    EXPECT_EQ(gDtfimOper, "31/05/2023");
    EXPECT_EQ(count("SELECT count(*) FROM qe701050"), 1);

    // Delete: no question; the operation's bulletins stay.
    boletim(1, 4000, 4);
    f.bitExcluirClick();
    f.edtNumIdtoOper->setText("4");
    f.campoChaveExit();
    // Confirming in delete mode removes operation 4 but must not cascade to bulletin 1, which was
    // created under it.
    f.bitAtualizarClick();
    EXPECT_EQ(count("SELECT count(*) FROM qe701050"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM qe701051 WHERE num_idto_oper = 4"), 1);
}

// A change and a delete that meet another user at their commit run again
// whole, as an insert does: the user sees neither the meeting nor an error.
TEST_F(OpeIns, AChangeAndADeleteThatMetAnotherUserRunAgainWhole)
{
    exec("INSERT INTO qe701050 (NUM_IDTO_OPER, DES_OPER, DAT_INIC_OPER, DAT_FIM_OPER, numinca) VALUES (4, 'OP QUATRO', :i, :f, 5)",
         {{"i", QDateTime(QDate(2024, 1, 2), QTime(0, 0))}, {"f", QDateTime(QDate(2024, 2, 3), QTime(0, 0))}});
    TfrmOpeIns f(nullptr, db());
    {
        // Each block has its own object, so the run count starts afresh. Two runs mean one that
        // met the other user and one that succeeded.
        test::MeetAnotherUserOnce outro;
        f.bitAlterarClick();
        f.edtNumIdtoOper->setText("4");
        f.campoChaveExit();
        f.dleDesOper->setText("OP MUDADA");
        f.bitAtualizarClick();
        EXPECT_EQ(outro.runs(), 2);
    }
    EXPECT_EQ(scalar("SELECT DES_OPER FROM qe701050 WHERE NUM_IDTO_OPER = 4").toString().trimmed(), "OP MUDADA");
    {
        test::MeetAnotherUserOnce outro;
        f.bitExcluirClick();
        f.edtNumIdtoOper->setText("4");
        f.campoChaveExit();
        f.bitAtualizarClick();
        EXPECT_EQ(outro.runs(), 2);
    }
    EXPECT_EQ(count("SELECT count(*) FROM qe701050"), 0);
    EXPECT_TRUE(dialogs->texts().isEmpty()) << dialogs->texts().join("|").toStdString();
}

TEST_F(OpeIns, AnInsertFailingOtherwiseShowsTheErrorAndKeepsTheFields)
{
    TfrmOpeIns f(nullptr, db());
    f.bitIncluirClick();
    preenche(f);
    // The database refuses the insert for a reason other than a taken key.
    test::failWrites(db(), "qe701050", "INSERT");
    f.bitAtualizarClick();
    ASSERT_EQ(dialogs->texts().size(), 1);
    EXPECT_EQ(dialogs->last(), test::failureText()) << "plain words, never the database's";
    // The fields stay filled after a failure, unlike after a successful insert, so the user can
    // try again without retyping.
    EXPECT_EQ(f.dleDesOper->text(), "BORRIFACAO NORTE");
    EXPECT_EQ(f.edtNumIdtoInqrCani->text(), "5");
    EXPECT_EQ(count("SELECT count(*) FROM qe701050"), 0);

    // A survey number that is not a number stops before anything is written.
    dialogs->clear();
    f.edtNumIdtoInqrCani->setText("abc");
    f.bitAtualizarClick();
    EXPECT_EQ(dialogs->texts().size(), 1);
    // The refused text stays in its field for the user to correct.
    EXPECT_EQ(f.edtNumIdtoInqrCani->text(), "abc");
    EXPECT_EQ(count("SELECT count(*) FROM qe701050"), 0);
}
