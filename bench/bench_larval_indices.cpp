// The larval survey's building indices, report 361, for "0000 - Todos
// Distritos" on a generated survey of the large city: laid out, with its
// export written, under 2 s on SQLite and PostgreSQL.
#include "bench/LarvalDatabase.h"
#include "entomology/ReportFrame.h"
#include "volume/VolumeGenerator.h"

#include <benchmark/benchmark.h>

using namespace murva;

namespace {

void BM_Report361_TodosLaidOut(benchmark::State &state)
{
    bench::LarvalFigures figures;
    const QSqlDatabase db = bench::larvalDatabase(false, &figures);
    entomology::ReportParams p;
    p.number = 361;
    p.module = 1;
    p.districtItem = QStringLiteral("0000 - Todos Distritos");
    p.periodStart = QStringLiteral("10/01/%1").arg(volume::kVolumeYear);
    p.periodEnd = QStringLiteral("20/01/%1").arg(volume::kVolumeYear);
    int pages = 0;
    for (auto _ : state) {
        auto rep = entomology::makeReport(p, db);
        pages = rep->run().pageCount();
    }
    state.counters["pages"] = pages;
    state.counters["properties"] = double(figures.properties);
}
BENCHMARK(BM_Report361_TodosLaidOut)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

} // namespace
