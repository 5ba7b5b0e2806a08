#include "platform/db/Transaction.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Failure.h"
#include "platform/db/Handles.h"
#include "platform/db/Query.h"
#include "platform/system/ErrorLog.h"

#include <QHash>
#include <QMutex>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QRegularExpression>
#include <atomic>
#include <sqlite3.h>

namespace murva::db {

namespace {
// Connections live on several threads (one per writer); the count is shared.
QMutex countsLock;
QHash<QString, int> &openCounts()
{
    static QHash<QString, int> counts;
    return counts;
}
void count(const QString &connection, int delta)
{
    const QMutexLocker lock(&countsLock);
    openCounts()[connection] += delta;
}
void ended(const QString &connection)
{
    count(connection, -1);
    if (!Transaction::isOpenOn(connection))
        releaseSetAside(connection);
}
} // namespace

namespace {
Transaction::WaitNotice &notice()
{
    static Transaction::WaitNotice notice;
    return notice;
}

// The lock wait the connection was opened with (Qt's own default when none).
int sqliteLockWait(const QSqlDatabase &db)
{
    static const QRegularExpression option(QStringLiteral("QSQLITE_BUSY_TIMEOUT=(\\d+)"));
    const auto m = option.match(db.connectOptions());
    return m.hasMatch() ? m.captured(1).toInt() : 5000;
}

// A statement of the connection stepped but neither read to its end nor
// reset: it holds a read of the database under the transaction about to
// begin, and SQLite would then refuse to wait for another writer. It is
// reset, so that the transaction waits the lock wait as any other; its owner
// is not left to read it again from its first row unawares: its next read
// through Query fails (noteReadReset), and the log names the statement.
void resetOpenStatements(sqlite3 *h, const QString &connection)
{
    for (sqlite3_stmt *s = sqlite3_next_stmt(h, nullptr); s; s = sqlite3_next_stmt(h, s)) {
        if (!sqlite3_stmt_busy(s))
            continue;
        sqlite3_reset(s);
        noteReadReset(s);
        // The statement's text holds its placeholders, never its values.
        const QString text = QStringLiteral("Transação iniciada com um comando ainda aberto na conexão %1: %2")
                                 .arg(connection, QString::fromUtf8(sqlite3_sql(s)).simplified());
        sys::appendErrorLog(QStringLiteral("[comando aberto] ") + text + QStringLiteral(" (encerrado)"));
        qWarning("%s (encerrado)", qPrintable(text));
    }
}

bool beginImmediate(const QSqlDatabase &db, QSqlError &error)
{
    QSqlQuery q(db);
    countStatement();
    if (q.exec(QStringLiteral("BEGIN IMMEDIATE")))
        return true;
    error = q.lastError();
    return false;
}

bool beginOnServer(QSqlDatabase &db)
{
    countStatement();
    return db.transaction();
}
} // namespace

void Transaction::setWaitNotice(WaitNotice n)
{
    murva::db::notice() = std::move(n);
}

Transaction::WaitNotice Transaction::waitNotice()
{
    return murva::db::notice();
}

Transaction::Transaction(const QSqlDatabase &db) : m_db(db)
{
    // Nothing of this transaction ran yet: a connection closed or lost since
    // its last statement opens again first.
    if (!m_db.isOpen())
        reopenLost(m_db);
    if (!m_db.isOpen())
        throw DbError(Dialect::of(m_db).engine(), closedConnectionError(m_db), QStringLiteral("BEGIN"));
    const Dialect d = Dialect::of(db);
    if (d.isSqlite()) {
        // First without waiting: when another writer holds the database the
        // window is told it waits, then the one lock wait runs its course.
        QSqlError e;
        sqlite3 *h = sqliteHandle(m_db);
        if (h) {
            resetOpenStatements(h, m_db.connectionName());
            sqlite3_busy_timeout(h, 0);
        }
        bool ok = beginImmediate(m_db, e);
        if (h) {
            sqlite3_busy_timeout(h, sqliteLockWait(m_db));
            if (!ok && errorKind(e, Engine::Sqlite) == ErrorKind::Busy) {
                const WaitNotice told = notice();
                if (told)
                    told(true);
                ok = beginImmediate(m_db, e);
                if (told)
                    told(false);
            }
        }
        if (!ok)
            throw DbError(d.engine(), e, QStringLiteral("BEGIN IMMEDIATE")).on(m_db);
    } else if (!beginOnServer(m_db)) {
        const QSqlError e = m_db.lastError();
        if (!lostOutsideTransaction(m_db, e) || !reopenLost(m_db) || !beginOnServer(m_db))
            throw DbError(d.engine(), m_db.lastError().isValid() ? m_db.lastError() : e, QStringLiteral("BEGIN"));
    }
    m_active = true;
    count(m_db.connectionName(), 1);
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
    if (!m_db.isOpen() || sessionEnded(m_db)) {
        // The connection was closed, or the server ended the session, before
        // the COMMIT was sent: the transaction ended with it, and what it had
        // written. Nothing was saved, for certain: the user may try again.
        const bool closed = !m_db.isOpen();
        rollback();
        throw DbError(Dialect::of(m_db).engine(),
                      QSqlError(QStringLiteral("A conexão %1 %2 antes do COMMIT; nada foi gravado")
                                    .arg(m_db.connectionName(),
                                         closed ? QStringLiteral("foi fechada") : QStringLiteral("caiu")),
                                {}, QSqlError::ConnectionError, QString::fromLatin1(kClosedConnectionCode)),
                      QStringLiteral("COMMIT"));
    }
    countStatement();
    if (!m_db.commit()) {
        const QSqlError e = m_db.lastError();
        rollback();
        DbError error(Dialect::of(m_db).engine(), e, QStringLiteral("COMMIT"));
        error.on(m_db);
        // The answer to a commit sent and lost with its session: the server
        // may have committed.
        if (errorKind(error) == ErrorKind::Unavailable)
            error.setOutcomeUnknown();
        throw error;
    }
    m_active = false;
    ended(m_db.connectionName());
}

void Transaction::rollback()
{
    if (!m_active)
        return;
    if (m_db.isOpen())
        countStatement();
    m_db.rollback();
    m_active = false;
    ended(m_db.connectionName());
}

namespace {
const QString kSavepoint = QStringLiteral("murva_nested");
} // namespace

Transaction::Savepoint::Savepoint(const QSqlDatabase &db) : m_db(db)
{
    executeDirect(m_db, QStringLiteral("SAVEPOINT ") + kSavepoint);
    m_open = true;
}

Transaction::Savepoint::~Savepoint()
{
    if (!m_open)
        return;
    // Savepoints of one name nest: these undo and drop the innermost.
    try {
        executeDirect(m_db, QStringLiteral("ROLLBACK TO SAVEPOINT ") + kSavepoint);
        executeDirect(m_db, QStringLiteral("RELEASE SAVEPOINT ") + kSavepoint);
    } catch (const DbError &e) {
        // The transaction is beyond saving; its owner rolls it back whole
        // when the error that brought us here reaches it.
        logDbError(e);
    }
}

void Transaction::Savepoint::release()
{
    executeDirect(m_db, QStringLiteral("RELEASE SAVEPOINT ") + kSavepoint);
    m_open = false;
}

bool Transaction::isOpenOn(const QString &connectionName)
{
    const QMutexLocker lock(&countsLock);
    return openCounts().value(connectionName) > 0;
}

} // namespace murva::db
