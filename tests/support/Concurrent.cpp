/*
 * Provides two ways to test saves that collide. One runs real writers on threads, holding each at
 * a spin barrier until all have a connection, and gathers their errors by index. The other uses
 * the hook that runs before a save commits to fake a single conflict.
 */
#include "tests/support/Concurrent.h"
#include "platform/db/Save.h"

#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace murva::test {

QStringList runWritersAtOnce(const db::ConnectionParams &params, int writers, const QString &name,
                             const std::function<void(int, QSqlDatabase)> &body)
{
    QStringList errors(writers);
    std::mutex lock;
    std::atomic<int> ready{0};
    const auto writer = [&](int i) {
        QString error;
        {
            // The inner scope closes the connection on the thread that opened it, as Qt requires,
            // before the error is stored.
            db::Connection c(name + QString::number(i));
            c.setParams(params);
            QSqlDatabase d = c.database();
            ++ready;
            while (ready < writers)
                std::this_thread::yield();
            try {
                body(i, d);
            } catch (const std::exception &e) {
                error = QString::fromUtf8(e.what());
            } catch (...) {
                error = QStringLiteral("unknown exception");
            }
        }
        const std::lock_guard<std::mutex> guard(lock);
        errors[i] = error;
    };
    std::vector<std::thread> threads;
    for (int i = 0; i < writers; ++i)
        threads.emplace_back(writer, i);
    // The threads hold references to locals of this function, so they must be joined before it
    // returns.
    for (auto &t : threads)
        t.join();
    return errors;
}

MeetAnotherUserOnce::MeetAnotherUserOnce()
{
    db::beforeSaveCommit = [this](const QSqlDatabase &) {
        // Only the first commit throws, so a save that is retried once leaves runs() at 2.
        if (++m_runs == 1)
            throw db::DbError(db::Engine::Postgres,
                              QSqlError(QStringLiteral("x"), QStringLiteral("could not serialize access due to concurrent update"),
                                        QSqlError::StatementError, QStringLiteral("40001")));
    };
}

MeetAnotherUserOnce::~MeetAnotherUserOnce()
{
    // The hook captured this object and must not outlive it.
    db::beforeSaveCommit = {};
}

} // namespace murva::test
