#include "platform/ui/ModalRunner.h"

#include "platform/ui/EnterAsTab.h"

#include <QGuiApplication>
#include <QScreen>

namespace murva::ui {

namespace {
// A form opens at least as large as its contents ask (a tool bar with every
// button, a row of fields at their width), as far as the screen allows: no
// button goes into a tool bar's overflow on a 1280 by 1024 screen.
void fitToContents(QDialog &dialog)
{
    QSize want = dialog.size().expandedTo(dialog.sizeHint());
    const QScreen *screen = dialog.screen() ? dialog.screen() : QGuiApplication::primaryScreen();
    if (screen)
        want = want.boundedTo(screen->availableGeometry().size());
    if (want != dialog.size())
        dialog.resize(want);
}

ModalHandler &handler()
{
    static ModalHandler h;
    return h;
}
} // namespace

int execModal(QDialog &dialog)
{
    fitToContents(dialog);
    // A form that puts its focus nowhere opens on its first field, not on
    // the first button of its tool bar.
    if (!dialog.focusWidget())
        focusFirstField(&dialog);
    if (handler()) {
        // A form's show handler runs on showing, as it would under exec().
        dialog.setAttribute(Qt::WA_DontShowOnScreen, true);
        dialog.show();
        const int r = handler()(dialog);
        dialog.hide();
        return r;
    }
    return dialog.exec();
}

void setModalHandler(ModalHandler h)
{
    handler() = std::move(h);
}

} // namespace murva::ui
