#pragma once
// A read-only statement behind a grid: bound values, the rows fetched page
// by page as the grid needs them, the columns shown with their titles, and
// the sort of a title click on the same statement.
#include <QSqlDatabase>
#include <QSqlQueryModel>
#include <QStringList>
#include <QVariantMap>

class QTableView;
class QWidget;

namespace murva::territory {

class GridQuery : public QSqlQueryModel {
    Q_OBJECT
public:
    explicit GridQuery(QObject *parent = nullptr);

    // The columns a grid shows with their titles; unset: every column.
    void setGridColumns(const QList<QPair<QString, QString>> &columnsAndTitles);
    const QList<QPair<QString, QString>> &gridColumns() const { return m_grid; }

    // Runs the statement (throws db::DbError); the first page is fetched.
    void open(const QSqlDatabase &db, const QString &sql, const QVariantMap &binds = {});
    // The same statement ordered by a column it returns; a name it does not
    // return is ignored (false).
    bool reopenOrderedBy(const QString &column);
    void closeQuery();
    bool isOpen() const { return m_open; }
    const QString &sql() const { return m_sql; }
    // Every row fetched; their number.
    int fetchAllRows();

    int currentRow() const { return m_current; }
    void setCurrentRow(int row);
    // A column of a row (of the current one), by name in any case.
    QVariant value(int row, const QString &column) const;
    QVariant value(const QString &column) const { return value(m_current, column); }
    QString gridColumn(int section) const;

    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    int sourceColumn(const QString &name) const;
    QList<QPair<QString, QString>> m_grid;
    QSqlDatabase m_db;
    QString m_sql;
    QString m_baseSql;
    QVariantMap m_binds;
    bool m_open = false;
    int m_current = -1;
};

// A read-only row-select grid over a model, named as the form names it.
QTableView *gradeSomenteLeitura(QWidget *parent, const QString &name, QAbstractItemModel *model);

} // namespace murva::territory
