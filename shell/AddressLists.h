#pragma once
#include <QSqlDatabase>
#include <QStringList>

class QComboBox;

namespace murva::shell {

// The 27 Brazilian state codes, in the order the address forms list them.
const QStringList &estadosUF();

// Fills a street-type list from the address reference database, reached
// from the main connection: the description shown, the code as the item's
// data, nothing chosen. Without the address database the list stays empty.
void preencherTiposLogradouro(QComboBox *box, const QSqlDatabase &db);

} // namespace murva::shell
