#include "platform/db/Reader.h"
#include "platform/db/Failure.h"
#include "platform/db/Query.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <atomic>

namespace murva::db {

ReaderParams readerParams(const QSqlDatabase &db)
{
    ReaderParams p;
    if (const Connection *c = connectionOf(db)) {
        p.connection = c->params();
        p.attached = c->attached();
        return p;
    }
    // A handle of no Connection: what it tells of itself.
    p.connection.engine = Dialect::of(db).engine();
    p.connection.database = db.databaseName();
    p.connection.host = db.hostName();
    p.connection.port = db.port();
    p.connection.user = db.userName();
    p.connection.password = db.password();
    if (p.connection.engine == Engine::Sqlite) {
        try {
            Query q(db, QStringLiteral("PRAGMA database_list"));
            q.exec();
            while (q.next()) {
                const QString name = q.value(1).toString();
                const QString file = q.value(2).toString();
                if (name != QLatin1String("main") && name != QLatin1String("temp") && !file.isEmpty())
                    p.attached.append({name, file});
            }
        } catch (const DbError &e) {
            // The reader then meets the same fault and reports it.
            logDbError(e);
        }
    }
    return p;
}

namespace {
std::atomic<int> g_readers{0};
} // namespace

ReaderConnection::ReaderConnection(const ReaderParams &p, Interrupter *interrupter)
    : m_connection(QStringLiteral("murva_reader_%1").arg(++g_readers))
{
    m_connection.setInterrupter(interrupter);
    m_connection.setParams(p.connection);
    for (const auto &a : p.attached)
        m_connection.attach(a.first, a.second);
    if (!m_connection.open())
        throw DbError(p.connection.engine, m_connection.lastError());
    m_db = m_connection.database();
}

ReaderConnection::~ReaderConnection()
{
    // The Connection removes its name: no handle of it may outlive that.
    m_db = QSqlDatabase();
}

RowStream::RowStream(const QSqlDatabase &db, const QString &sql, const QVariantMap &values)
    : RowStream(readerParams(db), sql, values)
{
}

RowStream::RowStream(const ReaderParams &params, const QString &sql, const QVariantMap &values)
    : RowStream(std::make_unique<ReaderConnection>(params), sql, values)
{
}

RowStream::RowStream(std::unique_ptr<ReaderConnection> reader, const QString &sql, const QVariantMap &values)
    : m_reader(std::move(reader))
{
    const QSqlDatabase r = m_reader->database();
    m_query = std::make_unique<QSqlQuery>(r);
    m_query->setForwardOnly(true);
    if (!m_query->prepare(sql))
        throw DbError(Dialect::of(r).engine(), m_query->lastError(), sql);
    const Dialect d = Dialect::of(r);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        m_query->bindValue(it.key().startsWith(QLatin1Char(':')) ? it.key() : QLatin1Char(':') + it.key(),
                           d.bindable(it.value()));
    if (!m_query->exec())
        throw DbError(Dialect::of(r).engine(), m_query->lastError(), sql);
}

RowStream::~RowStream()
{
    m_query.reset();
    m_reader.reset();
}

bool RowStream::fetch()
{
    if (m_done)
        return false;
    if (!m_query->next()) {
        m_done = true;
        // A fetch that fails half-way must not pass for the end.
        if (m_query->lastError().isValid())
            throw DbError(Dialect::of(m_reader->database()).engine(), m_query->lastError()).on(m_reader->database());
        return false;
    }
    if (m_names.isEmpty()) {
        const QSqlRecord rec = m_query->record();
        for (int i = 0; i < rec.count(); ++i)
            m_names << rec.fieldName(i).toLower();
    }
    return true;
}

QList<QVariantList> RowStream::nextValues(int rows)
{
    return nextValues(rows, {});
}

QList<QVariantList> RowStream::nextValues(int rows, QList<QVariantList> &&recycled)
{
    QList<QVariantList> out = std::move(recycled);
    qsizetype n = 0;
    while (n < rows && fetch()) {
        if (n == out.size())
            out.append(QVariantList());
        QVariantList &row = out[n++];
        row.resize(m_names.size());
        for (int i = 0; i < m_names.size(); ++i)
            row[i] = m_query->value(i);
    }
    out.resize(n);
    return out;
}

// One job's shared state between the two threads.
struct BackgroundQuery::Run {
    // The job's connection, each session it opens: a stop reaches the
    // statement running on it after any reopen.
    Interrupter interrupter;
    std::atomic<bool> stopped{false}; // checked by the job before each statement
    std::atomic<bool> done{false};
    // The object the result goes to; null once it is gone. The job's thread
    // posts its result under the lock, so that it never reaches an object
    // being destroyed.
    QMutex ownerLock;
    BackgroundQuery *owner = nullptr;
};

namespace {
// The threads of jobs whose owner went while they still ran: a session being
// opened cannot be stopped (the client library's connect blocks until the
// server answers or its timeout passes), and its owner's screen does not wait
// for it. Each ends by itself, its job stopped, and closes its own
// connection on its own thread; it is joined at the next hand-over once it
// has, or when the program ends.
class Reaper {
public:
    void take(std::shared_ptr<const std::atomic<bool>> done, std::thread thread)
    {
        std::vector<std::thread> ended;
        {
            const QMutexLocker lock(&m_lock);
            for (auto it = m_threads.begin(); it != m_threads.end();) {
                if (*it->first) {
                    ended.push_back(std::move(it->second));
                    it = m_threads.erase(it);
                } else {
                    ++it;
                }
            }
            m_threads.emplace_back(std::move(done), std::move(thread));
        }
        for (std::thread &t : ended)
            t.join();
    }
    // Waits for every thread handed over: their connections go before the
    // program's database layer does.
    void joinAll()
    {
        std::vector<std::pair<std::shared_ptr<const std::atomic<bool>>, std::thread>> all;
        {
            const QMutexLocker lock(&m_lock);
            all.swap(m_threads);
        }
        for (auto &t : all)
            if (t.second.joinable())
                t.second.join();
    }
    ~Reaper() { joinAll(); }

private:
    QMutex m_lock;
    std::vector<std::pair<std::shared_ptr<const std::atomic<bool>>, std::thread>> m_threads;
};

Reaper &reaper()
{
    static Reaper r;
    return r;
}
} // namespace

void joinStoppedJobs()
{
    reaper().joinAll();
}

BackgroundQuery::BackgroundQuery(QObject *parent) : QObject(parent) {}

BackgroundQuery::~BackgroundQuery()
{
    // Whatever it still delivers is dropped; the screen going hears nothing.
    m_current.reset();
    m_running = false;
    reap(false);
    // What still runs is stopped and delivers nothing: the screen closes now,
    // whatever the server does, and the threads end on their own. The stop
    // reaches the server's session from a thread of its own too: a server
    // that does not answer its cancel request holds no screen either.
    static const bool atExit = [] {
        // Before the program's end, while Qt's database layer stands.
        qAddPostRoutine(joinStoppedJobs);
        return true;
    }();
    Q_UNUSED(atExit);
    for (auto &t : m_threads) {
        const std::shared_ptr<Run> run = t.first;
        {
            const QMutexLocker lock(&run->ownerLock);
            run->owner = nullptr;
        }
        if (!run->stopped.exchange(true)) {
            auto sent = std::make_shared<std::atomic<bool>>(false);
            reaper().take(sent, std::thread([run, sent] {
                run->interrupter.interrupt();
                *sent = true;
            }));
        }
        if (t.second.joinable())
            reaper().take(std::shared_ptr<const std::atomic<bool>>(run, &run->done), std::move(t.second));
    }
    m_threads.clear();
}

void BackgroundQuery::start(const QSqlDatabase &db, Job job)
{
    cancel();
    reap(false);
    const ReaderParams params = readerParams(db);
    auto run = std::make_shared<Run>();
    run->owner = this;
    m_current = run;
    const quint64 generation = ++m_generation;
    m_running = true;
    std::thread t([run, params, job = std::move(job), generation] {
        bool ok = false;
        QVariant result;
        std::optional<DbError> error;
        try {
            ReaderConnection reader(params, &run->interrupter);
            const QSqlDatabase rdb = reader.database();
            struct Forget {
                ~Forget() { setJobStopFlag(nullptr); }
            } forget;
            setJobStopFlag(&run->stopped);
            if (!run->stopped) {
                result = job(rdb);
                ok = !run->stopped;
            }
        } catch (const JobStopped &) {
            // Stopped between two statements: nothing to tell.
        } catch (const DbError &e) {
            // The screen that shows failed() tells the user and logs it; a
            // stopped job's error is dropped.
            error = e;
        } catch (const std::exception &e) {
            error = DbError(params.connection.engine, QSqlError(QString::fromUtf8(e.what()), {}, QSqlError::UnknownError));
        }
        {
            const QMutexLocker lock(&run->ownerLock);
            if (BackgroundQuery *owner = run->owner)
                QMetaObject::invokeMethod(
                    owner, [owner, generation, ok, result, error] { owner->deliver(generation, ok, result, error); },
                    Qt::QueuedConnection);
        }
        run->done = true;
    });
    m_threads.emplace_back(run, std::move(t));
}

void BackgroundQuery::cancel()
{
    if (!m_current)
        return;
    m_current->stopped = true;
    m_current->interrupter.interrupt();
    m_current.reset();
    ++m_generation;  // whatever it still delivers is dropped
    if (m_running) {
        m_running = false;
        emit cancelled();
    }
}

bool BackgroundQuery::hasEnded() const
{
    return !m_current || m_current->done;
}

void BackgroundQuery::wait()
{
    if (!m_current)
        return;
    for (auto &t : m_threads)
        if (t.first == m_current && t.second.joinable())
            t.second.join();
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void BackgroundQuery::deliver(quint64 generation, bool ok, const QVariant &result,
                              const std::optional<DbError> &error)
{
    reap(false);
    if (generation != m_generation)
        return;
    m_current.reset();
    m_running = false;
    if (ok)
        emit finished(result);
    else if (error)
        emit failed(*error);
}

void BackgroundQuery::reap(bool all)
{
    for (auto it = m_threads.begin(); it != m_threads.end();) {
        if (all || it->first->done) {
            if (it->second.joinable())
                it->second.join();
            it = m_threads.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace murva::db
