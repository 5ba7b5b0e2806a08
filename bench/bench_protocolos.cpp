// Protocols and quotas on a large city's year (MURVA_BENCH_SCALE): the
// protocol screen's quota months with a district's search of bulletins
// without protocol, the same search as bare SQL, and RIC20 of a month laid
// out. Goals: quota months plus search under 100 ms on SQLite and 200 ms on
// PostgreSQL, the search within 1.5x of bare SQL; RIC20 under 300 ms and
// 600 ms.
#include "bench/BenchDatabase.h"
#include "volume/VolumeGenerator.h"
#include "canine/Protocolo.h"
#include "canine/RelIC.h"
#include "platform/db/Query.h"

#include <QSqlQuery>
#include <benchmark/benchmark.h>

using namespace murva;

namespace {

constexpr int kDistrito = 3000;
constexpr int kInquerito = 1;
const QDate kHoje(2026, 11, 15);

// What the generated year lacks: a district's backlog of bulletins still
// without protocol, and a ledger of every unit and month (distributions and
// transfers, two rows each).
void completar(const QSqlDatabase &db, const bench::Volume &v)
{
    bench::WriteWindow w(db);
    bench::BatchInsert bol(db, QStringLiteral("qe701041"),
                           {"numboletim", "numdistrito", "numinca", "dtcoleta", "dtentrega", "catboletim", "tipomat",
                            "sitboletim"},
                           &w);
    bench::BatchInsert amo(db, QStringLiteral("qe701042"),
                           {"codamostra", "numboletim", "numdistrito", "numinca", "nomecao"}, &w);
    const int pendentes = qMax(20, v.canineBulletins / 500);
    for (int b = 0; b < pendentes; ++b) {
        const int numero = 900000 + b;
        bol.add({numero, kDistrito, kInquerito, QDateTime(QDate(2026, 11, 1 + b % 14), QTime()),
                 QDateTime(QDate(2026, 11, 16 + b % 14), QTime()), "AM", b % 2, 0});
        for (int s = 0; s < v.samplesPerBulletin; ++s)
            amo.add({QStringLiteral("3%1%2").arg(QChar('A' + s)).arg(numero), numero, kDistrito, kInquerito,
                     QStringLiteral("CAO %1").arg(s)});
    }
    bench::BatchInsert cota(db, QStringLiteral("laboratorio_cota"),
                            {"id_laboratorio_cota", "nridedis", "numinca", "mes", "qt_cota", "inserido_por", "inserido_em",
                             "transacao", "operacao", "nridedis_operacao"},
                            &w);
    int id = 0, transacao = 0;
    for (int mes = 1; mes <= 12; ++mes) {
        const QDateTime quando(QDate(2026, mes, 1), QTime(9, 0));
        ++transacao;
        cota.add({++id, 10, kInquerito, mes, 20000, 1, quando, transacao, "CREDITO", QVariant()});
        cota.add({++id, 11, kInquerito, mes, 20000, 1, quando, transacao, "DEBITO", QVariant()});
        for (int d = 1; d <= 9; ++d)
            for (int k = 0; k < 20; ++k) {
                ++transacao;
                cota.add({++id, d * 1000, kInquerito, mes, 100, 1, quando, transacao, "CREDITO", d * 1000});
                cota.add({++id, 10, kInquerito, mes, -100, 1, quando, transacao, "DEBITO", QVariant()});
            }
    }
    bol.finish();
    amo.finish();
    cota.finish();
    w.finish();
}

struct Dados {
    bench::BenchDatabases dbs;
    Dados()
    {
        const bench::Volume v = bench::Volume::fromEnvironment();
        bench::fillYear(dbs.main(), dbs.padrao(), v);
        completar(dbs.main(), v);
        db::executeDirect(dbs.main(), QStringLiteral("ANALYZE"));
    }
};

Dados &dados()
{
    static Dados d;
    return d;
}

void BM_MesesCotaEPesquisa(benchmark::State &state)
{
    QSqlDatabase db = dados().dbs.main();
    qint64 linhas = 0;
    for (auto _ : state) {
        const auto meses = canine::mesesCota(db, kDistrito, kHoje);
        const auto amostras = canine::amostrasSemProtocolo(db, kInquerito, kDistrito, {});
        benchmark::DoNotOptimize(meses.size());
        linhas = amostras.size();
    }
    state.counters["amostras"] = double(linhas);
}
BENCHMARK(BM_MesesCotaEPesquisa)->Unit(benchmark::kMillisecond);

void BM_Pesquisa(benchmark::State &state)
{
    QSqlDatabase db = dados().dbs.main();
    for (auto _ : state)
        benchmark::DoNotOptimize(canine::amostrasSemProtocolo(db, kInquerito, kDistrito, {}).size());
}
BENCHMARK(BM_Pesquisa)->Unit(benchmark::kMillisecond);

// The same rows read with a bare statement: the floor of the search.
void BM_PesquisaSqlPuro(benchmark::State &state)
{
    QSqlDatabase db = dados().dbs.main();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral(
        "select b.numboletim, a.codamostra, a.nomecao from qe701042 a join qe701041 b on b.numinca = a.numinca "
        "and b.numdistrito = a.numdistrito and b.numboletim = a.numboletim where b.numinca = ? and b.numdistrito = ? "
        "and b.numproto is null order by b.numboletim, a.codamostra, b.RaioCensitario"));
    for (auto _ : state) {
        q.addBindValue(kInquerito);
        q.addBindValue(kDistrito);
        q.exec();
        int n = 0;
        while (q.next()) {
            benchmark::DoNotOptimize(q.value(0));
            benchmark::DoNotOptimize(q.value(1));
            benchmark::DoNotOptimize(q.value(2));
            ++n;
        }
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_PesquisaSqlPuro)->Unit(benchmark::kMillisecond);

void BM_RIC20DoMes(benchmark::State &state)
{
    QSqlDatabase db = dados().dbs.main();
    int paginas = 0;
    for (auto _ : state) {
        const report::Rows linhas = canine::linhasRIC20(db, kInquerito, QStringLiteral("JN"));
        paginas = canine::relatorioRIC20(db, linhas, QStringLiteral("JUNHO"))->run().pageCount();
    }
    state.counters["paginas"] = paginas;
}
BENCHMARK(BM_RIC20DoMes)->Unit(benchmark::kMillisecond);

} // namespace
