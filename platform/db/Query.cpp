#include "platform/db/Query.h"
#include "platform/db/Connection.h"
#include "platform/db/Refusals.h"
#include "platform/db/Failure.h"

#include <algorithm>

namespace murva::db {

namespace {
thread_local const std::atomic<bool> *t_jobStop = nullptr;

void checkJobStop()
{
    if (t_jobStop && t_jobStop->load(std::memory_order_relaxed))
        throw JobStopped();
}

DbError::WordsSource g_wordsSource = nullptr;

// Statements sent, from every thread (a writer's, an export's reader).
std::atomic<qint64> g_statements{0};

// A new statement on the handle, read as the old one was: the old one
// belonged to a session the server lost.
QSqlQuery freshQuery(const QSqlDatabase &db, const QSqlQuery &old)
{
    QSqlQuery q(db);
    q.setForwardOnly(old.isForwardOnly());
    q.setNumericalPrecisionPolicy(old.numericalPrecisionPolicy());
    return q;
}

std::string technical(const QSqlError &error)
{
    const QString code = error.nativeErrorCode().trimmed();
    return code.isEmpty() ? std::string("database error") : "database error " + code.toStdString();
}
} // namespace

DbError::DbError(Engine engine, const QSqlError &error, const QString &sql)
    : std::runtime_error(technical(error)), m_error(error), m_sql(sql), m_engine(engine), m_engineKnown(true)
{
}

DbError::DbError(const QSqlError &error, const QString &sql)
    : std::runtime_error(technical(error)), m_error(error), m_sql(sql)
{
}

DbError::DbError(const QSqlError &error, const Words &words, const QString &sql)
    : std::runtime_error(words.text.toStdString()), m_error(error), m_sql(sql), m_words(words.text)
{
}

void DbError::setWordsSource(WordsSource source)
{
    g_wordsSource = source;
}

QString DbError::message() const
{
    if (!m_words.isEmpty())
        return m_words;
    return g_wordsSource ? g_wordsSource(*this) : QString::fromStdString(what());
}

bool DbError::isKeyViolation() const
{
    return errorKind(*this) == ErrorKind::KeyViolation;
}

void setJobStopFlag(const std::atomic<bool> *stop)
{
    t_jobStop = stop;
}

qint64 statementsRun()
{
    return g_statements.load(std::memory_order_relaxed);
}

void countStatement()
{
    g_statements.fetch_add(1, std::memory_order_relaxed);
}

Query::Query(const QSqlDatabase &db) : m_db(db), m_query(db), m_dialect(Dialect::of(db)) {}

Query::Query(const QSqlDatabase &db, const QString &sql) : Query(db)
{
    prepare(sql);
}

QSqlError closedConnectionError(const QSqlDatabase &db)
{
    const QSqlError e = db.lastError();
    if (e.isValid() && !(e.databaseText().trimmed().isEmpty() && e.driverText().trimmed().isEmpty()))
        return e;
    return QSqlError(QStringLiteral("A conexão %1 com o banco de dados está fechada").arg(db.connectionName()), {},
                     QSqlError::ConnectionError, QString::fromLatin1(kClosedConnectionCode));
}

void Query::prepare(const QString &sql)
{
    m_sql = sql;
    if (!m_db.isOpen()) {
        // Closed since (or lost and closed by the driver): it opens again
        // here, as the old database layer connected on demand.
        if (reopenLost(m_db))
            m_query = freshQuery(m_db, m_query);
        if (!m_db.isOpen())
            throw DbError(m_dialect.engine(), closedConnectionError(m_db), sql);
    }
    if (m_query.prepare(sql))
        return;
    // A server prepares the statement: the first to find the session lost.
    if (lostOutsideTransaction(m_db, m_query.lastError()) && reopenLost(m_db)) {
        m_query = freshQuery(m_db, m_query);
        if (m_query.prepare(sql))
            return;
    }
    throw DbError(m_dialect.engine(), m_query.lastError(), sql);
}

bool Query::runOnReopened()
{
    if (m_sql.isEmpty() || !lostOutsideTransaction(m_db, m_query.lastError()) || !reopenLost(m_db))
        return false;
    const QVariantList values = m_query.boundValues();
    m_query = freshQuery(m_db, m_query);
    if (!m_query.prepare(m_sql))
        return false;
    for (int i = 0; i < values.size(); ++i)
        m_query.bindValue(i, values.at(i));
    countStatement();
    return m_query.exec();
}

Query &Query::bind(const QString &name, const QVariant &value)
{
    // Texts go as typed: exec() refuses a NUL in a write and drops it from a
    // search.
    m_query.bindValue(name.startsWith(QLatin1Char(':')) ? name : QLatin1Char(':') + name,
                      value.typeId() == QMetaType::QString ? value : m_dialect.bindable(value));
    return *this;
}

Query &Query::bind(const QVariantMap &values)
{
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        bind(it.key(), it.value());
    return *this;
}

Query &Query::exec()
{
    // A text too long for its column, or holding a NUL, is refused here, the
    // same on both engines, before the statement runs.
    checkBoundValues(m_query, m_sql);
    checkJobStop();
    countStatement();
    if (!m_query.exec() && !runOnReopened())
        throw DbError(m_dialect.engine(), m_query.lastError(), m_sql);
    return *this;
}

QList<QVariantMap> Query::rows(qsizetype max)
{
    QList<QVariantMap> out;
    // The column names once, in key order, so that each row's map is built
    // by appending (a record per row costs more than its values).
    QList<QPair<QString, int>> columns;
    while ((max < 0 || out.size() < max) && m_query.next()) {
        if (columns.isEmpty()) {
            const QSqlRecord rec = m_query.record();
            for (int i = 0; i < rec.count(); ++i)
                columns.append({rec.fieldName(i).toLower(), i});
            // A name given twice keeps its last column, as inserting in order would.
            std::stable_sort(columns.begin(), columns.end(),
                             [](const auto &a, const auto &b) { return a.first < b.first; });
        }
        QVariantMap row;
        for (const auto &c : columns) {
            if (!row.isEmpty() && row.lastKey() == c.first)
                row.last() = m_query.value(c.second);
            else
                row.insert(row.cend(), c.first, m_query.value(c.second));
        }
        out.append(row);
    }
    return out;
}

bool Query::tryExec()
{
    try {
        checkBoundValues(m_query, m_sql);
    } catch (const ValueRefused &) {
        return false;
    }
    countStatement();
    return m_query.exec() || runOnReopened();
}

void execute(const QSqlDatabase &db, const QString &sql, const QVariantMap &values)
{
    Query q(db, sql);
    q.bind(values).exec();
}

void RepeatedQuery::setDatabase(const QSqlDatabase &db)
{
    if (db.connectionName() != m_db.connectionName())
        m_query.reset();
    m_db = db;
}

void RepeatedQuery::prepare(const QString &sql)
{
    m_query.reset();
    auto q = std::make_unique<Query>(m_db);
    q->raw().setForwardOnly(true);
    q->prepare(sql);
    m_query = std::move(q);
}

Query &RepeatedQuery::run(const QString &sql, const QVariantMap &values)
{
    const bool reused = m_query && m_query->sql() == sql;
    if (!reused)
        prepare(sql);
    try {
        m_query->bind(values).exec();
    } catch (const DbError &) {
        if (!reused)
            throw;
        prepare(sql);
        m_query->bind(values).exec();
    }
    return *m_query;
}

void RepeatedQuery::finish()
{
    if (m_query)
        m_query->raw().finish();
}

void executeDirect(const QSqlDatabase &db, const QString &sql)
{
    if (!db.isOpen() && !reopenLost(db))
        throw DbError(Dialect::of(db).engine(), closedConnectionError(db), sql);
    checkJobStop();
    QSqlQuery q(db);
    countStatement();
    if (q.exec(sql))
        return;
    if (lostOutsideTransaction(db, q.lastError()) && reopenLost(db)) {
        QSqlQuery again(db);
        countStatement();
        if (again.exec(sql))
            return;
        throw DbError(Dialect::of(db).engine(), again.lastError(), sql);
    }
    throw DbError(Dialect::of(db).engine(), q.lastError(), sql);
}

QVariant scalar(const QSqlDatabase &db, const QString &sql, const QVariantMap &values)
{
    Query q(db, sql);
    q.bind(values).exec();
    return q.next() ? q.value(0) : QVariant();
}

QDateTime serverNow(const QSqlDatabase &db)
{
    return toDateTime(scalar(db, QStringLiteral("SELECT ") + Dialect::of(db).now()));
}

QVariantList askTogether(const QSqlDatabase &db, const QStringList &columns)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    QVariantList values;
    countStatement();
    if (q.exec(QStringLiteral("SELECT ") + columns.join(QStringLiteral(", "))) && q.next())
        for (int i = 0; i < columns.size(); ++i)
            values << q.value(i);
    return values;
}

} // namespace murva::db
