/*
 * Drives the password-change dialog and the user picker the way a user does: text goes into their
 * fields, their buttons are clicked, and the outcome is read from the message boxes, the widgets
 * and the table qe701006. The PasswordChange tests put a known value in the password column with
 * setStored(), click OK on a dialog and read the column back with stored(). The reply to the
 * confirmation question is given to the fake dialogs before the click, because the question comes
 * up while the click is still running. The picker's test builds its own database and caller
 * window.
 */
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/ui/ModalRunner.h"
#include "shell/Context.h"
#include "shell/Password.h"
#include "shell/PesquisaUsuario.h"
#include "shell/TrocaSenha.h"
#include "tests/support/FakeDialogs.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/Guards.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace murva;

namespace {

class PasswordChange : public ::testing::Test {
protected:
    void SetUp() override
    {
        tdb.createSchema();
        // The same code and district as the row setStored() inserts (7 and 1000), so the dialog's
        // user and the stored row are one person; change the two places together.
        gCdauxsan = "7";
        gNridedis = "1000";
    }
    void setStored(const QVariant &value)
    {
        // Deleting first leaves exactly one row however often a test calls this. A null QVariant
        // stores NULL, which stands for a person without a password.
        db::execute(tdb.db(), "DELETE FROM qe701006");
        db::execute(tdb.db(), "INSERT INTO qe701006 (cdauxsan, nridedis, nmauxsan, cdsensan) VALUES (7, 1000, 'ANA', :s)",
                    {{"s", value}});
    }
    QVariant stored() { return db::scalar(tdb.db(), "SELECT cdsensan FROM qe701006 WHERE cdauxsan = 7"); }
    // Types into the dialog as a user and presses OK; true when it closed.
    bool change(const QString &current, const QString &nova, const QString &confirm)
    {
        QPointer<shell::TfrmTrocaSenha> form = new shell::TfrmTrocaSenha(nullptr, tdb.db());
        form->edtSenhaAtual->setText(current);
        form->edtSenhaNova->setText(nova);
        form->edtConfirmaSenha->setText(confirm);
        form->btnOK->click();
        // click() runs the dialog's handler before it returns, so the result is final here. The
        // dialog is never run with exec(), and a refused change leaves result() at its initial
        // value, Rejected. It has to be read before the delete.
        const bool closed = form->result() == QDialog::Accepted;
        delete form;
        return closed;
    }
    test::TestDatabase tdb;
    test::FakeDialogs dialogs;
};

} // namespace

TEST_F(PasswordChange, ANullPasswordIsChangedWithTheCurrentFieldEmpty)
{
    setStored(QVariant());
    dialogs.answer(ui::Yes);
    // The two new entries differ only in case and are still accepted as equal, so the confirmation
    // is compared without regard to case.
    EXPECT_TRUE(change("", "novo1", "NOVO1"));
    ASSERT_EQ(dialogs.texts(), QStringList{"Sua senha sera trocada definitivamente! \r Deseja continuar?"});
    EXPECT_TRUE(shell::isPasswordHash(stored().toString()));
    // Stored in upper case: the login's comparison finds it either way.
    EXPECT_TRUE(shell::checkPassword("NOVO1", stored().toString()));
    // Outer blanks and lower case make no difference to the check: " novo1 " matches what was
    // saved from "novo1".
    EXPECT_TRUE(shell::checkPassword(" novo1 ", stored().toString()));
}

TEST_F(PasswordChange, RefusalsAndTheirMessages)
{
    setStored(shell::hashPassword("ABC"));
    const QString before = stored().toString();
    struct Case { const char *current, *nova, *confirm, *message; };
    // The first row leaves both new fields empty and expects only the first message, which fixes
    // the order of the checks. In the second row a single blank counts as no confirmation. The
    // last two rows have a matching pair, so only the current password can refuse them.
    const Case cases[] = {
        {"abc", "", "", "Digite a senha nova!"},
        {"abc", "xy", " ", "Digite a confirmação da senha!"},
        {"abc", "xy", "xz", "A confirmação da senha não confere!"},
        {"abd", "xy", "xy", "Senha invalida!"},
        {"", "xy", "xy", "Senha invalida!"}, // someone with a password must give it
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.current) + "/" + c.nova + "/" + c.confirm);
        dialogs.clear();
        EXPECT_FALSE(change(c.current, c.nova, c.confirm));
        // Comparing the whole list also shows that a refused entry never gets as far as the
        // confirmation question.
        EXPECT_EQ(dialogs.texts(), QStringList{QString::fromUtf8(c.message)});
    }
    // "No" at the question leaves everything as it was.
    dialogs.clear();
    dialogs.answer(ui::No);
    EXPECT_FALSE(change("abc", "xy", "xy"));
    EXPECT_EQ(stored().toString(), before);
}

TEST_F(PasswordChange, AnOlderPlainPasswordIsCheckedTheLoginsWayAndTheNewOneKeepsToSixCharacters)
{
    setStored("ABC");
    dialogs.answer(ui::Yes);
    // The stored value is plain text, not a hash, and " abc" still matches "ABC". Of the eight
    // letters typed as the new password, the check below needs only the first six, in upper case.
    EXPECT_TRUE(change(" abc", "abcdefgh", "abcdefgh"));
    EXPECT_TRUE(shell::checkPassword("ABCDEF", stored().toString()));
}

TEST_F(PasswordChange, AHashThatCannotBeMadeStoresNothing)
{
    setStored(shell::hashPassword("ABC"));
    const QString before = stored().toString();
    // Replaced only after setStored() has hashed "ABC"; earlier, the starting value itself would
    // come out empty. The guard on the next line puts the usual hasher back even when an ASSERT
    // leaves the test early.
    shell::setPasswordHasher([](const QByteArray &) { return QString(); });
    const test::Restore hasher([] { shell::setPasswordHasher({}); });
    dialogs.answer(ui::Yes);
    const bool closed = change("abc", "xy", "xy");
    EXPECT_FALSE(closed);
    EXPECT_EQ(stored().toString(), before);
    // Stops the test here if nothing was shown, since the next lines read the last entry of the
    // list. The question comes before the error, hence last().
    ASSERT_FALSE(dialogs.shown().isEmpty());
    EXPECT_EQ(dialogs.shown().last().kind, ui::Kind::Error);
    EXPECT_EQ(dialogs.last(), "Não foi possível cifrar a senha; nada foi gravado.");
}

TEST_F(PasswordChange, AHeldDatabaseIsAnsweredOnceTheLockWaitHasPassedWithTheWaitingWord)
{
    setStored(QVariant());
    // Another desktop holds the database (SQLite) or the row (PostgreSQL).
    db::ConnectionParams p = tdb.params();
    db::Connection other(QStringLiteral("outro_") + tdb.connectionName());
    other.setParams(p);
    ASSERT_TRUE(other.open());
    // This desktop waits a short lock wait.
    p.lockWaitMs = 200;
    db::Connection mine(QStringLiteral("meu_") + tdb.connectionName());
    mine.setParams(p);
    ASSERT_TRUE(mine.open());
    QStringList told;
    // The notice is static and holds a reference to told. Restore is declared after told and so is
    // destroyed first, which removes the notice while told still exists.
    db::Transaction::setWaitNotice([&](bool waiting) { told << (waiting ? QStringLiteral("aguardando") : QStringLiteral("fim")); });
    struct Restore {
        ~Restore() { db::Transaction::setWaitNotice({}); }
    } restore;

    // On the heap so that the test can end this transaction midway by deleting it. The update
    // writes the name the row already has; its purpose is to take the lock.
    auto *holder = new db::Transaction(other.database());
    db::execute(other.database(), "UPDATE qe701006 SET nmauxsan = 'ANA' WHERE cdauxsan = 7");
    auto *form = new shell::TfrmTrocaSenha(nullptr, mine.database());
    form->edtSenhaNova->setText("novo1");
    form->edtConfirmaSenha->setText("novo1");
    dialogs.answer(ui::Yes);
    // Everything runs on one thread, so the holder cannot let go during this click: it returns
    // only after the lock wait has run out.
    form->btnOK->click();
    EXPECT_EQ(dialogs.texts(), QStringList({"Sua senha sera trocada definitivamente! \r Deseja continuar?",
                                            "Registro em uso por outro usuário; tente novamente."}));
    EXPECT_NE(form->result(), QDialog::Accepted);
    // On SQLite the window said it waited, for the one lock wait.
    if (!test::onPostgres())
        EXPECT_EQ(told, QStringList({"aguardando", "fim"}));
    EXPECT_TRUE(stored().isNull());

    // Once the other desktop lets go, the same form saves.
    delete holder;
    dialogs.clear();
    told.clear();
    dialogs.answer(ui::Yes);
    form->btnOK->click();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_TRUE(told.isEmpty());
    EXPECT_TRUE(shell::checkPassword("NOVO1", stored().toString()));
    // The form works on the database of mine, a local of this test, so it goes before that
    // connection does.
    delete form;
}

TEST(UserPicker, ListsFiltersAndWritesTheChoiceIntoItsCaller)
{
    test::TestDatabase tdb;
    tdb.createSchema();
    test::FakeDialogs dialogs;
    db::execute(tdb.db(), "INSERT INTO qe701006 (cdauxsan, nridedis, nmauxsan, Controle) VALUES "
                          "(3, 1000, 'José da Silva', 'A'), (12, 2000, 'MARIA', 'E'), (20, 0, 'PEDRO', 'A')");
    // The picker receives only this window and a tag, never the two fields, so it has to reach
    // them through their parent.
    QWidget caller;
    auto *code = new QLineEdit(&caller);
    code->setObjectName("mkeCodUsuario");
    code->setInputMask("99999;_");
    auto *name = new QLineEdit(&caller);
    name->setObjectName("edtNomeUsuario");

    struct Case { const char *code, *name; QStringList codes; };
    // Codes are expected in numeric order, 3 before 12, where a text sort would put 12 first. "1a"
    // is no number: it finds nobody and, as checked after the loop, raises no message either.
    const Case cases[] = {
        {"", "", {"3", "12", "20"}},  // every person, active or not
        {"12", "", {"12"}},
        {"012", "", {"12"}},          // the code is a number: leading zeros match
        {"", "jose", {"3"}},          // any part of the name, without case or accents
        {"1a", "", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.code) + "/" + c.name);
        QPointer<shell::TfrmPesquisaUsuario> picker = new shell::TfrmPesquisaUsuario(&caller, 1, tdb.db());
        picker->edtCodigo->setText(c.code);
        picker->edtNome->setText(c.name);
        picker->btnPesquisar->click();
        QStringList got;
        for (int r = 0; r < picker->grdUsuarios->rowCount(); ++r)
            got << picker->grdUsuarios->item(r, 1)->text();
        EXPECT_EQ(got, c.codes);
        delete picker;
    }
    EXPECT_TRUE(dialogs.shown().isEmpty());

    QPointer<shell::TfrmPesquisaUsuario> picker = new shell::TfrmPesquisaUsuario(&caller, 1, tdb.db());
    picker->edtNome->setText("silva");
    picker->btnPesquisar->click();
    EXPECT_EQ(picker->grdUsuarios->item(0, 0)->text(), "QUINELO");
    // No row is selected beforehand; OK takes the single one found. The name arrives in upper case
    // with its accent kept, although it is stored as 'José da Silva'.
    picker->btnOK->click();
    EXPECT_EQ(code->text().remove('_'), "3");
    EXPECT_EQ(name->text(), "JOSÉ DA SILVA");
    delete picker;

    // An unknown caller tag searches nothing and writes nothing.
    picker = new shell::TfrmPesquisaUsuario(&caller, 3, tdb.db());
    // Both search fields are empty, which lists everybody under tag 1, so the zero rows come from
    // the tag alone.
    picker->btnPesquisar->click();
    EXPECT_EQ(picker->grdUsuarios->rowCount(), 0);
    delete picker;
}
