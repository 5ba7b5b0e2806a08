#include "platform/ui/ModalRunner.h"

namespace murva::ui {

namespace {
ModalHandler &handler()
{
    static ModalHandler h;
    return h;
}
} // namespace

int execModal(QDialog &dialog)
{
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
