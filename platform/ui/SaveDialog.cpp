#include "platform/ui/SaveDialog.h"
#include "platform/system/DataFolder.h"

#include <QDir>
#include <QFileDialog>

namespace murva::ui {

void proposeExportName(QFileDialog &dialog, const QString &fileName, const QString &title)
{
    const QString folder = sys::exportFolder();
    QDir().mkpath(folder);
    dialog.setWindowTitle(title);
    dialog.setDirectory(folder);
    dialog.selectFile(fileName);
}

} // namespace murva::ui
