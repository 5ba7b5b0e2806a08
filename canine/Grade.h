#pragma once
// Read-only grids of the canine screens: a table filled from a query's rows.
#include <QStringList>

class QPushButton;
class QTableWidget;
class QWidget;

namespace murva::db {
class Query;
}

namespace murva::canine {

// A button of the older screens: Enter stays with the fields, never with it.
QPushButton *novoBotao(QWidget *parent, const char *name, const QString &caption);

QTableWidget *novaGrade(QWidget *parent, const QString &name, const QStringList &captions);
// Replaces the rows with the query's, one column per name; a date prints
// "dd/mm/yyyy" (with the time when it has one). `chave` is kept in the first
// cell's user data.
void preencherGrade(QTableWidget *grade, db::Query &query, const QStringList &columns, const QString &chave = {});

} // namespace murva::canine
