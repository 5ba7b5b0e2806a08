// The larval survey's building indices, report 361, for "0000 - Todos
// Distritos" on a generated survey of the large city: laid out, with its
// export written, under 2 s on SQLite and PostgreSQL.
#include "bench/BenchDatabase.h"
#include "bench/VolumeGenerator.h"
#include "entomology/ReportFrame.h"
#include "entomology/ReportScreens.h"
#include "platform/db/Query.h"
#include "shell/Context.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

using namespace murva;

namespace {

std::unique_ptr<bench::BenchDatabases> g_dbs;
std::unique_ptr<QTemporaryDir> g_home;
qint64 g_properties = 0;

// Ten bulletins an area, twenty properties each (one in five "PE"), and a
// tube for every other property, positive for one in four.
QSqlDatabase database()
{
    if (!g_dbs) {
        g_home = std::make_unique<QTemporaryDir>();
        qputenv("MURVA_HOME", g_home->path().toUtf8());
        g_dbs = std::make_unique<bench::BenchDatabases>();
        bench::Volume v = bench::Volume::fromEnvironment();
        v.canineBulletins = 100;
        v.sprayingBulletins = 100;
        bench::fillYear(g_dbs->main(), g_dbs->padrao(), v);
        QSqlDatabase db = g_dbs->main();
        db::execute(db, QStringLiteral("insert into qe701001 (nridepes, dsidepes, tpidepes, peamopes, dtinipes, dtfimpes)"
                                       " values (1, 'LIRA GERADO', 'LI', 10, :i, :f)"),
                    {{QStringLiteral("i"), QDateTime(QDate(2011, 1, 10), QTime())},
                     {QStringLiteral("f"), QDateTime(QDate(2011, 1, 20), QTime())}});
        bench::WriteWindow window(db);
        bench::BatchInsert bulletins(db, QStringLiteral("qe701002"),
                                     {"nridepes", "nrideati", "nridedis", "nrideaab", "cdauxsan", "dtreaati"}, &window);
        bench::BatchInsert properties(db, QStringLiteral("qe701003"),
                                      {"nridepes", "nrideati", "nrideamo", "cdquactm", "tpuniamo"}, &window);
        bench::BatchInsert tubes(db, QStringLiteral("qe701004"),
                                 {"nridepes", "nrideati", "nrideamo", "nrideexa", "nridedep", "nraegexa", "nralbexa", "nroutexa"},
                                 &window);
        int bulletin = 0;
        for (int d = 1; d <= 9; ++d)
            for (int a = 1; a <= v.areasPerDistrict; ++a)
                for (int b = 0; b < 10; ++b) {
                    ++bulletin;
                    bulletins.add({1, bulletin, d * 1000, d * 1000 + a, 1, QDateTime(QDate(2011, 1, 12), QTime())});
                    for (int p = 1; p <= 20; ++p) {
                        const int blk = 1 + (b * 20 + p) % v.blocksPerArea;
                        properties.add({1, bulletin, p, QStringLiteral("%1").arg(a * 1000 + blk, 5, 10, QLatin1Char('0')),
                                        p % 5 == 0 ? "PE" : "R"});
                        if (p % 2 == 0)
                            tubes.add({1, bulletin, p, 1, 1, p % 8 == 0 ? 3 : 0, 0, 0});
                        ++g_properties;
                    }
                }
        bulletins.finish();
        properties.finish();
        tubes.finish();
        window.finish();
        entomology::registerNumberedReportScreens();
        gNridepes = QStringLiteral("1");
        gDsidepes = QStringLiteral("LIRA GERADO");
        gDtinipes = QStringLiteral("10/01/2011");
        gDtfimpes = QStringLiteral("20/01/2011");
    }
    return g_dbs->main();
}

void BM_Report361_TodosLaidOut(benchmark::State &state)
{
    const QSqlDatabase db = database();
    entomology::ReportParams p;
    p.number = 361;
    p.module = 1;
    p.districtItem = QStringLiteral("0000 - Todos Distritos");
    p.periodStart = QStringLiteral("10/01/2011");
    p.periodEnd = QStringLiteral("20/01/2011");
    int pages = 0;
    for (auto _ : state) {
        auto rep = entomology::makeReport(p, db);
        pages = rep->run().pageCount();
    }
    state.counters["pages"] = pages;
    state.counters["properties"] = double(g_properties);
}
BENCHMARK(BM_Report361_TodosLaidOut)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

} // namespace
