/*
 * Fills the two registries that open numbered reports: each report group adds its factories by
 * number, and then the two parameter dialogs and the directly previewed lists are added as screens
 * by form name.
 */
#include "entomology/ReportScreens.h"

#include "entomology/BlockStatus.h"
#include "entomology/PositiveBlocks.h"
#include "entomology/RegisterLists.h"
#include "entomology/ReportDialogs.h"
#include "entomology/Production.h"
#include "entomology/RescueSheets.h"
#include "entomology/TreatmentReports.h"
#include "entomology/TypedBulletins.h"
#include "entomology/UnitTypes.h"
#include "shell/Context.h"
#include "shell/Screens.h"

namespace murva::entomology {

void registerNumberedReportScreens()
{
    registerRegisterListReports();
    registerBlockStatusReports();
    registerRescueSheetReports();
    registerPositiveBlockReports();
    registerUnitTypeReports();
    registerProductionReports();
    registerTypedBulletinReports();
    registerTreatmentReports();
    shell::registerScreen(QStringLiteral("TfrmParam342"), abrirParam342);
    shell::registerScreen(QStringLiteral("TfrmParam391"), abrirParam391);
    // The lists that their menu items preview at once.
    for (const ReportInfo &info : numberedReports())
        if (info.opener == Opener::Menu)
            shell::registerScreen(info.form, [number = info.number](const shell::ScreenRequest &r) {
                // The parameters are built afresh at each opening, so gModulo is read then and not
                // at registration. District, period and selection keep their defaults, as no
                // dialog has supplied them.
                ReportParams p;
                p.number = number;
                p.module = gModulo;
                produceReport(p, r.parent);
            });
}

} // namespace murva::entomology
