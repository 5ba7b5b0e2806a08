// The chart screens' updates on a large city's year (MURVA_BENCH_ENGINE,
// MURVA_BENCH_SCALE; see BenchDatabase.h). Goals:
//  - the sample-quality update (its four tallies in one grouped query, rows spread over
//    the units) under 500 ms on SQLite and 300 ms on PostgreSQL, within 1.5x
//    of the same statement run bare (BM_QualityBareSql);
//  - the district performance update (quota row, typed and sent counts)
//    under 300 ms on both;
//  - the analysis figures of every district and month of the year (the
//    monthly quality report's sub-detail, the yearly page's twelve months):
//    one grouped statement (BM_QualityFiguresAtOnce) against the statement
//    per district and month they once took (BM_QualityFiguresOneByOne).
#include "bench/BenchDatabase.h"
#include "volume/VolumeGenerator.h"
#include "platform/db/Dialect.h"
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
        if (!g_dbs->hasYear()) // a kept year (MURVA_BENCH_REUSE) is read as it is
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

// The year the generated bulletins were collected in.
int yearOfCollection(const QSqlDatabase &db)
{
    return db::toDateTime(db::scalar(db, QStringLiteral("SELECT max(dtcoleta) FROM qe701041"))).date().year();
}

// The monthly quality report's figures: every district (and the central
// level) for every month, one statement.
void BM_QualityFiguresAtOnce(benchmark::State &state)
{
    const QSqlDatabase db = filled();
    const int year = yearOfCollection(db);
    qint64 total = 0;
    for (auto _ : state) {
        const statistics::QualityGrid grid(db, statistics::QualityKind::Report, year);
        total = 0;
        for (int district = 0; district <= 9000; district += 1000)
            for (int month = 1; month <= 12; ++month)
                total += grid.of(district, month).total;
    }
    state.counters["samples"] = double(total);
}
BENCHMARK(BM_QualityFiguresAtOnce)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same figures a district and month at a time, as the report once read them.
void BM_QualityFiguresOneByOne(benchmark::State &state)
{
    const QSqlDatabase db = filled();
    const int year = yearOfCollection(db);
    qint64 total = 0;
    for (auto _ : state) {
        total = 0;
        for (int district = 0; district <= 9000; district += 1000)
            for (int month = 1; month <= 12; ++month)
                total += statistics::reportQuality(db, district, month, year).total;
    }
    state.counters["samples"] = double(total);
}
BENCHMARK(BM_QualityFiguresOneByOne)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The grouped statement's rows read bare.
void BM_QualityFiguresBareSql(benchmark::State &state)
{
    const QSqlDatabase db = filled();
    const db::Dialect d = db::Dialect::of(db);
    const int year = yearOfCollection(db);
    const QString mes = d.month(QStringLiteral("qe701041.dtcoleta"));
    const QString sql =
        QStringLiteral("SELECT qe701042.numdistrito, ") + mes
        + QStringLiteral(", qe701042.labqualiamostra, count(qe701042.codamostra), count(qe701042.codamostra)"
                         " FROM qe701041 JOIN qe701042 ON qe701042.numboletim = qe701041.numboletim"
                         " AND qe701042.numinca = qe701041.numinca AND qe701042.numdistrito = qe701041.numdistrito"
                         " WHERE ")
        + d.year(QStringLiteral("qe701041.dtcoleta"))
        + QStringLiteral(" = :ano AND NOT ") + d.likeAnyCase(QStringLiteral("qe701042.nomecao"), QStringLiteral("'%S/%'"))
        + QStringLiteral(" GROUP BY qe701042.numdistrito, ") + mes + QStringLiteral(", qe701042.labqualiamostra");
    for (auto _ : state) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.prepare(sql);
        q.bindValue(QStringLiteral(":ano"), year);
        if (!q.exec()) {
            state.SkipWithError("statement failed");
            return;
        }
        while (q.next())
            benchmark::DoNotOptimize(q.value(3));
    }
}
BENCHMARK(BM_QualityFiguresBareSql)->Unit(benchmark::kMillisecond)->UseRealTime();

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
