/*
 * Pairs the menu's form numbers with screen class names in a fixed table, and at start-up fills
 * the shell's registry of screen openers. registerScreens() first lets the subsystems register
 * their own screens, then walks the table and adds an opener from it only where the shell has none
 * under that name. The registry in the shell is the state they share, so the order counts: the
 * table's pass comes last and sees what the subsystems have put there.
 */
#include "app/ScreenCatalogue.h"
#include "canine/CanineScreens.h"
#include "collars/CanineCollarUse.h"
#include "collars/CollarScreens.h"
#include "entomology/EntomologyScreens.h"
#include "laboratory/LaboratoryScreens.h"
#include "spraying/SprayingScreens.h"
#include "statistics/ChartScreens.h"
#include "statistics/ReportScreens.h"
#include "territory/TerritoryScreens.h"
#include "shell/ShellScreens.h"

namespace murva::app {

// Neither column is a unique key. Number 0 stands on seven rows and 1000 on two, while TfrmExpTab
// is listed under 52, 53, 99 and 604, and TfrmParam342 under 301 and 303. A lookup by number alone
// can therefore match several screens, and one by name several numbers. The rows are not sorted
// throughout either (522 follows 638), so a binary search would miss entries. A row with {} as its
// opener still records the pairing of number and name.
const QList<CatalogueEntry> &catalogue()
{
    // Screens of the later subsystems get their opener here as they are built.
    static const QList<CatalogueEntry> entries = {
        {1, QStringLiteral("TfrmDistrito"), {}},
        {2, QStringLiteral("TfrmAreaAbrang"), {}},
        {3, QStringLiteral("TfrmCadastroQuadra"), {}},
        {4, QStringLiteral("TfrmPesquisaLogradouro"), {}},
        {7, QStringLiteral("TfrmEmpresa"), {}},
        {8, QStringLiteral("TfrmVacina"), {}},
        {9, QStringLiteral("TfrmCurso"), {}},
        {17, QStringLiteral("TfrmAmostral"), {}},
        {18, QStringLiteral("TfrmRaio"), {}},
        {19, QStringLiteral("TfrmUsuarioCurso"), {}},
        {20, QStringLiteral("TfrmUsuarioVacina"), {}},
        {21, QStringLiteral("TfrmINQCAN"), {}},
        {29, QStringLiteral("TfrmBoletim"), {}},
        {30, QStringLiteral("TfrmAtividadeCampoLeish"), {}},
        {31, QStringLiteral("TfrmDistritoProtocolo2"), {}},
        {32, QStringLiteral("TfrmEnvelopes"), {}},
        {34, QStringLiteral("TfrmPesquisaGeral_4"), {}},
        {35, QStringLiteral("TfrmHistoricoAnimal"), {}},
        {36, QStringLiteral("TfrmExParticular"), {}},
        {37, QStringLiteral("TfrmLabMovimentacaoAmostra"), {}},
        {38, QStringLiteral("TfrmControleCota"), {}},
        {39, QStringLiteral("TfrmAnimalOriundoCCZ_2"), {}},
        {40, QStringLiteral("TfrmcodDeder"), {}},
        {41, QStringLiteral("TfrmResultadoKRve"), {}},
        {42, QStringLiteral("TfrmLabLiberaResultado"), {}},
        {43, QStringLiteral("TfrmLaudo"), {}},
        {44, QStringLiteral("TfrmSelRelLabProtocolo"), {}},
        {52, QStringLiteral("TfrmExpTab"), {}},
        {53, QStringLiteral("TfrmExpTab"), {}},
        {86, QStringLiteral("TfrmBoletins"), {}},
        {87, QStringLiteral("TfrmConsBol400"), {}},
        {88, QStringLiteral("TfrmConsBol401"), {}},
        {89, QStringLiteral("TFormExp"), {}},
        {90, QStringLiteral("TForm1"), {}},
        {91, QStringLiteral("TfrmExpurgo3"), {}},
        {99, QStringLiteral("TfrmExpTab"), {}},
        {102, QStringLiteral("TfrmRelControleMensalAmostra"), {}},
        {119, QStringLiteral("TfrmGraficoQualidadeAmostra"), {}},
        {121, QStringLiteral("TfrmPerfil"), {}},
        {300, QStringLiteral("TFrmRela300"), {}},
        {301, QStringLiteral("TfrmParam342"), {}},
        {302, QStringLiteral("TfrmParam391"), {}},
        {303, QStringLiteral("TfrmParam342"), {}},
        {304, QStringLiteral("TFrmRela304"), {}},
        {320, QStringLiteral("TfrmRela320"), {}},
        {321, QStringLiteral("TFrmRela321"), {}},
        {322, QStringLiteral("TFrmRela322"), {}},
        {323, QStringLiteral("TFrmRela323"), {}},
        {336, QStringLiteral("TfrmLiberaAlteracao"), {}},
        {404, QStringLiteral("TfrmTipoHistorico"), {}},
        {505, QStringLiteral("TfrmCategoriaBorrifacao"), {}},
        {506, QStringLiteral("TfrmBorrifaCabecalho"), {}},
        {507, QStringLiteral("TfrmBirrifacaoPesquisa3"), {}},
        {551, QStringLiteral("TfrmSelBorGeral"), {}},
        {600, QStringLiteral("TfrmLabParticular"), {}},
        {601, QStringLiteral("TfrmSemEpid"), {}},
        {602, QStringLiteral("TfrmUsuario"), {}},
        {603, QStringLiteral("TfrmCensitario"), {}},
        {604, QStringLiteral("TfrmExpTab"), {}},
        {605, QStringLiteral("TfrmSelRelPrincipal"), {}},
        {609, QStringLiteral("TfrmLoteExame"), {}},
        {630, QStringLiteral("TfrmGraficoDesempenho"), {}},
        {632, QStringLiteral("TfrmSelRelMensal"), {}},
        {634, QStringLiteral("TfrmGerenciamentoResultado"), {}},
        {635, QStringLiteral("TfrmInformacaoPosResultado"), {}},
        {637, QStringLiteral("TfrmIntercorrencia"), {}},
        {638, QStringLiteral("TfrmSelRelBCMRI"), {}},
        // Only on the second main menu, which the main form never shows.
        {522, QStringLiteral("TfrmOpeIns"), {}},
        {640, QStringLiteral("TfrmRegistroColeira"), {}},
        {641, QStringLiteral("TfrmDistribuicaoColeiraEquipe"), {}},
        {642, QStringLiteral("TfrmCensitarioColeira"), {}},
        {643, QStringLiteral("TfrmTrocaColeira"), {}},
        // Form 0: the commands without a number of their own.
        {0, QStringLiteral("TfrmExportaDadosDEDER"), {}},
        {0, QStringLiteral("TfrmESTAT_PROD"), {}},
        {0, QStringLiteral("TfrmMigraDados"), {}},
        {0, QStringLiteral("TfrmBorrifacao"), {}},
        {0, QStringLiteral("TfrmBorrifSequencia"), {}},
        {0, QStringLiteral("TfrmCadastroBorrifacao2"), {}},
        {0, QStringLiteral("TfrmGraficos"), {}},
        // Commands every user has (1000).
        {1000, QStringLiteral("TfrmTrocaSenha"), {}},
        {1000, QStringLiteral("TFRMSobre"), {}},
    };
    // The list is built on the first call and lives until the program's statics are destroyed, so
    // callers may keep the reference; being const, it can be walked without Qt detaching a copy.
    return entries;
}

// Works by side effect on the shell's registry and reports nothing back. A new subsystem adds its
// call above the loop; a single screen can instead get its opener in the table.
void registerScreens()
{
    // These calls stand before the loop because hasScreen() there has to find their screens
    // already registered.
    shell::registerShellScreens();
    territory::registerTerritoryScreens();
    canine::registerCanineScreens();
    laboratory::registerLaboratoryScreens();
    collars::registerCollarScreens();
    collars::registrarUsoColeirasCanino();
    spraying::registerSprayingScreens();
    statistics::registerChartScreens();
    statistics::registerReportScreens();
    entomology::registerEntomologyScreens();
    // A row with an empty opener is passed over before the shell is asked: {1, "TfrmDistrito", {}}
    // stops at the first test. A row with an opener gives way to a screen of the same name that is
    // registered already, so a subsystem's own opener is kept.
    for (const CatalogueEntry &e : catalogue())
        if (e.opener && !shell::hasScreen(e.screen))
            shell::registerScreen(e.screen, e.opener);
}

} // namespace murva::app
