#pragma once
// The engines' own handles under Qt's drivers, for what the drivers do not
// offer: SQLite's busy wait, functions and interrupt; libpq's view of a
// session the server ended, and its cancel.
#include <QMutex>
#include <QSqlDatabase>
#include <QSqlQuery>

struct sqlite3;
struct sqlite3_stmt;
struct pg_conn;
struct pg_cancel;

namespace murva::db {

// The SQLite connection under `db`; null on another engine or closed.
sqlite3 *sqliteHandle(const QSqlDatabase &db);
// The libpq connection under `db`; null on another engine or closed.
pg_conn *serverHandle(const QSqlDatabase &db);

// A read left open on an SQLite connection where a transaction begins is
// reset (Transaction): it would keep the transaction from waiting for another
// writer. Its owner must not read on as if nothing happened (the statement
// would start again from its first row): the reset is noted here, and the
// owner's next read through Query fails.
void noteReadReset(sqlite3_stmt *statement);
// A mark to take when a statement runs: resets noted later are what
// readResetSince() sees.
quint64 readResetMark();
// Whether the statement of `query` was reset (noteReadReset) since `mark`.
bool readResetSince(const QSqlQuery &query, quint64 mark);

// Stops, from any thread, the statement running on a connection that another
// thread works on (a background job's, an export's reader). The connection
// arms it each time its session opens, on its own thread, and disarms it
// before it closes (Connection::setInterrupter): a stop goes to the session
// running now, never to one a reopen left behind, and never through another
// connection, which may be down.
class Interrupter {
public:
    Interrupter() = default;
    ~Interrupter();
    Interrupter(const Interrupter &) = delete;
    Interrupter &operator=(const Interrupter &) = delete;

    // On the connection's thread, once its session is open.
    void arm(const QSqlDatabase &db);
    // On the connection's thread, before its session closes.
    void disarm();
    // From any thread: the statement running on the armed session stops with
    // the engine's error (SQLite's interrupt; the server's cancel, sent with
    // the session's own key, so that no other session is met). Nothing when
    // none is armed.
    void interrupt();

private:
    QMutex m_lock;
    sqlite3 *m_sqlite = nullptr;
    pg_cancel *m_cancel = nullptr;
};

} // namespace murva::db
