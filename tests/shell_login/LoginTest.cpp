/*
 * Drives the login form through its own controls and checks the dialogs shown, the global login
 * context and the stored rows. Most tests add users first, then go through runLogin, which shows a
 * new form and answers the module selection nested in a successful login; others call FormShow and
 * type into the form directly to look at it between steps. The context globals outlive a form, so
 * a test that logs in more than once resets them where the earlier user would blur the result.
 */
#include "platform/db/Query.h"
#include "shell/DataModule.h"
#include "shell/Installation.h"
#include "shell/Login.h"
#include "shell/LookupEdit.h"
#include "shell/Modulos.h"
#include "shell/Password.h"
#include "shell/ShellWidgets.h"
#include "tests/shell_login/Fixture.h"
#include "tests/support/TempHome.h"
#include "tests/support/Guards.h"
#include "tests/support/Leave.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace murva;
using shell::TfrmIdentUsu;
using shell::TfrmModulos;

namespace {

// What a user does on the login form: district, name, password, database, OK.
struct Attempt {
    int district = 0;      // item index of the district list
    QString name;          // as listed
    QString password;
    // Index of the button in rdgSelecionarBanco: 0 takes the processing database, 1 the other one.
    int banco = 0;
};

// Fills the form in the order a user must: leaving the district list reads the names, and leaving
// the name list takes the user's code. Choosing the name first would search the list of the
// previous district. OK is not pressed here, so a test can look at the form before it.
void typeLogin(TfrmIdentUsu &f, const Attempt &a)
{
    f.cbxDsidedis->setCurrentIndex(a.district);
    test::leaveField(f.cbxDsidedis);
    // A name that is not listed gives index -1, which leaves the list with nothing selected.
    f.dbcNomeUser->setCurrentIndex(f.dbcNomeUser->findText(a.name));
    test::leaveField(f.dbcNomeUser);
    f.mkeCdsensan->setText(a.password);
    f.rdgSelecionarBanco->click(a.banco);
}

class Login : public test::ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        // One survey for the module selection to take; its number 12 is what the login context
        // must show afterwards.
        addSurvey(12, "INQUERITO 2023", "01/03/2023", "30/11/2023");
    }

    // Runs the login as the main form does; each attempt is typed and OK
    // pressed; the module selection, when reached, takes the canine survey.
    int runLogin(const QList<Attempt> &attempts, bool *modulosShown = nullptr)
    {
        // The same handler serves two forms: the login first, then the module selection, which
        // opens from within the OK click further down. The cast tells them apart.
        onModal([&](QDialog &d) {
            if (auto *m = qobject_cast<TfrmModulos *>(&d)) {
                if (modulosShown)
                    *modulosShown = true;
                m->rdgModulo2->click(0);
                m->bitAtualizar->click();
                return m->result();
            }
            // A form of any other type makes this cast throw, so an unexpected dialog fails the
            // test instead of being answered blindly.
            auto &f = dynamic_cast<TfrmIdentUsu &>(d);
            for (const Attempt &a : attempts) {
                typeLogin(f, a);
                f.bitOk->click();
                // Once the login is accepted the form is done, so the attempts left over are not
                // typed.
                if (f.result() == QDialog::Accepted)
                    break;
            }
            return f.result();
        });
        // A new form for each run: what carries over between two runs is in the globals and the
        // database, not in the fields.
        TfrmIdentUsu login;
        return ui::execModal(login);
    }
};

} // namespace

TEST_F(Login, ListsActiveUnblockedUsersOfTheChosenDistrict)
{
    // Only ANA passes both tests, blocked "0" and control "A". DINO and EVA each have a NULL in
    // one of the two columns, and that alone keeps them off the list.
    addUser(20, 1000, "ANA", "A");
    addUser(21, 1000, "BETO", "B", "OPE", 1, "1");            // blocked
    addUser(22, 1000, "CARLA", "C", "OPE", 1, "0", "E");       // inactive
    addUser(23, 1000, "DINO", "D", "OPE", 1, QString(), "A");  // never set: not listed
    addUser(24, 1000, "EVA", "E", "OPE", 1, "0", QString());
    addUser(25, 2000, "FABIO", "F");
    TfrmIdentUsu f;
    // FormShow is called directly, which fills the lists without putting a window on the screen.
    // The form opens on index 1, district 1000.
    f.FormShow();
    EXPECT_EQ(f.cbxDsidedis->currentText(), "1000 - D. S. QUINELO");
    QStringList names;
    for (int i = 0; i < f.dbcNomeUser->count(); ++i)
        names << f.dbcNomeUser->itemText(i);
    EXPECT_EQ(names, QStringList{"ANA"});
    f.cbxDsidedis->setCurrentIndex(2);
    // Changing the index alone does not read the names; the list has to be left.
    test::leaveField(f.cbxDsidedis);
    EXPECT_EQ(f.dbcNomeUser->count(), 1);
    EXPECT_EQ(f.dbcNomeUser->itemText(0), "FABIO");
}

TEST_F(Login, ComparesPasswordsByTheOldRule)
{
    struct Case {
        QString stored;
        QString typed;
        bool ok;
    };
    // Both sides are folded before they are compared, but only from a to z: "SENHÃ" and "senhã"
    // still differ in their last letter. Trimming touches the typed text alone, so a stored "SENHA
    // " has six characters against five. The hash of "Zeca" accepts "zeca", so the folding applies
    // to hashed passwords too.
    const Case cases[] = {
        {"SENHA", "senha", true},          // a to z ignore case
        {"senha", "SENHA", true},
        {"SENHÃ", "senhã", false},         // accented letters keep theirs
        {"SENHÃ", "SENHÃ", true},
        {"SENHA", "  SENHA ", true},       // typed blanks trimmed
        {"SENHA ", "SENHA", false},        // a stored blank counts
        {shell::hashPassword("Zeca"), "zeca", true},
        {shell::hashPassword("Zeca"), "zeka", false},
    };
    int code = 100;
    for (const Case &c : cases) {
        SCOPED_TRACE((c.stored + " / " + c.typed).toStdString());
        // Clears the user of an earlier successful case; a refused case expects gCdauxsan to be
        // empty.
        shell::resetContext();
        dialogs->clear();
        // Each case gets its own user, from code 101 on, so a password rewritten by one login
        // cannot touch the next case.
        ++code;
        addUser(code, 0, QString("USUARIO %1").arg(code), c.stored);
        const int result = runLogin({{0, QString("USUARIO %1").arg(code), c.typed}});
        EXPECT_EQ(result == QDialog::Accepted, c.ok) << c.stored.toStdString() << " / " << c.typed.toStdString();
        EXPECT_EQ(dialogs->texts().contains("Senha não confere!"), !c.ok);
        EXPECT_EQ(gCdauxsan, c.ok ? QString::number(code) : QString());
    }
}

TEST_F(Login, APlainPasswordIsStoredHashedAtTheFirstLogin)
{
    addUser(30, 0, "ZELIA", "abc");
    // Typed in the other case than stored, so the hash is written after a match that needed
    // folding.
    ASSERT_EQ(runLogin({{0, "ZELIA", "ABC"}}), QDialog::Accepted);
    // Read back from the table, as the form itself does not show what was stored.
    const QString stored = db::scalar(db(), "select cdsensan from qe701006 where cdauxsan = 30").toString();
    EXPECT_TRUE(shell::isPasswordHash(stored));
    EXPECT_TRUE(shell::checkPassword("abc", stored));
    shell::resetContext();
    // The second login is compared with the hash, no longer with the plain text.
    EXPECT_EQ(runLogin({{0, "ZELIA", "abc"}}), QDialog::Accepted);
}

TEST_F(Login, FillsTheLoginContext)
{
    // District 3000, profile 5 and Distrito 3 are all different values, so a global filled from
    // the wrong column shows up.
    addUser(31, 3000, "RUI", "R", "ADM", 5, "0", "A", 3, "SES");
    bool modulos = false;
    // Item 3 of the district list is the one for 3000, which is where gIdxDistrito gets its 3.
    ASSERT_EQ(runLogin({{3, "RUI", "r"}}, &modulos), QDialog::Accepted);
    EXPECT_TRUE(modulos);
    EXPECT_EQ(gNmauxsan, "RUI");
    EXPECT_EQ(gCdauxsan, "31");
    EXPECT_EQ(gCdatisan, "ADM");
    EXPECT_EQ(gCdatisan_2, "ADM");
    EXPECT_EQ(gCodUsuarioGrupo, "5");
    EXPECT_EQ(gNridedis, "3000");
    EXPECT_EQ(gCodDistrito, "3000");
    EXPECT_EQ(gIdxDistrito, 3);
    EXPECT_EQ(gDsidedis, "3000 - D. S. LESTE");
    EXPECT_EQ(gBancoSelecionado, 0);
    EXPECT_EQ(gNmauxsanSupervisor, "");
    // The module selection ran inside the login.
    EXPECT_EQ(gNuminca, "12");
}

TEST_F(Login, ALaboratoryUserGetsTheLaboratoryCaption)
{
    // The 10 in Distrito is what sets this user apart from an ordinary one of district 0; the
    // caption changes while the district code stays "0".
    addUser(32, 0, "LAB DEDER", "L", "ADM", 1, "0", "A", 10);
    ASSERT_EQ(runLogin({{0, "LAB DEDER", "L"}}), QDialog::Accepted);
    EXPECT_EQ(gDsidedis, "0000 - KRVE(Laboratório)");
    EXPECT_EQ(gNridedis, "0");
}

TEST_F(Login, RefusesWithTheOldMessages)
{
    addUser(40, 0, "BLOQ", "B", "OPE", 1, "2");  // listed (not "1"), refused on leaving the list
    addUser(41, 0, "SUMIU", "S");
    TfrmIdentUsu f;
    f.FormShow();

    // The refusal comes while the name list is left inside typeLogin, before OK, and leaves the
    // code field empty.
    typeLogin(f, {0, "BLOQ", "B"});
    EXPECT_EQ(dialogs->last(), QString("Usuário bloqueado!"));
    EXPECT_EQ(f.edtCdauxsan->text(), "");

    // No code at all.
    f.bitOk->click();
    EXPECT_EQ(dialogs->last(), QString("Código do Agente Sanitário Inválido"));

    // Removed after it was listed.
    typeLogin(f, {0, "SUMIU", "S"});
    // The name is still in the list the form has read, so OK has to look at the row again to find
    // it excluded.
    db::execute(db(), "UPDATE qe701006 SET Controle = 'E' WHERE cdauxsan = 41");
    f.bitOk->click();
    EXPECT_EQ(dialogs->last(), QString("Agente sanitário não cadastrado ou excluido."));
    EXPECT_NE(f.result(), QDialog::Accepted);
    // Every refusal on this way is an information box, not a warning or an error.
    for (const auto &s : dialogs->shown())
        EXPECT_EQ(s.kind, ui::Kind::Information);
}

TEST_F(Login, AFailedAttemptKeepsTheEarlierUserButTheThreeChoices)
{
    addUser(50, 0, "PRIMEIRO", "P1");
    addUser(51, 2000, "SEGUNDO", "P2");
    ASSERT_EQ(runLogin({{0, "PRIMEIRO", "P1"}}), QDialog::Accepted);
    // Kept to compare after the second attempt, which chooses another district.
    const QString dsidedis = gDsidedis;
    EXPECT_NE(runLogin({{2, "SEGUNDO", "errada", 1}}), QDialog::Accepted);
    EXPECT_EQ(dialogs->last(), QString("Senha não confere!"));
    // User, name, district of the user and caption stay with the login that succeeded.
    EXPECT_EQ(gCdauxsan, "50");
    EXPECT_EQ(gNmauxsan, "PRIMEIRO");
    EXPECT_EQ(gNridedis, "0");
    EXPECT_EQ(gDsidedis, dsidedis);
    // The chosen district, its index and the database follow the refused attempt. After a failure
    // these globals can therefore name another district than gNridedis does.
    EXPECT_EQ(gCodDistrito, "2000");
    EXPECT_EQ(gIdxDistrito, 2);
    EXPECT_EQ(gBancoSelecionado, 1);
}

TEST_F(Login, ACentralSupervisorOpensTheWayForADistrictUser)
{
    addUser(shell::kCodigoSupervisorCentral, 0, "CHEFE", "chefe");
    addUser(60, 4000, "DISTRITAL", "D4");
    // The login form is driven directly in this test, so the module selection is the one form the
    // handler meets.
    onModal([](QDialog &d) {
        auto *m = qobject_cast<TfrmModulos *>(&d);
        m->rdgModulo2->click(0);
        m->bitAtualizar->click();
        return m->result();
    });
    TfrmIdentUsu f;
    f.FormShow();

    typeLogin(f, {0, "CHEFE", "errada"});
    f.bitOk->click();
    EXPECT_EQ(dialogs->last(), QString("Senha invalida!"));
    // A wrong supervisor password leaves the form in its ordinary state, so the next OK is again
    // the supervisor's own attempt.
    EXPECT_FALSE(f.onBehalf());

    typeLogin(f, {0, "CHEFE", "CHEFE"});
    f.bitOk->click();
    EXPECT_EQ(dialogs->last(), QString("Bem vindo ao sistema CHEFE.\rDeixa que o usuário do distrito entra com a senha dele."));
    // The supervisor's OK does not log anyone in: it keeps the name, empties the password for the
    // next person and leaves gCdauxsan empty.
    EXPECT_EQ(gNmauxsanSupervisor, "CHEFE");
    EXPECT_TRUE(f.onBehalf());
    EXPECT_EQ(f.mkeCdsensan->text(), "");
    EXPECT_EQ(gCdauxsan, "");

    // The district user's wrong password turns the fields back; the name of
    // the supervisor stays until the next OK.
    typeLogin(f, {4, "DISTRITAL", "nada"});
    f.bitOk->click();
    EXPECT_EQ(dialogs->last(), QString("Senha não confere!"));
    EXPECT_FALSE(f.onBehalf());
    EXPECT_EQ(gNmauxsanSupervisor, "CHEFE");
    // The refusal has ended the on-behalf state, so this is an ordinary login and its OK clears
    // the supervisor's name.
    typeLogin(f, {4, "DISTRITAL", "d4"});
    f.bitOk->click();
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(gCdauxsan, "60");
    EXPECT_EQ(gNmauxsanSupervisor, "");

    // Straight after the welcome, the district user's login keeps it.
    shell::resetContext();
    // A new form with a fresh context, so no on-behalf state is left from the first round.
    TfrmIdentUsu g;
    g.FormShow();
    typeLogin(g, {0, "CHEFE", "chefe"});
    g.bitOk->click();
    typeLogin(g, {4, "DISTRITAL", "D4"});
    g.bitOk->click();
    EXPECT_EQ(g.result(), QDialog::Accepted);
    EXPECT_EQ(gNmauxsanSupervisor, "CHEFE");
}

TEST_F(Login, LeavingEndsTheProgram)
{
    TfrmIdentUsu f;
    f.FormShow();
    f.bitSair->click();
    EXPECT_EQ(gLoginCancelado, 1);
    // The fixture's terminator only counts the call, so the test goes on and can see that it came
    // exactly once.
    EXPECT_EQ(terminated, 1);
    EXPECT_TRUE(dialogs->shown().isEmpty());
}

TEST_F(Login, ChoosingTheProcessingDatabaseAgainRepointsTheMainConnection)
{
    // Comes before the data module is created, so that whatever it looks up in the home directory
    // is found in a temporary one.
    test::TempHome home;
    shell::TdmdZoo dm;
    dmdZoo = &dm;
    // Declared after dm and so destroyed before it: the global pointer is cleared while the module
    // still exists, also when an assertion leaves the test early.
    const test::Restore semModulo([] { dmdZoo = nullptr; });
    // The fixture's connection is withdrawn because this test runs on the one the data module
    // brings.
    shell::setShellConnection(nullptr);
    ASSERT_TRUE(dm.DataModuleCreate());
    // The name to return to, read before any login can repoint the connection.
    const QString processing = dm.dtbZoo.params().database;
    const auto login = [&](int banco) {
        return runLogin({{0, shell::kSupervisorName, shell::kSupervisorPassword, banco}});
    };
    // The other database is chosen first; starting with 0 would show no change and prove nothing
    // about the way back.
    ASSERT_EQ(login(1), QDialog::Accepted);
    EXPECT_EQ(dm.bancoAtual(), "SQLSRVVORK_Pesq");
    EXPECT_NE(dm.dtbZoo.params().database, processing);
    EXPECT_EQ(gBancoSelecionado, 1);

    ASSERT_EQ(login(0), QDialog::Accepted);
    EXPECT_EQ(dm.bancoAtual(), "MURva_ZPDR");
    EXPECT_EQ(dm.dtbZoo.params().database, processing);
    EXPECT_EQ(gBancoSelecionado, 0);
}

namespace {

// Leaving the password field warns early, only when the typed password is
// the listed user's own: no user code, or a code whose kept password differs.
TEST_F(Login, LeavingThePasswordWarnsEarlyOnlyForTheListedUsersOwnPassword)
{
    // ANA's password is stored plain and BIA's as a hash, so the early check meets both kinds.
    addUser(30, 1000, "ANA", "abc", "OPE");
    addUser(31, 1000, "BIA", shell::hashPassword("xyz"), "OPE");
    TfrmIdentUsu f;
    f.FormShow();
    typeLogin(f, {1, "BIA", "xyz"});
    EXPECT_EQ(f.edtCdauxsan->text(), "31");
    f.mkeCdsensanExit();
    EXPECT_TRUE(dialogs->texts().isEmpty());

    // The list moved to ANA without being left: BIA's password is still kept.
    f.dbcNomeUser->setCurrentIndex(f.dbcNomeUser->findText("ANA"));
    // Trimmed and folded, this equals ANA's stored "abc" while the code and kept password are
    // still BIA's, hence the warning.
    f.mkeCdsensan->setText(" ABC ");
    f.mkeCdsensanExit();
    EXPECT_EQ(dialogs->texts(), QStringList{"Senha Inválida"});

    // Another password than the row's: nothing here, OK tests it.
    f.mkeCdsensan->setText("zzz");
    f.mkeCdsensanExit();
    EXPECT_EQ(dialogs->texts().size(), 1);

    // With no code the same right password gives the other message, about the user and not the
    // password.
    f.edtCdauxsan->clear();
    f.mkeCdsensan->setText("abc");
    f.mkeCdsensanExit();
    EXPECT_EQ(dialogs->last(), "Usuário Inválido");
}

} // namespace

TEST_F(Login, EnterGoesFromThePasswordToOkAndPressesItNeverLeaving)
{
    addUser(42, 0, "TECLADO", "T");
    TfrmIdentUsu f;
    f.show();
    f.activateWindow();
    // Focus moves only in an active window, so the test cannot go on without one.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    typeLogin(f, {0, "TECLADO", "errada"});
    // Events are processed after the key so that a focus change put in the queue has happened
    // before the next check.
    const auto enter = [](QWidget *w) {
        w->setFocus();
        QTest::keyClick(w, Qt::Key_Return);
        QCoreApplication::processEvents();
    };
    enter(f.mkeCdsensan);
    ASSERT_EQ(f.focusWidget(), f.bitOk);
    // Drops whatever came up so far, so the count below covers the three presses alone.
    dialogs->clear();
    // Enter on "Ok" presses it, again and again; the focus stays there.
    for (int i = 0; i < 3; ++i) {
        enter(f.bitOk);
        EXPECT_EQ(f.focusWidget(), f.bitOk);
    }
    EXPECT_EQ(dialogs->texts(), QStringList(3, QStringLiteral("Senha não confere!")));
    EXPECT_EQ(terminated, 0);
    EXPECT_EQ(gLoginCancelado, 0);
    // The right password by the keyboard alone logs in.
    onModal([](QDialog &d) {
        auto *m = qobject_cast<TfrmModulos *>(&d);
        m->rdgModulo2->click(0);
        m->bitAtualizar->click();
        return m->result();
    });
    f.mkeCdsensan->setText(QStringLiteral("t"));
    enter(f.mkeCdsensan);
    // After Enter in the password the focus is on "Ok", so this presses it without naming the
    // button.
    enter(f.focusWidget());
    EXPECT_EQ(gCdauxsan, "42");
    EXPECT_EQ(terminated, 0);
}

TEST_F(Login, ANameTypedIntoTheListIsTakenWhenTheListIsLeft)
{
    // Both names begin with "TE"; the third letter is what tells them apart, so a list that took
    // one letter at a time as a new search would miss TERMO.
    addUser(42, 0, "TECLADO", "T");
    addUser(43, 0, "TERMO", "X");
    TfrmIdentUsu f;
    f.show();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    f.cbxDsidedis->setCurrentIndex(0);
    f.dbcNomeUser->setFocus();
    // Every letter stays in the list: none runs into the password.
    QTest::keyClicks(f.dbcNomeUser, QStringLiteral("TER"));
    QCoreApplication::processEvents();
    EXPECT_EQ(f.focusWidget(), f.dbcNomeUser);
    EXPECT_EQ(f.dbcNomeUser->currentText(), "TERMO");
    EXPECT_TRUE(f.mkeCdsensan->text().isEmpty());
    // One Enter does two things: it takes the code of the name shown and moves on to the password.
    QTest::keyClick(f.dbcNomeUser, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(f.focusWidget(), f.mkeCdsensan);
    EXPECT_EQ(f.edtCdauxsan->text(), "43");
}

// The names are read as the district list is left, not at each arrow key;
// the chosen name is taken as its list is left, every time, and not as it is
// picked from the drop-down.
TEST_F(Login, TheListsCountAsTheyAreLeft)
{
    addUser(70, 1000, "ANA", "A");
    addUser(71, 2000, "BRUNO", "B");
    TfrmIdentUsu f;
    ASSERT_TRUE(test::showActive(f));
    const auto key = test::pressIn;
    ASSERT_EQ(f.dbcNomeUser->itemText(0), "ANA");
    // The form opens on index 1, so one step down reaches district 2000 at index 2.
    key(f.cbxDsidedis, Qt::Key_Down);
    EXPECT_EQ(f.cbxDsidedis->currentIndex(), 2);
    EXPECT_EQ(f.dbcNomeUser->itemText(0), "ANA") << "an arrow key reads nothing";
    key(f.cbxDsidedis, Qt::Key_Tab);
    EXPECT_EQ(f.focusWidget(), f.dbcNomeUser);
    ASSERT_EQ(f.dbcNomeUser->count(), 1);
    EXPECT_EQ(f.dbcNomeUser->itemText(0), "BRUNO");

    // Picked from the drop-down: taken only as the list is left.
    f.dbcNomeUser->setCurrentIndex(0);
    // setCurrentIndex does not emit activated, so the signal of a pick by the user is sent by
    // hand.
    emit f.dbcNomeUser->activated(0);
    EXPECT_TRUE(f.edtCdauxsan->text().isEmpty());
    key(f.dbcNomeUser, Qt::Key_Tab);
    EXPECT_EQ(f.edtCdauxsan->text(), "71");
    EXPECT_EQ(f.focusWidget(), f.mkeCdsensan);
    // Left again on the same name: taken again.
    f.edtCdauxsan->clear();
    key(f.dbcNomeUser, Qt::Key_Tab);
    EXPECT_EQ(f.edtCdauxsan->text(), "71");
}
