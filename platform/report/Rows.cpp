/*
 * Turns query results or in-memory maps into rows, folding column names on the way in and again at
 * lookup.
 */
#include "platform/report/Rows.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace murva::report {

namespace {
Row folded(const QVariantMap &map)
{
    Row r;
    // "ID" sorts before "id", so when a map holds both, the value of "id" stays.
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        r.insert(Rows::key(it.key()), it.value());
    return r;
}
} // namespace

Rows::Rows(const QList<QVariantMap> &maps)
{
    m_rows.reserve(maps.size());
    for (const auto &m : maps)
        m_rows.append(folded(m));
}

Rows Rows::fromQuery(QSqlQuery &query)
{
    Rows rows;
    while (query.next()) {
        const QSqlRecord rec = query.record();
        Row r;
        // Of two joined columns with the same name, the later one's value stays.
        for (int i = 0; i < rec.count(); ++i)
            r.insert(key(rec.fieldName(i)), rec.value(i));
        rows.m_rows.append(std::move(r));
    }
    return rows;
}

void Rows::append(const QVariantMap &row)
{
    m_rows.append(folded(row));
}

QVariant Rows::value(int row, const QString &column) const
{
    // An index out of range gives an invalid QVariant, as an unknown column does.
    if (row < 0 || row >= m_rows.size())
        return {};
    return m_rows.at(row).value(key(column));
}

} // namespace murva::report
