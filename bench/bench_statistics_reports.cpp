// The canine management reports on a large city's year: RIC003 for every
// district and month laid out (goal: under 1.5 s on SQLite, 1 s on
// PostgreSQL) and RCI-15 for every month (goal: under 2 s on both), each
// within 1.5 times the bare statements it runs.
#include "bench/BenchDatabase.h"
#include "volume/VolumeGenerator.h"
#include "platform/db/Query.h"
#include "statistics/LabResultReports.h"
#include "statistics/MonthlySampleReports.h"
#include "statistics/ReportCommon.h"

#include <benchmark/benchmark.h>
#include <memory>

using namespace murva;

namespace {

// The databases and the survey year live as long as the process, so the benchmarks below share one
// fill. g_ano stays empty until database() has run once.
std::unique_ptr<bench::BenchDatabases> g_dbs;
int g_numinca = 1;
QString g_ano;

// The generated year with the survey's monthly quotas, which the volume
// generator does not write.
QSqlDatabase database()
{
    // The fill happens on the first call alone and returns at once afterwards. Each benchmark
    // calls this ahead of its timing loop, which keeps the fill out of the measured time.
    if (!g_dbs) {
        g_dbs = std::make_unique<bench::BenchDatabases>();
        bench::fillYear(g_dbs->main(), g_dbs->padrao(), bench::Volume::fromEnvironment());
        g_ano = db::trimmed(db::scalar(g_dbs->main(), QStringLiteral("select AnoReferencia from qe701040 where numinca = 1")));
        bench::BatchInsert quotas(g_dbs->main(), QStringLiteral("qe701047"),
                                  {"CodigoCota", "numinca", "cotames", "cotaAno", "cota1000", "cota2000", "cota3000",
                                   "cota4000", "cota5000", "cota6000", "cota7000", "cota8000", "cota9000", "cotaCCZ"});
        // Twelve rows, one a month: March becomes code 3, survey 1, month "3", the survey's year,
        // 2000 for each of the nine cota1000 to cota9000 columns and 100 for cotaCCZ.
        for (int m = 1; m <= 12; ++m)
            quotas.add({m, g_numinca, QString::number(m), g_ano.toInt(), 2000, 2000, 2000, 2000, 2000, 2000, 2000, 2000,
                        2000, 100});
        quotas.finish();
    }
    return g_dbs->main();
}

// Steps through the result without reading a value and adds to the caller's count. The count runs
// on over the iterations, which is why the benchmarks report it with kAvgIterations.
void drain(db::Query &q, int *rows)
{
    while (q.next())
        ++*rows;
}

void BM_RIC003_TodosLaidOut(benchmark::State &state)
{
    // This call must come before the selection below, because it is what sets g_ano.
    const QSqlDatabase db = database();
    const statistics::SelecaoRIC sel = statistics::SelecaoRIC::of(QStringLiteral("Todos"), g_ano, 0);
    int pages = 0;
    for (auto _ : state) {
        // The report is built anew in each iteration, so its queries and its layout are both
        // timed.
        auto rep = statistics::relatorioRIC003(db, sel);
        pages = rep->run().pageCount();
    }
    state.counters["pages"] = pages;
}
// Wall-clock time is measured because a PostgreSQL server works in another process, whose time the
// benchmark's own CPU clock would miss.
BENCHMARK(BM_RIC003_TodosLaidOut)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

void BM_RIC003_BareSql(benchmark::State &state)
{
    const QSqlDatabase db = database();
    // The same selection as in BM_RIC003_TodosLaidOut, so that the two times can be set against
    // each other.
    const statistics::SelecaoRIC sel = statistics::SelecaoRIC::of(QStringLiteral("Todos"), g_ano, 0);
    int rows = 0;
    for (auto _ : state) {
        // sqlContagemLaboratorio receives the map by pointer while it makes the statement, so the
        // statement has to be made before the binding.
        QVariantMap binds;
        db::Query q(db, statistics::sqlContagemLaboratorio(sel, QStringLiteral("substr(b.codlab, 2, 2)"), &binds));
        q.bind(binds).exec();
        drain(q, &rows);
    }
    state.counters["rows"] = benchmark::Counter(rows, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RIC003_BareSql)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

void BM_RCI15_TodosLaidOut(benchmark::State &state)
{
    const QSqlDatabase db = database();
    statistics::Inquerito inq;
    inq.numero = g_numinca;
    int pages = 0;
    for (auto _ : state) {
        auto rep = statistics::relatorioMensalAmostra(db, inq, QStringLiteral("Todos"));
        pages = rep->run().pageCount();
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_RCI15_TodosLaidOut)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

void BM_RCI15_BareSql(benchmark::State &state)
{
    const QSqlDatabase db = database();
    int rows = 0;
    for (auto _ : state) {
        QVariantMap binds{{QStringLiteral("inca"), g_numinca}};
        db::Query groups(db, statistics::sqlGruposDoInquerito(statistics::labMonthCodes(), &binds));
        groups.bind(binds).exec();
        drain(groups, &rows);
        db::Query unsent(db, statistics::sqlNaoEnviadas(db::Dialect::of(db)));
        unsent.bind(QStringLiteral("inca"), g_numinca).exec();
        // Both results go into one counter: "rows" is the sum of the two statements.
        drain(unsent, &rows);
    }
    state.counters["rows"] = benchmark::Counter(rows, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RCI15_BareSql)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

} // namespace
