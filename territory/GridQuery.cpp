/*
 * Keeps a statement, its grid columns and a current row on top of the paged model. open() hands
 * the statement to the model, counts its rows and then sets the columns; a title click goes
 * through gridColumn() and reopenOrderedBy(). The current row is -1 while there are no rows, and
 * each open or new order puts it back on the first.
 */
#include "territory/GridQuery.h"

#include "platform/db/Query.h"

#include <QHeaderView>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>

namespace murva::territory {

GridQuery::GridQuery(QObject *parent) : db::PagedModel(parent) {}

void GridQuery::setGridColumns(const QList<QPair<QString, QString>> &columnsAndTitles)
{
    m_grid = columnsAndTitles;
    showColumns();
}

// Without chosen columns the field names serve as titles, and these come from the statement; so
// open() calls this again after refresh().
void GridQuery::showColumns()
{
    QList<Column> columns;
    if (m_grid.isEmpty()) {
        for (const QString &f : fieldNames())
            columns.append({f, f});
    } else {
        for (const auto &[field, title] : m_grid)
            columns.append({field, title});
    }
    setColumns(columns);
}

void GridQuery::open(const QSqlDatabase &db, const QString &sql, const QStringList &order, const QVariantMap &binds)
{
    setQuery(db, sql, binds, {});
    setDefaultOrder(order);
    refresh();
    // Set after refresh(), so a statement that throws there leaves both members as they were.
    m_sql = sql;
    m_open = true;
    showColumns();
    m_current = rowCount() > 0 ? 0 : -1;
}

bool GridQuery::reopenOrderedBy(const QString &column)
{
    if (!m_open || !orderBy(column))
        return false;
    m_current = rowCount() > 0 ? 0 : -1;
    return true;
}

void GridQuery::closeQuery()
{
    clear();
    m_open = false;
    m_current = -1;
}

void GridQuery::setCurrentRow(int row)
{
    // std::clamp needs an upper bound not below the lower, so no rows is handled first. With 10
    // rows, 12 becomes 9.
    if (rowCount() == 0) {
        m_current = -1;
        return;
    }
    m_current = std::clamp(row, 0, rowCount() - 1);
}

QVariant GridQuery::value(int row, const QString &column) const
{
    return db::PagedModel::value(row, column);
}

QString GridQuery::gridColumn(int section) const
{
    if (!m_grid.isEmpty())
        return m_grid.value(section).first;
    return fieldNames().value(section);
}

QVariant GridQuery::data(const QModelIndex &index, int role) const
{
    // Blanks are trimmed for display alone; value() still returns the text as read.
    const QVariant v = db::PagedModel::data(index, role);
    return role == Qt::DisplayRole && v.typeId() == QMetaType::QString ? QVariant(v.toString().trimmed()) : v;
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
