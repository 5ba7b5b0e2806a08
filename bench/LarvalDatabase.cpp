/*
 * The first call builds the generated year, lays the larval survey over it and fills the global
 * work context; each later call returns the same main database and the figures kept from that
 * build. Whether the treatment exists is therefore settled by the first call's flag, and a program
 * that needs it must ask for it from the start.
 */
#include "bench/LarvalDatabase.h"

#include "bench/BenchDatabase.h"
#include "entomology/ReportScreens.h"
#include "shell/Context.h"
#include "volume/LarvalVolume.h"
#include "volume/VolumeGenerator.h"

#include <QTemporaryDir>
#include <memory>

namespace murva::bench {

namespace {
std::unique_ptr<BenchDatabases> g_dbs;
std::unique_ptr<QTemporaryDir> g_home;
LarvalFigures g_figures;
} // namespace

QSqlDatabase larvalDatabase(bool withTreatment, LarvalFigures *figures)
{
    if (!g_dbs) {
        g_home = std::make_unique<QTemporaryDir>();
        // Set before BenchDatabases is made, so that its constructor already runs with the
        // temporary home.
        qputenv("MURVA_HOME", g_home->path().toUtf8());
        g_dbs = std::make_unique<BenchDatabases>();
        Volume v = Volume::fromEnvironment();
        v.canineBulletins = 100; // the canine and spraying year plays no part here
        v.sprayingBulletins = 100;
        fillYear(g_dbs->main(), g_dbs->padrao(), v);
        g_figures.properties = fillLarvalSurvey(g_dbs->main(), v);
        if (withTreatment)
            g_figures.treated = fillLarvalTreatment(g_dbs->main(), v);
        entomology::registerNumberedReportScreens();
        gNridepes = QStringLiteral("1");
        gDsidepes = QStringLiteral("LIRA GERADO");
        gDtinipes = QStringLiteral("10/01/%1").arg(volume::kVolumeYear);
        gDtfimpes = QStringLiteral("20/01/%1").arg(volume::kVolumeYear);
        gNridetra = QStringLiteral("1");
        gDsidetra = QStringLiteral("TRATAMENTO GERADO");
        gDtinitra = QStringLiteral("01/02/%1").arg(volume::kVolumeYear);
        gDtfintra = QStringLiteral("28/02/%1").arg(volume::kVolumeYear);
    }
    // Copied on each call, so a caller after the first gets the figures too.
    if (figures)
        *figures = g_figures;
    return g_dbs->main();
}

} // namespace murva::bench
