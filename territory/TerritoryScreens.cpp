/*
 * Ties the class names of the territory forms to openers that the shell can run later. Registering
 * only stores an opener; the form itself is built when the opener runs, with the parent taken from
 * the request. abrirModal holds the usual cycle: build the form, publish it in its global, run it
 * modally, clear the global, delete the form. Two openers spell those steps out because they must
 * set something on the form before it is shown.
 */
#include "territory/TerritoryScreens.h"

#include "platform/ui/ModalRunner.h"
#include "shell/Screens.h"
#include "territory/CadLograd.h"
#include "territory/CadastroQuadra.h"
#include "territory/Amostral.h"
#include "territory/Raio.h"
#include "territory/Consultas.h"
#include "territory/MigraDados.h"
#include "territory/TipoLogradouro.h"

namespace murva::territory {

namespace {
// Creates the screen into its global, shows it modally and frees it.
template <typename Form>
void abrirModal(Form *&global, QWidget *parent)
{
    auto *form = new Form(parent);
    // The global points at the form for the whole modal run, so code reached from the open screen
    // can find it.
    global = form;
    ui::execModal(*form);
    // Cleared before the delete, so nothing that runs during destruction finds a pointer to a
    // dying form.
    global = nullptr;
    delete form;
}
} // namespace

void registerTerritoryScreens()
{
    // Skips a name the shell already holds, so the earlier opener stays and a second call of this
    // function changes nothing.
    const auto add = [](const QString &screen, shell::ScreenOpener opener) {
        if (!shell::hasScreen(screen))
            shell::registerScreen(screen, std::move(opener));
    };
    add(QStringLiteral("TfrmCadastroQuadra"), [](const shell::ScreenRequest &r) { abrirCadastroQuadra(r.parent); });
    add(QStringLiteral("TfrmRaio"), [](const shell::ScreenRequest &r) { abrirModal(frmRaio, r.parent); });
    add(QStringLiteral("TfrmAmostral"), [](const shell::ScreenRequest &r) { abrirModal(frmAmostral, r.parent); });
    add(QStringLiteral("TfrmCensitario"), [](const shell::ScreenRequest &r) { abrirModal(frmCensitario, r.parent); });
    add(QStringLiteral("TfrmPesquisaLogradouro"),
        [](const shell::ScreenRequest &r) { abrirModal(frmPesquisaLogradouro, r.parent); });
    add(QStringLiteral("TfrmDistrito"), [](const shell::ScreenRequest &r) { abrirModal(frmDistrito, r.parent); });
    add(QStringLiteral("TfrmAreaAbrang"), [](const shell::ScreenRequest &r) { abrirModal(frmAreaAbrang, r.parent); });
    add(QStringLiteral("TfrmMigraDados"), [](const shell::ScreenRequest &r) { abrirModal(frmMigraDados, r.parent); });
    add(QStringLiteral("TfrmTipoLogradouro"),
        [](const shell::ScreenRequest &r) { abrirModal(frmTipoLogradouro, r.parent); });
    add(QStringLiteral("TfrmExportaDBF"), [](const shell::ScreenRequest &r) {
        // Frees itself when closed.
        auto *form = new TfrmExportaDBF(r.parent);
        // The constructor sets WA_DeleteOnClose; left on, closing would free the form and the
        // delete below would free it again.
        form->setAttribute(Qt::WA_DeleteOnClose, false);
        frmExportaDBF = form;
        ui::execModal(*form);
        frmExportaDBF = nullptr;
        delete form;
    });
    add(QStringLiteral("TfrmCadastraLograd"),
        [](const shell::ScreenRequest &r) { abrirModal(frmCadastraLograd, r.parent); });
    add(QStringLiteral("TfrmCadLograd"), [](const shell::ScreenRequest &r) {
        auto *form = new TfrmCadLograd(r.parent);
        // The tag must be set before the modal run. Without one in the request the form keeps its
        // own; a value that is no number becomes 0.
        if (r.values.contains(QStringLiteral("tag")))
            form->setTag(r.values.value(QStringLiteral("tag")).toInt());
        frmCadLograd = form;
        ui::execModal(*form);
        frmCadLograd = nullptr;
        delete form;
    });
}

} // namespace murva::territory
