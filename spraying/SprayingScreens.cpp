/*
 * Ties each spraying screen's class name to a small function that opens it. Registering creates no
 * form: a form comes into being when the shell runs the function with a ScreenRequest. The
 * functions keep no state of their own and take the parent window from the request, and the
 * bulletin sequence also reads a value from it.
 */
#include "spraying/SprayingScreens.h"

#include "platform/ui/ModalRunner.h"
#include "shell/Screens.h"
#include "spraying/BirrifacaoPesquisa3.h"
#include "spraying/BorrifaCabecalho.h"
#include "spraying/CadastroBorrifacao2.h"
#include "spraying/CategoriaBorrifacao.h"
#include "spraying/Intercorrencia.h"
#include "spraying/BorrifSequencia.h"
#include "spraying/Borrifacao.h"
#include "spraying/OpeIns.h"
#include "spraying/SelRelBCMRI.h"
#include "spraying/BorrifacaoPesquisa.h"
#include "spraying/RelBorProducaoDigit.h"

namespace murva::spraying {

// The names are plain strings, so the compiler notices no mismatch: after a class is renamed, its
// screen still answers to the string given here.
void registerSprayingScreens()
{
    shell::registerScreen(QStringLiteral("TfrmBorrifaCabecalho"),
                          [](const shell::ScreenRequest &r) { abrirBorrifaCabecalho(r.parent); });
    // The form lives on the stack and is destroyed as soon as execModal returns.
    shell::registerScreen(QStringLiteral("TfrmBorrifacao"), [](const shell::ScreenRequest &r) {
        TfrmBorrifacao form({}, r.parent);
        ui::execModal(form);
    });
    // The main menu's way in asks for the bulletin first.
    shell::registerScreen(QStringLiteral("TfrmBorrifSequencia"), [](const shell::ScreenRequest &r) {
        // A request without "perguntaBoletim" yields an invalid QVariant, which reads as false, so
        // the sequence opens directly.
        if (r.values.value(QStringLiteral("perguntaBoletim")).toBool())
            sequenciaDoBoletim(r.parent);
        else
            abrirBorrifSequencia(r.parent);
    });
    shell::registerScreen(QStringLiteral("TfrmCadastroBorrifacao2"),
                          [](const shell::ScreenRequest &r) { abrirCadastroBorrifacao2(r.parent); });
    shell::registerScreen(QStringLiteral("TfrmBorrifacaoPesquisa"),
                          [](const shell::ScreenRequest &r) { abrirBorrifacaoPesquisa(r.parent); });
    shell::registerScreen(QStringLiteral("TfrmSelBorGeral"),
                          [](const shell::ScreenRequest &r) { abrirSelBorGeral(r.parent); });
    shell::registerScreen(QStringLiteral("TfrmOpeIns"), [](const shell::ScreenRequest &r) { abrirOpeIns(r.parent); });
    shell::registerScreen(QStringLiteral("TfrmCategoriaBorrifacao"),
                          [](const shell::ScreenRequest &r) { abrirCategoriaBorrifacao(r.parent); });
    shell::registerScreen(QStringLiteral("TfrmIntercorrencia"),
                          [](const shell::ScreenRequest &r) { abrirIntercorrencia(r.parent); });
    shell::registerScreen(QStringLiteral("TfrmBirrifacaoPesquisa3"),
                          [](const shell::ScreenRequest &r) { abrirBirrifacaoPesquisa3(r.parent); });
    shell::registerScreen(QStringLiteral("TfrmSelRelBCMRI"),
                          [](const shell::ScreenRequest &r) { abrirSelRelBCMRI(r.parent); });
}

} // namespace murva::spraying
