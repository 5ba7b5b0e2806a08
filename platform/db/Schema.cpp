#include "platform/db/Schema.h"
#include "platform/db/Columns.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"

#include <QCryptographicHash>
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
    return s;
}

void runSchema(const QSqlDatabase &db, const QString &script)
{
    learnColumnSizes(script);
    for (const QString &stmt : splitStatements(script)) {
        const QString sql = adaptStatement(stmt, db);
        QSqlQuery q(db);
        if (!q.exec(sql))
            throw DbError(q.lastError(), Dialect::of(db).isKeyViolation(q.lastError()), sql);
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
    for (const QString &path : schemaFiles(target))
        runSchemaFile(db, path);
}

bool ensureSchema(const QSqlDatabase &db, SchemaTarget target)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const QString &path : schemaFiles(target)) {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            hash.addData(f.readAll());
    }
    const QString digest = QString::fromLatin1(hash.result().toHex());
    runSchema(db, QStringLiteral("CREATE TABLE IF NOT EXISTS murva_schema (alvo VARCHAR(40) NOT NULL PRIMARY KEY, "
                                 "hash VARCHAR(64));"));
    const QString alvo = schemaFileName(target);
    if (scalar(db, QStringLiteral("SELECT hash FROM murva_schema WHERE alvo = :a"), {{QStringLiteral("a"), alvo}})
            .toString()
        == digest)
        return false;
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
