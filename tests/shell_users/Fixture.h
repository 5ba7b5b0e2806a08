/*
 * Prepares the ground for tests of logins, users and profiles. SetUp creates the tables and the
 * form rows before it hands the connection to the shell, then logIn fills the globals that tell
 * the shell who is working. Tests reach the same database through db(), scalar() and exec().
 */
#pragma once
#include "platform/db/Query.h"
#include "platform/ui/ModalRunner.h"
#include "shell/Context.h"
#include "shell/FormRegister.h"
#include "shell/ShellHooks.h"
#include "tests/support/FakeDialogs.h"
#include "tests/support/TestDatabase.h"

#include <QString>
#include <gtest/gtest.h>

namespace murva::test {

// A fresh database with every table and the form register, handed to the
// shell as its main connection; a supervisor of district 1000 logged in;
// boxes recorded.
class UsersFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        shell::resetContext();
        tdb.createSchema();
        shell::seedForms(tdb.db());
        shell::setShellConnection(&tdb.connection());
        logIn("1", "SUPERVISOR", "1000", "1000 - D. S. QUINELO", "SUP");
    }
    void TearDown() override
    {
        ui::setModalHandler({});
        // The shell holds a pointer to a connection owned by tdb, which is destroyed with the
        // fixture, so the pointer is taken back first.
        shell::setShellConnection(nullptr);
        shell::resetContext();
    }
    // Replaces the current user without a login window; the level goes into both globals that hold
    // it.
    static void logIn(const QString &code, const QString &name, const QString &nridedis, const QString &dsidedis,
                      const QString &level)
    {
        gCdauxsan = code;
        gNmauxsan = name;
        gNridedis = nridedis;
        gDsidedis = dsidedis;
        gCdatisan = level;
        gCdatisan_2 = level;
    }
    QSqlDatabase db() { return tdb.db(); }
    QVariant scalar(const QString &sql, const QVariantMap &binds = {}) { return db::scalar(db(), sql, binds); }
    void exec(const QString &sql, const QVariantMap &binds = {}) { db::execute(db(), sql, binds); }

    TestDatabase tdb;
    FakeDialogs dialogs;
};

} // namespace murva::test
