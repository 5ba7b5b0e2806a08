#pragma once
// Small widgets the laboratory screens share: a read-only grid that follows
// a dataset's current row both ways, and a check list with its "Selecionar
// tudo." box.
#include <QList>
#include <QString>
#include <QStringList>

class QCheckBox;
class QListWidget;
class QTableView;
class QWidget;

namespace murva::shell {
class CachedDataset;
}

namespace murva::laboratory {

QTableView *datasetGrid(QWidget *parent, const QString &name, shell::CachedDataset *dataset);

// A list of checkable items; "Selecionar tudo." sets them all alike while
// the list is enabled.
QListWidget *checkList(QWidget *parent, const QString &name);
QCheckBox *selectAllBox(QWidget *parent, const QString &name, QListWidget *list);
void setCheckItems(QListWidget *list, const QStringList &items);
// Rows of the checked items, in list order.
QList<int> checkedRows(QListWidget *list);
void checkAll(QListWidget *list, bool on);

} // namespace murva::laboratory
