#include "platform/db/Connection.h"
#include "platform/db/Failure.h"
#include "platform/db/Fold.h"
#include "platform/db/Handles.h"
#include "platform/db/Keys.h"
#include "platform/db/Ownership.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QDir>
#include <QHash>
#include <QMutex>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlQuery>
#include <cerrno>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <sys/socket.h>

namespace murva::db {

namespace {
QString conninfoValue(QString v)
{
    v.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    v.replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + v + QLatin1Char('\'');
}

// A setting's value inside the server's start-up options, where a space
// would end it.
QString optionValue(QString v)
{
    v.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    v.replace(QLatin1Char(' '), QLatin1String("\\ "));
    return v;
}

bool attachFile(const QSqlDatabase &db, const QString &schema, const QString &file)
{
    QSqlQuery att(db);
    att.prepare(QStringLiteral("ATTACH DATABASE ? AS ") + schema);
    att.addBindValue(file);
    return att.exec();
}

bool isIdentifier(const QString &name)
{
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return identifier.match(name).hasMatch();
}

// The Connection behind each connection name, so that a statement on a bare
// handle can have its connection reopened with its own session settings.
// Connections live on several threads (one per writer).
QMutex registryLock;

QHash<QString, Connection *> &registry()
{
    static QHash<QString, Connection *> connections;
    return connections;
}

// The session number lives on the driver, which every copy of a handle shares
// and which outlives its sessions.
const char kSessionProperty[] = "murvaSessao";

void newSession(const QSqlDatabase &db)
{
    if (QSqlDriver *driver = db.driver())
        driver->setProperty(kSessionProperty, sessionOf(db) + 1);
}
} // namespace

Connection::Connection(QString name) : m_name(std::move(name))
{
    const QMutexLocker lock(&registryLock);
    registry().insert(m_name, this);
}

Connection::~Connection()
{
    {
        const QMutexLocker lock(&registryLock);
        if (registry().value(m_name) == this)
            registry().remove(m_name);
    }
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
    m_ownershipChecked = false;
    m_answers.clear();

    QSqlDatabase db = QSqlDatabase::addDatabase(
        params.engine == Engine::Postgres ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE"), m_name);
    if (params.engine == Engine::Sqlite) {
        const QFileInfo fi(params.database);
        if (!fi.absolutePath().isEmpty())
            QDir().mkpath(fi.absolutePath());
        db.setDatabaseName(params.database);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(qMax(0, params.lockWaitMs)));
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
        // The session's settings travel with the connection request, so a
        // new connection costs no statement of ours before its first query.
        static const char *const levels[] = {"read uncommitted", "read committed", "repeatable read"};
        QStringList settings{
            QStringLiteral("-c default_transaction_isolation=")
                + optionValue(QLatin1String(levels[qBound(0, params.isolation, 2)])),
            QStringLiteral("-c datestyle=ISO,DMY"),
            QStringLiteral("-c lock_timeout=%1").arg(qMax(0, params.lockWaitMs)),
            // A statement prepared once runs again with other values (a grid's
            // search, its pages, an export's batches): each run is planned for
            // its own values, as a prefix of a name needs its index and a
            // common district does not.
            QStringLiteral("-c plan_cache_mode=force_custom_plan"),
            // A page read along an index, stopping at its limit, is weighed
            // by the whole walk it might make: compiling it would cost many
            // times its run.
            QStringLiteral("-c jit=off")};
        if (!params.schema.isEmpty() && isIdentifier(params.schema))
            settings << QStringLiteral("-c search_path=") + params.schema.toLower() + QStringLiteral(",public");
        if (!params.clientHost.isEmpty())
            settings << QStringLiteral("-c murva.host_name=") + optionValue(params.clientHost);
        opts << QStringLiteral("options=") + conninfoValue(settings.join(QLatin1Char(' ')));
        db.setConnectOptions(opts.join(QLatin1Char(';')));
    }
}

bool Connection::open()
{
    if (!m_configured)
        setParams(m_params);
    if (m_params.engine == Engine::Sqlite) {
        // The engine counts every block it takes and gives back under one
        // lock for the whole process: an export's reading thread and its
        // builders would queue on it for every value. Set before the first
        // database opens; later it is refused and changes nothing.
        static const int semContagem = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        Q_UNUSED(semContagem);
    }
    QSqlDatabase db = QSqlDatabase::database(m_name, false);
    if (db.isOpen())
        return true;
    // Opening writes in an embedded file (its journal mode): another
    // program's file is refused before.
    if (m_programOnly && m_params.engine == Engine::Sqlite) {
        QStringList files{m_params.database};
        for (const auto &a : std::as_const(m_attached))
            files << a.second;
        for (const QString &file : std::as_const(files))
            if (sqliteFileOwnership(file, m_params.lockWaitMs) == Ownership::Foreign)
                return refuse(file);
    }
    if (!db.open()) {
        m_lastError = db.lastError();
        return false;
    }
    newSession(db);
    m_lastError = QSqlError();
    bool foreign = false;
    const QString schema = prepareSession(db, foreign);
    if (foreign) {
        db.close();
        return refuse(m_params.database);
    }
    m_ownershipChecked = m_programOnly;
    if (m_params.engine == Engine::Postgres && !m_params.schema.isEmpty()
        && schema.compare(m_params.schema, Qt::CaseInsensitive) != 0) {
        // A connection that did not reach its schema would create and read
        // its tables in the central database's own schema: refuse it.
        m_lastError = QSqlError(QStringLiteral("Esquema %1 inacessível").arg(m_params.schema), schema,
                                QSqlError::ConnectionError);
        db.close();
        return false;
    }
    if (m_interrupter)
        m_interrupter->arm(db);
    return true;
}

bool Connection::refuse(const QString &place)
{
    m_lastError = QSqlError(m_params.engine == Engine::Postgres ? m_params.host : QString(), place,
                            QSqlError::ConnectionError, QLatin1String(kNotOurDatabaseCode));
    return false;
}

QString Connection::prepareSession(QSqlDatabase &db, bool &foreign)
{
    QSqlQuery q(db);
    if (m_params.engine == Engine::Sqlite) {
        q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        q.exec(QStringLiteral("PRAGMA foreign_keys=OFF"));
        // A statement's own tables (the keys an IN looks rows up in, a
        // DISTINCT's values) kept in memory: in a file, one that outgrows
        // the page cache, as the keys of a year's bulletins do, is written
        // out and read back for every row looked up in it.
        q.exec(QStringLiteral("PRAGMA temp_store=MEMORY"));
        if (m_params.isolation == 0)
            q.exec(QStringLiteral("PRAGMA read_uncommitted=1"));
        registerSqliteFold(db);
        for (const auto &a : std::as_const(m_attached))
            attachFile(db, a.first, a.second);
        return {};
    }
    // The settings came with the connection (setParams); one statement tells
    // whether the schema and the fold function are there, as they are at
    // every start but the first, and answers what the caller asked with it.
    // A connection that may only open the program's databases asks whose
    // this one is with the same statement, before it creates anything.
    const int firstAsked = m_programOnly ? 3 : 2;
    int ownership = 1;
    const auto estado = [this, &db, firstAsked, &ownership](bool &fold, bool asked) {
        QSqlQuery s(db);
        s.setForwardOnly(true);
        fold = true;
        QString sql = QStringLiteral("SELECT current_schema(), "
                                     "CASE WHEN EXISTS (SELECT 1 FROM pg_proc WHERE proname = 'murva_fold') THEN 1 ELSE 0 END");
        if (m_programOnly)
            sql += QStringLiteral(", ") + postgresOwnershipColumn();
        if (asked)
            for (const QString &column : std::as_const(m_ask))
                sql += QStringLiteral(", ") + column;
        countStatement();
        if (!s.exec(sql) || !s.next())
            return QString();
        fold = s.value(1).toInt() == 1;
        if (m_programOnly)
            ownership = s.value(2).toInt();
        if (asked)
            for (int i = 0; i < m_ask.size(); ++i)
                m_answers << s.value(firstAsked + i);
        return s.value(0).toString();
    };
    m_answers.clear();
    bool fold = true;
    QString schema = estado(fold, !m_ask.isEmpty());
    // What was asked could not be answered (a database not set up yet): the
    // session's own check alone.
    if (!m_ask.isEmpty() && m_answers.isEmpty())
        schema = estado(fold, false);
    if (m_programOnly && !schema.isEmpty() && postgresOwnership(db, ownership) == Ownership::Foreign) {
        foreign = true;
        return {};
    }
    const bool newSchema = !m_params.schema.isEmpty() && isIdentifier(m_params.schema)
        && schema.compare(m_params.schema, Qt::CaseInsensitive) != 0;
    if (fold && !newSchema)
        return schema;
    // A first start: the fold function, and the schema that the search path
    // names, are created; the path then reaches it. Workstations starting
    // together take turns, as their schema runs do.
    try {
        Transaction t(db);
        for (const QString &sql : dialect().schemaRunLock())
            executeDirect(db, sql);
        if (!fold)
            createPostgresFold(db);
        if (newSchema)
            executeDirect(db, QStringLiteral("CREATE SCHEMA IF NOT EXISTS ") + m_params.schema.toLower());
        t.commit();
    } catch (const DbError &e) {
        // The session's check below refuses it when it missed its schema.
        logDbError(e);
    }
    m_answers.clear(); // read before the schema was made
    return estado(fold, false);
}

void Connection::close()
{
    closeKeyReader(m_name);
    if (m_interrupter)
        m_interrupter->disarm();
    if (QSqlDatabase::contains(m_name)) {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (db.isOpen())
            db.close();
    }
}

bool Connection::reopen()
{
    close();
    return open();
}

bool Connection::isOpen() const
{
    return QSqlDatabase::contains(m_name) && QSqlDatabase::database(m_name, false).isOpen();
}

QSqlDatabase Connection::database()
{
    if (!isOpen() && !Transaction::isOpenOn(m_name))
        open();
    return QSqlDatabase::database(m_name, false);
}

bool Connection::attach(const QString &schema, const QString &file)
{
    for (const auto &a : std::as_const(m_attached))
        if (a.first.compare(schema, Qt::CaseInsensitive) == 0)
            return true;
    if (m_params.engine == Engine::Postgres) {
        m_attached.append({schema, file});
        return true;
    }
    if (isOpen() && m_programOnly && sqliteFileOwnership(file, m_params.lockWaitMs) == Ownership::Foreign)
        return refuse(file);
    m_attached.append({schema, file});
    m_ownershipChecked = false;
    if (!isOpen())
        return true;
    return attachFile(QSqlDatabase::database(m_name, false), schema, file);
}

bool lostOutsideTransaction(const QSqlDatabase &db, const QSqlError &error)
{
    return errorKind(error, Dialect::of(db).engine()) == ErrorKind::Unavailable
           && !Transaction::isOpenOn(db.connectionName());
}

Connection *connectionOf(const QSqlDatabase &db)
{
    const QString name = db.connectionName();
    if (name.isEmpty())
        return nullptr;
    Connection *connection = nullptr;
    {
        const QMutexLocker lock(&registryLock);
        connection = registry().value(name);
    }
    // The handle must be the connection's own session still (a handle kept
    // across a change of parameters is not).
    if (connection && QSqlDatabase::contains(name) && QSqlDatabase::database(name, false).driver() == db.driver())
        return connection;
    return nullptr;
}

bool reopenLost(const QSqlDatabase &db)
{
    const QString name = db.connectionName();
    if (name.isEmpty() || Transaction::isOpenOn(name))
        return false;
    if (Connection *connection = connectionOf(db))
        return connection->reopen();
    QSqlDatabase handle = db;
    handle.close();
    if (!handle.open())
        return false;
    newSession(handle);
    return true;
}

quint64 sessionOf(const QSqlDatabase &db)
{
    const QSqlDriver *driver = db.driver();
    return driver ? driver->property(kSessionProperty).toULongLong() : 0;
}

bool sessionEnded(const QSqlDatabase &db)
{
    const QSqlDriver *driver = db.driver();
    if (!driver || !db.isOpen())
        return false;
    PGconn *conn = serverHandle(db);
    if (!conn)
        return false;
    if (PQstatus(conn) != CONNECTION_OK)
        return true;
    // An idle session hears from the server when it ends: its farewell, an
    // error message, then the socket closed. A peek tells, without waiting.
    const int fd = PQsocket(conn);
    for (int i = 0; i < 4 && fd >= 0; ++i) {
        char type;
        const ssize_t n = ::recv(fd, &type, 1, MSG_PEEK | MSG_DONTWAIT);
        if (n == 0)
            return true;
        if (n < 0)
            return errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR;
        // An error sent to a session that runs no statement is the farewell
        // (an administrator ended it, a shutdown, a restart): the process
        // behind it is gone or going, whether or not the socket closed yet.
        if (type == 'E')
            return true;
        // Anything else that came unasked (a notice, a setting's new value):
        // libpq takes it in, and the next peek looks behind it.
        if (!PQconsumeInput(conn) || PQstatus(conn) != CONNECTION_OK)
            return true;
    }
    return false;
}

QSqlDatabase openDatabase(const QString &name)
{
    QSqlDatabase db = QSqlDatabase::database(name, false);
    if (db.isValid() && !db.isOpen())
        reopenLost(db);
    return db;
}

ConnectionParams otherDatabaseParams(const ConnectionParams &central, const QString &database,
                                     const QString &sqliteFile)
{
    ConnectionParams p = central;
    if (central.engine == Engine::Postgres) {
        p.schema = database.trimmed().toLower();
    } else {
        p.database = sqliteFile;
        p.schema.clear();
    }
    return p;
}

bool linkOtherDatabases(Connection &central, Connection &zsci, Connection &padrao)
{
    // On a server the central session stays as its test left it: the other
    // databases are schemas beside it, nothing to attach, and a new session
    // costs the server a process.
    if (central.params().engine == Engine::Postgres) {
        zsci.setParams(otherDatabaseParams(central.params(), Dialect::zsciDatabase(), {}));
        padrao.setParams(otherDatabaseParams(central.params(), Dialect::padraoDatabase(), {}));
        return true;
    }
    central.close();
    // The attached files are SQLite files; a server database cannot be one.
    if (zsci.params().engine != Engine::Sqlite || padrao.params().engine != Engine::Sqlite)
        return false;
    zsci.close();
    padrao.close();
    return central.attach(Dialect::zsciDatabase(), zsci.params().database)
        && central.attach(Dialect::padraoDatabase(), padrao.params().database);
}

} // namespace murva::db
