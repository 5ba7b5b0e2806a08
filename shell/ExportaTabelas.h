#pragma once
// The insecticide menu's table exports (508, 509, 510): every row and
// column of a spraying table copied into a dBase file the user names.
#include <QString>

class QWidget;

namespace murva::shell {

// The table each command copies: 508 the spraying bulletins (qe701051), 509
// the sprayed properties (qe701052), 510 the spraying categories. Empty for
// another number.
QString tabelaExportada(int command);

// Runs the export of a command: the save dialog, the confirmation, the copy
// with a progress bar, and the message of the outcome. The file is written
// under a temporary name and takes the chosen name only when complete.
void exportaTabela(int command, QWidget *parent = nullptr);

} // namespace murva::shell
