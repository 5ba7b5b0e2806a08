#include "platform/db/PagedModel.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"

#include <QSqlRecord>

namespace murva::db {

PagedModel::PagedModel(QObject *parent) : QAbstractTableModel(parent) {}

void PagedModel::setQuery(const QSqlDatabase &db, const QString &select, const QVariantMap &values,
                          const QStringList &keyColumns)
{
    m_db = db;
    m_select = select;
    m_values = values;
    m_keys = keyColumns;
    m_fieldsKnown = false;
}

void PagedModel::setColumns(const QList<Column> &columns)
{
    beginResetModel();
    m_columns = columns;
    endResetModel();
}

void PagedModel::setDefaultOrder(const QStringList &order)
{
    m_defaultOrder = order;
    m_order = order;
}

const QStringList &PagedModel::fieldNames() const
{
    // Read once per statement and only when asked: most refreshes never need
    // the names, and a refresh should cost its count and nothing more.
    if (!m_fieldsKnown && !m_select.isEmpty()) {
        Query probe(m_db, m_select + QStringLiteral(" LIMIT 0"));
        probe.bind(m_values).exec();
        const QSqlRecord rec = probe.record();
        m_fields.clear();
        for (int i = 0; i < rec.count(); ++i)
            m_fields << rec.fieldName(i);
        m_fieldsKnown = true;
    }
    return m_fields;
}

void PagedModel::refresh()
{
    QVariantMap counted;
    if (m_countSql.isEmpty()) {
        counted.insert(QStringLiteral("count"),
                       scalar(m_db, QStringLiteral("SELECT count(*) FROM (") + m_select + QStringLiteral(") paged_count"),
                              m_values));
    } else {
        Query q(m_db, m_countSql);
        q.bind(m_values).exec();
        const QList<QVariantMap> r = q.rows();
        counted = r.value(0);
        if (!r.isEmpty())
            counted.insert(QStringLiteral("count"), q.record().count() ? r.first().value(q.record().fieldName(0).toLower())
                                                                       : QVariant());
    }
    const int rows = counted.value(QStringLiteral("count")).toInt();
    ++m_countQueries;
    m_countRow = counted;
    beginResetModel();
    m_rows = rows;
    m_pages.clear();
    endResetModel();
}

bool PagedModel::orderBy(const QString &field, bool descending)
{
    // Only a name the statement returns ever reaches the ORDER BY.
    if (!fieldNames().contains(field, Qt::CaseInsensitive))
        return false;
    m_order = {field + (descending ? QStringLiteral(" DESC") : QString())};
    beginResetModel();
    m_pages.clear();
    endResetModel();
    return true;
}

PagedModel::PageHook PagedModel::datesOf(const QStringList &fields)
{
    return [fields](QList<QVariantMap> &rows) {
        for (QVariantMap &r : rows)
            for (const QString &f : fields) {
                auto it = r.find(f.toLower());
                if (it != r.end() && it->typeId() == QMetaType::QString) {
                    const QDateTime dt = toDateTime(*it);
                    if (dt.isValid())
                        *it = dt;
                }
            }
    };
}

void PagedModel::clear()
{
    beginResetModel();
    m_rows = 0;
    m_pages.clear();
    m_countRow.clear();
    endResetModel();
}

QString PagedModel::orderBy() const
{
    QStringList parts = m_order;
    // The keys end every order, so that equal sort values keep one sequence
    // from page to page.
    if (m_keys.isEmpty()) {
        for (int i = 1; i <= fieldNames().size(); ++i)
            parts << QString::number(i);
        return parts.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + parts.join(QStringLiteral(", "));
    }
    for (const QString &k : m_keys) {
        bool present = false;
        for (const QString &p : parts)
            if (p.section(QLatin1Char(' '), 0, 0).compare(k, Qt::CaseInsensitive) == 0)
                present = true;
        if (!present)
            parts << k;
    }
    return parts.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + parts.join(QStringLiteral(", "));
}

const QList<QVariantMap> &PagedModel::page(int index) const
{
    auto it = m_pages.constFind(index);
    if (it != m_pages.constEnd())
        return *it;
    ++m_pageQueries;
    return *m_pages.insert(index, fetch(index * m_pageSize, m_pageSize));
}

QList<QVariantMap> PagedModel::fetch(int offset, int rows) const
{
    Query q(m_db, m_select + orderBy() + QStringLiteral(" LIMIT :paged_limit OFFSET :paged_offset"));
    q.bind(m_values).bind(QStringLiteral(":paged_limit"), rows).bind(QStringLiteral(":paged_offset"), offset);
    q.exec();
    QList<QVariantMap> fetched = q.rows();
    if (m_pageHook && !fetched.isEmpty())
        m_pageHook(fetched);
    return fetched;
}

void PagedModel::walk(const std::function<bool(const QVariantMap &row)> &visit) const
{
    if (m_select.isEmpty())
        return;
    // One statement in the grid's order, read a page's worth at a time: an
    // offset per page would make the server order the result again for each.
    Query q(m_db, m_select + orderBy());
    q.bind(m_values).exec();
    for (;;) {
        QList<QVariantMap> rows = q.rows(m_pageSize);
        if (m_pageHook && !rows.isEmpty())
            m_pageHook(rows);
        for (const QVariantMap &r : rows)
            if (!visit(r))
                return;
        if (rows.size() < m_pageSize)
            return;
    }
}

QVariantMap PagedModel::rowValues(int row) const
{
    if (row < 0 || row >= m_rows)
        return {};
    const QList<QVariantMap> &p = page(row / m_pageSize);
    const int at = row % m_pageSize;
    return at < p.size() ? p.at(at) : QVariantMap();
}

int PagedModel::findFetched(const QVariantMap &key) const
{
    for (auto it = m_pages.constBegin(); it != m_pages.constEnd(); ++it) {
        const QList<QVariantMap> &rows = it.value();
        for (int i = 0; i < rows.size(); ++i) {
            bool same = true;
            for (auto k = key.constBegin(); k != key.constEnd() && same; ++k)
                same = rows.at(i).value(k.key().toLower()).toString() == k.value().toString();
            if (same)
                return it.key() * m_pageSize + i;
        }
    }
    return -1;
}

int PagedModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int PagedModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant PagedModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.column() >= m_columns.size())
        return {};
    const QVariantMap row = rowValues(index.row());
    const Column &c = m_columns.at(index.column());
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        const QVariant v = c.calc ? c.calc(row) : row.value(c.field.toLower());
        if (role == Qt::DisplayRole && v.typeId() == QMetaType::QDateTime) {
            const QDateTime dt = v.toDateTime();
            return dt.time() == QTime(0, 0) ? dt.date().toString(QStringLiteral("dd/MM/yyyy"))
                                            : dt.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
        }
        if (role == Qt::DisplayRole && v.typeId() == QMetaType::QDate)
            return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
        return v;
    }
    return m_roles ? m_roles(row, index.column(), role) : QVariant();
}

QVariant PagedModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_columns.size())
        return m_columns.at(section).title;
    return QAbstractTableModel::headerData(section, orientation, role);
}

void PagedModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= m_columns.size())
        return;
    if (m_columns.at(column).field.isEmpty()) {
        emit sortRefused(column);
        return;
    }
    // Column names come from the code's column list, never from the user.
    m_order = {m_columns.at(column).field + (order == Qt::DescendingOrder ? QStringLiteral(" DESC") : QString())};
    beginResetModel();
    m_pages.clear();
    endResetModel();
}

} // namespace murva::db
