// The larval module's block status report 344 (blocks never surveyed) for
// "0000 - Todos Distritos" on a generated larval survey of the large city:
// laid out, with its export written, under 2 s on SQLite and PostgreSQL.
#include "bench/LarvalDatabase.h"
#include "entomology/ReportFrame.h"
#include "platform/db/Query.h"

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

// The report's statement for its lines alone, every row read: argument 0
// the earlier form (the work's distinct blocks, left-joined), 1 the form the
// report runs (not exists).
void BM_Report344_BareLines(benchmark::State &state)
{
    const QSqlDatabase db = bench::larvalDatabase(false);
    const QString worked = QStringLiteral(" from qe701002 b join qe701003 p on p.nridepes = b.nridepes and p.nrideati = b.nrideati");
    const QString sql = state.range(0) == 0
        ? QStringLiteral("select q.nridedis, q.nrideaab, q.cdquactm from qe701008 q left join (select distinct b.nrideaab, p.cdquactm")
            + worked
            + QStringLiteral(" where b.nridepes = :serie) s on s.nrideaab = q.nrideaab and s.cdquactm = q.cdquactm"
                             " where s.nrideaab is null and q.nridedis between :pnrinidis and :pnrfimdis"
                             " order by q.nridedis, q.nrideaab, q.cdquactm")
        : QStringLiteral("select q.nridedis, q.nrideaab, q.cdquactm from qe701008 q"
                         " where q.nridedis between :pnrinidis and :pnrfimdis and not exists (select 1")
            + worked
            + QStringLiteral(" where b.nridepes = :serie and b.nrideaab = q.nrideaab and p.cdquactm = q.cdquactm)"
                             " order by q.nridedis, q.nrideaab, q.cdquactm");
    qint64 rows = 0;
    for (auto _ : state) {
        db::Query q(db, sql);
        q.raw().setForwardOnly(true);
        q.bind({{QStringLiteral("serie"), 1}, {QStringLiteral("pnrinidis"), 1000}, {QStringLiteral("pnrfimdis"), 9000}}).exec();
        rows = 0;
        while (q.next())
            ++rows;
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_Report344_BareLines)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

} // namespace
