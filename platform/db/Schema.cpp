#include "platform/db/Schema.h"
#include "platform/db/Columns.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"

#include <QCryptographicHash>
#include <atomic>
#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>

namespace murva::db {

QStringList splitStatements(const QString &script)
{
    QStringList out;
    QString current;
    const QStringList lines = script.split(QLatin1Char('\n'));
    for (QString line : lines) {
        const QString t = line.trimmed();
        if (t.isEmpty() || t.startsWith(QLatin1String("--")))
            continue;
        current += line + QLatin1Char('\n');
        if (t.endsWith(QLatin1Char(';'))) {
            QString s = current.trimmed();
            s.chop(1);
            if (!s.trimmed().isEmpty())
                out << s.trimmed();
            current.clear();
        }
    }
    if (!current.trimmed().isEmpty())
        out << current.trimmed();
    return out;
}

QString adaptStatement(const QString &statement, const QSqlDatabase &db)
{
    if (!Dialect::of(db).isPostgres())
        return statement;
    QString s = statement;
    static const QRegularExpression blob(QStringLiteral("\\bBLOB\\b"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression datetime(QStringLiteral("\\bDATETIME\\b"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression dbl(QStringLiteral("\\bDOUBLE\\b(?!\\s+PRECISION)"), QRegularExpression::CaseInsensitiveOption);
    s.replace(blob, QStringLiteral("BYTEA"));
    s.replace(datetime, QStringLiteral("TIMESTAMP"));
    s.replace(dbl, QStringLiteral("DOUBLE PRECISION"));
    static const QRegularExpression binary(QStringLiteral("\\bCOLLATE\\s+BINARY\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    s.replace(binary, QStringLiteral("COLLATE \"C\""));
    return s;
}

namespace {
std::atomic<qint64> g_schemaStatements{0};

// "ALTER TABLE t ADD COLUMN c ...": a column that an existing database may
// lack. It runs only when the column is missing.
bool columnAlreadyThere(const QSqlDatabase &db, QString &sql)
{
    static const QRegularExpression add(
        QStringLiteral("^ALTER\\s+TABLE\\s+(\\w+)\\s+ADD\\s+COLUMN\\s+(\\w+)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = add.match(sql);
    if (!m.hasMatch())
        return false;
    if (Dialect::of(db).isPostgres()) {
        sql.insert(m.capturedStart(2), QStringLiteral("IF NOT EXISTS "));
        return false;
    }
    QSqlQuery info(db);
    info.exec(QStringLiteral("PRAGMA table_info(%1)").arg(m.captured(1)));
    while (info.next())
        if (info.value(1).toString().compare(m.captured(2), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The engine's own schema file beside a shared one: "schema_sqlite.sql",
// "schema_postgres.sql" (triggers, extensions, index methods).
QString engineFile(const QString &path, bool postgres)
{
    QString p = path;
    p.chop(4);
    return p + (postgres ? QStringLiteral("_postgres.sql") : QStringLiteral("_sqlite.sql"));
}

} // namespace

qint64 schemaStatementsRun()
{
    return g_schemaStatements.load();
}

void runSchema(const QSqlDatabase &db, const QString &script)
{
    learnColumnSizes(script);
    for (const QString &stmt : splitStatements(script)) {
        QString sql = adaptStatement(stmt, db);
        if (columnAlreadyThere(db, sql))
            continue;
        ++g_schemaStatements;
        QSqlQuery q(db);
        if (!q.exec(sql)) {
            // What a server may not offer (an extension and what needs it):
            // the schema works without it, only slower.
            if (sql.startsWith(QLatin1String("/* optional */")))
                continue;
            throw DbError(q.lastError(), false, sql);
        }
    }
}

void runSchemaFile(const QSqlDatabase &db, const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(QSqlError(QStringLiteral("Arquivo de esquema não encontrado: ") + path, {},
                                QSqlError::UnknownError),
                      false);
    runSchema(db, QString::fromUtf8(f.readAll()));
}

const QStringList &subsystemsInBuildOrder()
{
    static const QStringList order = {
        QStringLiteral("shell"),      QStringLiteral("territory"), QStringLiteral("canine"),
        QStringLiteral("laboratory"), QStringLiteral("collars"),   QStringLiteral("spraying"),
        QStringLiteral("statistics"), QStringLiteral("entomology")};
    return order;
}

QString schemaFileName(SchemaTarget target)
{
    switch (target) {
    case SchemaTarget::Main: return QStringLiteral("schema.sql");
    case SchemaTarget::Zsci: return QStringLiteral("schema_zsci.sql");
    case SchemaTarget::Padrao: return QStringLiteral("schema_padrao.sql");
    }
    return {};
}

QStringList schemaFiles(SchemaTarget target)
{
    QStringList out;
    for (const QString &sub : subsystemsInBuildOrder()) {
        const QString path = QStringLiteral(":/schema/%1/%2").arg(sub, schemaFileName(target));
        if (QFile::exists(path))
            out << path;
    }
    return out;
}

void runAllSchemas(const QSqlDatabase &db, SchemaTarget target)
{
    const bool postgres = Dialect::of(db).isPostgres();
    for (const QString &path : schemaFiles(target)) {
        runSchemaFile(db, path);
        if (QFile::exists(engineFile(path, postgres)))
            runSchemaFile(db, engineFile(path, postgres));
    }
}

QString schemaVersion(SchemaTarget target)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const QString &path : schemaFiles(target))
        for (const QString &file : {path, engineFile(path, false), engineFile(path, true)}) {
            QFile f(file);
            if (f.open(QIODevice::ReadOnly))
                hash.addData(f.readAll());
        }
    return QString::fromLatin1(hash.result().toHex());
}

bool ensureSchema(const QSqlDatabase &db, SchemaTarget target)
{
    const QString digest = schemaVersion(target);
    const QString alvo = schemaFileName(target);
    {
        // One query at an ordinary start; it fails only on a database that
        // never had the program's schema.
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (q.prepare(QStringLiteral("SELECT hash FROM murva_schema WHERE alvo = ?"))) {
            q.addBindValue(alvo);
            if (q.exec() && q.next() && q.value(0).toString() == digest)
                return false;
        }
    }
    runSchema(db, QStringLiteral("CREATE TABLE IF NOT EXISTS murva_schema (alvo VARCHAR(40) NOT NULL PRIMARY KEY, "
                                 "hash VARCHAR(64));"));
    runAllSchemas(db, target);
    execute(db, QStringLiteral("DELETE FROM murva_schema WHERE alvo = :a"), {{QStringLiteral("a"), alvo}});
    execute(db, QStringLiteral("INSERT INTO murva_schema (alvo, hash) VALUES (:a, :h)"),
            {{QStringLiteral("a"), alvo}, {QStringLiteral("h"), digest}});
    return true;
}

bool tableExists(const QSqlDatabase &db, const QString &table)
{
    const Dialect d = Dialect::of(db);
    const QString sql = d.isPostgres()
        ? QStringLiteral("SELECT 1 FROM information_schema.tables WHERE lower(table_name) = lower(:t) "
                         "AND table_schema = current_schema()")
        : QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND lower(name) = lower(:t)");
    return scalar(db, sql, {{QStringLiteral("t"), table}}).isValid();
}

} // namespace murva::db
