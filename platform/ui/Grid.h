#pragma once
// What every grid of the program shares: dates read "dd/mm/yyyy" whatever
// the engine hands back (a date, a date-time, or the embedded database's
// "2026-12-12 23:45:33" text), and a column that the screen gave no width
// fits its content instead of keeping the header's stock 100 pixels.
//
// setUpEveryGrid() does it for each table view of the application as it is
// first shown; a screen gives a column the width its form asks for with
// setColumnWidth() as usual, and such a column keeps it. The list views with
// column titles (a tree widget used as a list) get the same widths.
#include <QPalette>
#include <QString>
#include <QVariant>

class QAbstractItemView;
class QModelIndex;
class QTableView;
class QTreeView;
class QWidget;

namespace murva::ui {

// A value as a grid shows it: a date as "dd/mm/yyyy", with " hh:mm:ss" when
// `withTime`; anything else as its own text.
QString gridText(const QVariant &value, bool withTime = false);

// Sets up one grid (idempotent). A grid with a delegate of its own keeps it.
void setUpGrid(QTableView *view);
// The widths alone, for a screen's list view with column titles
// (idempotent); its texts are the screen's own.
void setUpList(QTreeView *view);
// The list's column titles break onto a second line where that makes them
// narrowest ("Data digit." over "resultado"), so that a column is as wide as
// its longer line of title or its content: a list of many columns fits a
// screen without a title cut. Call before the list is first shown.
void wrapTitles(QTreeView *view);
// The column shows the time after the date.
void showTimeIn(QTableView *view, int column);
// The text the grid shows in a cell.
QString shownText(const QTableView *view, const QModelIndex &index);

// A title click's colours: every column on the window's colour and the
// clicked one on `clicked` (the info colour, the button face), until the
// next click. The grid keeps its dates and its own sort marks.
void paintClickedColumn(QTableView *view, int column, QPalette::ColorRole clicked);
// The colour a column's cells are painted on; NoRole before any click.
QPalette::ColorRole columnBackground(const QTableView *view, int column);

// Every table view of the application gets setUpGrid() as it is first shown,
// and every list view of the program's screens setUpList().
void setUpEveryGrid();

// A grid's navigator: first, prior, next and last row of `view`, as buttons
// in a bar (objectName "dbnNavegador") to place above or beside it. "Last"
// reads the rest of a paged result first.
QWidget *gridNavigator(QAbstractItemView *view, QWidget *parent);

} // namespace murva::ui
