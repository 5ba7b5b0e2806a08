#include "platform/db/Row.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace murva::db {

int Row::Names::add(const QString &name)
{
    m_names.append(name);
    const int i = int(m_names.size()) - 1;
    m_index.insert(name, i);
    return i;
}

Row::NamesRef Row::Names::grownBy(const QString &name) const
{
    QMutexLocker lock(&m_lock);
    NamesRef &grown = m_grown[name];
    if (!grown) {
        grown = new Names(*this);
        grown->add(name);
    }
    return grown;
}

QVariant *Row::find(const QString &name)
{
    const int i = indexOf(name);
    return i >= 0 && i < m_values.size() && m_values.at(i).isValid() ? &m_values[i] : nullptr;
}

void Row::insert(const QString &name, const QVariant &value)
{
    int i = indexOf(name);
    if (i < 0) {
        // Nothing to hold: the row stays as it is.
        if (!value.isValid())
            return;
        if (!m_names)
            m_names = new Names;
        // Names only this row holds grow in place; shared ones are left as
        // they are for the rows that share them.
        if (m_names->ref.loadRelaxed() == 1 && m_names->m_grown.isEmpty())
            i = m_names->add(name);
        else {
            m_names = m_names->grownBy(name);
            i = int(m_names->m_names.size()) - 1;
        }
    }
    if (i >= m_values.size()) {
        if (!value.isValid())
            return;
        m_values.resize(i + 1);
    }
    m_values[i] = value;
}

void Row::remove(const QString &name)
{
    const int i = indexOf(name);
    if (i >= 0 && i < m_values.size())
        m_values[i] = QVariant();
}

QVariantMap Row::toMap() const
{
    QVariantMap out;
    if (!m_names)
        return out;
    const QStringList &names = m_names->m_names;
    for (int i = 0; i < m_values.size(); ++i)
        // A name given twice keeps its last column, as the index does.
        if (m_values.at(i).isValid() && m_names->indexOf(names.at(i)) == i)
            out.insert(names.at(i), m_values.at(i));
    return out;
}

QList<Row> Row::read(QSqlQuery &query)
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
        r.m_values.reserve(columns);
        for (int i = 0; i < columns; ++i)
            r.m_values.append(query.value(i));
        out.append(std::move(r));
    }
    return out;
}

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
        same = same && r.m_names.data() == first;
    if (same)
        return;
    // Every name, in the order first met; for each set of names met, where
    // its places go.
    NamesRef all(new Names);
    QHash<const Names *, QList<int>> moves;
    for (const Row &r : std::as_const(rows)) {
        if (!r.m_names || moves.contains(r.m_names.data()))
            continue;
        QList<int> to;
        for (const QString &n : r.m_names->m_names) {
            const int at = all->indexOf(n);
            to << (at >= 0 ? at : all->add(n));
        }
        moves.insert(r.m_names.data(), to);
    }
    const int width = int(all->m_names.size());
    for (Row &r : rows) {
        QVariantList values(width);
        if (r.m_names) {
            const QList<int> &to = moves[r.m_names.data()];
            // A name given twice: its last column, as before.
            for (int i = 0; i < r.m_values.size(); ++i)
                if (r.m_names->indexOf(r.m_names->m_names.at(i)) == i)
                    values[to.at(i)] = r.m_values.at(i);
        }
        r.m_names = all;
        r.m_values = std::move(values);
    }
}

} // namespace murva::db
