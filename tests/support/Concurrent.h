#pragma once
// Several writers at once: each on a connection of its own to the test's
// database, released together so that their writes meet.
#include "platform/db/Connection.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

namespace murva::test {

// Runs body(i, db) for i = 0..writers-1, each on its own thread and its own
// connection ("<name>0", "<name>1", ...) opened with params; waits for them
// all. Returns each writer's error (the text of what it threw; empty when it
// threw nothing), collected under a lock.
QStringList runWritersAtOnce(const db::ConnectionParams &params, int writers, const QString &name,
                             const std::function<void(int, QSqlDatabase)> &body);

// While it lives, the first save to commit meets another user there (a
// serialization failure, as the server gives it) and runs again whole;
// runs() counts the commits tried.
class MeetAnotherUserOnce {
public:
    MeetAnotherUserOnce();
    ~MeetAnotherUserOnce();
    MeetAnotherUserOnce(const MeetAnotherUserOnce &) = delete;
    MeetAnotherUserOnce &operator=(const MeetAnotherUserOnce &) = delete;
    int runs() const { return m_runs; }

private:
    int m_runs = 0;
};

} // namespace murva::test
