#include "platform/db/Row.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace murva::db {

int Row::Names::add(const QString &name)
{
    names.append(name);
    const int i = int(names.size()) - 1;
    index.insert(name, i);
    return i;
}

QVariant *Row::find(const QString &name)
{
    const int i = indexOf(name);
    return i >= 0 && i < m_values.size() && m_values.at(i).isValid() ? &m_values[i] : nullptr;
}

void Row::insert(const QString &name, const QVariant &value)
{
    if (!m_names)
        m_names = new Names;
    int i = indexOf(name);
    if (i < 0)
        i = m_names->add(name);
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
    for (int i = 0; i < m_values.size(); ++i)
        // A name given twice keeps its last column, as the index does.
        if (m_values.at(i).isValid() && m_names->index.value(m_names->names.at(i)) == i)
            out.insert(m_names->names.at(i), m_values.at(i));
    return out;
}

QList<Row> Row::read(QSqlQuery &query)
{
    QList<Row> out;
    QExplicitlySharedDataPointer<Names> names;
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
    QExplicitlySharedDataPointer<Names> shared(new Names);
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

} // namespace murva::db
