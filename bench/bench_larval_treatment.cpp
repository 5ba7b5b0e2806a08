// The antivector treatment's pendencies by unit type, report 374, for
// "0000 - Todos Distritos" on a generated treatment of the large city: laid
// out, with its export written, under 2 s on SQLite and PostgreSQL.
#include "bench/LarvalDatabase.h"
#include "entomology/ReportFrame.h"
#include "volume/VolumeGenerator.h"

#include <benchmark/benchmark.h>

using namespace murva;

namespace {

void BM_Report374_TodosLaidOut(benchmark::State &state)
{
    bench::LarvalFigures figures;
    const QSqlDatabase db = bench::larvalDatabase(true, &figures);
    entomology::ReportParams p;
    p.number = 374;
    p.module = 2;
    p.districtItem = QStringLiteral("0000 - Todos Distritos");
    p.periodStart = QStringLiteral("01/02/%1").arg(volume::kVolumeYear);
    p.periodEnd = QStringLiteral("28/02/%1").arg(volume::kVolumeYear);
    int pages = 0;
    for (auto _ : state) {
        auto rep = entomology::makeReport(p, db);
        pages = rep->run().pageCount();
    }
    state.counters["pages"] = pages;
    state.counters["treated"] = double(figures.treated);
}
BENCHMARK(BM_Report374_TodosLaidOut)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

} // namespace
