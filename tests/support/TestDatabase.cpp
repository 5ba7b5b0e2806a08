/*
 * Gives tests databases of their own on the engine the environment selects. For PostgreSQL, a
 * short-lived administrative connection creates and drops them; for SQLite, creating one only
 * makes up a path, and the temporary folder takes the file away. TestDatabase ties these steps
 * together: name, parameters, open connection, then close and drop.
 */
#include "tests/support/TestDatabase.h"
#include "platform/db/Query.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QSqlQuery>
#include <QUuid>

namespace murva::test {

namespace {
QAtomicInt g_counter;

QString uniqueSuffix()
{
    // The process id keeps parallel test programs apart and the counter separates names within
    // one, as in 4120_0 and 4120_1.
    return QStringLiteral("%1_%2").arg(QCoreApplication::applicationPid()).arg(g_counter.fetchAndAddRelaxed(1));
}

db::ConnectionParams serverParams(const QString &database)
{
    db::ConnectionParams p;
    p.engine = db::Engine::Postgres;
    p.database = database;
    p.host = qEnvironmentVariable("MURVA_TEST_PGHOST");
    p.port = qEnvironmentVariableIntValue("MURVA_TEST_PGPORT");
    // An unset or non-numeric port reads as 0 and becomes -1, which Qt takes as the driver's
    // default.
    if (p.port == 0)
        p.port = -1;
    p.user = qEnvironmentVariable("MURVA_TEST_PGUSER", QStringLiteral("postgres"));
    return p;
}

void adminExec(const QString &sql)
{
    // The statement runs from the postgres database, since a server cannot drop the database a
    // session is connected to.
    const QString name = QStringLiteral("murva_test_admin_") + uniqueSuffix();
    {
        db::Connection admin(name);
        admin.setParams(serverParams(QStringLiteral("postgres")));
        if (!admin.open())
            throw std::runtime_error("PostgreSQL de teste inacessível: " + admin.lastError().text().toStdString());
        QSqlQuery q(admin.database());
        if (!q.exec(sql))
            throw std::runtime_error("Falha no PostgreSQL de teste: " + q.lastError().text().toStdString());
    }
}
} // namespace

db::Engine engineUnderTest()
{
    return qEnvironmentVariable("MURVA_TEST_ENGINE").compare(QLatin1String("postgres"), Qt::CaseInsensitive) == 0
        ? db::Engine::Postgres
        : db::Engine::Sqlite;
}

bool onPostgres() { return engineUnderTest() == db::Engine::Postgres; }

db::ConnectionParams paramsFor(const QString &databaseOrFile)
{
    if (onPostgres())
        return serverParams(databaseOrFile);
    db::ConnectionParams p;
    p.engine = db::Engine::Sqlite;
    p.database = databaseOrFile;
    return p;
}

QString createEmptyDatabase(const QString &folder)
{
    if (onPostgres()) {
        const QString name = QStringLiteral("murva_t_") + uniqueSuffix();
        // The name holds only lower-case letters, digits and underscores, so it needs no quoting.
        adminExec(QStringLiteral("CREATE DATABASE ") + name);
        return name;
    }
    return folder + QStringLiteral("/db_") + uniqueSuffix() + QStringLiteral(".sqlite");
}

void dropDatabase(const QString &nameOrPath)
{
    // A slash marks an SQLite path, which has nothing to drop on the server. FORCE ends sessions
    // still connected, which would otherwise make the drop fail.
    if (onPostgres() && !nameOrPath.contains(QLatin1Char('/')))
        adminExec(QStringLiteral("DROP DATABASE IF EXISTS ") + nameOrPath + QStringLiteral(" WITH (FORCE)"));
}

TestDatabase::TestDatabase(QString connectionName)
{
    if (connectionName.isEmpty())
        connectionName = QStringLiteral("murva_test_") + uniqueSuffix();
    m_database = createEmptyDatabase(m_dir.path());
    m_params = paramsFor(m_database);
    m_connection = std::make_unique<db::Connection>(connectionName);
    m_connection->setParams(m_params);
    if (!m_connection->open())
        throw std::runtime_error("Banco de teste não abriu: " + m_connection->lastError().text().toStdString());
}

TestDatabase::~TestDatabase()
{
    // The test's own connection goes first, before the drop and before m_dir deletes the folder
    // with the SQLite file.
    m_connection.reset();
    dropDatabase(m_database);
}

void TestDatabase::createSchema(db::SchemaTarget target)
{
    db::ensureSchema(db(), target);
}

} // namespace murva::test
