#include "platform/files/ExportPipeline.h"

#include "platform/db/Query.h"
#include "platform/db/Reader.h"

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
    bool end() const { return batch.rows.isEmpty() && batch.values.isEmpty(); }
};

// Batches read and not yet built, at most.
constexpr size_t kAhead = 2;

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
    QStringList columns;
    QSqlRecord record;
    std::exception_ptr error;
    QString failedLabel;
    bool started = false;
    bool stop = false;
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

    // Stops the threads and waits for them.
    void halt()
    {
        {
            std::lock_guard l(lock);
            stop = true;
        }
        changed.notify_all();
        for (std::thread &t : threads)
            if (t.joinable())
                t.join();
    }

    void readRows(const QString &select, const QVariantMap &values)
    {
        try {
            db::RowStream stream(params, select, values);
            {
                std::lock_guard l(lock);
                record = stream.record();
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
                // here, 278 ms read and written on one thread.
                used.clear();
                Item item;
                item.batch.rows = stream.nextValues(how.batchRows);  // a failed fetch throws db::DbError
                const bool end = item.batch.rows.isEmpty();
                {
                    std::lock_guard l(lock);
                    if (columns.isEmpty())
                        columns = stream.columns();
                    read.emplace_back(numbered++, std::move(item));
                    // Each builder ends at an end mark of its own.
                    if (end)
                        for (int i = 1; i < how.builderThreads; ++i)
                            read.emplace_back(numbered++, Item{});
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
                    changed.wait(l, [this] { return stop || error || !read.empty(); });
                    if (stop || error)
                        return;
                    item = std::move(read.front());
                    read.pop_front();
                    names = columns;
                }
                changed.notify_all();
                Item &it = item.second;
                const bool end = it.end();
                if (!end) {
                    if (labelAt == -2)
                        labelAt = how.labelColumn.isEmpty() ? -1 : int(names.indexOf(how.labelColumn));
                    if (labelAt >= 0) {
                        it.labels.reserve(it.batch.rows.size());
                        for (const QVariantList &r : std::as_const(it.batch.rows))
                            it.labels.append(db::trimmed(r.value(labelAt)));
                    }
                    label = it.labels.value(0);
                    builder->build(names, it.batch);
                }
                {
                    std::lock_guard l(lock);
                    if (!it.batch.rows.isEmpty())
                        spent.push_back(ExportBatch{std::move(it.batch.rows), {}});
                    it.batch.rows = {};
                    built.insert_or_assign(item.first, std::move(it));
                }
                changed.notify_all();
                if (end)
                    return;
            }
        } catch (...) {
            fail(label);
        }
    }

    // The next batch in the rows' order; an empty one at the end. The one
    // written goes back to be freed.
    Item next(ExportBatch &&written)
    {
        std::unique_lock l(lock);
        if (!written.values.isEmpty())
            spent.push_back(std::move(written));
        changed.wait(l, [this] { return built.count(delivered) || error; });
        const auto found = built.find(delivered);
        if (found == built.end())
            std::rethrow_exception(error);
        Item item = std::move(found->second);
        built.erase(found);
        ++delivered;
        l.unlock();
        changed.notify_all();
        return item;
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
    d->threads.push_back(startThread([s, select, values] { s->readRows(select, values); }));
    {
        std::unique_lock l(d->lock);
        d->changed.wait(l, [s] { return s->started; });
        if (d->error)
            std::rethrow_exception(d->error);  // the statement did not run
    }
    m_fields = d->how.fields(d->record);
    for (int i = 0; i < d->how.builderThreads; ++i)
        d->threads.push_back(startThread([s] { s->buildBatches(); }));
    started.done = true;
}

StreamedRows::~StreamedRows()
{
    d->halt();
}

bool StreamedRows::next()
{
    checkCancel();
    if (++m_at >= m_batch.values.size()) {
        Item item;
        try {
            item = d->next(std::move(m_batch));
        } catch (...) {
            std::lock_guard l(d->lock);
            if (!d->failedLabel.isEmpty())
                m_label = d->failedLabel;
            throw;
        }
        m_batch = std::move(item.batch);
        m_labels = std::move(item.labels);
        m_at = 0;
        if (m_batch.values.isEmpty())
            return false;
    }
    m_label = m_labels.value(m_at);
    return true;
}

} // namespace murva::files
