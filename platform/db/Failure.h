#pragma once
// What a failed statement met, told once for both engines: its kind, the
// retry of a save that met another user, and its line in the error log of
// the data folder. The words the user reads for each kind belong to the user
// interface (ui::showDbError).
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

namespace murva::db {

enum class ErrorKind {
    None,
    KeyViolation,  // a duplicate primary key or unique value
    ForeignKey,    // a row another row refers to, or a reference to no row
    NotNull,       // a required column left empty
    TooLong,       // a text longer than its column
    InvalidValue,  // a text that is no number or date, a date that does not exist, a number out of range
    MissingTable,  // a table or column the database does not have
    AccessDenied,  // the server refused the user or the password
    Busy,          // SQLite: another writer holds the database
    Serialization, // PostgreSQL: another transaction changed the row first
    Deadlock,
    LockTimeout,   // waited the lock timeout for another session's lock
    Unavailable,   // the server refused the connection, lost it or shut down
    DiskFull,      // the disk that holds the database has no room left
    DiskError,     // the disk that holds the database failed a read or a write
    NotOurDatabase, // another program's database, or a damaged file, refused (Connection)
    Other,
};

// Busy, serialization failure and deadlock: running the save again from its
// start can succeed.
inline bool isRetryable(ErrorKind k)
{
    return k == ErrorKind::Busy || k == ErrorKind::Serialization || k == ErrorKind::Deadlock;
}
// Another user holds what the save needs: the retryable kinds and a lock
// timeout.
inline bool isContention(ErrorKind k) { return isRetryable(k) || k == ErrorKind::LockTimeout; }

// The kind of an error of the given engine: its SQLite result code or its
// PostgreSQL SQLSTATE, and the engine's words where there is no code. The
// one place that tells a key violation, a missing table and the rest.
ErrorKind errorKind(const QSqlError &error, Engine engine);
// A DbError's kind, of the engine that raised it; a refused value's is its
// refusal's (TooLong, else InvalidValue).
ErrorKind errorKind(const DbError &error);

// A short name of the kind, for the log.
const char *kindName(ErrorKind kind);

// The SQLSTATE given to the errors that stand for a connection Qt holds
// closed, so that they read as the server being unavailable.
inline constexpr char kClosedConnectionCode[] = "08003";

// The code of the error a connection keeps when it refuses a database
// another program made, or a damaged file (Connection::setProgramDatabaseOnly):
// its database text is the file or the server's database, its driver text
// the server.
inline constexpr char kNotOurDatabaseCode[] = "MURVA-ALHEIO";

// The database's own message of the error, whatever its kind: for the
// tests' eyes only, since it may quote a row's values.
QString databaseMessage(const DbError &error);

// The error as the log keeps it: its kind, code, the save that met it, the
// table and constraint it names, the engine's message with every quoted
// value taken out (no detail line, no "Key (...)=(...)"), and the statement
// with its placeholders. Never a row's values.
QString logLine(const DbError &error);

// Adds logLine(error) to the error log of the data folder. Never throws.
// ui::showDbError and ui::dbErrorText call it, once per error shown.
void logDbError(const DbError &error);

// Appended to a SELECT that reads a row the transaction is about to change:
// on PostgreSQL the row is locked first, so that what is read is what gets
// changed; SQLite's write transactions already run one at a time.
QString forUpdate(const QSqlDatabase &db);

// Sets the transaction just begun (before its first statement) to read what
// other transactions committed up to each statement, whatever level the
// configuration gives the connection.
// For the saves that lock every row they read before changing it (the
// collar movements): under a fixed snapshot each wait for such a lock
// would end in a serialization failure.
// Nothing on SQLite, whose write transactions run one at a time.
void lockedReadsCommitted(const QSqlDatabase &db);

// How many times in all a save runs when it keeps meeting another user.
inline constexpr int kSaveTries = 10;

// The longest wait between two runs of a save, in milliseconds.
inline constexpr int kRetryWaitCapMs = 200;

// After a failed run of a save: true, having waited retryWaitMs(attempt),
// when the save should run again from its start (a serialization failure or
// a deadlock, and runs left); false when the error is to reach the user.
// SQLite's busy error is never run again: it comes once the connection has
// already waited the whole lock wait for the other writer.
bool retryAfter(const DbError &error, int attempt, int tries = kSaveTries);

// A random wait after the given failed run: between half and all of a bound
// that doubles with each run, never above kRetryWaitCapMs.
int retryWaitMs(int attempt);

// Runs a save whole: `save` opens its own Transaction, writes and commits.
// - A serialization failure or a deadlock: it runs again from its start, a
//   few times, before the error is let through, so a save never depends on
//   the isolation level the configuration sets.
// - Inside a transaction already open on the connection it runs once: the
//   outermost save is the one that runs again.
// `save` may run more than once: it keeps nothing of a failed run outside
// the database. Callers use db::save (Save.h), which opens the transaction.
template <typename F> auto retrying(const QSqlDatabase &db, F &&save, int tries = kSaveTries) -> decltype(save())
{
    const bool outermost = !Transaction::isOpenOn(db.connectionName());
    for (int attempt = 1;; ++attempt) {
        try {
            return save();
        } catch (const DbError &e) {
            if (!outermost || !retryAfter(e, attempt, tries))
                throw;
        }
    }
}

} // namespace murva::db
