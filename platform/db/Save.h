#pragma once
// The one road of every write of the program.
#include "platform/db/Failure.h"
#include "platform/db/Transaction.h"

#include <QSqlDatabase>
#include <type_traits>

namespace murva::db {

// Opens a write transaction, runs `body`, commits. When another user got in
// the way (a serialization failure, a deadlock, a held SQLite database) the
// whole body runs again from its start, a bounded number of times, before the
// error reaches the caller. Inside a transaction already open on the
// connection it joins that one and runs once: the outermost save is the one
// that runs again. `body` may run more than once, so it keeps nothing of a
// failed run outside the database.
template <typename F> auto save(const QSqlDatabase &db, F &&body) -> decltype(body())
{
    if (Transaction::isOpenOn(db.connectionName()))
        return body();
    return retrying(db, [&] {
        Transaction t(db);
        if constexpr (std::is_void_v<decltype(body())>) {
            body();
            t.commit();
        } else {
            auto result = body();
            t.commit();
            return result;
        }
    });
}

} // namespace murva::db
