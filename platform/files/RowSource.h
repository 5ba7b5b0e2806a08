#pragma once
#include <QHash>
#include <QList>
#include <QSet>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <functional>

#include "platform/files/ExportText.h"

namespace murva::files {

// One column of a dBase table: C text, N number, F float, D date, L logical.
struct DbfField {
    QString name;
    char type = 'C';
    int width = 0;
    int decimals = 0;

    friend bool operator==(const DbfField &, const DbfField &) = default;
};

// The dBase column that holds a database column. The width is the column's
// declared length when the driver tells it (PostgreSQL does, SQLite does not):
//   text          C, declared length, else 254 (the most a dBase text holds)
//   integers      N 11 (64-bit ones N 20), no decimals
//   numeric(p,s)  N p+2 with s decimals (p+1 without); a float of unknown
//                 scale N 20.6
//   date          D 8
//   date-time     C 20 with the export text ("dd/mm/yyyy", " hh:mm:ss"
//                 after it when not midnight): dBase III has no date-time
//   boolean       L 1
// A caller that knows better gives the field itself (QueryRowSource::setField).
DbfField dbfFieldFor(const QSqlField &column);

// Rows to export: the columns first, then the rows one by one.
class RowSource {
public:
    virtual ~RowSource() = default;
    virtual QList<DbfField> fields() const = 0;
    // Moves to the next row; false after the last one.
    virtual bool next() = 0;
    virtual QVariant value(int column) const = 0;
    // The number of rows when known in advance (for a progress bar), else -1.
    virtual qint64 count() const { return -1; }

    // Asked before each row: true stops the export with ExportCancelled
    // (the writer then leaves no file).
    void setCancel(std::function<bool()> cancelled) { m_cancelled = std::move(cancelled); }
    // Called every few hundredths of a second while the rows are awaited (a
    // statement still running, a batch still being built), the cancel asked
    // after it: a window turns its events there, so that it repaints and its
    // cancel button answers. writeDbf() tells its progress there.
    void setWaiting(std::function<void()> waiting) { m_waiting = std::move(waiting); }

protected:
    // Throws ExportCancelled when the user stopped the export.
    void checkCancel() const;
    // One turn of the wait: the waiting hook, then the cancel.
    void awaiting() const;

private:
    std::function<bool()> m_cancelled;
    std::function<void()> m_waiting;
};

// The fields that a table's columns declare (text lengths, numeric scales,
// dates), by lower-case column name, so that a copy of a table comes out the
// same from either engine: SQLite's driver reports most declared types as
// text without a length. Date-time columns are read as date-times, since
// SQLite keeps them as text.
struct TableFields {
    QHash<QString, DbfField> fields;
    QSet<QString> dateTimes;
};

// Reads them from the database. Call it before the export's query runs: on
// PostgreSQL a forward-only query loses its remaining rows when another
// statement runs on the connection. The table name comes from the code,
// never from the user; throws FileError for an unknown table.
TableFields tableFields(const QSqlDatabase &db, const QString &table);

// The fields of a statement's columns (dbfFieldFor()), those that the
// tables declare (tableFields()) taking their place; `dateTime` gets, for
// each column, whether it is a date-time column read as text (copyValue()).
QList<DbfField> fieldsOfColumns(const QSqlRecord &columns, const TableFields &declared, QList<bool> *dateTime);
// A column's value as a copy writes it: a date-time column that SQLite hands
// back as text is read as a date-time.
QVariant copyValue(const QVariant &value, bool dateTime);

// The rows of an executed query, in its column order. A fetch that fails
// half-way throws db::DbError.
class QueryRowSource : public RowSource {
public:
    explicit QueryRowSource(QSqlQuery &query);
    // Replaces the field derived from a column (found by name, without case);
    // the name stays the column's.
    void setField(const QString &column, char type, int width, int decimals = 0);
    // Takes the fields of the columns that a table declares (tableFields());
    // columns the table does not have keep what the query says of them.
    void useTableFields(const struct TableFields &declared);

    QList<DbfField> fields() const override { return m_fields; }
    bool next() override;
    QVariant value(int column) const override;
    qint64 count() const override;

private:
    QSqlQuery &m_query;
    QList<DbfField> m_fields;
    QList<bool> m_dateTime;
};

// An export the user stopped; the file is left as it was before.
class ExportCancelled : public FileError {
public:
    ExportCancelled() : FileError(QStringLiteral("Exportação cancelada.")) {}
};

// Rows held in memory: computed exports (search results with looked-up
// columns) and tests.
class MemoryRowSource : public RowSource {
public:
    explicit MemoryRowSource(QList<DbfField> fields, QList<QVariantList> rows = {});
    void append(QVariantList row) { m_rows.append(std::move(row)); }

    QList<DbfField> fields() const override { return m_fields; }
    bool next() override { return ++m_current < m_rows.size(); }
    QVariant value(int column) const override { return m_rows.at(m_current).value(column); }
    qint64 count() const override { return m_rows.size(); }

private:
    QList<DbfField> m_fields;
    QList<QVariantList> m_rows;
    qsizetype m_current = -1;
};

} // namespace murva::files
