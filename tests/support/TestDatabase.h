#pragma once
#include "platform/db/Connection.h"
#include "platform/db/Schema.h"

#include <QTemporaryDir>
#include <memory>

namespace murva::test {

// The engine the database tests run on: PostgreSQL when MURVA_TEST_ENGINE is
// "postgres" (the server named by MURVA_TEST_PGHOST, MURVA_TEST_PGPORT and
// MURVA_TEST_PGUSER), else the embedded SQLite database.
db::Engine engineUnderTest();
bool onPostgres();

// Parameters that reach a database of the engine under test: an SQLite file
// in a folder, or a database of the test server.
db::ConnectionParams paramsFor(const QString &databaseOrFile);

// Creates a new empty database (a PostgreSQL database or an SQLite file path
// that does not exist yet) and returns its name or path; dropped by dropDatabase.
QString createEmptyDatabase(const QString &folder);
void dropDatabase(const QString &nameOrPath);

// A new empty database of the engine under test, open on its own named
// connection, dropped at the end.
class TestDatabase {
public:
    explicit TestDatabase(QString connectionName = {});
    ~TestDatabase();

    db::Connection &connection() { return *m_connection; }
    QSqlDatabase db() { return m_connection->database(); }
    const db::ConnectionParams &params() const { return m_params; }
    QString connectionName() const { return m_connection->name(); }

    // Every table of the target with its fixed rows.
    void createSchema(db::SchemaTarget target = db::SchemaTarget::Main);

private:
    QTemporaryDir m_dir;
    QString m_database;
    db::ConnectionParams m_params;
    std::unique_ptr<db::Connection> m_connection;
};

} // namespace murva::test
