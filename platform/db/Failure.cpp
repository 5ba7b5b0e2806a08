#include "platform/db/Failure.h"
#include "platform/system/ErrorLog.h"

#include <QRegularExpression>

#include <QRandomGenerator>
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
        {"57P02", ErrorKind::Unavailable},   {"57P03", ErrorKind::Unavailable},  {"53100", ErrorKind::DiskFull},
        {"58030", ErrorKind::DiskError},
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
    case 13: return ErrorKind::DiskFull; // SQLITE_FULL
    default: break;
    }
    // The low byte names the primary code: 5 SQLITE_BUSY, 6 SQLITE_LOCKED,
    // 10 SQLITE_IOERR (with its extended codes: a failed read, write, sync).
    if ((n & 0xff) == 5 || (n & 0xff) == 6)
        return ErrorKind::Busy;
    if ((n & 0xff) == 10)
        return ErrorKind::DiskError;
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
        {"database or disk is full", ErrorKind::DiskFull},
        {"No space left on device", ErrorKind::DiskFull},
        {"disk I/O error", ErrorKind::DiskError},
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

ErrorKind errorKind(const QSqlError &error, Engine engine)
{
    if (error.type() == QSqlError::NoError)
        return ErrorKind::None;
    const QString code = error.nativeErrorCode().trimmed();
    // The program's own code for a connection Qt holds closed, on either
    // engine.
    if (code == QLatin1String(kClosedConnectionCode))
        return ErrorKind::Unavailable;
    if (code == QLatin1String(kNotOurDatabaseCode))
        return ErrorKind::NotOurDatabase;
    ErrorKind kind = ErrorKind::None;
    if (engine == Engine::Postgres) {
        kind = postgresKind(code);
    } else {
        bool numeric = false;
        const int n = code.toInt(&numeric);
        if (numeric)
            kind = sqliteKind(n);
    }
    if (kind != ErrorKind::None)
        return kind;
    return kindOfText(error.databaseText() + QLatin1Char('\n') + error.driverText());
}

ErrorKind errorKind(const DbError &error)
{
    switch (error.refusal()) {
    case DbError::Refusal::None: break;
    case DbError::Refusal::TooLong: return ErrorKind::TooLong;
    default: return ErrorKind::InvalidValue;
    }
    return errorKind(error.error(), error.engine());
}

QString databaseMessage(const DbError &error)
{
    const QString db = error.error().databaseText().trimmed();
    return db.isEmpty() ? error.error().text().trimmed() : db;
}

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
    case ErrorKind::DiskFull: return "disco cheio";
    case ErrorKind::DiskError: return "erro de disco";
    case ErrorKind::NotOurDatabase: return "banco alheio ou danificado";
    case ErrorKind::Other: break;
    }
    return "erro";
}

namespace {
// The words after which a quoted name is a table's, a column's or a
// constraint's; any other quoted text may be a row's value.
bool namesAnObject(const QString &before)
{
    static const QStringList words = {
        QStringLiteral("relation"), QStringLiteral("table"),  QStringLiteral("constraint"), QStringLiteral("column"),
        QStringLiteral("index"),    QStringLiteral("type"),   QStringLiteral("schema"),     QStringLiteral("database"),
        QStringLiteral("function"), QStringLiteral("sequence"), QStringLiteral("view"),     QStringLiteral("role"),
        QStringLiteral("user"),     QStringLiteral("savepoint"),
    };
    const QString last = before.trimmed().section(QLatin1Char(' '), -1).toLower();
    return words.contains(last);
}

// The engine's message without its detail, hint and context lines (where
// PostgreSQL quotes the row), its code, its severity, and with every quoted
// text that is not an object's name taken out.
QString withoutValues(const QString &text)
{
    QString line = text.section(QLatin1Char('\n'), 0, 0).trimmed();
    static const QRegularExpression severity(QStringLiteral("^(ERROR|FATAL|PANIC|ERRO|ERREUR):\\s*"));
    line.remove(severity);
    static const QRegularExpression code(QStringLiteral("\\s*\\([0-9A-Z]{5}\\)\\s*$"));
    line.remove(code);
    static const QRegularExpression quoted(QStringLiteral("\"[^\"]*\"|'[^']*'"));
    QString out;
    qsizetype at = 0;
    for (auto it = quoted.globalMatch(line); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += line.mid(at, m.capturedStart() - at);
        const bool name = m.captured().startsWith(QLatin1Char('"')) && namesAnObject(out);
        out += name ? m.captured() : QStringLiteral("\"?\"");
        at = m.capturedEnd();
    }
    out += line.mid(at);
    // SQLite names a unique value's columns, a check's expression: no value.
    return out.simplified();
}

QString firstMatch(const QString &text, const QRegularExpression &re)
{
    const QRegularExpressionMatch m = re.match(text);
    return m.hasMatch() ? m.captured(1) : QString();
}
} // namespace

QString logLine(const DbError &error)
{
    const QString text = databaseMessage(error);
    QString line = QStringLiteral("[%1]").arg(QString::fromLatin1(kindName(errorKind(error))));
    const QString code = error.error().nativeErrorCode().trimmed();
    if (!code.isEmpty())
        line += QStringLiteral(" (") + code + QLatin1Char(')');
    if (!error.saveName().isEmpty())
        line += QStringLiteral(" gravacao=") + error.saveName();
    // The table and the constraint as the engines name them: PostgreSQL in
    // quotes after "relation", "table" or "constraint", SQLite as
    // "table.column" after its constraint's words, or after "no such table".
    static const QRegularExpression pgTable(QStringLiteral("(?:relation|table) \"([^\"]+)\""));
    static const QRegularExpression sqliteTable(QStringLiteral("constraint failed: ([A-Za-z_][A-Za-z0-9_]*)\\."));
    static const QRegularExpression missingTable(QStringLiteral("no such table: ([A-Za-z_][A-Za-z0-9_.]*)"));
    static const QRegularExpression constraint(QStringLiteral("constraint \"([^\"]+)\""));
    QString table = firstMatch(text, pgTable);
    if (table.isEmpty())
        table = firstMatch(text, sqliteTable);
    if (table.isEmpty())
        table = firstMatch(text, missingTable);
    if (!table.isEmpty())
        line += QStringLiteral(" tabela=") + table;
    const QString named = firstMatch(text, constraint);
    if (!named.isEmpty())
        line += QStringLiteral(" restricao=") + named;
    line += QStringLiteral(": ") + withoutValues(text);
    const QString driver = error.error().driverText().simplified();
    if (!driver.isEmpty() && driver != text.simplified())
        line += QStringLiteral(" (") + withoutValues(driver) + QLatin1Char(')');
    if (!error.sql().isEmpty())
        line += QStringLiteral(" | ") + error.sql().simplified();
    return line;
}

void logDbError(const DbError &error)
{
    sys::appendErrorLog(logLine(error));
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
