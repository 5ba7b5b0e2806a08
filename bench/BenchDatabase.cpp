/*
 * Sets up the three linked databases that a benchmark runs on, makes prepared copies of the
 * central one, and removes what it made at the end. The constructor picks the engine and place
 * from the environment, opens the connections and then ensures the schemas. Live objects stand in
 * a shared list, so that a Qt post routine can release them while the application is being
 * destroyed; a later destructor then finds nothing left to do. A second list keeps functions that
 * register benchmarks until main() runs them.
 */
#include "bench/BenchDatabase.h"
#include "platform/db/Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <stdexcept>

namespace murva::bench {

namespace {

// The benchmark's variable wins when it is not empty, then the test cluster's. The fallback counts
// only when the test variable is not set at all; one set to nothing gives an empty string.
QString env(const char *bench, const char *test, const QString &fallback = {})
{
    const QString v = qEnvironmentVariable(bench);
    return v.isEmpty() ? qEnvironmentVariable(test, fallback) : v;
}

db::ConnectionParams server(const QString &database)
{
    db::ConnectionParams p;
    p.engine = db::Engine::Postgres;
    p.database = database;
    p.host = env("MURVA_BENCH_PGHOST", "MURVA_TEST_PGHOST");
    p.port = env("MURVA_BENCH_PGPORT", "MURVA_TEST_PGPORT").toInt();
    // An unset port or one that is not a number reads as 0 and becomes -1, Qt's mark for the
    // driver's default port; "5433" stays 5433.
    if (p.port == 0)
        p.port = -1;
    p.user = env("MURVA_BENCH_PGUSER", "MURVA_TEST_PGUSER", QStringLiteral("postgres"));
    return p;
}

// Connects to the server's "postgres" database, since PostgreSQL cannot drop or rename the
// database a session is in. Throws when the connection or the statement fails.
void serverExec(const QString &sql)
{
    db::Connection admin(QStringLiteral("murva_bench_admin"));
    admin.setParams(server(QStringLiteral("postgres")));
    if (!admin.open())
        throw std::runtime_error("PostgreSQL inacessível: " + admin.lastError().text().toStdString());
    QSqlQuery q(admin.database());
    if (!q.exec(sql))
        throw std::runtime_error(q.lastError().text().toStdString());
}

QList<BenchDatabases *> &live()
{
    // Never destroyed: a benchmark's databases are often held by a global
    // whose destructor runs after every function's statics are gone, and
    // takes itself off this list then.
    static auto *all = new QList<BenchDatabases *>;
    return *all;
}

// Runs from the application's destructor. release() leaves the list as it is, so the loop can walk
// it; the objects take themselves off later.
void releaseAll()
{
    for (BenchDatabases *d : live())
        d->release();
}

} // namespace

BenchDatabases::BenchDatabases()
{
    if (live().isEmpty())
        qAddPostRoutine(releaseAll);
    live().append(this);
    const QString reuse = qEnvironmentVariable("MURVA_BENCH_REUSE");
    m_keep = !qEnvironmentVariableIsEmpty("MURVA_BENCH_KEEP") || !reuse.isEmpty();
    // The folder is deleted with the member m_dir, after the destructor's body has closed the
    // connections to the files in it.
    m_dir.setAutoRemove(!m_keep);
    const bool postgres =
        env("MURVA_BENCH_ENGINE", "MURVA_TEST_ENGINE").compare(QLatin1String("postgres"), Qt::CaseInsensitive) == 0;
    const auto file = [&](const char *name) {
        return reuse.isEmpty() ? m_dir.filePath(QLatin1String(name)) : QDir(reuse).filePath(QLatin1String(name));
    };
    if (postgres) {
        // The process number keeps simultaneous runs apart. A reused name is lowered because
        // PostgreSQL folds the unquoted name in CREATE DATABASE, but takes the name given at
        // connection as it is: "Ano" would be created as "ano" and then not be found.
        const QString name = reuse.isEmpty() ? QStringLiteral("murva_bench_%1").arg(QCoreApplication::applicationPid())
                                             : reuse.toLower();
        try {
            serverExec(QStringLiteral("CREATE DATABASE ") + name);
        } catch (const std::exception &) {
            if (reuse.isEmpty())
                throw;  // a reused database is there already
        }
        m_central = server(name);
    } else {
        // SQLite creates a missing file but not a missing folder.
        if (!reuse.isEmpty())
            QDir().mkpath(reuse);
        m_central.engine = db::Engine::Sqlite;
        m_central.database = file("MURva_ZPDR.sqlite");
    }
    open();
    db::ensureSchema(main(), db::SchemaTarget::Main);
    db::ensureSchema(zsci(), db::SchemaTarget::Zsci);
    db::ensureSchema(padrao(), db::SchemaTarget::Padrao);
}

// Builds new connection objects, also after closeConnections(). Linking comes before opening, and
// only the SQLite files get parameters for the other two databases here.
void BenchDatabases::open()
{
    m_main = std::make_unique<db::Connection>(QStringLiteral("MURva_ZPDR"));
    m_main->setParams(m_central);
    m_zsci = std::make_unique<db::Connection>(QStringLiteral("MURva_ZSCI"));
    m_padrao = std::make_unique<db::Connection>(QStringLiteral("DadosPadrao"));
    if (m_central.engine == db::Engine::Sqlite) {
        const QDir folder = QFileInfo(m_central.database).dir();
        db::ConnectionParams own = m_central;
        own.database = folder.filePath(QStringLiteral("MURva_ZSCI.sqlite"));
        m_zsci->setParams(own);
        own.database = folder.filePath(QStringLiteral("DadosPadrao.sqlite"));
        m_padrao->setParams(own);
    }
    // As the program links them: attached files, or schemas of one database.
    if (!db::linkOtherDatabases(*m_main, *m_zsci, *m_padrao))
        throw std::runtime_error("Bancos do benchmark não foram ligados");
    if (!m_main->open() || !m_zsci->open() || !m_padrao->open())
        throw std::runtime_error("Bancos do benchmark não abriram");
}

// The copy is made and prepared under a temporary name and renamed last, so the final name means a
// finished copy; a leftover of an interrupted run is removed and made again. With the suffix "_x",
// murva_bench_7 becomes murva_bench_7_x_making, then murva_bench_7_x. Making one on the server
// replaces the three connections, so handles taken from main() before must be taken again.
db::ConnectionParams BenchDatabases::copyOfCentral(const QString &suffix,
                                                   const std::function<void(const QSqlDatabase &)> &prepare)
{
    db::ConnectionParams copy = m_central;
    const bool postgres = m_central.engine == db::Engine::Postgres;
    QString making;
    if (postgres) {
        copy.database = m_central.database + suffix;
        making = copy.database + QStringLiteral("_making");
        QSqlQuery q(main());
        q.exec(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = '%1'").arg(copy.database));
        if (!q.next()) {
            q.finish();
            // A database is copied whole only while nobody is in it.
            closeConnections();
            serverExec(QStringLiteral("DROP DATABASE IF EXISTS ") + making);
            serverExec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(making, m_central.database));
            open();
        } else {
            making.clear();
        }
        if (!m_copies.contains(copy.database))
            m_copies << copy.database;
    } else {
        QString name = m_central.database;
        // sizeof counts the closing null, so 8 - 1 = 7 characters go.
        name.chop(int(sizeof(".sqlite")) - 1);
        copy.database = name + suffix + QStringLiteral(".sqlite");
        if (!QFileInfo::exists(copy.database)) {
            making = copy.database + QStringLiteral(".making");
            // VACUUM INTO refuses a target that already has content. Naming main leaves attached
            // databases out.
            QFile::remove(making);
            QSqlQuery q(main());
            if (!q.exec(QStringLiteral("VACUUM main INTO '%1'").arg(making)))
                throw std::runtime_error(q.lastError().text().toStdString());
        }
    }
    // The copy was there already, and prepare does not run a second time.
    if (making.isEmpty())
        return copy;
    {
        // The block ends this connection before the rename, which PostgreSQL refuses while a
        // session is in the database.
        db::ConnectionParams p = copy;
        p.database = making;
        db::Connection c(QStringLiteral("murva_bench_copy"));
        c.setParams(p);
        if (!c.open())
            throw std::runtime_error("Cópia do banco do benchmark não abriu");
        prepare(c.database());
    }
    if (postgres)
        serverExec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(making, copy.database));
    else if (!QFile::rename(making, copy.database))
        throw std::runtime_error("Cópia do banco do benchmark não foi nomeada");
    return copy;
}

// Can be repeated on the same database, thanks to IF EXISTS and IF NOT EXISTS. Throws at the first
// statement that fails.
void withoutTitleClickIndexes(const QSqlDatabase &db)
{
    static const char *const added[] = {
        "qe701041_ordem_numproto",   "qe701041_ordem_nrideaab",      "qe701041_ordem_dtcoleta",
        "qe701041_ordem_dtentrega",  "qe701041_ordem_codlab",        "qe701041_ordem_catboletim",
        "qe701041_ordem_raio",       "qe701041_ordem_numsuperv",     "qe701042_ordem_nompropri",
        "qe701042_ordem_nomecao",    "qe701042_ordem_numboletim",    "qe701042_ordem_numquart",
        "qe701042_ordem_codlograd",  "qe701042_ordem_desclograd",    "qe701042_ordem_numendprop",
        "qe701042_ordem_aptocomprop", "qe701042_ordem_devolvida",    "qe701042_ordem_dtconfamostra",
        "qe701042_ordem_resultamostra", "qe701042_ordem_coleira",  "qe701041_ordem_cdauxsan1",
        "qe701041_ordem_cdauxsan2",  "qe701041_ordem_cdauxsan3",     "qe701042_ordem_codamostra",
        "qe701042_ordem_voren",      "qe701042_distrito_codamostra", "qe701042_distrito_numquart",
        "qe701042_distrito_aptocomprop", "qe701042_distrito_devolvida", "qe701042_distrito_coleira",
        "qe701042_distrito_desclograd",
        "qe701041_distrito_nrideaab", "qe701041_distrito_numsuperv"};
    QSqlQuery q(db);
    for (const char *index : added)
        if (!q.exec(QStringLiteral("DROP INDEX IF EXISTS ") + QLatin1String(index)))
            throw std::runtime_error(q.lastError().text().toStdString());
    for (const char *index : {"qe701042_proprietario ON qe701042 (numinca, nompropri)",
                              "qe701042_amostra ON qe701042 (numinca, codamostra)",
                              "qe701041_protocolo ON qe701041 (numinca, numproto)",
                              "qe701041_codlab ON qe701041 (numinca, codlab)",
                              "qe701041_mescodlab ON qe701041 (numinca, (substr(codlab, 2, 2)))"})
        if (!q.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS ") + QLatin1String(index)))
            throw std::runtime_error(q.lastError().text().toStdString());
}

BenchDatabases::~BenchDatabases()
{
    release();
    live().removeAll(this);
}

void BenchDatabases::release()
{
    if (m_released)
        return;
    // Set before the work, so that the post routine and the destructor together do it once.
    m_released = true;
    const QString name = m_central.database;
    m_padrao.reset();
    m_zsci.reset();
    m_main.reset();
    if (m_keep) {
        qInfo("Dados do benchmark mantidos em %s", qPrintable(place()));
        return;
    }
    if (m_central.engine == db::Engine::Postgres) {
        // An exception must not leave here: the destructor calls this, and one escaping it would
        // end the program.
        try {
            for (const QString &copy : std::as_const(m_copies))
                serverExec(QStringLiteral("DROP DATABASE IF EXISTS ") + copy + QStringLiteral(" WITH (FORCE)"));
            serverExec(QStringLiteral("DROP DATABASE IF EXISTS ") + name + QStringLiteral(" WITH (FORCE)"));
        } catch (const std::exception &e) {
            qWarning("%s", e.what());
        }
    }
}

// Leaves m_released unset, so release() still drops the databases. Until open() runs again,
// main(), zsci() and padrao() have no connection to read from.
void BenchDatabases::closeConnections()
{
    m_padrao.reset();
    m_zsci.reset();
    m_main.reset();
}

namespace {
// Local to the function so that it exists for initializers of other source files, whatever their
// order.
QList<void (*)()> &startRegistrations()
{
    static QList<void (*)()> all;
    return all;
}
} // namespace

// The count returned gives the calling initializer a value to store; the first registration gets
// 1.
int registerAtStart(void (*add)())
{
    startRegistrations().append(add);
    return int(startRegistrations().size());
}

// An add function must not call registerAtStart(), since appending can move the list under this
// loop.
void runStartRegistrations()
{
    for (void (*add)() : std::as_const(startRegistrations()))
        add();
}

// A failed query also counts as no year.
bool BenchDatabases::hasYear()
{
    QSqlQuery q(main());
    return q.exec(QStringLiteral("SELECT 1 FROM qe701042 LIMIT 1")) && q.next();
}

QString BenchDatabases::place() const
{
    return m_central.engine == db::Engine::Postgres ? QStringLiteral("PostgreSQL ") + m_central.database
                                                    : QFileInfo(m_central.database).absolutePath();
}

} // namespace murva::bench
