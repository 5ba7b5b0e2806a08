// The laboratory's monthly export on a large city's year: every sample coded
// in one month of the survey, confirmed ones, written to a dBase table.
// Goal: under 2 s on SQLite and 3 s on PostgreSQL.
#include "bench/BenchDatabase.h"
#include "volume/VolumeGenerator.h"
#include "laboratory/ExportaDadosDEDER.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace murva;

namespace {

// Both measures read the same month, so that their rows are the same.
constexpr int kMonth = 3;

bench::BenchDatabases &year()
{
    static bench::BenchDatabases dbs;
    static bool filled = false;
    if (!filled) {
        if (!dbs.hasYear()) // a kept year (MURVA_BENCH_REUSE) is read as it is
            bench::fillYear(dbs.main(), dbs.padrao(), bench::Volume::fromEnvironment());
        filled = true;
    }
    return dbs;
}

void BM_ExportaMesConfirmadas(benchmark::State &state)
{
    bench::BenchDatabases &dbs = year();
    QTemporaryDir dir;
    qint64 rows = 0;
    for (auto _ : state)
        rows += laboratory::ExportaDeder::exportar(dbs.main(), 1, kMonth, true, dir.filePath("mes.dbf"));
    state.counters["rows_per_month"] = benchmark::Counter(double(rows), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ExportaMesConfirmadas)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The same month's rows read bare, forward only, nothing written.
void BM_ExportaMesBareSql(benchmark::State &state)
{
    bench::BenchDatabases &dbs = year();
    qint64 rows = 0;
    for (auto _ : state) {
        QSqlQuery q(dbs.main());
        q.setForwardOnly(true);
        q.prepare(laboratory::ExportaDeder::sql(dbs.main(), true));
        q.bindValue(QStringLiteral(":inca"), 1);
        q.bindValue(QStringLiteral(":mes"), kMonth);
        q.exec();
        while (q.next()) {
            for (int c = 0; c < 9; ++c)
                benchmark::DoNotOptimize(q.value(c));
            ++rows;
        }
    }
    state.counters["rows_per_month"] = benchmark::Counter(double(rows), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ExportaMesBareSql)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

} // namespace
