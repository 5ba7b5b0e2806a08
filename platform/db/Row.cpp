/*
 * Builds rows, looks their values up and moves them between two places of storage: a value list
 * indexed through a names object that rows share, and a short list of extras owned by one row. A
 * look-up tries the shared index first and turns to the extras only when the index lacks the name.
 * Pages start in read() or fromValues(); addNames() can then widen the shared names before setAt()
 * fills the new places, while insert() puts an unknown name in the extras. shareNames() finally
 * folds the extras back into the value list. An invalid QVariant stands for "not held" throughout.
 */
#include "platform/db/Row.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace murva::db {

// A repeated name still takes a place in the list, so places keep matching the statement's
// columns, while the index moves to the newest: for (id, nome, id), "id" leads to 2.
int Row::Names::add(const QString &name)
{
    m_names.append(name);
    const int i = int(m_names.size()) - 1;
    m_index.insert(name, i);
    return i;
}

const Row::Extra *Row::extra(const QString &name) const
{
    for (const Extra &e : m_extras)
        if (e.name == name)
            return &e;
    return nullptr;
}

// The test is isValid(), not isNull(): a null that still carries a type counts as held. The
// pointer leads into the row's own storage, so use it before anything that may grow or replace
// that storage.
QVariant *Row::find(const QString &name)
{
    const int i = indexOf(name);
    if (i >= 0)
        return i < m_values.size() && m_values.at(i).isValid() ? &m_values[i] : nullptr;
    for (Extra &e : m_extras)
        if (e.name == name)
            return e.value.isValid() ? &e.value : nullptr;
    return nullptr;
}

void Row::insert(const QString &name, const QVariant &value)
{
    const int i = indexOf(name);
    if (i < 0) {
        for (Extra &e : m_extras)
            if (e.name == name) {
                e.value = value;
                return;
            }
        // Nothing to hold: the row stays as it is.
        if (value.isValid())
            m_extras.append({name, value});
        return;
    }
    // A known name can lie past the end of the values, since addNames() widens the names but not
    // the rows.
    if (i >= m_values.size()) {
        if (!value.isValid())
            return;
        m_values.resize(i + 1);
    }
    m_values[i] = value;
}

void Row::setAt(int place, QVariant value)
{
    if (place < 0)
        return;
    if (place >= m_values.size()) {
        if (!value.isValid())
            return;
        // Once to the whole width: the other columns added follow it.
        m_values.resize(qMax(place + 1, m_names ? int(m_names->m_names.size()) : 0));
    }
    m_values[place] = std::move(value);
}

// The value is blanked, not erased: erasing would shift the later values away from the places the
// shared names give them.
void Row::remove(const QString &name)
{
    const int i = indexOf(name);
    if (i >= 0 && i < m_values.size())
        m_values[i] = QVariant();
    for (Extra &e : m_extras)
        if (e.name == name)
            e.value = QVariant();
}

QVariantMap Row::toMap() const
{
    QVariantMap out;
    if (m_names) {
        const QStringList &names = m_names->m_names;
        for (int i = 0; i < m_values.size(); ++i)
            // A name given twice keeps its last column, as the index does.
            if (m_values.at(i).isValid() && m_names->indexOf(names.at(i)) == i)
                out.insert(names.at(i), m_values.at(i));
    }
    for (const Extra &e : m_extras)
        if (e.value.isValid())
            out.insert(e.name, e.value);
    return out;
}

// The names come from the first row fetched, so a statement with no rows left gives an empty list
// and no names.
QList<Row> Row::read(QSqlQuery &query, int room)
{
    QList<Row> out;
    NamesRef names;
    int columns = 0;
    while (query.next()) {
        if (!names) {
            names = new Names;
            const QSqlRecord rec = query.record();
            columns = rec.count();
            for (int i = 0; i < columns; ++i)
                names->add(rec.fieldName(i).toLower());
        }
        Row r;
        r.m_names = names;
        r.m_values.reserve(columns + qMax(room, 0));
        for (int i = 0; i < columns; ++i)
            r.m_values.append(query.value(i));
        out.append(std::move(r));
    }
    return out;
}

// A list shorter than the names is fine, its last columns reading as invalid; one longer has
// values no name reaches, and toMap() relies on a name for each value.
QList<Row> Row::fromValues(const QStringList &names, QList<QVariantList> values)
{
    QList<Row> out;
    out.reserve(values.size());
    NamesRef shared(new Names);
    for (const QString &n : names)
        shared->add(n);
    for (QVariantList &v : values) {
        Row r;
        r.m_names = shared;
        r.m_values = std::move(v);
        out.append(std::move(r));
    }
    return out;
}

void Row::shareNames(QList<Row> &rows)
{
    if (rows.isEmpty())
        return;
    const Names *first = rows.first().m_names.data();
    bool same = true;
    for (const Row &r : std::as_const(rows))
        same = same && r.m_names.data() == first && r.m_extras.isEmpty();
    if (same)
        return;
    // The names read, then every name a row added, in the order first met.
    NamesRef all(new Names);
    if (first) {
        // Copied whole, repeats included, so rows placed by the first set keep their values where
        // they are.
        all->m_names = first->m_names;
        all->m_index = first->m_index;
    }
    for (const Row &r : std::as_const(rows))
        if (r.m_names && r.m_names.data() != first)
            for (const QString &n : r.m_names->m_names)
                if (all->indexOf(n) < 0)
                    all->add(n);
    for (const Row &r : std::as_const(rows))
        for (const Extra &e : r.m_extras)
            if (all->indexOf(e.name) < 0)
                all->add(e.name);
    const int width = int(all->m_names.size());
    for (Row &r : rows) {
        if (r.m_names.data() != first) {
            // Rows of another statement among them: placed name by name.
            QVariantList values(width);
            if (r.m_names)
                for (int i = 0; i < r.m_values.size(); ++i) {
                    const QString &n = r.m_names->m_names.at(i);
                    if (r.m_names->indexOf(n) == i)
                        values[all->indexOf(n)] = r.m_values.at(i);
                }
            r.m_values = std::move(values);
        } else if (!r.m_extras.isEmpty()) {
            r.m_values.resize(width);
        }
        // Every extra's name was added to the joint set above, so the look-up can't give -1.
        for (Extra &e : r.m_extras)
            r.m_values[all->indexOf(e.name)] = std::move(e.value);
        r.m_extras.clear();
        r.m_names = all;
    }
}

QList<int> Row::addNames(QList<Row> &rows, const QStringList &names)
{
    // The places stay -1 when there is no row or the first has no names; setAt() ignores such a
    // place.
    QList<int> places(names.size(), -1);
    if (rows.isEmpty() || !rows.first().m_names)
        return places;
    const NamesRef first = rows.first().m_names;
    // The names read are shared and never changed: the page gets a copy
    // with the new names after them.
    NamesRef all(new Names(*first));
    for (int i = 0; i < names.size(); ++i) {
        // Asking for b, c on rows named a, b gives 1 and 2. A name asked for twice gets one place,
        // as the index already knows it the second time.
        places[i] = all->indexOf(names.at(i));
        if (places[i] < 0)
            places[i] = all->add(names.at(i));
    }
    if (all->m_names.size() == first->m_names.size())
        return places;
    for (Row &r : rows)
        if (r.m_names == first)
            r.m_names = all;
    return places;
}

} // namespace murva::db
