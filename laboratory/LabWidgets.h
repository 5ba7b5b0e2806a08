#pragma once
// A check list with its "Selecionar tudo." box, as the laboratory screens
// show it.
#include <QList>
#include <QString>
#include <QStringList>

class QCheckBox;
class QListWidget;
class QWidget;

namespace murva::laboratory {

// A list of checkable items; "Selecionar tudo." sets them all alike while
// the list is enabled.
QListWidget *checkList(QWidget *parent, const QString &name);
QCheckBox *selectAllBox(QWidget *parent, const QString &name, QListWidget *list);
void setCheckItems(QListWidget *list, const QStringList &items);
// Rows of the checked items, in list order.
QList<int> checkedRows(QListWidget *list);
void checkAll(QListWidget *list, bool on);

} // namespace murva::laboratory
