#pragma once
// The save dialog of an export: the system's own "Salvar como", with no
// file-type filter and no default extension, opened where exports go.
#include <QString>

class QFileDialog;
class QWidget;

namespace murva::ui {

void openInExportFolder(QFileDialog &dialog);

// Shows a file-save dialog named `objectName` (with `nameFilter` when one is given) and returns the
// path chosen, empty when the user cancels. A file of that name is replaced by the export that follows,
// without a question.
QString chooseSaveFile(QWidget *parent, const QString &objectName, const QString &nameFilter = {});

} // namespace murva::ui
