#include "canine/CanineScreens.h"

#include "canine/PesquisaGeral4.h"
#include "shell/Screens.h"

namespace murva::canine {

void registerCanineScreens()
{
    shell::registerScreen(QStringLiteral("TfrmPesquisaGeral_4"),
                          [](const shell::ScreenRequest &r) { abrirPesquisaGeral4(r.parent); });
}

} // namespace murva::canine
