// The chart screens' updates on a large city's year (MURVA_BENCH_ENGINE,
// MURVA_BENCH_SCALE; see BenchDatabase.h). Goals:
//  - the sample-quality update (its four tallies in one grouped query, rows spread over
//    the units) under 500 ms on SQLite and 300 ms on PostgreSQL, within 1.5x
//    of the same statement run bare (BM_QualityBareSql);
//  - the district performance update (quota row, typed and sent counts)
//    under 300 ms on both.
#include "bench/BenchDatabase.h"
#include "volume/VolumeGenerator.h"
#include "platform/db/Query.h"
#include "statistics/DesempenhoDados.h"
#include "statistics/Months.h"
#include "statistics/QualidadeAmostraDados.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <memory>

using namespace murva;

namespace {

std::unique_ptr<bench::BenchDatabases> g_dbs;
bench::Volume g_volume;
bool g_filled = false;

QSqlDatabase filled()
{
    if (!g_dbs)
        g_dbs = std::make_unique<bench::BenchDatabases>();
    if (!g_filled) {
        bench::fillYear(g_dbs->main(), g_dbs->padrao(), g_volume);
        g_filled = true;
    }
    return g_dbs->main();
}

void BM_QualityUpdate(benchmark::State &state)
{
    const QSqlDatabase db = filled();
    int month = 0;
    qint64 total = 0;
    for (auto _ : state) {
        month = month % 12 + 1;
        const statistics::QualityTally t = statistics::qualityTally(db, 1, month);
        total += t.grandTotal();
    }
    state.counters["samples_per_month"] = benchmark::Counter(double(total), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_QualityUpdate)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same statement, prepared, bound and read through Qt SQL alone.
void BM_QualityBareSql(benchmark::State &state)
{
    const QSqlDatabase db = filled();
    const QStringList statements = statistics::qualityStatements(db);
    int month = 0;
    for (auto _ : state) {
        month = month % 12 + 1;
        for (const QString &sql : statements) {
            QSqlQuery q(db);
            q.setForwardOnly(true);
            q.prepare(sql);
            q.bindValue(QStringLiteral(":inca"), 1);
            q.bindValue(QStringLiteral(":code"), statistics::monthCode(month));
            if (!q.exec()) {
                state.SkipWithError("statement failed");
                return;
            }
            while (q.next())
                benchmark::DoNotOptimize(q.value(0));
        }
    }
}
BENCHMARK(BM_QualityBareSql)->Unit(benchmark::kMillisecond)->UseRealTime();

// The district page's update: the month's quota row of the survey, the
// samples typed in the month and those sent under its quota.
void BM_DistrictPerformanceUpdate(benchmark::State &state)
{
    const QSqlDatabase db = filled();
    int month = 0;
    for (auto _ : state) {
        month = month % 12 + 1;
        const auto quota = statistics::quotaOfSurvey(db, 1, month);
        if (!quota) {
            state.SkipWithError("no quota row: the volume lacks quotas");
            return;
        }
        const auto typed = statistics::typedBetween(db, 1, statistics::monthStart(quota->year, quota->month),
                                                    statistics::nextMonthStart(quota->year, quota->month));
        const auto sent = statistics::sentUnderQuota(db, 1, quota->codigoCota);
        benchmark::DoNotOptimize(typed.size() + sent.size());
    }
}
BENCHMARK(BM_DistrictPerformanceUpdate)->Unit(benchmark::kMillisecond)->UseRealTime();

// The laboratory page's update: received and analysed under the quota.
void BM_LaboratoryPerformanceUpdate(benchmark::State &state)
{
    const QSqlDatabase db = filled();
    int month = 0;
    for (auto _ : state) {
        month = month % 12 + 1;
        const auto quota = statistics::quotaOfSurvey(db, 1, month);
        if (!quota) {
            state.SkipWithError("no quota row: the volume lacks quotas");
            return;
        }
        const auto received = statistics::receivedUnderQuota(db, 1, quota->codigoCota);
        const auto analysed = statistics::analysedUnderQuota(db, 1, quota->codigoCota);
        benchmark::DoNotOptimize(received.size() + analysed.size());
    }
}
BENCHMARK(BM_LaboratoryPerformanceUpdate)->Unit(benchmark::kMillisecond)->UseRealTime();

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
