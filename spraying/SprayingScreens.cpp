#include "spraying/SprayingScreens.h"

#include "shell/Screens.h"
#include "spraying/BorrifaCabecalho.h"
#include "spraying/BorrifacaoPesquisa.h"
#include "spraying/OpeIns.h"
#include "spraying/RelBorProducaoDigit.h"

namespace murva::spraying {

void registerSprayingScreens()
{
    shell::registerScreen(QStringLiteral("TfrmBorrifaCabecalho"),
                          [](const shell::ScreenRequest &r) { abrirBorrifaCabecalho(r.parent); });
    shell::registerScreen(QStringLiteral("TfrmBorrifacaoPesquisa"),
                          [](const shell::ScreenRequest &r) { abrirBorrifacaoPesquisa(r.parent); });
    shell::registerScreen(QStringLiteral("TfrmSelBorGeral"),
                          [](const shell::ScreenRequest &r) { abrirSelBorGeral(r.parent); });
    shell::registerScreen(QStringLiteral("TfrmOpeIns"), [](const shell::ScreenRequest &r) { abrirOpeIns(r.parent); });
}

} // namespace murva::spraying
