#include "platform/db/Transaction.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"

#include <QHash>
#include <QSqlQuery>

namespace murva::db {

namespace {
QHash<QString, int> &openCounts()
{
    static QHash<QString, int> counts;
    return counts;
}
} // namespace

Transaction::Transaction(const QSqlDatabase &db) : m_db(db)
{
    const Dialect d = Dialect::of(db);
    bool ok;
    if (d.isSqlite()) {
        QSqlQuery q(m_db);
        ok = q.exec(QStringLiteral("BEGIN IMMEDIATE"));
        if (!ok)
            throw DbError(q.lastError(), false, QStringLiteral("BEGIN IMMEDIATE"));
    } else {
        ok = m_db.transaction();
        if (!ok)
            throw DbError(m_db.lastError(), false, QStringLiteral("BEGIN"));
    }
    m_active = true;
    ++openCounts()[m_db.connectionName()];
}

Transaction::~Transaction()
{
    if (m_active)
        rollback();
}

void Transaction::commit()
{
    if (!m_active)
        return;
    if (!m_db.commit()) {
        const QSqlError e = m_db.lastError();
        rollback();
        throw DbError(e, false, QStringLiteral("COMMIT"));
    }
    m_active = false;
    --openCounts()[m_db.connectionName()];
}

void Transaction::rollback()
{
    if (!m_active)
        return;
    m_db.rollback();
    m_active = false;
    --openCounts()[m_db.connectionName()];
}

bool Transaction::isOpenOn(const QString &connectionName)
{
    return openCounts().value(connectionName) > 0;
}

} // namespace murva::db
