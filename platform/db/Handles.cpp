#include "platform/db/Handles.h"

#include <QHash>
#include <QSqlDriver>
#include <QSqlResult>
#include <QVariant>
#include <atomic>
#include <libpq-fe.h>
#include <sqlite3.h>

// The drivers hand their handles as pointers to the engines' incomplete
// types; the metatype is compared by type, whatever name the compiler gives
// it ("pg_conn*" for PGconn*).
Q_DECLARE_OPAQUE_POINTER(sqlite3 *)
Q_DECLARE_OPAQUE_POINTER(PGconn *)
Q_DECLARE_OPAQUE_POINTER(sqlite3_stmt *)

namespace murva::db {

namespace {
template <typename T> T handleOf(const QSqlDatabase &db)
{
    const QSqlDriver *driver = db.driver();
    if (!driver || !db.isOpen())
        return nullptr;
    const QVariant h = driver->handle();
    if (!h.isValid() || h.metaType() != QMetaType::fromType<T>())
        return nullptr;
    return *static_cast<const T *>(h.constData());
}

// Statements reset under their owners, each with the mark it was reset at.
// Rare: each is a fault of a screen, logged.
QMutex resetsLock;
std::atomic<quint64> lastReset{0};
QHash<sqlite3_stmt *, quint64> &resets()
{
    static QHash<sqlite3_stmt *, quint64> noted;
    return noted;
}
} // namespace

void noteReadReset(sqlite3_stmt *statement)
{
    const QMutexLocker lock(&resetsLock);
    resets().insert(statement, ++lastReset);
}

quint64 readResetMark()
{
    return lastReset.load(std::memory_order_acquire);
}

bool readResetSince(const QSqlQuery &query, quint64 mark)
{
    // What every read pays: one load, while no read was ever reset.
    if (lastReset.load(std::memory_order_acquire) <= mark || !query.result())
        return false;
    const QVariant h = query.result()->handle();
    if (!h.isValid() || h.metaType() != QMetaType::fromType<sqlite3_stmt *>())
        return false;
    sqlite3_stmt *statement = *static_cast<sqlite3_stmt *const *>(h.constData());
    const QMutexLocker lock(&resetsLock);
    // A statement reset before `mark` was run again by its owner since. One
    // reset later stays noted until its owner runs the statement again: every
    // read of it fails until then.
    return resets().value(statement) > mark;
}

sqlite3 *sqliteHandle(const QSqlDatabase &db)
{
    return handleOf<sqlite3 *>(db);
}

pg_conn *serverHandle(const QSqlDatabase &db)
{
    return handleOf<PGconn *>(db);
}

Interrupter::~Interrupter()
{
    disarm();
}

void Interrupter::arm(const QSqlDatabase &db)
{
    sqlite3 *lite = sqliteHandle(db);
    PGconn *server = serverHandle(db);
    PGcancel *cancel = server ? PQgetCancel(server) : nullptr;
    const QMutexLocker lock(&m_lock);
    if (m_cancel)
        PQfreeCancel(m_cancel);
    m_sqlite = lite;
    m_cancel = cancel;
}

void Interrupter::disarm()
{
    const QMutexLocker lock(&m_lock);
    if (m_cancel)
        PQfreeCancel(m_cancel);
    m_cancel = nullptr;
    m_sqlite = nullptr;
}

void Interrupter::interrupt()
{
    const QMutexLocker lock(&m_lock);
    if (m_sqlite)
        sqlite3_interrupt(m_sqlite);
    if (m_cancel) {
        char why[256];
        PQcancel(m_cancel, why, int(sizeof why));
    }
}

} // namespace murva::db
