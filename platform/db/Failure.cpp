#include "platform/db/Failure.h"
#include "platform/system/DataFolder.h"

#include <QDateTime>
#include <QFile>
#include <QMutex>
#include <QRandomGenerator>
#include <QTextStream>
#include <QThread>

namespace murva::db {

ErrorKind errorKind(const QSqlError &error)
{
    if (error.type() == QSqlError::NoError)
        return ErrorKind::None;
    const QString code = error.nativeErrorCode().trimmed();
    if (code.size() == 5) {
        // PostgreSQL's SQLSTATE.
        if (code == QLatin1String("40001"))
            return ErrorKind::Serialization;
        if (code == QLatin1String("40P01"))
            return ErrorKind::Deadlock;
        if (code == QLatin1String("55P03"))
            return ErrorKind::LockTimeout;
        if (code == QLatin1String("23505"))
            return ErrorKind::KeyViolation;
        // Connection exceptions; the administrator's or a crash's shutdown;
        // a server still starting.
        if (code.startsWith(QLatin1String("08")) || code == QLatin1String("57P01") || code == QLatin1String("57P02")
            || code == QLatin1String("57P03"))
            return ErrorKind::Unavailable;
    } else if (!code.isEmpty()) {
        // SQLite's result code, extended or primary: the low byte names the
        // primary code (5 SQLITE_BUSY, 6 SQLITE_LOCKED).
        bool ok = false;
        const int n = code.toInt(&ok);
        if (ok && ((n & 0xff) == 5 || (n & 0xff) == 6))
            return ErrorKind::Busy;
    }
    // Without a code: what the client library says when the server is gone
    // or cannot be reached, and SQLite's own words for a held database.
    const QString text = error.databaseText() + QLatin1Char('\n') + error.driverText();
    static const char *const busy[] = {"database is locked", "database table is locked"};
    for (const char *b : busy)
        if (text.contains(QLatin1String(b), Qt::CaseInsensitive))
            return ErrorKind::Busy;
    static const char *const gone[] = {
        "server closed the connection unexpectedly", "no connection to the server", "could not connect to server",
        "connection to server", "Connection refused", "terminating connection", "the database system is shutting down",
        "the database system is starting up", "the database system is in recovery mode", "could not send data to server",
        "could not receive data from server", "connection not open", "Unable to connect", "SSL SYSCALL error"};
    for (const char *g : gone)
        if (text.contains(QLatin1String(g), Qt::CaseInsensitive))
            return ErrorKind::Unavailable;
    return ErrorKind::Other;
}

ErrorKind errorKind(const DbError &error)
{
    return error.isKeyViolation() ? ErrorKind::KeyViolation : errorKind(error.error());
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
    if (kind == ErrorKind::Unavailable)
        return kMensagemIndisponivel;
    return {};
}

namespace {
const char *kindName(ErrorKind k)
{
    switch (k) {
    case ErrorKind::None: return "nenhum";
    case ErrorKind::KeyViolation: return "chave duplicada";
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
    QFile f(sys::dataFolder() + QLatin1Char('/') + kArquivoErros);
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
