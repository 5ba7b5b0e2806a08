#pragma once
#include <QSqlDatabase>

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

    // Whether a Transaction is open on the named connection.
    static bool isOpenOn(const QString &connectionName);

private:
    QSqlDatabase m_db;
    bool m_active = false;
};

} // namespace murva::db
