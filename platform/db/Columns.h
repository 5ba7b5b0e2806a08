#pragma once
#include "platform/db/Query.h"

#include <QSqlQuery>
#include <QString>
#include <QVariant>

namespace murva::db {

// The declared sizes of the text columns (VARCHAR(n), CHAR(n)), read from the
// subsystems' schema files, so that a text too long for its column is refused
// the same way on both engines: SQLite would keep all of it, PostgreSQL would
// refuse the statement with its own text.
//
// The schema files of every database are read on first use; a script run
// through runSchema() teaches its tables too (a test's own tables, a table
// created after start).
void learnColumnSizes(const QString &script);
// The declared size of table.column (any case; a table of another database
// may be given as "database.table"); 0 when the column has no declared size
// or is not known.
int columnSize(const QString &table, const QString &column);
// The same as a line edit's maximum length: QLineEdit's own default when the
// column sets no bound.
int maxLengthOf(const QString &table, const QString &column);

// A typed value refused before it reached the database: text longer than its
// column, or text holding a NUL character. Nothing of the statement ran; the
// message is the one to show. It carries the SQLSTATE the server would give
// (22001 a text too long, 22021 a NUL, 22P02 text that is no number, 22008
// a date naming no day), so that it is of the same kind.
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

// The messages of the refusal, for screens that check a field themselves.
QString tooLongMessage(const QString &column, int size);
QString nulMessage(const QString &column);
QString notANumberMessage(const QString &column);

// Checks the texts bound to a statement before it runs. A write (INSERT ...
// VALUES or UPDATE ... SET) with a text longer than the column it goes to, a
// text that is no number going to a number column, or a NUL character
// anywhere, throws ValueRefused; a read has its NUL
// characters taken out of the texts it compares.
void checkBoundValues(QSqlQuery &query, const QString &sql);

} // namespace murva::db
