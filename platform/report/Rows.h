#pragma once
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

class QSqlQuery;

namespace murva::report {

// One row of a report's data: column name (lower case) to value.
using Row = QVariantMap;

// The rows a report runs over, copied out of a query or built in memory.
// Column names are compared without regard to case, so "numDistrito" finds
// the column whatever case the engine returned it in.
class Rows {
public:
    Rows() = default;
    Rows(const QList<QVariantMap> &maps); // NOLINT: a list of maps is a set of rows
    Rows(std::initializer_list<QVariantMap> maps) : Rows(QList<QVariantMap>(maps)) {}

    // Copies every row the query still has to give (an executed SELECT).
    static Rows fromQuery(QSqlQuery &query);

    void append(const QVariantMap &row);
    int size() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    const Row &at(int i) const { return m_rows.at(i); }
    QVariant value(int row, const QString &column) const;

    static QString key(const QString &column) { return column.toLower(); }
    static QVariant value(const Row &row, const QString &column) { return row.value(key(column)); }

private:
    QList<Row> m_rows;
};

} // namespace murva::report
