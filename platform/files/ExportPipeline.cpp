#include "platform/files/ExportPipeline.h"

#include "platform/db/Query.h"
#include "platform/db/Reader.h"

#include <chrono>

#include <condition_variable>
#include <deque>
#include <exception>
#include <map>
#include <mutex>
#include <system_error>
#include <vector>

namespace murva::files {

namespace {

ThreadStarter &threadStarter()
{
    static ThreadStarter starter;
    return starter;
}

std::thread startThread(std::function<void()> body)
{
    try {
        if (threadStarter())
            return threadStarter()(std::move(body));
        return std::thread(std::move(body));
    } catch (const std::system_error &) {
        throw FileError(QStringLiteral("Não foi possível iniciar a exportação: o sistema não tem recursos para mais "
                                       "uma tarefa. Feche outros programas e tente novamente."));
    }
}

// A batch on its way, with the names of its rows.
struct Item {
    ExportBatch batch;
    QStringList labels;
};

// Batches waiting, read and not yet built or built and not yet written, at
// most: the reader waits while there are as many. With one batch in each
// builder and the one being written, a stopped writer holds the export at
// kAhead + builderThreads + 1 batches, whatever the size of the result.
constexpr size_t kAhead = 2;

// How long a wait lasts before the caller's waiting hook is called, and
// between two attempts to interrupt the reading statement.
constexpr std::chrono::milliseconds kTurn{50};

} // namespace

StreamedExport copyOfStatement(const TableFields &declared)
{
    // Which columns are date-times: set with the fields, read by the builder
    // once the statement ran.
    auto dateTimes = std::make_shared<QList<bool>>();
    StreamedExport how;
    how.fields = [declared, dateTimes](const QSqlRecord &columns) {
        return fieldsOfColumns(columns, declared, dateTimes.get());
    };
    class Copy : public BatchBuilder {
    public:
        explicit Copy(std::shared_ptr<const QList<bool>> dateTimes) : m_dateTimes(std::move(dateTimes)) {}
        void build(const QStringList &, ExportBatch &batch) override
        {
            const QList<bool> &dateTime = *m_dateTimes;
            batch.values = std::move(batch.rows);
            batch.rows = {};
            for (QVariantList &row : batch.values)
                for (qsizetype i = 0; i < row.size() && i < dateTime.size(); ++i)
                    if (dateTime.at(i))
                        row[i] = copyValue(row.at(i), true);
        }

    private:
        std::shared_ptr<const QList<bool>> m_dateTimes;
    };
    how.builders = [dateTimes](const QSqlDatabase &) { return std::make_unique<Copy>(dateTimes); };
    how.builderThreads = 1;
    how.builderConnections = false;
    return how;
}

void setThreadStarter(ThreadStarter starter)
{
    threadStarter() = std::move(starter);
}

struct StreamedRows::Shared {
    StreamedExport how;
    db::ReaderParams params;

    std::mutex lock;
    std::condition_variable changed;
    std::deque<std::pair<qint64, Item>> read;  // read, by number, not yet built
    std::map<qint64, Item> built;              // built, waiting for their turn
    std::vector<ExportBatch> spent;            // built and written: freed by the reading thread
    qint64 numbered = 0;
    qint64 delivered = 0;
    bool allRead = false;  // the statement gave its last row: `numbered` batches in all
    QStringList columns;
    QList<DbfField> fields;
    std::exception_ptr error;
    QString failedLabel;
    bool started = false;  // the statement ran (or failed): `fields` or `error` tell
    bool stop = false;
    bool readerEnded = true;
    // The reading connection's session, whichever is open: the statement
    // running there is stopped through it, never through the caller's
    // connection, which may be down.
    db::Interrupter interrupter;
    std::vector<std::thread> threads;

    void fail(const QString &label = {})
    {
        {
            std::lock_guard l(lock);
            if (!error) {
                error = std::current_exception();
                failedLabel = label;
            }
            started = true;
        }
        changed.notify_all();
    }

    // Stops the threads and waits for them. A statement still running on
    // the reading connection is interrupted, again at each turn until the
    // reader has let its connection go: a stop that comes just before the
    // statement starts finds nothing to interrupt.
    void halt()
    {
        {
            std::lock_guard l(lock);
            stop = true;
        }
        changed.notify_all();
        std::unique_lock l(lock);
        while (!readerEnded) {
            l.unlock();
            interrupter.interrupt();
            l.lock();
            changed.wait_for(l, kTurn, [this] { return readerEnded; });
        }
        l.unlock();
        for (std::thread &t : threads)
            if (t.joinable())
                t.join();
    }

    void readRows(const QString &select, const QVariantMap &values)
    {
        try {
            std::unique_ptr<db::ReaderConnection> connection;
            std::unique_ptr<db::RowStream> stream;
            // Whatever way the reading ends.
            struct Ended {
                Shared &s;
                ~Ended()
                {
                    {
                        std::lock_guard l(s.lock);
                        s.readerEnded = true;
                    }
                    s.changed.notify_all();
                }
            } ended{*this};
            connection = std::make_unique<db::ReaderConnection>(params, &interrupter);
            {
                std::lock_guard l(lock);
                if (stop)
                    return;
            }
            stream = std::make_unique<db::RowStream>(std::move(connection), select, values);
            QList<DbfField> described = how.fields(stream->record());
            {
                std::lock_guard l(lock);
                fields = std::move(described);
                started = true;
            }
            changed.notify_all();
            for (;;) {
                std::vector<ExportBatch> used;
                {
                    std::unique_lock l(lock);
                    changed.wait(l, [this] { return stop || error || read.size() + built.size() < kAhead; });
                    if (stop || error)
                        return;
                    used.swap(spent);
                }
                // What this thread read, and what was built from it, is freed
                // here. Freed by the threads that build and write, each value
                // goes back to this thread's part of the allocator under its
                // lock: measured on the month's laboratory export (83,000
                // rows, SQLite), 520-534 ms freed there, 299-326 ms freed
                // here, 278 ms read and written on one thread. One batch's
                // rows are filled again with the next rows: on the canine
                // export (1,000,000 rows of 45 columns) a new list a row made
                // the allocator gather every small block freed since at each
                // row, a third of this thread's time.
                QList<QVariantList> recycled;
                for (ExportBatch &b : used)
                    if (recycled.isEmpty())
                        recycled = std::move(b.rows.isEmpty() ? b.values : b.rows);
                used.clear();
                Item item;
                // A failed fetch throws db::DbError.
                item.batch.rows = stream->nextValues(how.batchRows, std::move(recycled));
                // A short batch is the last: the stream gives fewer rows only
                // at the end.
                const bool end = item.batch.rows.size() < how.batchRows;
                {
                    std::lock_guard l(lock);
                    if (columns.isEmpty())
                        columns = stream->columns();
                    if (!item.batch.rows.isEmpty())
                        read.emplace_back(numbered++, std::move(item));
                    allRead = end;
                }
                changed.notify_all();
                if (end)
                    return;
            }
        } catch (...) {
            fail();
        }
    }

    void buildBatches()
    {
        QString label;
        try {
            std::unique_ptr<db::ReaderConnection> connection;
            if (how.builderConnections)
                connection = std::make_unique<db::ReaderConnection>(params);
            const std::unique_ptr<BatchBuilder> builder =
                how.builders(connection ? connection->database() : QSqlDatabase());
            int labelAt = -2;
            for (;;) {
                std::pair<qint64, Item> item;
                QStringList names;
                {
                    std::unique_lock l(lock);
                    changed.wait(l, [this] { return stop || error || !read.empty() || allRead; });
                    if (stop || error || read.empty())
                        return;
                    item = std::move(read.front());
                    read.pop_front();
                    names = columns;
                }
                changed.notify_all();
                Item &it = item.second;
                if (labelAt == -2)
                    labelAt = how.labelColumn.isEmpty() ? -1 : int(names.indexOf(how.labelColumn));
                if (labelAt >= 0) {
                    it.labels.reserve(it.batch.rows.size());
                    for (const QVariantList &r : std::as_const(it.batch.rows))
                        it.labels.append(db::trimmed(r.value(labelAt)));
                }
                label = it.labels.value(0);
                builder->build(names, it.batch);
                {
                    std::lock_guard l(lock);
                    if (!it.batch.rows.isEmpty())
                        spent.push_back(ExportBatch{std::move(it.batch.rows), {}});
                    it.batch.rows = {};
                    built.insert_or_assign(item.first, std::move(it));
                }
                changed.notify_all();
            }
        } catch (...) {
            fail(label);
        }
    }

    // Waits for `ready`, calling `waiting` at each turn of the wait; the
    // lock is let go while it runs (it may throw: a cancelled export).
    template <class Ready>
    void await(std::unique_lock<std::mutex> &l, Ready ready, const std::function<void()> &waiting)
    {
        while (!changed.wait_for(l, kTurn, ready)) {
            l.unlock();
            waiting();
            l.lock();
        }
    }

    // The next batch in the rows' order into `out`; false after the last.
    // The one written goes back to be freed.
    bool next(ExportBatch &&written, Item &out, const std::function<void()> &waiting)
    {
        std::unique_lock l(lock);
        if (!written.values.isEmpty())
            spent.push_back(std::move(written));
        await(l, [this] { return built.count(delivered) || error || (allRead && delivered == numbered); }, waiting);
        const auto found = built.find(delivered);
        if (found == built.end()) {
            if (error)
                std::rethrow_exception(error);
            return false;
        }
        out = std::move(found->second);
        built.erase(found);
        ++delivered;
        l.unlock();
        changed.notify_all();
        return true;
    }
};

StreamedRows::StreamedRows(const QSqlDatabase &db, const QString &select, const QVariantMap &values,
                           StreamedExport how, qint64 count)
    : d(std::make_unique<Shared>()), m_count(count)
{
    d->how = std::move(how);
    d->how.builderThreads = std::max(1, d->how.builderThreads);
    d->how.batchRows = std::max(1, d->how.batchRows);
    d->params = db::readerParams(db);
    // Whatever fails from here stops what was started.
    struct Started {
        Shared &d;
        bool done = false;
        ~Started()
        {
            if (!done)
                d.halt();
        }
    } started{*d};
    Shared *s = d.get();
    d->threads.reserve(size_t(d->how.builderThreads) + 1);
    d->readerEnded = false;
    try {
        d->threads.push_back(startThread([s, select, values] { s->readRows(select, values); }));
    } catch (...) {
        d->readerEnded = true;
        throw;
    }
    for (int i = 0; i < d->how.builderThreads; ++i)
        d->threads.push_back(startThread([s] { s->buildBatches(); }));
    started.done = true;
}

StreamedRows::~StreamedRows()
{
    d->halt();
}

QList<DbfField> StreamedRows::fields() const
{
    if (!m_haveFields) {
        std::unique_lock l(d->lock);
        d->await(l, [this] { return d->started; }, [this] { awaiting(); });
        if (!d->error || !d->fields.isEmpty()) {
            m_fields = d->fields;
            m_haveFields = true;
        } else {
            std::rethrow_exception(d->error);  // the statement did not run
        }
    }
    return m_fields;
}

bool StreamedRows::next()
{
    checkCancel();
    ++m_at;
    while (m_at >= m_batch.values.size()) {
        Item item;
        bool more = false;
        try {
            more = d->next(std::move(m_batch), item, [this] { awaiting(); });
        } catch (const ExportCancelled &) {
            throw;
        } catch (...) {
            std::lock_guard l(d->lock);
            if (!d->failedLabel.isEmpty())
                m_label = d->failedLabel;
            throw;
        }
        m_batch = std::move(item.batch);
        m_labels = std::move(item.labels);
        m_at = 0;
        if (!more)
            return false;
    }
    m_label = m_labels.value(m_at);
    return true;
}

} // namespace murva::files
