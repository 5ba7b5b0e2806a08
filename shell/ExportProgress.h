#pragma once
#include "platform/files/DbfWriter.h"
#include "platform/files/RowSource.h"

#include <QProgressDialog>
#include <functional>

namespace murva::shell {

// The progress of a file export that the user may stop: a window-modal bar
// ("dlgProgressoExportacao") with "Cancelar". The writer takes progress(),
// the row source takes cancelled() (files::RowSource::setCancel), which then
// stops the export with files::ExportCancelled and leaves no file. The bar
// shows from the first rows; while the number of rows is unknown it shows
// that the work goes on.
class ExportProgress {
public:
    explicit ExportProgress(QWidget *parent, const QString &label = QStringLiteral("Exportando..."));
    ExportProgress(const ExportProgress &) = delete;
    ExportProgress &operator=(const ExportProgress &) = delete;

    files::DbfProgress progress();
    std::function<bool()> cancelled();
    // The bar closes (the export ended, either way).
    void finish();

    QProgressDialog &dialog() { return m_dialog; }

private:
    QProgressDialog m_dialog;
};

} // namespace murva::shell
