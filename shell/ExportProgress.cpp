#include "shell/ExportProgress.h"

#include <QApplication>

namespace murva::shell {

ExportProgress::ExportProgress(QWidget *parent, const QString &label)
    : m_dialog(label, QStringLiteral("Cancelar"), 0, 0, parent)
{
    m_dialog.setObjectName(QStringLiteral("dlgProgressoExportacao"));
    m_dialog.setWindowModality(Qt::WindowModal);
    m_dialog.setMinimumDuration(0);
    m_dialog.setAutoClose(false);
    m_dialog.setAutoReset(false);
}

files::DbfProgress ExportProgress::progress()
{
    return [this](qint64 done, qint64 total) {
        if (total > 0 && m_dialog.maximum() != total)
            m_dialog.setRange(0, int(total));
        // A busy bar while the number of rows is unknown.
        m_dialog.setValue(total > 0 ? int(std::min(done, total)) : 0);
        // The cancel button answers between batches of rows.
        QApplication::processEvents();
    };
}

std::function<bool()> ExportProgress::cancelled()
{
    return [this] { return m_dialog.wasCanceled(); };
}

void ExportProgress::finish()
{
    m_dialog.reset();
    m_dialog.hide();
}

} // namespace murva::shell
