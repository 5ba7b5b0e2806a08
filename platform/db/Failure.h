#pragma once
// What a failed statement met, told once for both engines: the retry of a
// save that met another user, the plain words the user reads, and the log of
// the database's own text in the data folder. Screens show a DbError through
// ui::showDbError and get these words without knowing any of it.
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
// PostgreSQL SQLSTATE, and the engines' words where there is no code. The
// one place that tells a key violation, a missing table and the rest.
ErrorKind errorKind(const QSqlError &error);
ErrorKind errorKind(const DbError &error);

// What the user reads for each kind.
inline const QString kMensagemDuplicado = QStringLiteral("Registro já cadastrado (chave duplicada).");
inline const QString kMensagemVinculado = QStringLiteral("Registro em uso por outro registro; a operação não foi feita.");
inline const QString kMensagemObrigatorio = QStringLiteral("Campo obrigatório não preenchido.");
inline const QString kMensagemLongo = QStringLiteral("Texto maior do que o campo aceita.");
inline const QString kMensagemInvalido = QStringLiteral("Valor inválido: confira as datas e os números informados.");
inline const QString kMensagemSemTabela =
    QStringLiteral("Tabela não encontrada no banco de dados; reinstale ou contate o administrador.");
inline const QString kMensagemAcesso = QStringLiteral("Acesso ao banco de dados recusado; confira o usuário e a senha.");
inline const QString kMensagemEmUso = QStringLiteral("Registro em uso por outro usuário; tente novamente.");
inline const QString kMensagemIndisponivel = QStringLiteral("Servidor de banco de dados indisponível; tente novamente.");
inline const QString kMensagemErro =
    QStringLiteral("Erro no banco de dados; a operação não foi feita. Os detalhes estão em murva-erros.log.");
// The file of the data folder that keeps the database's own text of the
// errors the user read in plain words; past kLimiteLog bytes it moves to
// kArquivoErrosAnterior (one previous file kept) and starts again.
inline const QString kArquivoErros = QStringLiteral("murva-erros.log");
inline const QString kArquivoErrosAnterior = QStringLiteral("murva-erros.log.1");
inline constexpr qint64 kLimiteLog = 2 * 1024 * 1024;

// The SQLSTATE given to the errors that stand for a connection Qt holds
// closed, so that they read as the server being unavailable.
inline constexpr char kClosedConnectionCode[] = "08003";

// The database's own message of the error, whatever its kind: for the log,
// never for the user.
QString databaseMessage(const DbError &error);

// The plain words for the error's kind (empty for None only).
QString plainMessage(ErrorKind kind);

// Adds a line with the error's kind, code, database text and statement to
// the error log of the data folder, moving a full log aside first. Never
// throws. ui::showDbError and ui::dbErrorText call it, once per error shown.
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
