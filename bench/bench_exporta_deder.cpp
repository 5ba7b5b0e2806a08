// The laboratory's monthly export on a large city's year: every sample coded
// in one month of the survey, confirmed ones, written to a dBase table.
// Goal: under 2 s on SQLite and 3 s on PostgreSQL.
#include "bench/BenchDatabase.h"
#include "volume/VolumeGenerator.h"
#include "laboratory/ExportaDadosDEDER.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace murva;

namespace {

void BM_ExportaMesConfirmadas(benchmark::State &state)
{
    static bench::BenchDatabases dbs;
    static bool filled = false;
    if (!filled) {
        bench::fillYear(dbs.main(), dbs.padrao(), bench::Volume::fromEnvironment());
        filled = true;
    }
    QTemporaryDir dir;
    int month = 2;
    qint64 rows = 0;
    for (auto _ : state) {
        month = month % 12 + 1;
        rows += laboratory::ExportaDeder::exportar(dbs.main(), 1, month, true, dir.filePath("mes.dbf"));
    }
    state.counters["rows_per_month"] = benchmark::Counter(double(rows), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ExportaMesConfirmadas)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
