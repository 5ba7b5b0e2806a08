#include "collars/CollarScreens.h"

#include "collars/DistribuicaoColeiraEquipe.h"
#include "shell/Screens.h"

namespace murva::collars {

void registerCollarScreens()
{
    shell::registerScreen(QStringLiteral("TfrmDistribuicaoColeiraEquipe"), abrirDistribuicaoColeiraEquipe);
}

} // namespace murva::collars
