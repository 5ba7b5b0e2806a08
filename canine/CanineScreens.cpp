#include "canine/CanineScreens.h"
#include "canine/INQCAN.h"

#include "shell/Screens.h"

namespace murva::canine {

void registerCanineScreens()
{
    shell::registerScreen(QStringLiteral("TfrmINQCAN"),
                          [](const shell::ScreenRequest &r) { abrirINQCAN(r.parent); });
}

} // namespace murva::canine
