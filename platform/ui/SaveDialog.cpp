/*
 * Sets up and runs a file dialog for an export, handing back one path or an empty string; creating
 * the file is left to the caller.
 */
#include "platform/ui/SaveDialog.h"
#include "platform/system/DataFolder.h"
#include "platform/ui/ModalRunner.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace murva::ui {

void openInExportFolder(QFileDialog &dialog)
{
    const QString folder = sys::exportFolder();
    // Created first, so that the dialog has an existing directory to open in.
    QDir().mkpath(folder);
    dialog.setDirectory(folder);
}

QString chooseSaveFile(QWidget *parent, const QString &objectName, const QString &nameFilter)
{
    QFileDialog save(parent);
    save.setObjectName(objectName);
    save.setAcceptMode(QFileDialog::AcceptSave);
    save.setFileMode(QFileDialog::AnyFile);
    save.setOption(QFileDialog::DontUseNativeDialog, true);
    save.setOption(QFileDialog::DontConfirmOverwrite, true);
    if (!nameFilter.isEmpty())
        save.setNameFilter(nameFilter);
    if (execModal(save) != QDialog::Accepted || save.selectedFiles().isEmpty())
        return {};
    const QString chosen = save.selectedFiles().constFirst();
    // A path that ends in a slash names no file and counts as a cancel.
    return QFileInfo(chosen).fileName().isEmpty() ? QString() : chosen;
}

} // namespace murva::ui
