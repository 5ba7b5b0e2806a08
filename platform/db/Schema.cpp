#include "platform/db/Schema.h"
#include "platform/db/Columns.h"
#include "platform/db/Dialect.h"
#include "platform/db/Failure.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QCryptographicHash>
#include <atomic>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>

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

namespace {
std::atomic<qint64> g_schemaStatements{0};

// "ALTER TABLE t ADD COLUMN c ...": a column that an existing database may
// lack. It runs only when the table's columns, as the engine describes
// them, lack it.
bool columnAlreadyThere(const QSqlDatabase &db, const QString &sql)
{
    static const QRegularExpression add(
        QStringLiteral("^ALTER\\s+TABLE\\s+(\\w+)\\s+ADD\\s+COLUMN\\s+(\\w+)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = add.match(sql);
    if (!m.hasMatch())
        return false;
    // The table's name unquoted, as both engines take it: the server folds
    // it to lower case, the embedded engine ignores case.
    countStatement();
    return db.record(m.captured(1).toLower()).contains(m.captured(2));
}

} // namespace

QString engineSchemaFile(const QString &sharedPath, Engine engine)
{
    QString p = sharedPath;
    p.chop(4);
    return p + (engine == Engine::Postgres ? QStringLiteral("_postgres.sql") : QStringLiteral("_sqlite.sql"));
}

qint64 schemaStatementsRun()
{
    return g_schemaStatements.load();
}

void runSchema(const QSqlDatabase &db, const QString &script)
{
    learnColumnSizes(script);
    for (const QString &sql : splitStatements(script)) {
        if (columnAlreadyThere(db, sql))
            continue;
        ++g_schemaStatements;
        const auto run = [&db, &sql] {
            QSqlQuery q(db);
            countStatement();
            if (!q.exec(sql))
                throw DbError(Dialect::of(db).engine(), q.lastError(), sql).on(db);
        };
        if (!sql.startsWith(QLatin1String("/* optional */"))) {
            run();
            continue;
        }
        // What a server may not offer (an extension and what needs it): the
        // schema works without it, only slower. Inside a transaction the
        // failure is undone alone, so the run goes on.
        try {
            if (Transaction::isOpenOn(db.connectionName()))
                Transaction::nested(db, run);
            else
                run();
        } catch (const DbError &) {
            continue;
        }
    }
}

void runSchemaFile(const QSqlDatabase &db, const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(Dialect::of(db).engine(),
                      QSqlError(QStringLiteral("Arquivo de esquema não encontrado: ") + path, {}, QSqlError::UnknownError));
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
    const Engine engine = Dialect::of(db).engine();
    for (const QString &path : schemaFiles(target)) {
        runSchemaFile(db, path);
        if (const QString own = engineSchemaFile(path, engine); QFile::exists(own))
            runSchemaFile(db, own);
    }
}

namespace {

// What a start compares, read once from the program's own files: the
// schema's version and the tables each engine's files create.
struct SchemaFacts {
    QString version;
    QStringList tables[2]; // SQLite, PostgreSQL; lower case
};

QStringList tablesCreatedBy(const QString &path)
{
    static const QRegularExpression create(
        QStringLiteral("^\\s*CREATE\\s+TABLE\\s+(?:IF\\s+NOT\\s+EXISTS\\s+)?(\\w+)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
    QStringList out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return out;
    const QString text = QString::fromUtf8(f.readAll());
    for (auto it = create.globalMatch(text); it.hasNext();)
        out << it.next().captured(1).toLower();
    return out;
}

SchemaFacts readFacts(SchemaTarget target)
{
    SchemaFacts facts;
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const QString &path : schemaFiles(target)) {
        const QString sqlite = engineSchemaFile(path, Engine::Sqlite);
        const QString postgres = engineSchemaFile(path, Engine::Postgres);
        for (const QString &file : {path, sqlite, postgres}) {
            QFile f(file);
            if (f.open(QIODevice::ReadOnly))
                hash.addData(f.readAll());
        }
        const QStringList shared = tablesCreatedBy(path);
        facts.tables[0] << shared << tablesCreatedBy(sqlite);
        facts.tables[1] << shared << tablesCreatedBy(postgres);
    }
    facts.version = QString::fromLatin1(hash.result().toHex());
    for (QStringList &t : facts.tables)
        t.removeDuplicates();
    return facts;
}

const SchemaFacts &factsOf(SchemaTarget target)
{
    // The files are built into the program: read them once, whatever thread
    // asks first.
    static const SchemaFacts all[] = {readFacts(SchemaTarget::Main), readFacts(SchemaTarget::Zsci),
                                      readFacts(SchemaTarget::Padrao)};
    return all[int(target)];
}

const QStringList &expectedTables(SchemaTarget target, const Dialect &d)
{
    return factsOf(target).tables[d.isPostgres() ? 1 : 0];
}

QString literal(const QString &text)
{
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}

// The database in which a target's schema lives, reached from the central
// connection (empty: the connection's own).
QString databaseOf(SchemaTarget target)
{
    switch (target) {
    case SchemaTarget::Zsci: return Dialect::zsciDatabase();
    case SchemaTarget::Padrao: return Dialect::padraoDatabase();
    case SchemaTarget::Main: break;
    }
    return {};
}

struct Place {
    SchemaTarget target;
    QString database; // empty: the connection's own
};

// Each place's version row and how many of its tables are there: two
// columns a place.
QStringList placeColumns(const Dialect &d, const QList<Place> &places)
{
    QStringList columns;
    for (const Place &p : places) {
        const QString prefix = p.database.isEmpty() ? QString() : p.database + QLatin1Char('.');
        columns << QStringLiteral("(SELECT hash FROM %1murva_schema WHERE alvo = %2)")
                       .arg(prefix, literal(schemaFileName(p.target)))
                << d.tablesPresent(p.database, expectedTables(p.target, d));
    }
    return columns;
}

// A place whose version differs or which lacks a table is stale; all are
// without an answer (a database without the version table).
QList<SchemaTarget> staleOf(const Dialect &d, const QList<Place> &places, const QVariantList &values)
{
    QList<SchemaTarget> stale;
    const bool read = values.size() >= 2 * places.size();
    for (int i = 0; i < places.size(); ++i) {
        const SchemaTarget t = places.at(i).target;
        if (!read || values.at(2 * i).toString() != factsOf(t).version
            || values.at(2 * i + 1).toInt() < expectedTables(t, d).size())
            stale << t;
    }
    return stale;
}

QList<Place> placesOf(const QList<SchemaTarget> &targets)
{
    QList<Place> places;
    for (SchemaTarget t : targets)
        places.append({t, databaseOf(t)});
    return places;
}

// In one statement.
QList<SchemaTarget> stalePlaces(const QSqlDatabase &db, const QList<Place> &places)
{
    const Dialect d = Dialect::of(db);
    return staleOf(d, places, askTogether(db, placeColumns(d, places)));
}

} // namespace

QString schemaVersion(SchemaTarget target)
{
    return factsOf(target).version;
}

QList<SchemaTarget> staleSchemas(const QSqlDatabase &central, const QList<SchemaTarget> &targets)
{
    return targets.isEmpty() ? QList<SchemaTarget>() : stalePlaces(central, placesOf(targets));
}

QStringList staleSchemaColumns(const Dialect &d, const QList<SchemaTarget> &targets)
{
    return placeColumns(d, placesOf(targets));
}

QList<SchemaTarget> staleFromAnswers(const Dialect &d, const QList<SchemaTarget> &targets, const QVariantList &values)
{
    return staleOf(d, placesOf(targets), values);
}

bool runSchemaIfStale(const QSqlDatabase &db, SchemaTarget target)
{
    const Dialect d = Dialect::of(db);
    // One run at a time over the whole system: a workstation that waited
    // finds the schema current and writes nothing; a failure leaves the
    // database as it was.
    Transaction t(db);
    lockedReadsCommitted(db);
    for (const QString &sql : d.schemaRunLock())
        executeDirect(db, sql);
    runSchema(db, QStringLiteral("CREATE TABLE IF NOT EXISTS murva_schema (alvo VARCHAR(40) NOT NULL PRIMARY KEY, "
                                 "hash VARCHAR(64));"));
    if (stalePlaces(db, {Place{target, {}}}).isEmpty()) {
        t.commit();
        return false;
    }
    runAllSchemas(db, target);
    execute(db,
            QStringLiteral("INSERT INTO murva_schema (alvo, hash) VALUES (:a, :h) "
                           "ON CONFLICT (alvo) DO UPDATE SET hash = excluded.hash"),
            {{QStringLiteral("a"), schemaFileName(target)}, {QStringLiteral("h"), schemaVersion(target)}});
    t.commit();
    return true;
}

bool ensureSchema(const QSqlDatabase &db, SchemaTarget target)
{
    // One query at an ordinary start.
    if (stalePlaces(db, {Place{target, {}}}).isEmpty())
        return false;
    return runSchemaIfStale(db, target);
}

bool isProgramTable(const QString &name)
{
    static const QSet<QString> all = [] {
        QSet<QString> tables{QLatin1String(kSchemaMark)};
        for (SchemaTarget t : {SchemaTarget::Main, SchemaTarget::Zsci, SchemaTarget::Padrao})
            for (const QStringList &engineTables : factsOf(t).tables)
                for (const QString &table : engineTables)
                    tables.insert(table);
        return tables;
    }();
    return all.contains(name.toLower());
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
