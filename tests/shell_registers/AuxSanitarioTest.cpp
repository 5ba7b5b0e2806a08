// The field-agent register on the record-maintenance template.
#include "app/ScreenCatalogue.h"
#include "shell/AuxSanitario.h"
#include "shell/LookupEdit.h"
#include "shell/Password.h"
#include "shell/Screens.h"
#include "tests/shell_registers/Fixture.h"
#include "tests/support/Leave.h"
#include "tests/support/TypedCase.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace murva;
using shell::TfrmAuxSanitario;

namespace {

// Sets up each test as a supervisor with a preset district; a test that needs an ordinary user
// changes the level before it builds the form.
class AuxSanitario : public test::RegisterFixture {
protected:
    void SetUp() override
    {
        RegisterFixture::SetUp();
        // Position 1 of the district list is 1000, position 2 is 2000 and position 4 is 4000; the
        // tests below pick districts by these positions.
        gIdxDistrito = 1;
        gCdatisan_2 = "SUP";
    }

    // Writes the row directly, past the form's checks and its hashing, so the password column
    // holds exactly the text given.
    void addAgent(int code, int district, const QString &name, const QString &stored)
    {
        exec("INSERT INTO qe701006 (cdauxsan, nridedis, nmauxsan, tpvinsan, cdatisan, cdsensan) "
             "VALUES (:c, :d, :n, 'FNS', 'OPE', :s)",
             {{"c", code}, {"d", district}, {"n", name}, {"s", stored}});
    }

    static void type(TfrmAuxSanitario &f, const QString &code, const QString &name, const QString &link,
                     const QString &level, const QString &password)
    {
        f.edtCdauxsan->setText(code);
        f.dleNmauxsan->setText(name);
        f.cbbTpvinsan->setEditText(link);
        f.cbbCdatisan->setEditText(level);
        // setText() does not emit textEdited, so the signal is sent by hand to make the password
        // count as typed. A null string skips the field altogether, while an empty one still
        // counts as an edit.
        if (!password.isNull()) {
            f.mkeCdsensan->setText(password);
            emit f.mkeCdsensan->textEdited(password);
        }
    }

    QString stored(int code, int district)
    {
        return scalar("SELECT cdsensan FROM qe701006 WHERE cdauxsan = :c AND nridedis = :d",
                      {{"c", code}, {"d", district}})
            .toString();
    }
};

} // namespace

TEST_F(AuxSanitario, RegisteredByNameOnly)
{
    // Has to run before both checks: the screen must be known by name and yet be missing from the
    // catalogue.
    app::registerScreens();
    EXPECT_TRUE(shell::hasScreen("TfrmAuxSanitario"));
    for (const app::CatalogueEntry &e : app::catalogue())
        EXPECT_NE(e.screen, "TfrmAuxSanitario") << "no menu command opens it";
}

TEST_F(AuxSanitario, StoresAHashThatTheLoginAcceptsAndNeverShowsIt)
{
    TfrmAuxSanitario f(nullptr, db());
    f.show();
    f.bitIncluir->click();
    EXPECT_EQ(f.cbxDsidedis->currentText(), "1000 - D. S. QUINELO");
    EXPECT_TRUE(f.cbxDsidedis->isEnabled()) << "a supervisor chooses the district";
    f.cbxDsidedis->setCurrentIndex(2);
    type(f, "31", "JOSE DA SILVA", "NAVU", "OPE", "abc123");
    f.bitAtualizar->click();
    // The text after << is evaluated only when the assertion fails, so last() is not asked for an
    // entry of an empty list.
    ASSERT_TRUE(dialogs->shown().isEmpty()) << dialogs->last().toStdString();
    const QString hash = stored(31, 2000);
    EXPECT_TRUE(shell::isPasswordHash(hash));
    EXPECT_TRUE(shell::checkPassword("ABC123", hash));
    EXPECT_FALSE(shell::checkPassword("ABC124", hash));
    // The login lists active, unblocked agents of the district.
    EXPECT_EQ(count("SELECT count(*) FROM qe701006 WHERE nridedis = 2000 AND controle <> 'E' "
                    "AND Bloqueado <> '1'"),
              1);

    // Loaded for a change: the password field stays empty; a change that
    // leaves it untouched keeps the stored value.
    f.bitFinalizar->click();
    f.bitAlterar->click();
    f.cbxDsidedis->setCurrentIndex(2);
    f.edtCdauxsan->setText("31");
    // Calling the key's exit handler directly loads the record for district 2000 and code 31. From
    // then on the district is locked, so the loaded record cannot be saved under another key.
    f.campoChaveExit();
    EXPECT_EQ(f.dleNmauxsan->text(), "JOSE DA SILVA");
    EXPECT_TRUE(f.mkeCdsensan->text().isEmpty());
    EXPECT_FALSE(f.cbxDsidedis->isEnabled());
    f.cbbTpvinsan->setEditText("SES");
    // Leaving the password field empty and unedited must raise no message here, unlike an insert,
    // where a blank password is refused.
    f.mkeCdsensanExit();
    f.bitAtualizar->click();
    EXPECT_TRUE(dialogs->shown().isEmpty()) << dialogs->last().toStdString();
    EXPECT_EQ(stored(31, 2000), hash);
    EXPECT_EQ(scalar("SELECT tpvinsan FROM qe701006 WHERE cdauxsan = 31").toString(), "SES");

    // A typed one replaces it, hashed.
    f.cbxDsidedis->setCurrentIndex(2);
    f.edtCdauxsan->setText("31");
    f.campoChaveExit();
    f.mkeCdsensan->setText("XYZ");
    emit f.mkeCdsensan->textEdited("XYZ");
    f.bitAtualizar->click();
    EXPECT_TRUE(shell::checkPassword("xyz", stored(31, 2000)));
}

TEST_F(AuxSanitario, AnOrdinaryUserCannotGiveTheSupervisorLevel)
{
    gCdatisan_2 = "OPE";
    TfrmAuxSanitario f(nullptr, db());
    f.show();
    // QApplication::focusWidget() reports a widget only within the active window, so the focus
    // checks below depend on this.
    QApplication::setActiveWindow(&f);
    f.bitIncluir->click();
    EXPECT_FALSE(f.cbxDsidedis->isEnabled()) << "only the preset district";
    EXPECT_EQ(QApplication::focusWidget(), f.edtCdauxsan);
    type(f, "40", "MARIA", "FNS", "SUP", "123456");
    f.cbbCdatisan->setFocus();
    // Moving the focus off the level field triggers its check: the message appears and the focus
    // goes back to the level.
    f.mkeCdsensan->setFocus();
    EXPECT_EQ(dialogs->texts(), QStringList{"Operação não permitida para este Perfil."});
    EXPECT_EQ(QApplication::focusWidget(), f.cbbCdatisan);
    dialogs->clear();
    // Saving repeats the check by itself, so the level is refused even if the message on leaving
    // the field was ignored. Once the level is "OPE" the same form saves, into the preset district
    // 1000.
    f.bitAtualizar->click();
    EXPECT_EQ(dialogs->texts(), QStringList{"Operação não permitida para este Perfil."});
    EXPECT_EQ(count("SELECT count(*) FROM qe701006"), 0);
    f.cbbCdatisan->setEditText("OPE");
    f.bitAtualizar->click();
    EXPECT_EQ(count("SELECT count(*) FROM qe701006 WHERE nridedis = 1000 AND cdauxsan = 40"), 1);
}

// A supervisor opens "Incluir" on the district; after each insert the focus
// is on the key, ready for the next agent of that district.
TEST_F(AuxSanitario, AfterAnInsertTheSupervisorTypesTheNextKey)
{
    TfrmAuxSanitario f(nullptr, db());
    f.show();
    QApplication::setActiveWindow(&f);
    f.bitIncluir->click();
    // The insert starts on the district list, so finding the focus on the code after the save
    // proves that it was moved there.
    EXPECT_EQ(QApplication::focusWidget(), f.cbxDsidedis);
    type(f, "40", "MARIA", "FNS", "OPE", "123456");
    f.bitAtualizar->click();
    ASSERT_EQ(count("SELECT count(*) FROM qe701006 WHERE nridedis = 1000 AND cdauxsan = 40"), 1);
    EXPECT_EQ(QApplication::focusWidget(), f.edtCdauxsan);
}

// One set of entries and the single message it must produce. PrintTo makes a failing case show up
// by its message instead of as raw bytes.
struct AgentRule {
    const char *code, *name, *link, *level, *password;
    const char *message;
    friend void PrintTo(const AgentRule &r, std::ostream *os) { *os << r.message; }
};

class AuxSanitarioRules : public AuxSanitario, public ::testing::WithParamInterface<AgentRule> {};

TEST_P(AuxSanitarioRules, FirstFailingCheckRefusesTheSave)
{
    const AgentRule r = GetParam();
    TfrmAuxSanitario f(nullptr, db());
    f.show();
    f.bitIncluir->click();
    type(f, r.code, r.name, r.link, r.level, r.password);
    f.bitAtualizar->click();
    // Exactly one message is expected even when several fields are wrong, so the save stops at the
    // first failing check.
    EXPECT_EQ(dialogs->texts(), QStringList{r.message});
    EXPECT_EQ(count("SELECT count(*) FROM qe701006"), 0);
}

// The rows fill the form step by step. With only the code given, the answer is the number's
// message, the same as for a missing code; adding the name moves the refusal on to the link, then
// to the level. A password of two blanks counts as none, and "5x" is refused because it does not
// convert to a number.
INSTANTIATE_TEST_SUITE_P(
    Order, AuxSanitarioRules,
    ::testing::Values(AgentRule{"5", "", "", "", "", "Nº do Auxiliar Sanitário inválido."},
                      AgentRule{"", "ANA", "FNS", "OPE", "1", "Nº do Auxiliar Sanitário inválido."},
                      AgentRule{"5", "ANA", "", "", "", "Vínculo inválido."},
                      AgentRule{"5", "ANA", "FNS", "", "", "Perfil inválido."},
                      AgentRule{"5", "ANA", "FNS", "OPE", "  ", "Senha inválida."},
                      AgentRule{"5x", "ANA", "FNS", "OPE", "1", "'5x' não é um valor inteiro válido."}));

TEST_F(AuxSanitario, KeyChecksByMode)
{
    addAgent(7, 1000, "PEDRO", "PLAIN");
    TfrmAuxSanitario f(nullptr, db());
    f.show();
    f.bitIncluir->click();
    // In insert mode an empty key is refused, and so is 7, because it already exists. Delete mode
    // turns this round: 8 is refused because it does not exist.
    f.campoChaveExit();
    f.edtCdauxsan->setText("7");
    f.campoChaveExit();
    EXPECT_EQ(dialogs->texts(),
              (QStringList{"Código do Auxiliar Sanitário inválido.", "Auxiliar Sanitário já cadastrado."}));
    EXPECT_TRUE(f.dleNmauxsan->text().isEmpty()) << "nothing loaded in insert mode";
    dialogs->clear();
    f.bitFinalizar->click();
    f.bitExcluir->click();
    f.edtCdauxsan->setText("8");
    f.campoChaveExit();
    EXPECT_EQ(dialogs->texts(), QStringList{"Auxiliar Sanitário não cadastrado."});
    f.edtCdauxsan->setText("7");
    f.campoChaveExit();
    // For a deletion the record is shown but cannot be edited; the button that saves in the other
    // modes then removes it.
    EXPECT_FALSE(f.dleNmauxsan->isEnabled());
    f.bitAtualizar->click();
    EXPECT_EQ(count("SELECT count(*) FROM qe701006"), 0) << "deleted at once, no question";
}

// The district list keeps its district while a code is typed on it, digit by
// digit at a typist's pace (each key past the list's own search memory), and
// takes the district whose code was typed once the code is whole, or once
// Enter confirms a shorter one.
TEST_F(AuxSanitario, TheDistrictChangesOnlyOnceItsCodeIsTyped)
{
    const int intervalo = QApplication::keyboardInputInterval();
    // With an interval of 0 Qt's own list search treats each key as a new search instead of
    // joining it to the one before. The setting belongs to the whole application, so the old value
    // is put back at the end.
    QApplication::setKeyboardInputInterval(0);
    struct Caso {
        const char *nome;
        QString teclas;
        bool enter;
        QStringList aCadaTecla; // the district shown after each key
    };
    // For "2000" the list stays on 1000 for three keys and moves at the fourth. With Enter there
    // is one more entry than there are keys: "3" shows 1000 after the digit and 3000 after Enter.
    const QList<Caso> casos = {
        {"a whole code", "2000", false, {"1000", "1000", "1000", "2000"}},
        {"a code whose digits lead other districts", "9000", false, {"1000", "1000", "1000", "9000"}},
        {"a first digit confirmed by Enter", "3", true, {"1000", "3000"}},
        {"a digit taken back", "5", false, {"1000"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        TfrmAuxSanitario f(nullptr, db());
        f.show();
        f.bitIncluir->click();
        ASSERT_TRUE(f.cbxDsidedis->isEnabled());
        f.cbxDsidedis->setFocus();
        QStringList visto;
        for (const QChar t : c.teclas) {
            QTest::keyClicks(f.cbxDsidedis, QString(t));
            visto << f.cbxDsidedis->currentText().left(4);
        }
        if (c.enter) {
            QTest::keyClick(f.cbxDsidedis, Qt::Key_Return);
            visto << f.cbxDsidedis->currentText().left(4);
        }
        EXPECT_EQ(visto, c.aCadaTecla);
        // Matters for the lone "5", which is still pending: Backspace removes it, so leaving the
        // list has nothing to confirm and 1000 stays. Without it the digit would be taken on
        // leaving, as the next test shows for "3".
        QTest::keyClick(f.cbxDsidedis, Qt::Key_Backspace);
        f.cbxDsidedis->clearFocus();
        EXPECT_EQ(f.cbxDsidedis->currentText().left(4), c.aCadaTecla.last()) << "a digit taken back is never applied";
    }
    QApplication::setKeyboardInputInterval(intervalo);
}

// A shorter code typed on the district list is confirmed when the list is
// left for another control; its drop-down opening, a message box or another
// window taking the focus leaves it pending, and a district chosen in the
// drop-down takes its place.
TEST_F(AuxSanitario, AShorterDistrictCodeIsConfirmedWhenTheListIsLeft)
{
    const int intervalo = QApplication::keyboardInputInterval();
    QApplication::setKeyboardInputInterval(0);
    for (const bool escolheNaLista : {false, true}) {
        SCOPED_TRACE(escolheNaLista ? "a district chosen in the drop-down" : "the code alone");
        TfrmAuxSanitario f(nullptr, db());
        f.show();
        f.bitIncluir->click();
        f.cbxDsidedis->setFocus();
        QTest::keyClicks(f.cbxDsidedis, "3");
        // Sent by hand with the popup reason, this is the focus loss the list sees when its own
        // drop-down opens, and it must not confirm the "3".
        QFocusEvent paraALista(QEvent::FocusOut, Qt::PopupFocusReason);
        QApplication::sendEvent(f.cbxDsidedis, &paraALista);
        test::focusTakenByAnotherWindow(f.cbxDsidedis);
        EXPECT_EQ(f.cbxDsidedis->currentText().left(4), "1000");
        if (escolheNaLista) {
            f.cbxDsidedis->setCurrentIndex(4);
            // setCurrentIndex() alone does not emit activated, the signal of a choice made by the
            // user, so it is sent here. The choice discards the pending "3", and leaving the list
            // keeps 4000.
            emit f.cbxDsidedis->activated(4);
        }
        // The focus has to come back first, so that the next step is a move to another control and
        // not part of the switch between windows.
        test::focusGivenBackByAnotherWindow(f.cbxDsidedis);
        test::leaveField(f.cbxDsidedis);
        EXPECT_EQ(f.cbxDsidedis->currentText().left(4), escolheNaLista ? "4000" : "3000");
    }
    QApplication::setKeyboardInputInterval(intervalo);
}

TEST_F(AuxSanitario, NameSearchFindsNamesBeginningWithTheTextInTheDistrict)
{
    // Each row tests one condition: "ANA MARIA" fits, "MARIANA" has the text but not at its
    // beginning, and "ANA PAULA" begins with it but belongs to district 2000.
    addAgent(1, 1000, "ANA MARIA", "A");
    addAgent(2, 1000, "MARIANA", "B");
    addAgent(3, 2000, "ANA PAULA", "C");
    // The form below is built without a database argument, so the shell's connection has to be in
    // place before it.
    shell::setShellConnection(&m_db->connection());
    TfrmAuxSanitario f;
    f.show();
    f.bitConsultar->click();
    f.dleNmauxsan->setText("ana");
    // The search ignores case, as "ana" finds "ANA MARIA". The single hit replaces the typed text
    // and fills the other fields, apart from the password.
    f.dleNmauxsan->DoLookUp(f.dleNmauxsan->text());
    EXPECT_EQ(f.dleNmauxsan->lookUpQuery().rowCount(), 1);
    EXPECT_EQ(f.dleNmauxsan->text(), "ANA MARIA");
    EXPECT_EQ(f.edtCdauxsan->text(), "1");
    EXPECT_EQ(f.cbbTpvinsan->currentText(), "FNS");
    EXPECT_TRUE(f.mkeCdsensan->text().isEmpty()) << "the stored password is never shown";
    // OK in query mode empties the form for the next one.
    f.bitAtualizar->click();
    EXPECT_TRUE(f.edtCdauxsan->text().isEmpty());
    EXPECT_EQ(f.ModoCadastro(), 'c');
}

// The agent's name keeps the letters as typed; the password turns them into upper case.
TEST_F(AuxSanitario, TheNameKeepsTheCaseTypedThePasswordTurnsUpper)
{
    TfrmAuxSanitario f(nullptr, db());
    // Both fields are asked about and only the password comes back, so the test fails if the name
    // starts forcing capitals or the password stops doing so.
    EXPECT_EQ(test::upperCaseEdits(f, {"dleNmauxsan", "mkeCdsensan"}), QStringList{"mkeCdsensan"});
}
