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
    // The column names of rows read together, shared by them and never
    // changed once shared: a name a row adds is that row's own until
    // shareNames() places the rows of a page by one set again, so a row
    // copied out of a page, or read on another thread, never sees the names
    // of another row change under it.
    class Names : public QSharedData {
    public:
        // The place of a lower-case name, -1 when absent (a name given twice:
        // its last column).
        int indexOf(const QString &name) const { return m_index.value(name, -1); }
        const QStringList &names() const { return m_names; }

    private:
        friend class Row;
        int add(const QString &name);

        QStringList m_names;
        QHash<QString, int> m_index;
    };
    using NamesRef = QExplicitlySharedDataPointer<Names>;

    Row() = default;

    // The value of a column by its lower-case name; an invalid value for a
    // name the row does not hold.
    QVariant value(const QString &name) const
    {
        const int i = indexOf(name);
        if (i >= 0)
            return at(i);
        const Extra *e = extra(name);
        return e ? e->value : QVariant();
    }
    // The value at a place of the shared names (names()->indexOf()); invalid
    // for -1 or a place the row never set.
    QVariant at(int place) const { return place >= 0 && place < m_values.size() ? m_values.at(place) : QVariant(); }
    // The names the row's values are placed by (not the names it added
    // since); null for an empty row.
    const NamesRef &names() const { return m_names; }
    // The value held under `name`, to change it in place; null when none.
    QVariant *find(const QString &name);
    // Sets a column, adding its name, for this row alone, when new.
    void insert(const QString &name, const QVariant &value);
    void remove(const QString &name);
    // Sets the value at a place of the row's shared names (addNames()).
    void setAt(int place, QVariant value);

    // The row as a map keyed by the lower-case names.
    QVariantMap toMap() const;

    // The remaining rows of an executed statement, sharing their names,
    // lower-cased. `room`: columns a page hook will add to each row, held
    // ready so that adding them moves no row's values.
    static QList<Row> read(QSqlQuery &query, int room = 0);
    // Rows of values in the order of `names` (lower case), sharing them.
    static QList<Row> fromValues(const QStringList &names, QList<QVariantList> values);
    // Places the rows' values by one set of names again, every name any of
    // them holds (after a page hook added names to some): a reader then finds
    // a column's place once for all of them. Values and look-ups by name stay.
    static void shareNames(QList<Row> &rows);
    // Places `names` (lower case) after the names the rows were read with,
    // for every row placed by the first row's names, and returns each one's
    // place: a page hook then writes its columns by place (setAt) with no
    // look-up per row and no placing again when the page is kept. A name
    // already there keeps its place. Rows placed by other names are left as
    // they are: names() tells them apart, and insert() serves them.
    static QList<int> addNames(QList<Row> &rows, const QStringList &names);

private:
    struct Extra {
        QString name;
        QVariant value;
    };
    int indexOf(const QString &name) const { return m_names ? m_names->indexOf(name) : -1; }
    const Extra *extra(const QString &name) const;

    NamesRef m_names;
    QVariantList m_values;
    QList<Extra> m_extras;  // names this row added, in the order added
};

} // namespace murva::db
