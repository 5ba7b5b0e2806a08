/*
 * Creates buttons and read-only, single-row-selection tables, and refills such a table from a
 * query. The column names passed to preencherGrade must follow the order of the captions given to
 * novaGrade, since cells are placed by position alone.
 */
#include "canine/Grade.h"

#include "platform/db/Query.h"
#include "platform/report/Format.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>

namespace murva::canine {

QPushButton *novoBotao(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

QTableWidget *novaGrade(QWidget *parent, const QString &name, const QStringList &captions)
{
    auto *g = new QTableWidget(0, int(captions.size()), parent);
    g->setObjectName(name);
    g->setHorizontalHeaderLabels(captions);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->setVisible(false);
    g->verticalHeader()->setDefaultSectionSize(20);
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

void preencherGrade(QTableWidget *grade, db::Query &query, const QStringList &columns, const QString &chave)
{
    // Keeps the table's own signals quiet while rows are dropped and added, so handlers connected
    // to them do not run on a half-filled grid.
    const QSignalBlocker block(grade);
    grade->clearSelection();
    grade->setRowCount(0);
    const QList<QVariantMap> rows = query.rows();
    grade->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < columns.size(); ++c) {
            // Names are lowered before the lookup, so callers may write them in either case; a
            // column missing from the row gives an empty cell.
            const QVariant v = rows.at(r).value(columns.at(c).toLower());
            auto *item = new QTableWidgetItem(report::formatValue(v).trimmed());
            if (c == 0 && !chave.isEmpty())
                item->setData(Qt::UserRole, rows.at(r).value(chave.toLower()));
            grade->setItem(r, c, item);
        }
    }
    // Leaves no current row, so the user has to pick one.
    grade->setCurrentCell(-1, -1);
    grade->resizeColumnsToContents();
}

} // namespace murva::canine
