#pragma once
// A read-only statement behind a grid: bound values, the rows read page by
// page as the grid needs them (the paged model), the columns shown with their
// titles, and the sort of a title click on the same statement.
#include "platform/db/PagedModel.h"

#include <QSqlDatabase>
#include <QStringList>
#include <QVariantMap>

class QTableView;
class QWidget;

namespace murva::territory {

class GridQuery : public db::PagedModel {
    Q_OBJECT
public:
    explicit GridQuery(QObject *parent = nullptr);

    // The columns a grid shows with their titles; unset: every column.
    void setGridColumns(const QList<QPair<QString, QString>> &columnsAndTitles);
    const QList<QPair<QString, QString>> &gridColumns() const { return m_grid; }

    // Runs the statement (no ORDER BY; throws db::DbError): counts its rows;
    // pages are read when shown, in the order of the columns `order` (the
    // grid's first order, until a title is clicked; empty: as they come).
    void open(const QSqlDatabase &db, const QString &sql, const QStringList &order, const QVariantMap &binds = {});
    // The same statement ordered by a column it returns; a name it does not
    // return is ignored (false).
    bool reopenOrderedBy(const QString &column);
    void closeQuery();
    bool isOpen() const { return m_open; }
    const QString &sql() const { return m_sql; }
    // The number of rows (any row is read when asked for).
    int fetchAllRows() const { return rowCount(); }

    int currentRow() const { return m_current; }
    void setCurrentRow(int row);
    // A column of a row (of the current one), by name in any case.
    QVariant value(int row, const QString &column) const;
    QVariant value(const QString &column) const { return value(m_current, column); }
    QString gridColumn(int section) const;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    void showColumns();
    QList<QPair<QString, QString>> m_grid;
    QString m_sql;
    bool m_open = false;
    int m_current = -1;
};

// A read-only row-select grid over a model, named as the form names it.
QTableView *gradeSomenteLeitura(QWidget *parent, const QString &name, QAbstractItemModel *model);

} // namespace murva::territory
