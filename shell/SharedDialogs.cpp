/*
 * Adds the shell's own dialogs to the screen catalogue, each as a lambda that turns a request into
 * a modal call.
 */
#include "shell/SharedDialogs.h"

#include "platform/ui/ModalRunner.h"
#include "shell/About.h"
#include "shell/ReportChooser.h"
#include "shell/Screens.h"
#include "shell/Utility.h"

namespace murva::shell {

namespace {
// The check is needed because registerScreen replaces an existing opener.
void add(const QString &screen, ScreenOpener opener)
{
    if (!hasScreen(screen))
        registerScreen(screen, std::move(opener));
}
} // namespace

void registerSharedScreens()
{
    // Values the commands set: "tag" (the report) and "periodEnabled"
    // (false from the user register's print action).
    add(QStringLiteral("TfrmSelRelPrincipal"), [](const ScreenRequest &r) {
        // Without a "tag" value the command's form number selects the report; the empty opener
        // sends the chooser to the catalogue.
        abrirSelRelPrincipal(r.values.value(QStringLiteral("tag"), r.formNumber).toInt(),
                             r.values.value(QStringLiteral("periodEnabled"), true).toBool(), r.parent, {},
                             r.caption);
    });
    add(QStringLiteral("TFRMSobre"), [](const ScreenRequest &r) { mostrarSobre(r.parent); });
    add(QStringLiteral("TfrmUtilitarioSistema"), [](const ScreenRequest &r) {
        TfrmUtilitarioSistema form(r.parent);
        // The pointer is set only while the form on the stack is shown.
        frmUtilitarioSistema = &form;
        ui::execModal(form);
        frmUtilitarioSistema = nullptr;
    });
}

} // namespace murva::shell
