#include "platform/ui/SaveDialog.h"
#include "platform/system/DataFolder.h"

#include <QDir>
#include <QFileDialog>

namespace murva::ui {

void openInExportFolder(QFileDialog &dialog)
{
    const QString folder = sys::exportFolder();
    QDir().mkpath(folder);
    dialog.setDirectory(folder);
}

} // namespace murva::ui
