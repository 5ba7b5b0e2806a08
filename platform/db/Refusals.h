#pragma once
#include "platform/db/Query.h"

#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace murva::db {

// A typed value refused before it reached the database: what PostgreSQL
// would refuse and SQLite would keep. Nothing of the statement ran; the
// message is the one to show. It carries the SQLSTATE the server would give
// (22001 a text too long, 22021 a NUL, 22P02 text that is no number, 22003 a
// number out of its column's range, 22007 text that is no date, 22008 a date
// naming no day), so that it is of the same kind.
class ValueRefused : public DbError {
public:
    ValueRefused(const QString &table, const QString &column, const QString &message, const QString &code,
                 const QString &sql = {});
    const QString &table() const { return m_table; }
    const QString &column() const { return m_column; }

private:
    QString m_table;
    QString m_column;
};

// Refuses values a save was given that hold a date naming no day (a date
// field's impossible text, sys::typedDateValue), with the program's date
// message, before any statement: such a date is never stored as empty.
void refuseImpossibleDates(const QString &table, const QVariantMap &values);

// The messages of the refusals, for screens that check a field themselves.
QString tooLongMessage(const QString &column, int size);
QString nulMessage(const QString &column);
QString notANumberMessage(const QString &column);
QString notAWholeNumberMessage(const QString &column);
QString outOfRangeMessage(const QString &column, const QString &lowest, const QString &highest);

// Checks the values bound to a statement before it runs, on both engines. A
// write (INSERT ... VALUES or UPDATE ... SET) with a text longer than its
// column, text that is no number going to a number column, a number outside
// its column's range or a fraction going to an integer, text that is no date
// going to a date column, or a NUL character anywhere, throws ValueRefused;
// a read has its NUL characters taken out of the texts it compares.
void checkBoundValues(QSqlQuery &query, const QString &sql);

} // namespace murva::db
