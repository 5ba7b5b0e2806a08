// The collaring report for 20 agents of a district-month search on the
// city's year: goal under 500 ms on SQLite and 1 s on PostgreSQL, from the
// agents picked to the figures of every band.
#include "bench/BenchDatabase.h"
#include "volume/VolumeGenerator.h"
#include "collars/Encoleiramento.h"
#include "platform/db/Query.h"
#include "shell/Context.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <memory>

using namespace murva;

namespace {

std::unique_ptr<bench::BenchDatabases> g_dbs;
bench::Filled g_filled;

QSqlDatabase filled()
{
    if (!g_dbs) {
        g_dbs = std::make_unique<bench::BenchDatabases>();
        g_filled = bench::fillYear(g_dbs->main(), g_dbs->padrao(), bench::Volume::fromEnvironment());
    }
    return g_dbs->main();
}

void BM_CollaringReport20Agents(benchmark::State &state)
{
    QSqlDatabase db = filled();
    const int distrito = 5000;
    // The search's filter object: the district's bulletins collected in March.
    collars::FiltroPesquisa f;
    f.where = QStringLiteral("where b.numinca = :inca and b.numdistrito = :dist and b.dtcoleta >= :de and b.dtcoleta < :ate");
    const int inca = db::scalar(db, QStringLiteral("SELECT max(numinca) FROM qe701041")).toInt();
    f.primeiroDia = QDate(2026, 3, 1);
    f.ultimoDia = QDate(2026, 3, 31);
    f.valores = {{QStringLiteral("inca"), inca},
                 {QStringLiteral("dist"), distrito},
                 {QStringLiteral("de"), QDateTime(f.primeiroDia, QTime(0, 0))},
                 {QStringLiteral("ate"), QDateTime(f.ultimoDia.addDays(1), QTime(0, 0))}};
    // The agents as the search lists them: staff of the district that
    // supervised its bulletins of the month.
    QList<collars::AgenteBCMRI> agentes;
    db::Query q(db, QStringLiteral("SELECT DISTINCT u.cdauxsan, u.nmauxsan FROM qe701041 b JOIN qe701006 u ON "
                                   "u.cdauxsan = b.numsuperv AND u.nridedis = b.numdistrito WHERE b.numinca = :inca AND "
                                   "b.numdistrito = :dist AND b.dtcoleta >= :de AND b.dtcoleta < :ate ORDER BY u.cdauxsan"));
    q.bind(f.valores).exec();
    while (q.next() && agentes.size() < 20)
        agentes.append({distrito, q.value(0).toInt(), q.value(1).toString(), QStringLiteral("D. S. NOROESTE")});
    int linhas = 0, amostras = 0;
    for (auto _ : state) {
        const collars::Encoleiramento e = collars::calcularEncoleiramento(db, f, agentes);
        linhas = int(e.linhas.size());
        amostras = 0;
        for (const auto &l : e.linhas)
            amostras += l.coletados;
    }
    state.counters["agents"] = linhas;
    state.counters["sampled"] = amostras;
}
BENCHMARK(BM_CollaringReport20Agents)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

} // namespace

// Its own main: the databases close while the application still exists.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::benchmark::Initialize(&argc, argv);
    if (::benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    g_dbs.reset();
    return 0;
}
