#pragma once
#include "platform/db/Query.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

namespace murva::db {

// A typed value refused before it reached the database: what PostgreSQL
// would refuse and SQLite would keep. Nothing of the statement ran. Its
// words are the user interface's (ui::plainWords), the same on both engines.
// It carries the SQLSTATE the server would give (22001 a text too long, 22021
// a NUL, 22P02 text that is no number, 22003 a number out of its column's
// range, 22007 text that is no date, 22008 a date naming no day).
class ValueRefused : public DbError {
public:
    ValueRefused(Engine engine, Refusal refusal, const QString &table, const QString &column,
                 const QStringList &figures = {}, const QString &sql = {});
    const QString &table() const { return m_table; }
    const QString &column() const { return m_column; }

private:
    QString m_table;
    QString m_column;
};

// Refuses values a save was given that hold a date naming no day (a date
// field's impossible text, sys::typedDateValue), before any statement: such
// a date is never stored as empty.
void refuseImpossibleDates(const QSqlDatabase &db, const QString &table, const QVariantMap &values);

// Checks the values bound to a statement before it runs, on both engines.
// A value written to a column (an INSERT's or an UPDATE's) is held to the
// column's declaration (Columns.h): a text longer than its column, text that
// is no number going to a number column, a number outside its column's range
// or a fraction going to an integer, text that is no date going to a date
// column, throws ValueRefused; so does a NUL in any text written. A read has
// its NUL characters taken out of the texts it compares.
// - `table` and `columnOf` (value name in lower case -> column): given by a
//   save that knows what it writes (Query::writes).
// - Otherwise the statement's text is read for them: "INSERT INTO t (c, ...)
//   VALUES (...)" and "UPDATE t SET c = ... WHERE ...". A write whose values
//   cannot all be placed on a column so is logged once, statement and all,
//   for it to be given what it writes.
void checkBoundValues(QSqlQuery &query, const QString &sql, Engine engine, const QString &table = {},
                      const QHash<QString, QString> &columnOf = {});

} // namespace murva::db
