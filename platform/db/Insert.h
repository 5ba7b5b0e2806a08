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

} // namespace murva::db
