#pragma once
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/ui/ModalRunner.h"
#include "shell/Context.h"
#include "shell/ShellHooks.h"
#include "tests/support/FakeDialogs.h"
#include "tests/support/TestDatabase.h"

#include <QAction>
#include <QDialog>
#include <QMenu>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace murva::test {

// The captions of a pop-up menu's items, in order.
inline QStringList itensDoMenu(const QMenu *menu)
{
    QStringList out;
    for (const QAction *a : menu->actions())
        out << a->text();
    return out;
}

// A fresh database with every table as the screens' main connection, a
// logged-in user of district 1000, and the boxes recorded.
class RegisterFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        shell::resetContext();
        m_db = std::make_unique<TestDatabase>();
        m_db->createSchema();
        shell::setShellConnection(&m_db->connection());
        dialogs = std::make_unique<FakeDialogs>();
        gCdauxsan = QStringLiteral("77");
        gNmauxsan = QStringLiteral("MARIA");
        gNridedis = QStringLiteral("1000");
        gDsidedis = QStringLiteral("1000 - D. S. QUINELO");
    }
    void TearDown() override
    {
        EXPECT_FALSE(db::Transaction::isOpenOn(m_db->connectionName())) << "a transaction was left open";
        ui::setModalHandler({});
        shell::setShellConnection(nullptr);
        dialogs.reset();
        m_db.reset();
        shell::resetContext();
    }

    QSqlDatabase db() { return m_db->db(); }
    void exec(const QString &sql, const QVariantMap &values = {}) { db::execute(db(), sql, values); }
    // Statements a server will not prepare (DROP, CREATE).
    void ddl(const QString &sql) { db::executeDirect(db(), sql); }
    QVariant scalar(const QString &sql, const QVariantMap &values = {}) { return db::scalar(db(), sql, values); }
    qlonglong count(const QString &sql, const QVariantMap &values = {}) { return scalar(sql, values).toLongLong(); }

    // Modal forms go to the handler, which drives them and returns a result.
    void onModal(std::function<int(QDialog &)> handler) { ui::setModalHandler(std::move(handler)); }

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<FakeDialogs> dialogs;
};

} // namespace murva::test
