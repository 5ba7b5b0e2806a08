#pragma once
// The save dialog of an export opens where exports go, with a name proposed
// with its extension ("pesquisa.dbf"), the dBase filter chosen and a title
// that names the kind of file written, so that one Enter keeps it and the
// user knows what is made.
#include <QString>

class QFileDialog;

namespace murva::ui {

void proposeExportName(QFileDialog &dialog, const QString &fileName, const QString &title);

} // namespace murva::ui
