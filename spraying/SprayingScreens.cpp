#include "spraying/SprayingScreens.h"

#include "shell/Screens.h"
#include "spraying/BorrifSequencia.h"
#include "spraying/Borrifacao.h"
#include "spraying/BorrifaCabecalho.h"
#include "platform/ui/ModalRunner.h"
#include "spraying/OpeIns.h"

namespace murva::spraying {

void registerSprayingScreens()
{
    shell::registerScreen(QStringLiteral("TfrmBorrifaCabecalho"),
                          [](const shell::ScreenRequest &r) { abrirBorrifaCabecalho(r.parent); });
    shell::registerScreen(QStringLiteral("TfrmBorrifacao"), [](const shell::ScreenRequest &r) {
        TfrmBorrifacao form({}, r.parent);
        ui::execModal(form);
    });
    // The main menu's way in asks for the bulletin first.
    shell::registerScreen(QStringLiteral("TfrmBorrifSequencia"), [](const shell::ScreenRequest &r) {
        if (r.values.value(QStringLiteral("perguntaBoletim")).toBool())
            sequenciaDoBoletim(r.parent);
        else
            abrirBorrifSequencia(r.parent);
    });
    shell::registerScreen(QStringLiteral("TfrmOpeIns"), [](const shell::ScreenRequest &r) { abrirOpeIns(r.parent); });
}

} // namespace murva::spraying
