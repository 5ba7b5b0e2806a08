// A large city's year in a database of either engine (MURVA_BENCH_ENGINE,
// MURVA_BENCH_SCALE; see BenchDatabase.h), and the reads that the later speed
// goals are measured on. BM_FillYear times the fill itself; the other
// benchmarks fill the database first when it is still empty.
#include "bench/BenchDatabase.h"
#include "volume/VolumeGenerator.h"
#include "platform/db/Query.h"
#include "territory/PesquisaXY.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <benchmark/benchmark.h>
#include <memory>

using namespace murva;

namespace {

std::unique_ptr<bench::BenchDatabases> g_dbs;
bool g_filled = false;
bench::Volume g_volume;

bench::BenchDatabases &databases()
{
    if (!g_dbs)
        g_dbs = std::make_unique<bench::BenchDatabases>();
    return *g_dbs;
}

void ensureFilled()
{
    if (g_filled)
        return;
    bench::fillYear(databases().main(), databases().padrao(), g_volume);
    g_filled = true;
}

void BM_FillYear(benchmark::State &state)
{
    for (auto _ : state) {
        if (g_filled) {
            state.SkipWithError("database already filled");
            return;
        }
        const bench::Filled filled = bench::fillYear(databases().main(), databases().padrao(), g_volume);
        g_filled = true;
        state.counters["rows"] = double(filled.total());
        state.counters["rows_per_s"] = benchmark::Counter(double(filled.total()), benchmark::Counter::kIsRate);
        for (const auto &t : filled.tables)
            state.counters[t.first.toStdString()] = double(t.second);
    }
}
BENCHMARK(BM_FillYear)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The central database's size now, in MB.
double centralMb(bench::BenchDatabases &dbs)
{
    if (dbs.engine() == db::Engine::Postgres)
        return db::scalar(dbs.main(), QStringLiteral("SELECT pg_database_size(current_database())")).toDouble() / 1048576.0;
    db::executeDirect(dbs.main(), QStringLiteral("PRAGMA main.wal_checkpoint(TRUNCATE)"));
    return double(QFileInfo(dbs.centralParams().database).size()) / 1048576.0;
}

// The year's fill on new databases, beside the same fill on new databases
// with the indexes they had before the general search's title clicks'
// (bench::withoutTitleClickIndexes), one after the other in the same run;
// "fill_s" and "bare_fill_s" their times, "MB" and "bare_MB" the central
// database's size after each. Run alone and without MURVA_BENCH_REUSE: it
// makes its own databases.
void BM_FillYearBesideEarlierIndexes(benchmark::State &state)
{
    if (!qEnvironmentVariableIsEmpty("MURVA_BENCH_REUSE")) {
        state.SkipWithError("fills new databases: run without MURVA_BENCH_REUSE");
        return;
    }
    double seconds[2] = {}, mb[2] = {};
    for (auto _ : state) {
        for (int k = 0; k < 2; ++k) {
            bench::BenchDatabases dbs;
            if (k == 1)
                bench::withoutTitleClickIndexes(dbs.main());
            QElapsedTimer t;
            t.start();
            bench::fillYear(dbs.main(), dbs.padrao(), g_volume);
            seconds[k] = double(t.nsecsElapsed()) / 1e9;
            mb[k] = centralMb(dbs);
        }
    }
    state.counters["fill_s"] = seconds[0];
    state.counters["bare_fill_s"] = seconds[1];
    state.counters["ratio"] = seconds[0] / seconds[1];
    state.counters["MB"] = mb[0];
    state.counters["bare_MB"] = mb[1];
}
BENCHMARK(BM_FillYearBesideEarlierIndexes)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The samples of one bulletin, by its key, as the field-activity screen reads them.
void BM_SamplesOfABulletin(benchmark::State &state)
{
    ensureFilled();
    QSqlDatabase db = databases().main();
    db::Query q(db, QStringLiteral("SELECT * FROM qe701042 WHERE numinca = :i AND numdistrito = :d AND numboletim = :b "
                                   "ORDER BY codamostra"));
    int n = 0, rows = 0;
    const int perDistrict = qMax(1, g_volume.canineBulletins / 9);
    for (auto _ : state) {
        ++n;
        q.bind("i", 1).bind("d", (n % 9 + 1) * 1000).bind("b", (n * 7919) % perDistrict + 1).exec();
        while (q.next())
            ++rows;
    }
    state.counters["samples"] = benchmark::Counter(rows, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SamplesOfABulletin)->Unit(benchmark::kMicrosecond);

// A district's confirmed results of one month, counted by result code, as the
// statistics reports do.
void BM_DistrictMonthResults(benchmark::State &state)
{
    ensureFilled();
    QSqlDatabase db = databases().main();
    const db::Dialect d = db::Dialect::of(db);
    db::Query q(db, QStringLiteral("SELECT a.resultamostra, count(*) FROM qe701042 a JOIN qe701041 b "
                                   "ON b.numinca = a.numinca AND b.numdistrito = a.numdistrito AND b.numboletim = a.numboletim "
                                   "WHERE b.numinca = :i AND b.numdistrito = :d AND b.dtcoleta >= :de AND b.dtcoleta < :ate "
                                   "AND a.confamostra = 'OK' GROUP BY a.resultamostra"));
    int n = 0;
    for (auto _ : state) {
        ++n;
        const QDate from(2026, n % 12 + 1, 1);
        q.bind("i", 1).bind("d", (n % 9 + 1) * 1000).bind("de", QDateTime(from, QTime())).bind("ate", QDateTime(from.addMonths(1), QTime()));
        q.exec();
        while (q.next())
            benchmark::DoNotOptimize(q.value(1));
    }
    Q_UNUSED(d);
}
BENCHMARK(BM_DistrictMonthResults)->Unit(benchmark::kMillisecond);

// Geocoding one address, as the canine search export does row by row.
void BM_PesquisaXY(benchmark::State &state)
{
    ensureFilled();
    QSqlDatabase db = databases().padrao();
    int n = 0;
    for (auto _ : state) {
        ++n;
        const auto r = territory::pesquisaXY(db, (n * 131) % g_volume.streets + 1, (n * 17) % 400 + 1);
        benchmark::DoNotOptimize(r.valCoodX);
    }
}
BENCHMARK(BM_PesquisaXY)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    g_volume = bench::Volume::fromEnvironment();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_dbs.reset();
    return 0;
}
