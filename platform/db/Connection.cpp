#include "platform/db/Connection.h"
#include "platform/db/Fold.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>

namespace murva::db {

namespace {
QString conninfoValue(QString v)
{
    v.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    v.replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + v + QLatin1Char('\'');
}
} // namespace

Connection::Connection(QString name) : m_name(std::move(name)) {}

Connection::~Connection()
{
    close();
    if (QSqlDatabase::contains(m_name))
        QSqlDatabase::removeDatabase(m_name);
}

void Connection::setParams(const ConnectionParams &params)
{
    close();
    if (QSqlDatabase::contains(m_name))
        QSqlDatabase::removeDatabase(m_name);
    m_params = params;
    m_configured = true;

    QSqlDatabase db = QSqlDatabase::addDatabase(
        params.engine == Engine::Postgres ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE"), m_name);
    if (params.engine == Engine::Sqlite) {
        const QFileInfo fi(params.database);
        if (!fi.absolutePath().isEmpty())
            QDir().mkpath(fi.absolutePath());
        db.setDatabaseName(params.database);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    } else {
        db.setDatabaseName(params.database);
        db.setHostName(params.host);
        if (params.port > 0)
            db.setPort(params.port);
        db.setUserName(params.user);
        db.setPassword(params.password);
        QStringList opts;
        opts << QStringLiteral("connect_timeout=10");
        if (!params.appName.isEmpty())
            opts << QStringLiteral("application_name=") + conninfoValue(params.appName);
        if (!params.clientHost.isEmpty())
            opts << QStringLiteral("options=") + conninfoValue(QStringLiteral("-c murva.host_name=") + params.clientHost);
        db.setConnectOptions(opts.join(QLatin1Char(';')));
    }
}

bool Connection::open()
{
    if (!m_configured)
        setParams(m_params);
    QSqlDatabase db = QSqlDatabase::database(m_name, false);
    if (db.isOpen())
        return true;
    if (!db.open()) {
        m_lastError = db.lastError();
        return false;
    }
    m_lastError = QSqlError();
    prepareSession(db);
    return true;
}

void Connection::prepareSession(QSqlDatabase &db)
{
    QSqlQuery q(db);
    if (m_params.engine == Engine::Sqlite) {
        q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        q.exec(QStringLiteral("PRAGMA foreign_keys=OFF"));
        if (m_params.isolation == 0)
            q.exec(QStringLiteral("PRAGMA read_uncommitted=1"));
        registerSqliteFold(db);
        for (const auto &a : std::as_const(m_attached)) {
            QSqlQuery att(db);
            att.prepare(QStringLiteral("ATTACH DATABASE ? AS ") + a.first);
            att.addBindValue(a.second);
            att.exec();
        }
    } else {
        static const char *const levels[] = {"READ UNCOMMITTED", "READ COMMITTED", "REPEATABLE READ"};
        const int i = qBound(0, m_params.isolation, 2);
        q.exec(QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION ISOLATION LEVEL ")
               + QLatin1String(levels[i]));
        q.exec(QStringLiteral("SET datestyle TO ISO, DMY"));
        createPostgresFold(db);
    }
}

void Connection::close()
{
    if (QSqlDatabase::contains(m_name)) {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (db.isOpen())
            db.close();
    }
}

bool Connection::isOpen() const
{
    return QSqlDatabase::contains(m_name) && QSqlDatabase::database(m_name, false).isOpen();
}

QSqlDatabase Connection::database()
{
    if (!isOpen())
        open();
    return QSqlDatabase::database(m_name, false);
}

bool Connection::attach(const QString &schema, const QString &file)
{
    for (const auto &a : std::as_const(m_attached))
        if (a.first.compare(schema, Qt::CaseInsensitive) == 0)
            return true;
    m_attached.append({schema, file});
    if (!isOpen())
        return true;
    QSqlQuery att(QSqlDatabase::database(m_name, false));
    att.prepare(QStringLiteral("ATTACH DATABASE ? AS ") + schema);
    att.addBindValue(file);
    return att.exec();
}

} // namespace murva::db
