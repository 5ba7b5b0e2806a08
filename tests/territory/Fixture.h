/*
 * Base of the territory tests: it gives each test its databases, points the shell at the main
 * connection, logs a user in through the global context and records the message boxes. SetUp
 * builds this state and TearDown takes it down, so nothing passes from one test to the next
 * through the globals. A derived fixture calls this SetUp before its own inserts.
 */
#pragma once
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/ui/ModalRunner.h"
#include "shell/Context.h"
#include "shell/ShellHooks.h"
#include "tests/schema/SchemaFixture.h"
#include "tests/support/FakeDialogs.h"

#include <QDialog>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace murva::test {

// The central and the address databases of the engine under test, the
// screens' connection on the central one, a user of district 1000 logged in
// with survey 5 current, and the boxes recorded.
class TerritoryFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The context is global and outlives a test, so it is cleared before it is filled.
        shell::resetContext();
        m_dbs = std::make_unique<SystemDatabases>();
        shell::setShellConnection(&m_dbs->mainConnection());
        dialogs = std::make_unique<FakeDialogs>();
        gCdauxsan = QStringLiteral("77");
        gNmauxsan = QStringLiteral("MARIA");
        gNridedis = QStringLiteral("1000");
        gDsidedis = QStringLiteral("1000 - D. S. QUINELO");
        gNuminca = QStringLiteral("5");
    }
    void TearDown() override
    {
        // Checked first, while m_dbs still exists to name the connection.
        EXPECT_FALSE(db::Transaction::isOpenOn(m_dbs->mainConnection().name())) << "a transaction was left open";
        ui::setModalHandler({});
        // The shell lets go of the connection before m_dbs, which owns it, is destroyed.
        shell::setShellConnection(nullptr);
        dialogs.reset();
        m_dbs.reset();
        shell::resetContext();
    }

    QSqlDatabase db() { return m_dbs->main(); }
    QSqlDatabase padrao() { return m_dbs->padrao(); }
    void exec(const QString &sql, const QVariantMap &values = {}) { db::execute(db(), sql, values); }
    void execPadrao(const QString &sql, const QVariantMap &values = {}) { db::execute(padrao(), sql, values); }
    QVariant scalar(const QString &sql, const QVariantMap &values = {}) { return db::scalar(db(), sql, values); }
    qlonglong count(const QString &sql, const QVariantMap &values = {}) { return scalar(sql, values).toLongLong(); }
    void onModal(std::function<int(QDialog &)> handler) { ui::setModalHandler(std::move(handler)); }

    std::unique_ptr<SystemDatabases> m_dbs;
    std::unique_ptr<FakeDialogs> dialogs;
};

} // namespace murva::test
