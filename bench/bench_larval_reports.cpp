// The larval module's block status report 344 (blocks never surveyed) for
// "0000 - Todos Distritos" on a generated larval survey of the large city:
// laid out, with its export written, under 2 s on SQLite and PostgreSQL.
#include "bench/LarvalDatabase.h"
#include "entomology/ReportFrame.h"

#include <benchmark/benchmark.h>

using namespace murva;

namespace {

void BM_Report344_TodosLaidOut(benchmark::State &state)
{
    bench::LarvalFigures figures;
    const QSqlDatabase db = bench::larvalDatabase(false, &figures);
    entomology::ReportParams p;
    p.number = 344;
    p.module = 1;
    p.districtItem = QStringLiteral("0000 - Todos Distritos");
    int pages = 0;
    for (auto _ : state) {
        auto rep = entomology::makeReport(p, db);
        pages = rep->run().pageCount();
    }
    state.counters["pages"] = pages;
    state.counters["properties"] = double(figures.properties);
}
BENCHMARK(BM_Report344_TodosLaidOut)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

} // namespace
