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
    // The list shows the dBase tables already there; any other file can
    // still be chosen.
    const QString dbase = QStringLiteral("Arquivo dBase (*.dbf)");
    dialog.setNameFilters({dbase, QStringLiteral("Todos os arquivos (*)")});
    dialog.selectNameFilter(dbase);
    dialog.selectFile(fileName);
}

} // namespace murva::ui
