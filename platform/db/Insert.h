#pragma once
// Inserting a row given as columns and values.
#include <QSqlDatabase>
#include <QStringList>
#include <QVariantMap>

namespace murva::db {

// "insert into <table> (c1, c2) values (:c1, :c2)": each column bound under
// its own name. Table and column names come from the code, never from typed
// text.
QString insertStatement(const QString &table, const QStringList &columns);
// Inserts one row: each key of the map is a column, bound to its value.
// Throws DbError.
void insertRow(const QSqlDatabase &db, const QString &table, const QVariantMap &values);
// Inserts one row under the next key of its table (the largest + 1, tried
// again when another user takes it first) and returns that key. The map's keys
// are the other columns. Throws DbError.
qint64 insertRowUnderNextKey(const QSqlDatabase &db, const QString &table, const QString &keyColumn,
                             const QVariantMap &values);

} // namespace murva::db
