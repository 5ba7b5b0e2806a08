#pragma once
// Reading a database apart from the connection a screen works on: a
// private connection to the same database, so that a long result can be
// read forward-only while the main connection runs other statements (on
// PostgreSQL a second statement on one connection ends the first one's
// stream), or so that work can run off the user-interface thread.
#include "platform/db/Connection.h"
#include "platform/db/Handles.h"
#include "platform/db/Query.h"

#include <QMutex>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace murva::db {

// What a private connection needs to reach the same data as `db`: its
// Connection's parameters (with its schema on the search path, PostgreSQL)
// and the files attached to it (SQLite). Read on the thread that owns `db`.
struct ReaderParams {
    ConnectionParams connection;
    QList<QPair<QString, QString>> attached;
};
ReaderParams readerParams(const QSqlDatabase &db);

// A private connection, opened on the calling thread and removed when the
// object goes. Throws DbError when it cannot connect. It is a Connection of
// its own: opened, and opened again after it was closed or lost, with the
// same session set-up as the connection it reads beside.
// `interrupter`, when given, is armed with each of its sessions (Handles.h):
// it stops the statement running on the reader from another thread, after
// whatever reopen.
class ReaderConnection {
public:
    explicit ReaderConnection(const ReaderParams &params, Interrupter *interrupter = nullptr);
    explicit ReaderConnection(const QSqlDatabase &db) : ReaderConnection(readerParams(db)) {}
    ~ReaderConnection();
    ReaderConnection(const ReaderConnection &) = delete;
    ReaderConnection &operator=(const ReaderConnection &) = delete;
    QSqlDatabase database() const { return m_db; }

private:
    Connection m_connection;
    QSqlDatabase m_db;
};

// A statement read forward-only, rows handed on as they arrive: the drivers
// then keep no more than the rows not yet read (the PostgreSQL driver reads
// row by row), whatever the size of the result. Runs on a private connection
// so that the caller may run other statements between batches.
class RowStream {
public:
    // Throws DbError.
    RowStream(const QSqlDatabase &db, const QString &sql, const QVariantMap &values);
    // The same from a connection's parameters: for a stream opened and read
    // on a thread of its own.
    RowStream(const ReaderParams &params, const QString &sql, const QVariantMap &values);
    // The same on a private connection the caller opened (and could reach to
    // interrupt the statement from another thread).
    RowStream(std::unique_ptr<ReaderConnection> reader, const QString &sql, const QVariantMap &values);
    ~RowStream();
    // Up to `rows` more rows, their values in the statement's column order
    // (columns()); empty at the end. Throws DbError when a fetch fails
    // half-way.
    QList<QVariantList> nextValues(int rows);
    // The same into the rows of a batch already used, whose lists are
    // filled again in place: a reader of millions of rows then makes no
    // list a row (each a large allocation, which makes the allocator gather
    // every small block freed since).
    QList<QVariantList> nextValues(int rows, QList<QVariantList> &&recycled);
    // The columns' lower-case names; known once a row was read.
    const QStringList &columns() const { return m_names; }
    // The columns as the driver describes them (types, declared lengths),
    // known once the statement ran.
    QSqlRecord record() const { return m_query->record(); }

private:
    bool fetch();

    std::unique_ptr<ReaderConnection> m_reader;
    std::unique_ptr<QSqlQuery> m_query;
    QStringList m_names;
    bool m_done = false;
};

// Work on the database off the user-interface thread, on a private
// connection: the status figures of a search, a count.
// One job at a time. Starting another, or cancel():
// - interrupts the running statement;
// - keeps the job from running any further one (its next statement throws
//   JobStopped);
// - drops its result.
// Destroying the object (closing its screen) stops the job so and waits for
// nothing: a job still running (its session being opened, which nothing can
// stop, up to the connect timeout) ends on its own thread, never reaching
// the object again, and closes its own connection. Its job must therefore
// hold what it uses by value. The result arrives through finished() (or
// failed()) on the object's thread.
// Waits for the jobs whose objects were destroyed while they ran (the
// program's end does, before the database layer goes; a test whose job used
// what it is about to free).
void joinStoppedJobs();

class BackgroundQuery : public QObject {
    Q_OBJECT
public:
    using Job = std::function<QVariant(const QSqlDatabase &reader)>;
    explicit BackgroundQuery(QObject *parent = nullptr);
    ~BackgroundQuery() override;

    void start(const QSqlDatabase &db, Job job);
    void cancel();
    bool isRunning() const { return m_running; }
    // Whether the job's thread has ended, its result perhaps not yet delivered.
    bool hasEnded() const;
    // Blocks until the running job ends and delivers its result now (a form
    // closing, a test).
    void wait();

signals:
    void finished(const QVariant &result);
    // The job's error, for the screen to show in plain words (and log: the
    // job does not).
    void failed(const murva::db::DbError &error);
    void cancelled();

private:
    struct Run;
    void deliver(quint64 generation, bool ok, const QVariant &result, const std::optional<DbError> &error);
    void reap(bool all);

    std::shared_ptr<Run> m_current;
    std::vector<std::pair<std::shared_ptr<Run>, std::thread>> m_threads;
    quint64 m_generation = 0;
    bool m_running = false;
};

} // namespace murva::db
