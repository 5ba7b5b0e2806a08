// Leaving the protocol field of the laboratory reception on a large city's
// year: the protocol's bulletins without code with their samples, split by
// the delivery limit, and the bulletin and sample counts of the status bar.
// Goal: under 50 ms on SQLite and 100 ms on PostgreSQL.
#include "bench/BenchDatabase.h"
#include "volume/VolumeGenerator.h"
#include "laboratory/Recepcao.h"
#include "platform/db/Query.h"

#include <benchmark/benchmark.h>
#include <memory>

using namespace murva;

namespace {

constexpr int kUncoded = 50; // protocols still waiting for a code

struct Fixture {
    bench::BenchDatabases dbs;
    bench::Volume volume = bench::Volume::fromEnvironment();
    QList<int> protocols;

    Fixture()
    {
        bench::fillYear(dbs.main(), dbs.padrao(), volume);
        const int total = qMax(1, volume.canineBulletins / qMax(1, volume.bulletinsPerProtocol));
        for (int i = 0; i < kUncoded; ++i)
            protocols << 1 + (i * 7919) % total;
        for (int p : protocols)
            db::execute(dbs.main(), QStringLiteral("UPDATE qe701041 SET codlab = NULL WHERE numinca = 1 AND numproto = :p"),
                        {{QStringLiteral("p"), p}});
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

void BM_LeaveProtocolField(benchmark::State &state)
{
    Fixture &f = fixture();
    const laboratory::Recepcao reception(f.dbs.main(), 1);
    const QDate today(2026, 12, 31);
    int n = 0, bulletins = 0, samples = 0;
    for (auto _ : state) {
        const laboratory::ListagemProtocolo l =
            reception.listar(QString::number(f.protocols.at(n++ % f.protocols.size())), today);
        bulletins += int(l.noPrazo.size() + l.atrasados.size());
        samples += l.totalAmostras;
        if (!l.codigoExistente.isEmpty() || l.totalBoletins == 0)
            state.SkipWithError("protocol not listed");
    }
    state.counters["bulletins"] = benchmark::Counter(bulletins, benchmark::Counter::kAvgIterations);
    state.counters["samples"] = benchmark::Counter(samples, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LeaveProtocolField)->Unit(benchmark::kMillisecond);

// A protocol already coded: the refusal and the counts.
void BM_LeaveCodedProtocolField(benchmark::State &state)
{
    Fixture &f = fixture();
    const laboratory::Recepcao reception(f.dbs.main(), 1);
    int n = 0;
    for (auto _ : state) {
        const laboratory::ListagemProtocolo l = reception.listar(QString::number(f.protocols.at(n++ % kUncoded) + 1),
                                                                 QDate(2026, 12, 31));
        benchmark::DoNotOptimize(l.totalAmostras);
    }
}
BENCHMARK(BM_LeaveCodedProtocolField)->Unit(benchmark::kMillisecond);

} // namespace
