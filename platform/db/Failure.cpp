#include "platform/db/Failure.h"
#include "platform/system/DataFolder.h"

#include <QDateTime>
#include <QFile>
#include <QMutex>
#include <QRandomGenerator>
#include <QTextStream>
#include <QThread>

namespace murva::db {

namespace {
// PostgreSQL's SQLSTATE: its class (the first two characters) and the codes
// of its own.
ErrorKind postgresKind(const QString &code)
{
    static const struct {
        const char *code;
        ErrorKind kind;
    } codes[] = {
        {"40001", ErrorKind::Serialization}, {"40P01", ErrorKind::Deadlock},    {"55P03", ErrorKind::LockTimeout},
        {"23505", ErrorKind::KeyViolation},  {"23503", ErrorKind::ForeignKey},  {"23502", ErrorKind::NotNull},
        {"23514", ErrorKind::InvalidValue},  {"22001", ErrorKind::TooLong},     {"42P01", ErrorKind::MissingTable},
        {"42703", ErrorKind::MissingTable},  {"3F000", ErrorKind::MissingTable}, {"57P01", ErrorKind::Unavailable},
        {"57P02", ErrorKind::Unavailable},   {"57P03", ErrorKind::Unavailable},
    };
    for (const auto &c : codes)
        if (code == QLatin1String(c.code))
            return c.kind;
    // Data exceptions: a text that is no number or date, a date that does
    // not exist, a number out of its type's range.
    if (code.startsWith(QLatin1String("22")))
        return ErrorKind::InvalidValue;
    // Invalid authorization: a user or password refused.
    if (code.startsWith(QLatin1String("28")))
        return ErrorKind::AccessDenied;
    // Connection exceptions.
    if (code.startsWith(QLatin1String("08")))
        return ErrorKind::Unavailable;
    return ErrorKind::None;
}

// SQLite's result code, extended or primary.
ErrorKind sqliteKind(int n)
{
    switch (n) {
    case 1555: // SQLITE_CONSTRAINT_PRIMARYKEY
    case 2067: // SQLITE_CONSTRAINT_UNIQUE
        return ErrorKind::KeyViolation;
    case 787: return ErrorKind::ForeignKey; // SQLITE_CONSTRAINT_FOREIGNKEY
    case 1299: return ErrorKind::NotNull;   // SQLITE_CONSTRAINT_NOTNULL
    case 275:                               // SQLITE_CONSTRAINT_CHECK
    case 20:                                // SQLITE_MISMATCH
        return ErrorKind::InvalidValue;
    case 18: return ErrorKind::TooLong; // SQLITE_TOOBIG
    default: break;
    }
    // The low byte names the primary code: 5 SQLITE_BUSY, 6 SQLITE_LOCKED.
    if ((n & 0xff) == 5 || (n & 0xff) == 6)
        return ErrorKind::Busy;
    return ErrorKind::None;
}

// The engines' and the client library's words, for errors that come without
// a code (SQLite's primary SQLITE_ERROR and SQLITE_CONSTRAINT among them).
ErrorKind kindOfText(const QString &text)
{
    static const struct {
        const char *words;
        ErrorKind kind;
    } texts[] = {
        {"UNIQUE constraint failed", ErrorKind::KeyViolation},
        {"PRIMARY KEY must be unique", ErrorKind::KeyViolation},
        {"is not unique", ErrorKind::KeyViolation},
        {"FOREIGN KEY constraint failed", ErrorKind::ForeignKey},
        {"NOT NULL constraint failed", ErrorKind::NotNull},
        {"may not be NULL", ErrorKind::NotNull},
        {"CHECK constraint failed", ErrorKind::InvalidValue},
        {"datatype mismatch", ErrorKind::InvalidValue},
        {"string or blob too big", ErrorKind::TooLong},
        {"no such table", ErrorKind::MissingTable},
        {"no such column", ErrorKind::MissingTable},
        {"database is locked", ErrorKind::Busy},
        {"database table is locked", ErrorKind::Busy},
        // Before the words of a server gone: a refused login names the
        // connection too.
        {"password authentication failed", ErrorKind::AccessDenied},
        {"no password supplied", ErrorKind::AccessDenied},
        {"server closed the connection unexpectedly", ErrorKind::Unavailable},
        {"no connection to the server", ErrorKind::Unavailable},
        {"could not connect to server", ErrorKind::Unavailable},
        {"connection to server", ErrorKind::Unavailable},
        {"Connection refused", ErrorKind::Unavailable},
        {"terminating connection", ErrorKind::Unavailable},
        {"the database system is shutting down", ErrorKind::Unavailable},
        {"the database system is starting up", ErrorKind::Unavailable},
        {"the database system is in recovery mode", ErrorKind::Unavailable},
        {"could not send data to server", ErrorKind::Unavailable},
        {"could not receive data from server", ErrorKind::Unavailable},
        {"connection not open", ErrorKind::Unavailable},
        {"Unable to connect", ErrorKind::Unavailable},
        {"SSL SYSCALL error", ErrorKind::Unavailable},
    };
    for (const auto &t : texts)
        if (text.contains(QLatin1String(t.words), Qt::CaseInsensitive))
            return t.kind;
    return ErrorKind::Other;
}
} // namespace

ErrorKind errorKind(const QSqlError &error)
{
    if (error.type() == QSqlError::NoError)
        return ErrorKind::None;
    const QString code = error.nativeErrorCode().trimmed();
    // A SQLSTATE has five characters; SQLite's codes have fewer digits.
    ErrorKind kind = ErrorKind::None;
    bool numeric = false;
    const int n = code.toInt(&numeric);
    if (code.size() == 5)
        kind = postgresKind(code);
    else if (numeric)
        kind = sqliteKind(n);
    if (kind != ErrorKind::None)
        return kind;
    return kindOfText(error.databaseText() + QLatin1Char('\n') + error.driverText());
}

ErrorKind errorKind(const DbError &error)
{
    return errorKind(error.error());
}

QString databaseMessage(const DbError &error)
{
    const QString db = error.error().databaseText().trimmed();
    return db.isEmpty() ? error.error().text().trimmed() : db;
}

QString plainMessage(ErrorKind kind)
{
    if (isContention(kind))
        return kMensagemEmUso;
    switch (kind) {
    case ErrorKind::None: return {};
    case ErrorKind::KeyViolation: return kMensagemDuplicado;
    case ErrorKind::ForeignKey: return kMensagemVinculado;
    case ErrorKind::NotNull: return kMensagemObrigatorio;
    case ErrorKind::TooLong: return kMensagemLongo;
    case ErrorKind::InvalidValue: return kMensagemInvalido;
    case ErrorKind::MissingTable: return kMensagemSemTabela;
    case ErrorKind::AccessDenied: return kMensagemAcesso;
    case ErrorKind::Unavailable: return kMensagemIndisponivel;
    default: break;
    }
    return kMensagemErro;
}

namespace {
const char *kindName(ErrorKind k)
{
    switch (k) {
    case ErrorKind::None: return "nenhum";
    case ErrorKind::KeyViolation: return "chave duplicada";
    case ErrorKind::ForeignKey: return "registro vinculado";
    case ErrorKind::NotNull: return "campo obrigatorio";
    case ErrorKind::TooLong: return "texto longo";
    case ErrorKind::InvalidValue: return "valor invalido";
    case ErrorKind::MissingTable: return "tabela inexistente";
    case ErrorKind::AccessDenied: return "acesso recusado";
    case ErrorKind::Busy: return "banco ocupado";
    case ErrorKind::Serialization: return "falha de serializacao";
    case ErrorKind::Deadlock: return "impasse";
    case ErrorKind::LockTimeout: return "espera de bloqueio esgotada";
    case ErrorKind::Unavailable: return "servidor indisponivel";
    case ErrorKind::Other: break;
    }
    return "erro";
}
QMutex logLock;
} // namespace

void logDbError(const DbError &error)
{
    const QMutexLocker lock(&logLock);
    const QString folder = sys::dataFolder() + QLatin1Char('/');
    QFile f(folder + kArquivoErros);
    // A full log moves aside, over the one before it: the log never takes
    // more than twice its limit of the data folder.
    if (f.size() >= kLimiteLog) {
        QFile::remove(folder + kArquivoErrosAnterior);
        f.rename(folder + kArquivoErrosAnterior);
        f.setFileName(folder + kArquivoErros);
    }
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return; // the log never hides the error it records
    QTextStream out(&f);
    out << QDateTime::currentDateTime().toString(Qt::ISODate) << " [" << kindName(errorKind(error)) << ']';
    const QString code = error.error().nativeErrorCode();
    if (!code.isEmpty())
        out << " (" << code << ')';
    out << ' ' << error.error().text().simplified();
    if (!error.sql().isEmpty())
        out << " | " << error.sql().simplified();
    out << '\n';
}

QString forUpdate(const QSqlDatabase &db)
{
    return Dialect::of(db).isPostgres() ? QStringLiteral(" FOR UPDATE") : QString();
}

void lockedReadsCommitted(const QSqlDatabase &db)
{
    if (Dialect::of(db).isPostgres())
        executeDirect(db, QStringLiteral("SET TRANSACTION ISOLATION LEVEL READ COMMITTED"));
}

bool retryAfter(const DbError &error, int attempt, int tries)
{
    const ErrorKind kind = errorKind(error);
    // SQLite answers busy only once its busy handler has waited the whole
    // lock wait: another run would make the user wait that long again.
    if (kind == ErrorKind::Busy || !isRetryable(kind) || attempt >= tries)
        return false;
    QThread::msleep(retryWaitMs(attempt));
    return true;
}

int retryWaitMs(int attempt)
{
    // Random, so that the writers that met do not meet again at once;
    // longer with each run, up to a bound.
    const int upper = qMin(kRetryWaitCapMs, 5 << qMin(qMax(attempt, 1), 8));
    return upper / 2 + int(QRandomGenerator::global()->bounded(upper / 2 + 1));
}

} // namespace murva::db
