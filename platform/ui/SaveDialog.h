#pragma once
// The save dialog of an export: the system's own "Salvar como", with no
// file-type filter and no default extension, opened where exports go.
#include <QString>

class QFileDialog;

namespace murva::ui {

void openInExportFolder(QFileDialog &dialog);

} // namespace murva::ui
