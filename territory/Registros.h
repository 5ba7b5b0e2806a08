#pragma once
// What the territory registers share: the save of a dataset's pending row in
// one transaction (with a new number in its scope when asked), the district
// and area lists, and the widgets they build the same way.
#include "shell/Register.h"

#include <QString>
#include <QVariantMap>

class QComboBox;
class QEvent;
class QPushButton;
class QLineEdit;
class QWidget;

namespace murva::territory {

// Writes the pending row in one transaction of the screens' connection. A
// new row whose `keyColumn` is given takes the largest value + 1 within the
// scope (SQL from the code with its values bound), retried on a key
// violation. A failure rolls back and shows the error (`failureMessage`
// first when given), leaving the row pending; false then.
bool gravar(shell::CachedDataset &dataset, QWidget *parent, const QString &keyColumn = {},
            const QString &scope = {}, const QVariantMap &scopeValues = {}, const QString &failureMessage = {});

// The districts of the territory screens ("distrito" without the central
// level and the laboratory), only the user's own for a district user:
// the name shown, the code ("1000") as the item's data.
void preencherDistritos(QComboBox *box, const QSqlDatabase &db, bool soDoUsuario);
// The coverage areas of a district: the name shown, the number as data.
void preencherAreas(QComboBox *box, const QSqlDatabase &db, const QVariant &distrito);

QLineEdit *campoTexto(QWidget *parent, const char *name, int maxLength = 0, bool maiusculo = false);
QLineEdit *campoNumero(QWidget *parent, const char *name, int maxDigits);
QComboBox *lista(QWidget *parent, const char *name);
QPushButton *botao(QWidget *parent, const char *name, const QString &caption);
// An Enter (or keypad Enter) key press.
bool teclaEnter(QEvent *event);
// A table of the address database, as the screens' connection names it.
QString tabelaPadrao(const QSqlDatabase &db, const char *table);

// A user of the central level (district code "0").
bool usuarioCentral();

} // namespace murva::territory
