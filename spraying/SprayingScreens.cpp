#include "spraying/SprayingScreens.h"

#include "shell/Screens.h"
#include "spraying/BorrifaCabecalho.h"
#include "spraying/OpeIns.h"

namespace murva::spraying {

void registerSprayingScreens()
{
    shell::registerScreen(QStringLiteral("TfrmBorrifaCabecalho"),
                          [](const shell::ScreenRequest &r) { abrirBorrifaCabecalho(r.parent); });
    shell::registerScreen(QStringLiteral("TfrmOpeIns"), [](const shell::ScreenRequest &r) { abrirOpeIns(r.parent); });
}

} // namespace murva::spraying
