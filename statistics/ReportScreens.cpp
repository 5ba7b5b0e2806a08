/*
 * Ties screen names to the functions that open the report screens. Each name goes through one
 * helper that leaves an already registered screen alone, and some openers pass on a tag that
 * selects the report.
 */
#include "statistics/ReportScreens.h"

#include "shell/Screens.h"
#include "statistics/ChooserReports.h"
#include "statistics/LabResultReports.h"
#include "statistics/MonthlySampleReports.h"
#include "statistics/TransactionListReport.h"

namespace murva::statistics {

namespace {
void add(const QString &screen, shell::ScreenOpener opener)
{
    // The first registration wins, so a repeated call changes nothing, and a screen meant to take
    // precedence must be registered earlier.
    if (!shell::hasScreen(screen))
        shell::registerScreen(screen, std::move(opener));
}
int tagOf(const shell::ScreenRequest &r)
{
    // A request without a "tag" value falls back to its form number.
    return r.values.value(QStringLiteral("tag"), r.formNumber).toInt();
}
} // namespace

void registerReportScreens()
{
    // The laboratory result reports: the hidden actions set the form's tag
    // (3, 4, 51, 52) to choose the report.
    add(QStringLiteral("TfrmSelRIC_Principal"), [](const shell::ScreenRequest &r) { abrirSelRIC(tagOf(r), r.parent); });
    add(QStringLiteral("TfrmRelControleMensalAmostra"),
        [](const shell::ScreenRequest &r) { abrirControleMensalAmostra(r.parent); });
    add(QStringLiteral("TfrmSelRelMensal"), [](const shell::ScreenRequest &r) {
        const int tag = tagOf(r);
        // Tag 632 opens as 15; other tags pass through unchanged.
        abrirSelRelMensal(tag == 632 ? 15 : tag, r.parent);
    });
    // The report chooser's targets.
    add(QStringLiteral("TfrmRelPendenciaCanina"), abrirPendenciaCanina);
    add(QStringLiteral("TfrmRelacaoAnimalEutanasiado"), abrirAnimalEutanasiado);
    add(QStringLiteral("TfrmRelAmostrasDevolvidas"), abrirAmostrasDevolvidas);
    add(QStringLiteral("TfrmSelRelMonitoraImpLaudoLV"),
        [](const shell::ScreenRequest &r) { abrirSelRelMonitoraImpLaudo(r.parent); });
}

} // namespace murva::statistics
