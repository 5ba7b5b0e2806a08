#pragma once
// Lists filled from the database, each row's key kept as its item's data,
// and the choice of an item by that key.
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantMap>

class QComboBox;

namespace murva::shell {

// Fills the list from the statement: column `texto` shown trimmed, column
// `chave` as data (a text key trimmed; names in any case); no row chosen.
// Throws DbError, and then leaves the list as it was.
void preencheLista(QComboBox *lista, const QSqlDatabase &db, const QString &sql, const QVariantMap &binds,
                   const QString &chave, const QString &texto);
// The row whose data is the value (compared as trimmed text); -1 for none or an empty value.
int indiceDoDado(const QComboBox *lista, const QVariant &valor);
// Chooses the row whose data is the value; none when no row has it.
void selecionaPorDado(QComboBox *lista, const QVariant &valor);

} // namespace murva::shell
