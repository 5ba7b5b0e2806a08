// The collar hub's refresh for one district on the city's year with the
// collar stock (30 teams a district, 100,000 team movements): goal under
// 200 ms on SQLite and 400 ms on PostgreSQL, and within 1.5 times the bare
// SQL of its statements (BM_HubBareSql: the same statements, rows read and
// dropped).
#include "bench/BenchDatabase.h"
#include "volume/CollarVolume.h"
#include "volume/VolumeGenerator.h"
#include "collars/DistribuicaoColeiraEquipe.h"
#include "platform/db/Query.h"
#include "shell/Context.h"

#include <QApplication>
#include <QDateEdit>
#include <QSqlQuery>
#include <QTableWidget>
#include <benchmark/benchmark.h>
#include <memory>

using namespace murva;

namespace {

// Null until a benchmark first asks for data, then shared by both, so the refresh and the bare SQL
// run over the same rows.
std::unique_ptr<bench::BenchDatabases> g_dbs;

// The benchmark library may call a benchmark function several times while it looks for an
// iteration count that fills the minimum time. Only the first call pays for the fill; later ones
// get the same databases back.
QSqlDatabase filled()
{
    if (!g_dbs) {
        g_dbs = std::make_unique<bench::BenchDatabases>();
        bench::fillYear(g_dbs->main(), g_dbs->padrao(), bench::Volume::fromEnvironment());
        bench::fillCollars(g_dbs->main());
    }
    return g_dbs->main();
}

const QDate kInicio(2026, 1, 1);
const QDate kFim(2026, 12, 31);

void BM_HubRefresh(benchmark::State &state)
{
    QSqlDatabase db = filled();
    // Must be the district the bare SQL binds to :d, or the two timings would cover different
    // rows.
    gNridedis = QStringLiteral("5000");
    collars::TfrmDistribuicaoColeiraEquipe hub(nullptr, db);
    hub.dtpInicial->setDate(kInicio);
    hub.dtpFinal->setDate(kFim);
    // Only the loop is timed: filling the databases, building the form and setting its dates stay
    // outside the figure.
    for (auto _ : state)
        hub.atualizarGridColeiraSaldo();
    state.counters["teams"] = hub.dbgColeiraSaldo->rowCount();
}
BENCHMARK(BM_HubRefresh)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The statements of the refresh, bound alike, their rows read and dropped.
void BM_HubBareSql(benchmark::State &state)
{
    QSqlDatabase db = filled();
    const auto de = QDateTime(kInicio, QTime(0, 0));
    // The last day counts in full: the limit is midnight of 1 January 2027 and is compared with <,
    // so a movement at 23:59 on 31 December 2026 is still inside.
    const auto ate = QDateTime(kFim.addDays(1), QTime(0, 0));
    const db::Dialect d = db::Dialect::of(db);
    const QStringList sql = {
        QStringLiteral("SELECT id_coleira_saldo, qt_coleira_pequena_pronta, qt_coleira_media_pronta, "
                       "qt_coleira_grande_pronta FROM coleira_saldo WHERE nridedis = :d "
                       "AND cdauxsan IS NULL AND status_registro = :ativo"),
        QStringLiteral("SELECT s.id_coleira_saldo, s.nridedis, s.cdauxsan, d.Descricao, upper(u.nmauxsan) AS nmauxsan, "
                       "s.qt_coleira_pequena_pronta, s.qt_coleira_media_pronta, s.qt_coleira_grande_pronta "
                       "FROM coleira_saldo s LEFT JOIN distrito d ON (CAST(d.codLMV AS INTEGER) = s.nridedis) "
                       "LEFT JOIN qe701006 u ON (u.cdauxsan = s.cdauxsan AND u.nridedis = s.nridedis) "
                       "WHERE s.nridedis = :d AND s.cdauxsan IS NOT NULL ORDER BY s.id_coleira_saldo"),
        QStringLiteral("SELECT cdauxsan, operacao, sum(qt_coleira_pequena_pronta) AS p, sum(qt_coleira_media_pronta) AS m, "
                       "sum(qt_coleira_grande_pronta) AS g FROM coleira_transacoes WHERE nridedis = :d "
                       "AND status_registro = :ativo AND operacao IN (:r, :l, :dv, :a) "
                       "AND cdauxsan IS NOT NULL AND InseridoEm < :ate AND InseridoEm >= :de GROUP BY cdauxsan, operacao"),
        QStringLiteral("SELECT b.numsuperv, a.tamanhoColeira, count(*) AS n FROM qe701041 b "
                       "JOIN qe701042 a ON (a.numinca = b.numinca AND a.numdistrito = b.numdistrito "
                       "AND a.numboletim = b.numboletim) WHERE b.numdistrito = :d AND b.dtcoleta < :ate "
                       "AND a.tamanhoColeira IN ('P', 'M', 'G') AND b.dtcoleta >= :de "
                       "GROUP BY b.numsuperv, a.tamanhoColeira")};
    // Adds up over all iterations; the counter below divides it, so 4 passes of 50 rows each are
    // shown as 50.
    int rows = 0;
    for (auto _ : state) {
        for (const QString &s : sql) {
            // A new query for each statement and pass, so the cost of preparing is part of the
            // measured time.
            QSqlQuery q(db);
            q.prepare(s);
            q.bindValue(QStringLiteral(":d"), 5000);
            if (s.contains(QLatin1String(":ativo")))
                q.bindValue(QStringLiteral(":ativo"), QStringLiteral("ATIVO"));
            // Only the ledger statement has :dv, so it marks the one that needs the four
            // operations. Looking for :d would not do, as it is in every statement.
            if (s.contains(QLatin1String(":dv"))) {
                q.bindValue(QStringLiteral(":r"), QStringLiteral("LiberaParaEquipe"));
                q.bindValue(QStringLiteral(":l"), QStringLiteral("Perda"));
                q.bindValue(QStringLiteral(":dv"), QStringLiteral("Devolucao"));
                q.bindValue(QStringLiteral(":a"), QStringLiteral("Ajuste"));
            }
            // The ledger and the sample statements are the two with a period, and each has both
            // limits, so finding :ate is enough to bind the pair.
            if (s.contains(QLatin1String(":ate"))) {
                q.bindValue(QStringLiteral(":de"), d.bindable(de));
                q.bindValue(QStringLiteral(":ate"), d.bindable(ate));
            }
            // A failed statement ends the benchmark with the database's text, so no time is
            // reported for a partial set.
            if (!q.exec()) {
                state.SkipWithError(q.lastError().text().toStdString().c_str());
                return;
            }
            while (q.next())
                ++rows;
        }
    }
    state.counters["rows"] = benchmark::Counter(rows, benchmark::Counter::kAvgIterations);
}
// Wall-clock time, because work done in a database server does not show in this process's CPU
// time.
BENCHMARK(BM_HubBareSql)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

} // namespace

// Its own main: the databases close while the application still exists.
int main(int argc, char **argv)
{
    // Lets the form be built on a machine without a display. It must come before the QApplication,
    // which picks its platform when constructed; a platform already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::benchmark::Initialize(&argc, argv);
    // Initialize has taken out the flags it knows, so whatever is left is a mistake and stops the
    // run before any database is filled.
    if (::benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    g_dbs.reset();
    return 0;
}
