#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace murva::db {

// Runs a subsystem's schema file on a connection. The files are written in
// the SQL that SQLite and PostgreSQL share: CREATE TABLE IF NOT EXISTS,
// CREATE [UNIQUE] INDEX IF NOT EXISTS, INSERT ... ON CONFLICT DO NOTHING for
// fixed rows; one statement per ";" at a line's end; "--" comments. The types
// BLOB and DATETIME are written as such and become BYTEA and TIMESTAMP on
// PostgreSQL. A second run changes nothing.
QStringList splitStatements(const QString &script);
QString adaptStatement(const QString &statement, const QSqlDatabase &db);

// Runs every statement of the script; throws DbError on the first failure.
void runSchema(const QSqlDatabase &db, const QString &script);
// Reads the script from a file or a Qt resource (":/...") and runs it.
void runSchemaFile(const QSqlDatabase &db, const QString &path);

// Which database a schema file belongs to.
enum class SchemaTarget { Main, Zsci, Padrao };

// The subsystems in build order; each keeps its schema files as resources
// ":/schema/<subsystem>/schema.sql" (central and research databases),
// "schema_zsci.sql" and "schema_padrao.sql".
const QStringList &subsystemsInBuildOrder();
QStringList schemaFiles(SchemaTarget target);
QString schemaFileName(SchemaTarget target);

// Runs every schema file of the target, in build order.
void runAllSchemas(const QSqlDatabase &db, SchemaTarget target);
// The version of the target's schema: a hash of its files' texts, so that
// any change to them (a new table, column or index) is a new version.
QString schemaVersion(SchemaTarget target);
// Runs them only when the version kept in murva_schema is not this
// program's (a new database, or an older program's schema), so that an
// ordinary start costs one query. The statements are idempotent, so an
// older database is brought up to date. Returns true when it ran them.
bool ensureSchema(const QSqlDatabase &db, SchemaTarget target);
// Schema statements run so far by this process (for the tests).
qint64 schemaStatementsRun();

// Whether a table exists on the connection.
bool tableExists(const QSqlDatabase &db, const QString &table);

} // namespace murva::db
