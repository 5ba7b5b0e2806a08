#pragma once
// What a failed statement met, told once for both engines: the retry of a
// save that met another user, the plain words the user reads, and the log of
// the database's own text in the data folder. Screens show DbError::message()
// and get these words without knowing any of it.
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

namespace murva::db {

enum class ErrorKind {
    None,
    KeyViolation,  // a duplicate primary key or unique value
    Busy,          // SQLite: another writer holds the database
    Serialization, // PostgreSQL: another transaction changed the row first
    Deadlock,
    LockTimeout,   // waited the lock timeout for another session's lock
    Unavailable,   // the server refused the connection, lost it or shut down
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

// The kind of an error of either engine: a SQLite result code or a
// PostgreSQL SQLSTATE, and the client library's words for a server that is
// gone. The key violation is the engine's Dialect's to tell.
ErrorKind errorKind(const QSqlError &error);
ErrorKind errorKind(const DbError &error);

// What the user reads when another user holds what a save needs, and when
// the database server cannot be reached.
inline const QString kMensagemEmUso = QStringLiteral("Registro em uso por outro usuário; tente novamente.");
inline const QString kMensagemIndisponivel = QStringLiteral("Servidor de banco de dados indisponível; tente novamente.");
// The file of the data folder that keeps the database's own text of the
// errors the user read in plain words.
inline const QString kArquivoErros = QStringLiteral("murva-erros.log");

// The SQLSTATE given to the errors that stand for a connection Qt holds
// closed, so that they read as the server being unavailable.
inline constexpr char kClosedConnectionCode[] = "08003";

// The database's own message of the error, whatever its kind (what
// DbError::message() shows for the errors that have no plain words).
QString databaseMessage(const DbError &error);

// The plain words for the error's kind, or empty when the database's own
// message is to be shown (DbError::message() uses it).
QString plainMessage(ErrorKind kind);

// Adds a line with the error's kind, statement and database text to the
// error log of the data folder. Never throws.
void logDbError(const DbError &error);

// Appended to a SELECT that reads a row the transaction is about to change:
// on PostgreSQL the row is locked first, so that what is read is what gets
// changed; SQLite's write transactions already run one at a time.
QString forUpdate(const QSqlDatabase &db);

// Sets the transaction just begun (before its first statement) to read what
// other transactions committed up to each statement, whatever level the
// configuration gives the connection. For the saves that lock every row they
// read before they change it (the collar movements): under a fixed snapshot
// each wait for such a lock would end in a serialization failure. Nothing on
// SQLite, whose write transactions run one at a time.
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
// When it meets a serialization failure or a deadlock it runs again from its
// start, a few times, before the error is let through; so a save never
// depends on the isolation level that the configuration sets. Inside a
// transaction already open on the connection it runs once: there the
// outermost save is the one that runs again. `save` may run more than once:
// it must keep nothing of a failed run outside the database. Callers use
// db::save (Save.h), which opens the transaction for them.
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
