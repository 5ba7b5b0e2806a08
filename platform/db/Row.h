#pragma once
// A row read for a grid or a walk: its values in the statement's order, the
// column names kept once for every row read together. A page of a hundred
// rows of forty columns is then a hundred lists, not four thousand map
// nodes, and a look-up by name is one hash probe.
#include <QExplicitlySharedDataPointer>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QSharedData>
#include <QStringList>
#include <QVariantMap>

class QSqlQuery;

namespace murva::db {

class Row {
public:
    // The column names of rows read together. Shared names never change: a
    // row that adds a name moves to names of its own (which the rows of its
    // page that add the same names in the same order share in turn), so a
    // row copied out of a page, or read on another thread, never sees the
    // names of another row change under it.
    class Names : public QSharedData {
    public:
        Names() = default;
        Names(const Names &other) : QSharedData(other), m_names(other.m_names), m_index(other.m_index) {}
        // The place of a lower-case name, -1 when absent (a name given twice:
        // its last column).
        int indexOf(const QString &name) const { return m_index.value(name, -1); }
        const QStringList &names() const { return m_names; }

    private:
        friend class Row;
        int add(const QString &name);
        // These names and `name` after them, made once however many rows ask.
        QExplicitlySharedDataPointer<Names> grownBy(const QString &name) const;

        QStringList m_names;
        QHash<QString, int> m_index;
        mutable QMutex m_lock;
        mutable QHash<QString, QExplicitlySharedDataPointer<Names>> m_grown;
    };
    using NamesRef = QExplicitlySharedDataPointer<Names>;

    Row() = default;

    // The value of a column by its lower-case name; an invalid value for a
    // name the row does not hold.
    QVariant value(const QString &name) const { return at(indexOf(name)); }
    // The value at a place of the row's names (names().indexOf()); invalid
    // for -1 or a place the row never set.
    QVariant at(int place) const { return place >= 0 && place < m_values.size() ? m_values.at(place) : QVariant(); }
    // The names the row's values are placed by; null for an empty row.
    const NamesRef &names() const { return m_names; }
    // The value held under `name`, to change it in place; null when none.
    QVariant *find(const QString &name);
    // Sets a column, adding its name when new; the other rows' names stay.
    void insert(const QString &name, const QVariant &value);
    void remove(const QString &name);

    // The row as a map keyed by the lower-case names.
    QVariantMap toMap() const;

    // The remaining rows of an executed statement, sharing their names,
    // lower-cased.
    static QList<Row> read(QSqlQuery &query);
    // Rows of values in the order of `names` (lower case), sharing them.
    static QList<Row> fromValues(const QStringList &names, QList<QVariantList> values);
    // Places the rows' values by one set of names again, every name any of
    // them holds (after a page hook added names to some): a reader then finds
    // a column's place once for all of them. Values and look-ups by name stay.
    static void shareNames(QList<Row> &rows);

private:
    int indexOf(const QString &name) const { return m_names ? m_names->indexOf(name) : -1; }

    NamesRef m_names;
    QVariantList m_values;
};

} // namespace murva::db
