// The paged grid over a large city's year of samples (MURVA_BENCH_SCALE=1:
// 1,000,000 rows; MURVA_BENCH_ENGINE, MURVA_BENCH_REUSE as BenchDatabase.h
// says), in the order of the canine search (district, bulletin, sample).
// Goals: the seek index of the whole year in under 1 s, so that the scroll
// bar spans the result about when its count arrives; scrolling far through
// the result and back keeps a few dozen pages, whatever the distance.
#include "bench/BenchDatabase.h"
#include "platform/db/PagedModel.h"

#include <benchmark/benchmark.h>
#include <memory>

using namespace murva;

namespace {

std::unique_ptr<bench::BenchDatabases> g_dbs;

QSqlDatabase database()
{
    if (!g_dbs) {
        g_dbs = std::make_unique<bench::BenchDatabases>();
        if (!g_dbs->hasYear())
            bench::fillYear(g_dbs->main(), g_dbs->padrao(), bench::Volume::fromEnvironment());
    }
    return g_dbs->main();
}

const QStringList kKeys = {QStringLiteral("numinca"), QStringLiteral("numdistrito"), QStringLiteral("numboletim"),
                           QStringLiteral("codamostra")};

void open(db::PagedModel &m)
{
    m.setQuery(database(),
               QStringLiteral("SELECT numinca, numdistrito, numboletim, codamostra, nomecao, nompropri FROM qe701042"),
               {}, kKeys);
    m.setDefaultOrder({QStringLiteral("numdistrito"), QStringLiteral("numboletim"), QStringLiteral("codamostra")});
    m.setPageSize(100);
    m.setSeekIndexFrom(0); // built where the case wants it
    m.refresh();
}

} // namespace

// The seek index of every sample of the year: one mark per page.
static void BM_SeekIndexOfTheYear(benchmark::State &state)
{
    db::PagedModel m;
    open(m);
    for (auto _ : state)
        m.buildSeekIndex();
    state.counters["rows"] = double(m.rowCount());
    state.counters["marks"] = double(m.seekIndexSize());
}
BENCHMARK(BM_SeekIndexOfTheYear)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// A row of every page through the first `range(0)` rows and back, as a
// scroll does, with the seek index in: the time, and the pages and known
// rows the model holds at the end (flat whatever the distance).
static void BM_ScrollThroughAndBack(benchmark::State &state)
{
    const int distance = int(state.range(0));
    int pages = 0, marks = 0;
    for (auto _ : state) {
        state.PauseTiming();
        db::PagedModel m;
        open(m);
        m.buildSeekIndex();
        const int last = qMin(distance, m.rowCount()) - 1;
        state.ResumeTiming();
        for (int r = 0; r <= last; r += 100)
            benchmark::DoNotOptimize(m.rowValues(r));
        for (int r = last; r >= 0; r -= 100)
            benchmark::DoNotOptimize(m.rowValues(r));
        pages = m.pagesHeld();
        marks = m.marksHeld() - m.seekIndexSize();
    }
    state.counters["pages held"] = pages;
    state.counters["marks beyond the index"] = marks;
}
BENCHMARK(BM_ScrollThroughAndBack)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
