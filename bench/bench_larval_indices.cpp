// The larval survey's building indices, report 361, for "0000 - Todos
// Distritos" on a generated survey of the large city: laid out, with its
// export written, under 2 s on SQLite and PostgreSQL.
#include "bench/LarvalDatabase.h"
#include "entomology/ReportFrame.h"
#include "platform/db/Query.h"
#include "volume/VolumeGenerator.h"

#include <benchmark/benchmark.h>

using namespace murva;

namespace {

// Times report 361 on the generated larval database in two ways: as the whole report, built and
// run through to its page count, and as its counting SQL alone. Both obtain the database before
// the timed loop, which keeps its preparation out of the figures, and both cover 10 to 20 January
// of the generated year. The page, property and row counters show how much work stands behind each
// time.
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

// The report's counting statement alone, every row read: argument 0 the
// earlier form (a positive-tube look-up for every property), 1 the form the
// report runs (the survey's positive tubes grouped once and joined).
void BM_Report361_BareCounts(benchmark::State &state)
{
    const QSqlDatabase db = bench::larvalDatabase(false);
    const bool joined = state.range(0) == 1;
    // In the joined form a property without a positive tube finds no partner in the left join, so
    // t.nrideamo is null and it counts as not positive.
    const QString positive = joined ? QStringLiteral("t.nrideamo is not null")
                                    : QStringLiteral("exists (select 1 from qe701004 t where t.nridepes = b.nridepes"
                                                     " and t.nrideati = b.nrideati and t.nrideamo = p.nrideamo and t.nraegexa > 0)");
    const QString pe = QStringLiteral("p.tpuniamo = 'PE'");
    // The conditions go in as text, %1 at both its places, so one pass gives the total, PE,
    // positive and PE-and-positive counts per group. Ten properties with three PE, four positive
    // and two both give 10, 3, 4, 2.
    QString sql = QStringLiteral("select b.nridedis, b.nrideaab, count(*), sum(case when %1 then 1 else 0 end),"
                                 " sum(case when %2 then 1 else 0 end), sum(case when %1 and %2 then 1 else 0 end)"
                                 " from qe701002 b join qe701003 p on p.nridepes = b.nridepes and p.nrideati = b.nrideati")
                      .arg(pe, positive);
    // The group by leaves one row per property however many positive tubes it has. Without it a
    // property with three would join three times and add 3 to count(*).
    if (joined)
        sql += QStringLiteral(" left join (select t.nridepes, t.nrideati, t.nrideamo from qe701004 t"
                              " where t.nridepes = :pesqtubos and t.nraegexa > 0 group by t.nridepes, t.nrideati, t.nrideamo) t"
                              " on t.nridepes = p.nridepes and t.nrideati = p.nrideati and t.nrideamo = p.nrideamo");
    sql += QStringLiteral(" where b.nridepes = :pesq and b.nridedis between :pnrinidis and :pnrfimdis"
                          " and b.dtreaati between :dtini and :dtfim group by b.nridedis, b.nrideaab");
    entomology::ReportParams p;
    p.periodStart = QStringLiteral("10/01/%1").arg(volume::kVolumeYear);
    p.periodEnd = QStringLiteral("20/01/%1").arg(volume::kVolumeYear);
    QVariantMap binds{{QStringLiteral("pesq"), 1},
                      {QStringLiteral("pnrinidis"), 1000},
                      {QStringLiteral("pnrfimdis"), 9000},
                      {QStringLiteral("dtini"), p.periodFrom()},
                      {QStringLiteral("dtfim"), p.periodTo()}};
    // Only the joined statement has this placeholder; it must carry the same survey as pesq.
    if (joined)
        binds.insert(QStringLiteral("pesqtubos"), 1);
    qint64 rows = 0;
    for (auto _ : state) {
        db::Query q(db, sql);
        q.raw().setForwardOnly(true);
        q.bind(binds).exec();
        // Restarted each iteration, so the counter reports one execution's rows, not a sum.
        rows = 0;
        while (q.next())
            ++rows;
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_Report361_BareCounts)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

} // namespace
