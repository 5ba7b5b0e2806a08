#pragma once
#include <QSqlDatabase>

#include <functional>
#include <type_traits>
#include <utility>

namespace murva::db {

// A write transaction that rolls back unless committed. On SQLite it begins
// immediately, so that two writers queue instead of failing halfway.
class Transaction {
public:
    explicit Transaction(const QSqlDatabase &db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void commit();   // throws DbError when the commit fails
    void rollback();
    bool isActive() const { return m_active; }

    // Told with true when a transaction about to begin finds the database
    // held by another writer (SQLite) and starts to wait for it, and with
    // false when the wait ends, on the thread of the save: the window says
    // it is waiting. One for the program.
    using WaitNotice = std::function<void(bool waiting)>;
    static void setWaitNotice(WaitNotice notice);
    static WaitNotice waitNotice();

    // Whether a Transaction is open on the named connection.
    static bool isOpenOn(const QString &connectionName);

    // Runs f inside the transaction already open on db, under a savepoint:
    // what f wrote stays when it returns and is undone alone when it throws,
    // so the caller's transaction can go on. The error f threw is the one
    // that goes on, even when undoing to the savepoint fails as well.
    template <typename F> static auto nested(const QSqlDatabase &db, F &&f)
    {
        Savepoint savepoint(db);
        if constexpr (std::is_void_v<std::invoke_result_t<F>>) {
            std::forward<F>(f)();
            savepoint.release();
        } else {
            auto result = std::forward<F>(f)();
            savepoint.release();
            return result;
        }
    }

private:
    // Undoes to itself when destroyed unreleased; a failure to undo is
    // swallowed there, since an error is already on its way.
    class Savepoint {
    public:
        explicit Savepoint(const QSqlDatabase &db);
        ~Savepoint();
        Savepoint(const Savepoint &) = delete;
        Savepoint &operator=(const Savepoint &) = delete;
        void release(); // throws DbError when the release fails

    private:
        QSqlDatabase m_db;
        bool m_open = false;
    };

    QSqlDatabase m_db;
    bool m_active = false;
};

} // namespace murva::db
