#include "territory/GridQuery.h"

#include "platform/db/Query.h"

#include <QHeaderView>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>

namespace murva::territory {

GridQuery::GridQuery(QObject *parent) : QSqlQueryModel(parent) {}

void GridQuery::setGridColumns(const QList<QPair<QString, QString>> &columnsAndTitles)
{
    beginResetModel();
    m_grid = columnsAndTitles;
    endResetModel();
}

void GridQuery::open(const QSqlDatabase &db, const QString &sql, const QVariantMap &binds)
{
    db::Query q(db);
    q.raw().setForwardOnly(false);
    q.prepare(sql);
    q.bind(binds);
    q.exec();
    m_db = db;
    m_sql = sql;
    m_binds = binds;
    m_open = true;
    setQuery(std::move(q.raw()));
    m_current = rowCount() > 0 ? 0 : -1;
}

bool GridQuery::reopenOrderedBy(const QString &column)
{
    if (!m_open || sourceColumn(column) < 0)
        return false;
    for (QChar c : column)
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_')) || c.unicode() > 127)
            return false;
    if (m_baseSql.isEmpty() || !m_sql.startsWith(m_baseSql)) {
        // A statement that came ordered is sorted by the title alone.
        const qsizetype at = m_sql.lastIndexOf(QStringLiteral("order by"), -1, Qt::CaseInsensitive);
        m_baseSql = at > 0 ? m_sql.left(at) : m_sql;
    }
    const QString base = m_baseSql;
    open(m_db, base + QStringLiteral(" order by ") + column, m_binds);
    m_baseSql = base;
    return true;
}

void GridQuery::closeQuery()
{
    clear();
    m_open = false;
    m_current = -1;
}

int GridQuery::fetchAllRows()
{
    while (canFetchMore())
        fetchMore();
    return rowCount();
}

void GridQuery::setCurrentRow(int row)
{
    if (rowCount() == 0) {
        m_current = -1;
        return;
    }
    m_current = std::clamp(row, 0, rowCount() - 1);
}

int GridQuery::sourceColumn(const QString &name) const
{
    const QSqlRecord rec = record();
    for (int i = 0; i < rec.count(); ++i)
        if (rec.fieldName(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant GridQuery::value(int row, const QString &column) const
{
    const int c = sourceColumn(column);
    if (row < 0 || row >= rowCount() || c < 0)
        return {};
    return QSqlQueryModel::data(createIndex(row, c), Qt::EditRole);
}

QString GridQuery::gridColumn(int section) const
{
    if (!m_grid.isEmpty())
        return m_grid.value(section).first;
    return record().fieldName(section);
}

int GridQuery::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return m_grid.isEmpty() ? QSqlQueryModel::columnCount(parent) : int(m_grid.size());
}

QVariant GridQuery::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    if (m_grid.isEmpty())
        return QSqlQueryModel::data(index, role);
    if (role != Qt::DisplayRole)
        return {};
    const QVariant v = value(index.row(), m_grid.value(index.column()).first);
    return v.typeId() == QMetaType::QString ? QVariant(v.toString().trimmed()) : v;
}

QVariant GridQuery::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && !m_grid.isEmpty())
        return m_grid.value(section).second;
    return QSqlQueryModel::headerData(section, orientation, role);
}

QTableView *gradeSomenteLeitura(QWidget *parent, const QString &name, QAbstractItemModel *model)
{
    auto *grid = new QTableView(parent);
    grid->setObjectName(name);
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->setDefaultSectionSize(20);
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

} // namespace murva::territory
