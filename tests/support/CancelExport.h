#pragma once
#include <QProgressDialog>
#include <QTimer>
#include <QWidget>

namespace murva::test {

// Presses "Cancelar" on the export's progress window of `form` as soon as
// the export first lets events through (with its first progress).
inline void cancelExportWhenItStarts(QWidget &form, bool *pressed = nullptr)
{
    QTimer::singleShot(0, &form, [&form, pressed] {
        auto *progress = form.findChild<QProgressDialog *>(QStringLiteral("dlgProgressoExportacao"));
        if (progress)
            progress->cancel();
        if (pressed)
            *pressed = progress != nullptr;
    });
}

} // namespace murva::test
