#include "territory/TerritoryScreens.h"

#include "platform/ui/ModalRunner.h"
#include "shell/Screens.h"
#include "territory/CadLograd.h"
#include "territory/CadastroQuadra.h"
#include "territory/Amostral.h"
#include "territory/Raio.h"

namespace murva::territory {

namespace {
// Creates the screen into its global, shows it modally and frees it.
template <typename Form>
void abrirModal(Form *&global, QWidget *parent)
{
    auto *form = new Form(parent);
    global = form;
    ui::execModal(*form);
    global = nullptr;
    delete form;
}
} // namespace

void registerTerritoryScreens()
{
    const auto add = [](const QString &screen, shell::ScreenOpener opener) {
        if (!shell::hasScreen(screen))
            shell::registerScreen(screen, std::move(opener));
    };
    add(QStringLiteral("TfrmCadastroQuadra"), [](const shell::ScreenRequest &r) { abrirCadastroQuadra(r.parent); });
    add(QStringLiteral("TfrmRaio"), [](const shell::ScreenRequest &r) { abrirModal(frmRaio, r.parent); });
    add(QStringLiteral("TfrmAmostral"), [](const shell::ScreenRequest &r) { abrirModal(frmAmostral, r.parent); });
    add(QStringLiteral("TfrmCensitario"), [](const shell::ScreenRequest &r) { abrirModal(frmCensitario, r.parent); });
    add(QStringLiteral("TfrmCadastraLograd"),
        [](const shell::ScreenRequest &r) { abrirModal(frmCadastraLograd, r.parent); });
    add(QStringLiteral("TfrmCadLograd"), [](const shell::ScreenRequest &r) {
        auto *form = new TfrmCadLograd(r.parent);
        if (r.values.contains(QStringLiteral("tag")))
            form->setTag(r.values.value(QStringLiteral("tag")).toInt());
        frmCadLograd = form;
        ui::execModal(*form);
        frmCadLograd = nullptr;
        delete form;
    });
}

} // namespace murva::territory
