/*
 * Builds a list of checkable rows and a box that sets them all, as free functions that keep their
 * state in the Qt widgets.
 */
#include "laboratory/LabWidgets.h"

#include <QCheckBox>
#include <QListWidget>

namespace murva::laboratory {

QListWidget *checkList(QWidget *parent, const QString &name)
{
    auto *l = new QListWidget(parent);
    l->setObjectName(name);
    return l;
}

QCheckBox *selectAllBox(QWidget *parent, const QString &name, QListWidget *list)
{
    auto *box = new QCheckBox(QStringLiteral("Selecionar tudo."), parent);
    box->setObjectName(name);
    // With the list as context object, the connection ends when the list is destroyed. It works
    // one way: ticking single rows doesn't change the box.
    QObject::connect(box, &QCheckBox::toggled, list, [list](bool on) {
        if (list->isEnabled())
            checkAll(list, on);
    });
    return box;
}

void setCheckItems(QListWidget *list, const QStringList &items)
{
    list->clear();
    for (const QString &text : items) {
        // Giving the list as parent appends the item and makes the list its owner.
        auto *item = new QListWidgetItem(text, list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // An item shows its box only once it has a check state.
        item->setCheckState(Qt::Unchecked);
    }
}

QList<int> checkedRows(QListWidget *list)
{
    QList<int> out;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            out << i;
    return out;
}

void checkAll(QListWidget *list, bool on)
{
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

} // namespace murva::laboratory
