#include "platform/db/Query.h"
#include "platform/db/Connection.h"
#include "platform/db/Refusals.h"
#include "platform/db/SqlTokens.h"
#include "platform/db/Failure.h"
#include "platform/db/Handles.h"
#include "platform/db/Transaction.h"

#include <QFileInfo>

#include <algorithm>
#include <vector>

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

// Statements of ended sessions, kept until no transaction is open on their
// connection: the PostgreSQL driver drops a prepared statement by name when it
// lets it go, and on the new session, which knows no such name, the refusal
// would spoil a transaction open there. Whoever lets one go (a new prepare,
// its owner destroyed) sets it aside here.
thread_local std::vector<std::pair<QString, QSqlQuery>> t_retired;

void retire(const QSqlDatabase &db, QSqlQuery &&old)
{
    if (Transaction::isOpenOn(db.connectionName()))
        t_retired.emplace_back(db.connectionName(), std::move(old));
}

[[noreturn]] void throwOutcome(const QSqlDatabase &db, const QSqlError &error, const QString &sql, bool unknown)
{
    DbError e(Dialect::of(db).engine(), error, sql);
    e.on(db);
    if (unknown)
        e.setOutcomeUnknown();
    throw e;
}

std::string technical(const QSqlError &error)
{
    const QString code = error.nativeErrorCode().trimmed();
    return code.isEmpty() ? std::string("database error") : "database error " + code.toStdString();
}
} // namespace

DbError::DbError(Engine engine, const QSqlError &error, const QString &sql)
    : std::runtime_error(technical(error)), m_error(error), m_sql(sql), m_engine(engine)
{
}

DbError::DbError(Engine engine, const QSqlError &error, const Words &words, const QString &sql)
    : std::runtime_error(words.text.toStdString()), m_error(error), m_sql(sql), m_words(words.text), m_engine(engine)
{
}

void DbError::setRefusal(Refusal refusal, const QString &column, const QStringList &figures)
{
    m_refusal = refusal;
    m_refusedColumn = column;
    m_figures = figures;
}

DbError &DbError::on(const QSqlDatabase &db)
{
    m_folder.clear();
    if (Dialect::of(db).engine() == Engine::Sqlite) {
        const QString file = db.databaseName();
        if (!file.isEmpty() && file != QLatin1String(":memory:"))
            m_folder = QFileInfo(file).absolutePath();
    }
    return *this;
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

Query::~Query()
{
    if (!m_sql.isEmpty() && m_session != sessionOf(m_db))
        retire(m_db, std::move(m_query));
}

void releaseSetAside(const QString &connectionName)
{
    std::erase_if(t_retired, [&](const auto &r) { return r.first == connectionName; });
}

QSqlError closedConnectionError(const QSqlDatabase &db)
{
    const QSqlError e = db.lastError();
    if (e.isValid() && !(e.databaseText().trimmed().isEmpty() && e.driverText().trimmed().isEmpty()))
        return e;
    return QSqlError(QStringLiteral("A conexão %1 com o banco de dados está fechada").arg(db.connectionName()), {},
                     QSqlError::ConnectionError, QString::fromLatin1(kClosedConnectionCode));
}

bool isRead(const QString &sql)
{
    return !sql::shapeOf(sql::tokens(sql)).write;
}

void Query::prepare(const QString &sql)
{
    if (!m_sql.isEmpty() && m_session != sessionOf(m_db)) {
        // Prepared again on another session: the old statement goes apart.
        QSqlQuery fresh = freshQuery(m_db, m_query);
        std::swap(fresh, m_query);
        retire(m_db, std::move(fresh));
    }
    m_sql = sql;
    m_read = isRead(sql);
    if (!m_db.isOpen()) {
        // Closed since (or lost and closed by the driver): it opens again
        // here, as the old database layer connected on demand.
        if (reopenLost(m_db))
            m_query = freshQuery(m_db, m_query);
        if (!m_db.isOpen())
            throw DbError(m_dialect.engine(), closedConnectionError(m_db), sql).on(m_db);
    }
    if (m_query.prepare(sql)) {
        m_session = sessionOf(m_db);
        return;
    }
    // A server prepares the statement: the first to find the session lost.
    if (lostOutsideTransaction(m_db, m_query.lastError()) && reopenLost(m_db)) {
        m_query = freshQuery(m_db, m_query);
        if (m_query.prepare(sql)) {
            m_session = sessionOf(m_db);
            return;
        }
    }
    throw DbError(m_dialect.engine(), m_query.lastError(), sql).on(m_db);
}

void Query::renew()
{
    const QVariantList values = m_query.boundValues();
    QSqlQuery fresh = freshQuery(m_db, m_query);
    std::swap(fresh, m_query);
    retire(m_db, std::move(fresh));
    prepare(m_sql);
    for (int i = 0; i < values.size(); ++i)
        m_query.bindValue(i, values.at(i));
}

void Query::readyToRun()
{
    m_outcomeUnknown = false;
    m_ran = readResetMark();
    if (m_sql.isEmpty())
        return;
    // A write finds out now, before it is sent, whether the server ended its
    // session: once sent, a failure could no longer tell whether it was done.
    if (!m_read && m_db.isOpen() && sessionEnded(m_db))
        reopenLost(m_db);
    if (!m_db.isOpen() || sessionOf(m_db) != m_session)
        renew();
}

bool Query::runOnReopened()
{
    if (m_sql.isEmpty() || !lostOutsideTransaction(m_db, m_query.lastError()))
        return false;
    if (!m_read) {
        // The server may have done it before the session ended.
        m_outcomeUnknown = true;
        reopenLost(m_db);
        return false;
    }
    if (!reopenLost(m_db))
        return false;
    // A stop asked while the session reopened met no statement to stop: the
    // old session's is gone and the new one runs none yet. Sent now, the
    // statement would run its whole course.
    checkJobStop();
    try {
        renew();
    } catch (const DbError &) {
        return false;
    }
    countStatement();
    return m_query.exec();
}

void Query::fail()
{
    throwOutcome(m_db, m_query.lastError(), m_sql, m_outcomeUnknown);
}

Query &Query::writes(const QString &table, const QHash<QString, QString> &columnOfValue)
{
    m_table = table;
    m_columnOf.clear();
    for (auto it = columnOfValue.cbegin(); it != columnOfValue.cend(); ++it)
        m_columnOf.insert(it.key().toLower(), it.value());
    return *this;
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
    checkBoundValues(m_query, m_sql, m_dialect.engine(), m_table, m_columnOf);
    checkJobStop();
    readyToRun();
    countStatement();
    if (!m_query.exec() && !runOnReopened())
        fail();
    return *this;
}

bool Query::next()
{
    if (readResetSince(m_query, m_ran))
        throw DbError(m_dialect.engine(),
                      QSqlError(QStringLiteral("Leitura interrompida: uma transação começou na mesma conexão antes de "
                                               "a leitura terminar"),
                                {}, QSqlError::StatementError),
                      m_sql);
    const bool reading = m_query.isActive();
    if (m_query.next())
        return true;
    // A fetch the driver refused (on a server, a result another statement on
    // the same connection discarded) is no end of the rows: it must not pass
    // for one.
    if (reading && m_query.lastError().isValid())
        throw DbError(m_dialect.engine(), m_query.lastError(), m_sql).on(m_db);
    return false;
}

QList<QVariantMap> Query::rows(qsizetype max)
{
    QList<QVariantMap> out;
    // The column names once, in key order, so that each row's map is built
    // by appending (a record per row costs more than its values).
    QList<QPair<QString, int>> columns;
    while ((max < 0 || out.size() < max) && next()) {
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
        checkBoundValues(m_query, m_sql, m_dialect.engine(), m_table, m_columnOf);
        readyToRun();
    } catch (const DbError &) {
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
    if (!m_query || m_query->sql() != sql)
        prepare(sql);
    m_query->bind(values).exec();
    return *m_query;
}

void RepeatedQuery::finish()
{
    if (m_query)
        m_query->raw().finish();
}

void executeDirect(const QSqlDatabase &db, const QString &sql)
{
    const Engine engine = Dialect::of(db).engine();
    if (!db.isOpen() && !reopenLost(db))
        throw DbError(engine, closedConnectionError(db), sql).on(db);
    checkJobStop();
    const bool read = isRead(sql);
    // As Query: a write learns before it is sent whether its session ended.
    if (!read && sessionEnded(db))
        reopenLost(db);
    QSqlQuery q(db);
    countStatement();
    if (q.exec(sql))
        return;
    if (!lostOutsideTransaction(db, q.lastError()))
        throw DbError(engine, q.lastError(), sql).on(db);
    if (!read) {
        // Never again by itself: the server may have done it.
        const QSqlError lost = q.lastError();
        reopenLost(db);
        throwOutcome(db, lost, sql, true);
    }
    if (!reopenLost(db))
        throw DbError(engine, q.lastError(), sql).on(db);
    QSqlQuery again(db);
    countStatement();
    if (again.exec(sql))
        return;
    throw DbError(engine, again.lastError(), sql).on(db);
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
