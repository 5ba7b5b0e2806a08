#pragma once
// A read-only grid over a dataset that follows the dataset's current row
// both ways: a row chosen in the grid becomes the dataset's current one, and
// a move of the dataset (a search, a navigation key) selects its row.
//
// The dataset is a table model with currentRow(), setCurrentRow(int) and a
// currentChanged() signal (the shell's cached dataset).
#include <QAbstractItemModel>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QString>
#include <QTableView>

namespace murva::ui {

template <class Dataset> QTableView *datasetGrid(QWidget *parent, const QString &name, Dataset *ds)
{
    auto *g = new QTableView(parent);
    g->setObjectName(name);
    g->setModel(ds);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setStretchLastSection(true);
    QObject::connect(ds, &QAbstractItemModel::modelReset, g, [g] { g->resizeColumnsToContents(); });
    QObject::connect(g->selectionModel(), &QItemSelectionModel::currentRowChanged, ds, [ds](const QModelIndex &now) {
        if (now.isValid())
            ds->setCurrentRow(now.row());
    });
    QObject::connect(ds, &Dataset::currentChanged, g, [g, ds] {
        if (ds->currentRow() >= 0 && g->currentIndex().row() != ds->currentRow())
            g->selectRow(ds->currentRow());
    });
    return g;
}

} // namespace murva::ui
