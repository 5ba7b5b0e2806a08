#pragma once
#include "platform/db/Dialect.h"

#include <QSqlDatabase>
#include <QVariantList>
#include <QList>
#include <QString>
#include <QStringList>

namespace murva::db {

// Runs a subsystem's schema file on a connection.
// The files are written in the SQL that SQLite and PostgreSQL share:
// - CREATE TABLE IF NOT EXISTS, CREATE [UNIQUE] INDEX IF NOT EXISTS;
// - types both engines read alike: INTEGER, SMALLINT, VARCHAR(n),
//   NUMERIC(p,s), FLOAT (a double), TIMESTAMP, TEXT;
// - INSERT ... ON CONFLICT DO NOTHING for fixed rows;
// - one statement per ";" at a line's end; "--" comments.
// What an engine spells its own way (a picture's type, a collation,
// triggers, extensions, index methods) is in that engine's file beside the
// shared one (engineSchemaFile), run after it. Every statement runs as
// written. A second run changes nothing.
QStringList splitStatements(const QString &script);

// Runs every statement of the script; throws DbError on the first failure.
// A statement marked "/* optional */" may fail (an extension a server
// lacks): the run goes on without it. "ALTER TABLE t ADD COLUMN c ..." (a
// column an older database may lack) is skipped when the table already has
// the column.
void runSchema(const QSqlDatabase &db, const QString &script);
// Reads the script from a file or a Qt resource (":/...") and runs it.
void runSchemaFile(const QSqlDatabase &db, const QString &path);

// Which database a schema file belongs to.
enum class SchemaTarget { Main, Zsci, Padrao };

// The subsystems in build order. Each keeps its schema files as resources:
// ":/schema/<subsystem>/schema.sql" (central and research databases),
// "schema_zsci.sql" and "schema_padrao.sql".
const QStringList &subsystemsInBuildOrder();
QStringList schemaFiles(SchemaTarget target);
QString schemaFileName(SchemaTarget target);
// The engine's own file beside a shared one: "schema_sqlite.sql",
// "schema_postgres.sql" (it may not exist).
QString engineSchemaFile(const QString &sharedPath, Engine engine);

// Runs every schema file of the target, in build order.
void runAllSchemas(const QSqlDatabase &db, SchemaTarget target);

// The version of the target's schema: a hash of its files' texts.
// Any change to them (a new table, column or index) is a new version.
QString schemaVersion(SchemaTarget target);

// A database's schema is current when its murva_schema row holds this
// program's version AND every table its files create is there.
// A table dropped by hand thus makes the schema run again.

// Checks the target's schema on its own connection (one query) and runs it
// when stale (runSchemaIfStale). The statements are idempotent, so an older
// database is brought up to date. Returns true when it ran them.
bool ensureSchema(const QSqlDatabase &db, SchemaTarget target);

// The targets among `targets` whose schema is stale, in one statement on
// the central connection: Main is its own database, the others are reached
// by their cross-database names (linkOtherDatabases must have run).
// All of them when the statement fails (a database never set up).
QList<SchemaTarget> staleSchemas(const QSqlDatabase &central, const QList<SchemaTarget> &targets);

// The same check as columns of a statement that asks other things too (the
// start's one round trip), and its answer from their values: all stale when
// the values are missing.
QStringList staleSchemaColumns(const Dialect &d, const QList<SchemaTarget> &targets);
QList<SchemaTarget> staleFromAnswers(const Dialect &d, const QList<SchemaTarget> &targets, const QVariantList &values);

// Runs the target's schema on its own connection in one transaction:
// - it first waits for any other workstation's run (Dialect::schemaRunLock);
// - it checks again once it holds the database, and writes nothing when
//   the other run made the schema current;
// - the version row is written by upsert in the same transaction.
// Returns true when it ran the statements; throws DbError, undoing all.
bool runSchemaIfStale(const QSqlDatabase &db, SchemaTarget target);

// Schema statements run so far by this process (for the tests).
qint64 schemaStatementsRun();

// The table that marks a database as this program's: every schema run keeps
// its version there (runSchemaIfStale), since the first.
inline constexpr char kSchemaMark[] = "murva_schema";
// Whether a table (any case) is one the program's schema files create, in
// any of its databases, on either engine.
bool isProgramTable(const QString &name);

// Whether a table exists on the connection.
bool tableExists(const QSqlDatabase &db, const QString &table);

} // namespace murva::db
