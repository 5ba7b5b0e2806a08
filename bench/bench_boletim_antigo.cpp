// The older daily bulletin's exit list on a large city's year
// (MURVA_BENCH_SCALE): the district's bulletins without any sample over
// every survey, against the same rows read by a bare statement. Goal: under
// 100 ms on SQLite and 200 ms on PostgreSQL, within 1.5x of the bare SQL.
#include "bench/BenchDatabase.h"
#include "volume/VolumeGenerator.h"
#include "canine/BoletimDiario.h"
#include "platform/db/Query.h"

#include <QSqlQuery>
#include <benchmark/benchmark.h>

using namespace murva;

namespace {

constexpr int kDistrito = 3000;

// What the generated year lacks: a few headers typed without their dogs.
void completar(const QSqlDatabase &db)
{
    bench::WriteWindow w(db);
    bench::BatchInsert bol(db, QStringLiteral("qe701041"),
                           {"numboletim", "numdistrito", "numinca", "dtcoleta", "catboletim", "tipomat", "sitboletim"}, &w);
    for (int b = 0; b < 40; ++b)
        bol.add({950000 + b, kDistrito, 1 + b % 2, QDateTime(QDate(2026, 11, 1 + b % 20), QTime()), "AM", 0, 0});
    bol.finish();
    w.finish();
}

struct Dados {
    bench::BenchDatabases dbs;
    Dados()
    {
        bench::fillYear(dbs.main(), dbs.padrao(), bench::Volume::fromEnvironment());
        completar(dbs.main());
        db::executeDirect(dbs.main(), QStringLiteral("ANALYZE"));
    }
};

Dados &dados()
{
    static Dados d;
    return d;
}

void BM_ListaDeSaida(benchmark::State &state)
{
    QSqlDatabase db = dados().dbs.main();
    qint64 n = 0;
    for (auto _ : state) {
        const QString m = canine::BoletimDiario::mensagemSaida(canine::BoletimDiario::boletinsSemAmostra(db, kDistrito));
        n = m.size();
    }
    state.counters["caracteres"] = double(n);
}
BENCHMARK(BM_ListaDeSaida)->Unit(benchmark::kMillisecond);

// The same rows read with a bare statement: the floor of the list.
void BM_ListaDeSaidaSqlPuro(benchmark::State &state)
{
    QSqlDatabase db = dados().dbs.main();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("select a.numboletim from qe701041 a where a.numdistrito = ? and (select 1 from "
                             "qe701042 b where b.numdistrito = a.numdistrito and b.numboletim = a.numboletim limit 1) "
                             "is null order by a.numboletim"));
    for (auto _ : state) {
        q.addBindValue(kDistrito);
        q.exec();
        int n = 0;
        while (q.next()) {
            benchmark::DoNotOptimize(q.value(0));
            ++n;
        }
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_ListaDeSaidaSqlPuro)->Unit(benchmark::kMillisecond);

} // namespace
