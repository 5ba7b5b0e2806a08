/*
 * Registers the three chart screens under their class names, each with a function that opens it on
 * the requesting window.
 */
#include "statistics/ChartScreens.h"

#include "shell/Screens.h"
#include "statistics/GraficoDesempenho.h"
#include "statistics/GraficoQualidadeAmostra.h"
#include "statistics/Graficos.h"

namespace murva::statistics {

void registerChartScreens()
{
    // A name already registered keeps its opener, so this function may run again, or after another
    // registration, without replacing anything.
    const auto add = [](const QString &screen, shell::ScreenOpener opener) {
        if (!shell::hasScreen(screen))
            shell::registerScreen(screen, std::move(opener));
    };
    add(QStringLiteral("TfrmGraficoQualidadeAmostra"),
        [](const shell::ScreenRequest &r) { abrirGraficoQualidadeAmostra(r.parent); });
    add(QStringLiteral("TfrmGraficoDesempenho"), [](const shell::ScreenRequest &r) { abrirGraficoDesempenho(r.parent); });
    // Its action is on no menu item: the catalogue opens it by name.
    add(QStringLiteral("TfrmGraficos"), [](const shell::ScreenRequest &r) { abrirGraficos(r.parent); });
}

} // namespace murva::statistics
