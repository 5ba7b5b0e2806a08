#include "collars/CollarScreens.h"

#include "collars/CensitarioColeira.h"
#include "collars/ColeirasPorLote.h"
#include "collars/ColeirasRecebeDistrito.h"
#include "collars/DistribuicaoColeiraEquipe.h"
#include "collars/DoarParaOutroDistrito.h"
#include "collars/FracionarColeirasGrande.h"
#include "collars/RegistroColeira.h"
#include "collars/SelAgenteBCMRIEncoleiramento.h"
#include "shell/Screens.h"

namespace murva::collars {

void registerCollarScreens()
{
    shell::registerScreen(QStringLiteral("TfrmDistribuicaoColeiraEquipe"), abrirDistribuicaoColeiraEquipe);
    shell::registerScreen(QStringLiteral("TfrmRegistroColeira"), abrirRegistroColeira);
    shell::registerScreen(QStringLiteral("TfrmColeirasRecebeDistrito"), abrirColeirasRecebeDistrito);
    shell::registerScreen(QStringLiteral("TfrmDoarParaOutroDistrito"), abrirDoarParaOutroDistrito);
    shell::registerScreen(QStringLiteral("TfrmFracionarColeirasGrande"), abrirFracionarColeirasGrande);
    shell::registerScreen(QStringLiteral("TfrmColeiraIndices"), abrirColeiraIndices);
    shell::registerScreen(QStringLiteral("TfrmCensitarioColeira"), abrirCensitarioColeira);
    shell::registerScreen(QStringLiteral("TfrmTrocaColeira"), abrirTrocaColeira);
    // The older per-batch team forms, reached only from the hub's hidden tabs.
    shell::registerScreen(QStringLiteral("TfrmColeirasDevolucao"), abrirColeirasDevolucao);
    shell::registerScreen(QStringLiteral("TfrmColeirasPerdas"), abrirColeirasPerdas);
    shell::registerScreen(QStringLiteral("TfrmFiltro"), abrirFiltro);
    // Reached only from the canine search, which hands over its agent rows
    // and its filter object under the keys of canine/PesquisaHandover.h.
    shell::registerScreen(QStringLiteral("TfrmSelAgenteBCMRIEncoleiramento"), abrirSelAgenteBCMRIEncoleiramento);
}

} // namespace murva::collars
