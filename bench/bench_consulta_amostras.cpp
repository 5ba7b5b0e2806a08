// The older sample query by owner on a large city's year (MURVA_BENCH_SCALE):
// from "&Ok" to the first page of the grid (count and page), and the page
// statement through the model, against the same page read by a bare statement. Goal: under 100 ms on SQLite and 200 ms on
// PostgreSQL, within 1.5x of the bare SQL.
#include "bench/BenchDatabase.h"
#include "volume/VolumeGenerator.h"
#include "canine/Consulta.h"
#include "platform/db/PagedModel.h"
#include "platform/db/Query.h"

#include <QSqlRecord>
#include <benchmark/benchmark.h>

using namespace murva;

namespace {

struct Dados {
    bench::BenchDatabases dbs;
    QString proprietario;
    Dados()
    {
        bench::fillYear(dbs.main(), dbs.padrao(), bench::Volume::fromEnvironment());
        db::executeDirect(dbs.main(), QStringLiteral("ANALYZE"));
        proprietario = db::scalar(dbs.main(), QStringLiteral("select min(nompropri) from qe701042 where numinca = 1"))
                           .toString();
    }
};

Dados &dados()
{
    static Dados d;
    return d;
}

canine::ConsultaMontada consulta()
{
    canine::CriteriosConsulta c;
    c.proprietario = dados().proprietario;
    return canine::montarConsulta(c, 1);
}

void BM_ConsultaPorProprietario(benchmark::State &state)
{
    QSqlDatabase db = dados().dbs.main();
    const canine::ConsultaMontada m = consulta();
    qint64 linhas = 0;
    for (auto _ : state) {
        db::PagedModel modelo;
        modelo.setQuery(db, m.sql, m.valores, {"codamostra", "numboletim", "numdistrito"});
        modelo.setDefaultOrder({"codamostra"});
        modelo.refresh();
        const int n = qMin(modelo.rowCount(), 200);
        for (int r = 0; r < n; ++r)
            benchmark::DoNotOptimize(modelo.rowValues(r));
        linhas = modelo.rowCount();
    }
    state.counters["linhas"] = double(linhas);
}
BENCHMARK(BM_ConsultaPorProprietario)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1);

// The page statement alone as the model runs it (no count), for the
// comparison with the bare statement below.
void BM_ConsultaPorProprietarioPagina(benchmark::State &state)
{
    QSqlDatabase db = dados().dbs.main();
    const canine::ConsultaMontada m = consulta();
    for (auto _ : state) {
        db::PagedModel modelo;
        modelo.setQuery(db, m.sql, m.valores, {"codamostra", "numboletim", "numdistrito"});
        modelo.setDefaultOrder({"codamostra"});
        int n = 0;
        modelo.walk([&n](const db::Row &) { return ++n < 200; });
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_ConsultaPorProprietarioPagina)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1);

// The first page read by the same statement, bare: the floor of the query.
void BM_ConsultaPorProprietarioSqlPuro(benchmark::State &state)
{
    QSqlDatabase db = dados().dbs.main();
    const canine::ConsultaMontada m = consulta();
    for (auto _ : state) {
        db::Query q(db, m.sql + QStringLiteral(" ORDER BY codamostra, numboletim, numdistrito LIMIT 200"));
        q.bind(m.valores).exec();
        benchmark::DoNotOptimize(bench::readEveryValue(q.raw()));
    }
}
BENCHMARK(BM_ConsultaPorProprietarioSqlPuro)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1);

} // namespace
