#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>
#include <functional>

namespace murva::db {

// The largest key + 1 within a scope: "select max(column) from table
// [where scope]". The scope is SQL from the code with named values bound.
// On PostgreSQL the writers of one table and scope read their new keys one
// after another: each waits for the one before to end its transaction, and
// reads the rows it committed even under repeatable read.
qint64 nextKey(const QSqlDatabase &db, const QString &table, const QString &column,
               const QString &scope = {}, const QVariantMap &values = {});

// Inserts under a new key with the retry of the old screens: when another
// user took the key first (a key violation), it reads the next one and
// tries again.
// - Each try runs under a savepoint, so a refused insert does not spoil the
//   transaction.
// - Outside a transaction, reading the key and the insert are one save
//   (db::save) of their own.
// Returns the key used; throws DbError when the insert fails otherwise or
// the tries run out.
qint64 insertWithNewKey(const QSqlDatabase &db, const std::function<qint64()> &keyFor,
                        const std::function<void(qint64 key)> &insert, int tries = 20);

// The common case: nextKey in the scope, then insert.
qint64 insertWithNextKey(const QSqlDatabase &db, const QString &table, const QString &column,
                         const QString &scope, const QVariantMap &values,
                         const std::function<void(qint64 key)> &insert, int tries = 20);

// The lowest code from 1 that no row holds; with 1..N all in use, N + 1.
// Read in turn with the other writers of the table and scope, as nextKey.
qint64 lowestFreeCode(const QSqlDatabase &db, const QString &table, const QString &column,
                      const QString &scope = {}, const QVariantMap &values = {}, qint64 from = 1);

// Ends the second session that the key reading opens beside a connection
// under repeatable read (the connection closes or changes its parameters).
void closeKeyReader(const QString &connectionName);

} // namespace murva::db
