#pragma once
// The one road of every write of the program.
#include "platform/db/Failure.h"
#include "platform/db/Transaction.h"

#include <QSqlDatabase>
#include <functional>
#include <type_traits>

namespace murva::db {

// Opens a write transaction, runs `body`, commits. `name` says which save
// it is ("TfrmRegistroColeira::Gravar"): an error that breaks it carries the
// name to its line of the error log.
// - A serialization failure or a deadlock (PostgreSQL): the whole body runs
//   again from its start, a bounded number of times, before the error
//   reaches the caller.
// - A database another writer holds (SQLite): the transaction's start waits
//   the configured lock wait for it once, the window saying that it waits;
//   the busy error that may follow reaches the caller without another run,
//   since a second one would make the user wait as long again.
// - A lock another session holds past the lock wait (PostgreSQL's lock
//   timeout) reaches the caller at once.
// - Inside a transaction already open on the connection it joins that one
//   and runs once: the outermost save is the one that runs again.
// `body` may run more than once: it keeps nothing of a failed run outside
// the database.
// Called by every save that opened its transaction, just before it commits
// (null in the program): a test makes a save meet another user there, to see
// the whole body run again.
inline std::function<void(const QSqlDatabase &db)> beforeSaveCommit;

// How the rows a save reads are read on PostgreSQL.
enum class Reads {
    AsConfigured, // the isolation level the configuration sets
    // What other transactions committed up to each statement: for the saves
    // that lock every row they read before they change it (the collar
    // movements; see lockedReadsCommitted). Only where the save opens the
    // transaction.
    LockedCommitted,
};

namespace detail {
template <typename F> auto runSave(const QSqlDatabase &db, F &body, Reads reads) -> decltype(body())
{
    if (Transaction::isOpenOn(db.connectionName()))
        return body();
    return retrying(db, [&] {
        Transaction t(db);
        if (reads == Reads::LockedCommitted)
            lockedReadsCommitted(db);
        if constexpr (std::is_void_v<decltype(body())>) {
            body();
            if (beforeSaveCommit)
                beforeSaveCommit(db);
            t.commit();
        } else {
            auto result = body();
            if (beforeSaveCommit)
                beforeSaveCommit(db);
            t.commit();
            return result;
        }
    });
}
} // namespace detail

template <typename F>
auto save(const QSqlDatabase &db, const char *name, F &&body, Reads reads = Reads::AsConfigured) -> decltype(body())
{
    try {
        return detail::runSave(db, body, reads);
    } catch (DbError &e) {
        // The innermost save that met it names it.
        if (e.saveName().isEmpty())
            e.setSaveName(QString::fromUtf8(name));
        throw;
    }
}

} // namespace murva::db
