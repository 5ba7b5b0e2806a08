#pragma once
// A row read for a grid or a walk: its values in the statement's order, the
// column names kept once for every row read together. A page of a hundred
// rows of forty columns is then a hundred lists, not four thousand map
// nodes, and a look-up by name is one hash probe.
#include <QExplicitlySharedDataPointer>
#include <QHash>
#include <QList>
#include <QSharedData>
#include <QStringList>
#include <QVariantMap>

class QSqlQuery;

namespace murva::db {

class Row {
public:
    Row() = default;

    // The value of a column by its lower-case name; an invalid value for a
    // name the row does not hold.
    QVariant value(const QString &name) const
    {
        const int i = indexOf(name);
        return i >= 0 && i < m_values.size() ? m_values.at(i) : QVariant();
    }
    // The value held under `name`, to change it in place; null when none.
    QVariant *find(const QString &name);
    // Sets a column, adding its name when new. The rows read together share
    // their names: a name added to one is known to all, and absent from
    // those that never set it.
    void insert(const QString &name, const QVariant &value);
    void remove(const QString &name);

    // The row as a map keyed by the lower-case names.
    QVariantMap toMap() const;

    // The remaining rows of an executed statement, sharing their names,
    // lower-cased.
    static QList<Row> read(QSqlQuery &query);
    // Rows of values in the order of `names` (lower case), sharing them.
    static QList<Row> fromValues(const QStringList &names, QList<QVariantList> values);

private:
    struct Names : QSharedData {
        QStringList names;
        QHash<QString, int> index;  // a name given twice: its last column
        int add(const QString &name);
    };
    int indexOf(const QString &name) const { return m_names ? m_names->index.value(name, -1) : -1; }

    QExplicitlySharedDataPointer<Names> m_names;
    QVariantList m_values;
};

} // namespace murva::db
