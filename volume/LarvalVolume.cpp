#include "bench/LarvalVolume.h"

#include "bench/BenchDatabase.h"
#include "bench/VolumeGenerator.h"
#include "entomology/ReportScreens.h"
#include "platform/db/Query.h"
#include "shell/Context.h"

#include <QTemporaryDir>
#include <memory>

namespace murva::bench {

namespace {

std::unique_ptr<BenchDatabases> g_dbs;
std::unique_ptr<QTemporaryDir> g_home;
LarvalFigures g_figures;

QString blockCode(int area, int block) { return QStringLiteral("%1").arg(area * 1000 + block, 5, 10, QLatin1Char('0')); }

void fillSurvey(QSqlDatabase db, const Volume &v)
{
    db::execute(db, QStringLiteral("insert into qe701001 (nridepes, dsidepes, tpidepes, peamopes, dtinipes, dtfimpes)"
                                   " values (1, 'LIRA GERADO', 'LI', 10, :i, :f)"),
                {{QStringLiteral("i"), QDateTime(QDate(2011, 1, 10), QTime())},
                 {QStringLiteral("f"), QDateTime(QDate(2011, 1, 20), QTime())}});
    WriteWindow window(db);
    BatchInsert bulletins(db, QStringLiteral("qe701002"),
                          {"nridepes", "nrideati", "nridedis", "nrideaab", "cdauxsan", "dtreaati"}, &window);
    BatchInsert properties(db, QStringLiteral("qe701003"), {"nridepes", "nrideati", "nrideamo", "cdquactm", "tpuniamo"}, &window);
    BatchInsert tubes(db, QStringLiteral("qe701004"),
                      {"nridepes", "nrideati", "nrideamo", "nrideexa", "nridedep", "nraegexa", "nralbexa", "nroutexa"}, &window);
    int bulletin = 0;
    for (int d = 1; d <= 9; ++d)
        for (int a = 1; a <= v.areasPerDistrict; ++a)
            for (int b = 0; b < 10; ++b) {
                ++bulletin;
                bulletins.add({1, bulletin, d * 1000, d * 1000 + a, 1, QDateTime(QDate(2011, 1, 12), QTime())});
                for (int p = 1; p <= 20; ++p) {
                    int blk = 1 + (b * 20 + p) % v.blocksPerArea;
                    if (blk % 3 == 0)
                        blk = blk == v.blocksPerArea ? 1 : blk + 1;
                    properties.add({1, bulletin, p, blockCode(a, blk), p % 5 == 0 ? "PE" : "R"});
                    if (p % 2 == 0)
                        tubes.add({1, bulletin, p, 1, 1, p % 8 == 0 ? 3 : 0, 0, 0});
                    ++g_figures.properties;
                }
            }
    bulletins.finish();
    properties.finish();
    tubes.finish();
    window.finish();
}

void fillTreatment(QSqlDatabase db, const Volume &v)
{
    db::execute(db, QStringLiteral("insert into qe701010 (nridetra, dsidetra, tporitra, dtinitra, dtfintra, nridepes)"
                                   " values (1, 'TRATAMENTO GERADO', 'FOCAL', :i, :f, 1)"),
                {{QStringLiteral("i"), QDateTime(QDate(2011, 2, 1), QTime())},
                 {QStringLiteral("f"), QDateTime(QDate(2011, 2, 28), QTime())}});
    WriteWindow window(db);
    BatchInsert bulletins(db, QStringLiteral("qe701011"),
                          {"nridetra", "nrideatt", "nridedis", "tpidetra", "nrideaab", "cdauxsan", "dtreaatt"}, &window);
    BatchInsert properties(db, QStringLiteral("qe701012"),
                           {"nridetra", "nrideatt", "nrideloc", "cdquactm", "tpuniloc", "qtlarloc", "qtaduloc", "cdpenloc"}, &window);
    BatchInsert addresses(db, QStringLiteral("qe701013"),
                          {"nridetra", "nrideatt", "nrideloc", "nridelog", "nrendent", "dscoment", "tpsitent"}, &window);
    static const char *units[] = {"R", "R", "R", "C", "TB", "PE", "Out", "."};
    int bulletin = 0;
    for (int d = 1; d <= 9; ++d)
        for (int a = 1; a <= v.areasPerDistrict; ++a)
            for (int b = 0; b < 10; ++b) {
                ++bulletin;
                bulletins.add({1, bulletin, d * 1000, b % 3 ? "F" : "FR", d * 1000 + a, 1 + b % 4,
                               QDateTime(QDate(2011, 2, 1 + b), QTime())});
                for (int p = 1; p <= 20; ++p) {
                    const char *pendency = p % 10 == 3 ? "Fec" : p % 10 == 7 ? "Rec" : "";
                    properties.add({1, bulletin, p, blockCode(a, 1 + p % v.blocksPerArea), units[p % 8], p % 3, p % 2, pendency});
                    if (*pendency)
                        addresses.add({1, bulletin, p, 100, p, QString(), b % 2 ? "N" : "S"});
                    ++g_figures.treated;
                }
            }
    bulletins.finish();
    properties.finish();
    addresses.finish();
    window.finish();
}

} // namespace

QSqlDatabase larvalDatabase(bool withTreatment, LarvalFigures *figures)
{
    if (!g_dbs) {
        g_home = std::make_unique<QTemporaryDir>();
        qputenv("MURVA_HOME", g_home->path().toUtf8());
        g_dbs = std::make_unique<BenchDatabases>();
        Volume v = Volume::fromEnvironment();
        v.canineBulletins = 100; // the canine and spraying year plays no part here
        v.sprayingBulletins = 100;
        fillYear(g_dbs->main(), g_dbs->padrao(), v);
        fillSurvey(g_dbs->main(), v);
        if (withTreatment)
            fillTreatment(g_dbs->main(), v);
        entomology::registerNumberedReportScreens();
        gNridepes = QStringLiteral("1");
        gDsidepes = QStringLiteral("LIRA GERADO");
        gDtinipes = QStringLiteral("10/01/2011");
        gDtfimpes = QStringLiteral("20/01/2011");
        gNridetra = QStringLiteral("1");
        gDsidetra = QStringLiteral("TRATAMENTO GERADO");
        gDtinitra = QStringLiteral("01/02/2011");
        gDtfintra = QStringLiteral("28/02/2011");
    }
    if (figures)
        *figures = g_figures;
    return g_dbs->main();
}

} // namespace murva::bench
