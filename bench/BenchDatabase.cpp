#include "bench/BenchDatabase.h"
#include "platform/db/Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <stdexcept>

namespace murva::bench {

namespace {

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
    if (p.port == 0)
        p.port = -1;
    p.user = env("MURVA_BENCH_PGUSER", "MURVA_TEST_PGUSER", QStringLiteral("postgres"));
    return p;
}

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
    m_dir.setAutoRemove(!m_keep);
    const bool postgres =
        env("MURVA_BENCH_ENGINE", "MURVA_TEST_ENGINE").compare(QLatin1String("postgres"), Qt::CaseInsensitive) == 0;
    const auto file = [&](const char *name) {
        return reuse.isEmpty() ? m_dir.filePath(QLatin1String(name)) : QDir(reuse).filePath(QLatin1String(name));
    };
    if (postgres) {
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
        if (!reuse.isEmpty())
            QDir().mkpath(reuse);
        m_central.engine = db::Engine::Sqlite;
        m_central.database = file("MURva_ZPDR.sqlite");
    }
    m_main = std::make_unique<db::Connection>(QStringLiteral("MURva_ZPDR"));
    m_main->setParams(m_central);
    m_zsci = std::make_unique<db::Connection>(QStringLiteral("MURva_ZSCI"));
    m_padrao = std::make_unique<db::Connection>(QStringLiteral("DadosPadrao"));
    if (!postgres) {
        db::ConnectionParams own = m_central;
        own.database = file("MURva_ZSCI.sqlite");
        m_zsci->setParams(own);
        own.database = file("DadosPadrao.sqlite");
        m_padrao->setParams(own);
    }
    // As the program links them: attached files, or schemas of one database.
    if (!db::linkOtherDatabases(*m_main, *m_zsci, *m_padrao))
        throw std::runtime_error("Bancos do benchmark não foram ligados");
    if (!m_main->open() || !m_zsci->open() || !m_padrao->open())
        throw std::runtime_error("Bancos do benchmark não abriram");
    db::ensureSchema(main(), db::SchemaTarget::Main);
    db::ensureSchema(zsci(), db::SchemaTarget::Zsci);
    db::ensureSchema(padrao(), db::SchemaTarget::Padrao);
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
        try {
            serverExec(QStringLiteral("DROP DATABASE IF EXISTS ") + name + QStringLiteral(" WITH (FORCE)"));
        } catch (const std::exception &e) {
            qWarning("%s", e.what());
        }
    }
}

void BenchDatabases::closeConnections()
{
    m_padrao.reset();
    m_zsci.reset();
    m_main.reset();
}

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
