// The general canine search on a large city's year. Goals: a district's
// whole-survey search, from the click to its first page with the calculated
// columns and the status panels, under 150 ms on SQLite and 300 ms on
// PostgreSQL, its page query within 1.5 times the bare statement; exporting
// 10,000 rows with geocoding under 4 s on SQLite and 8 s on PostgreSQL.
#include "bench/BenchDatabase.h"
#include "volume/VolumeGenerator.h"
#include "canine/PesquisaGeral.h"
#include "platform/db/PagedModel.h"
#include "platform/db/Query.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

using namespace murva;

namespace {

std::unique_ptr<bench::BenchDatabases> g_dbs;
canine::FiltrosPesquisa g_filtros;

// The generated year, with the collar deliveries, losses and returns of the
// field teams that the generator does not write, and some certificates printed.
QSqlDatabase database()
{
    if (!g_dbs) {
        g_dbs = std::make_unique<bench::BenchDatabases>();
        bench::fillYear(g_dbs->main(), g_dbs->padrao(), bench::Volume::fromEnvironment());
        const QSqlDatabase db = g_dbs->main();
        db::Query q(db, QStringLiteral("select min(dtcoleta), max(dtcoleta) from qe701041 where numinca = 1"));
        q.exec();
        q.next();
        g_filtros.inicio = db::toDate(q.value(0));
        g_filtros.fim = db::toDate(q.value(1));
        g_filtros.distrito = QStringLiteral("3000 - D.S.Leste");
        const qint64 base = db::scalar(db, QStringLiteral("select coalesce(max(id_coleira_transacoes), 0) from coleira_transacoes"))
                                .toLongLong();
        bench::BatchInsert moves(db, QStringLiteral("coleira_transacoes"),
                                 {"id_coleira_transacoes", "nridedis", "cdauxsan", "qt_coleira_pequena_pronta",
                                  "qt_coleira_media_pronta", "qt_coleira_grande_pronta", "operacao", "status_registro",
                                  "dataOperacao"});
        const char *ops[] = {"LiberaParaEquipe", "Perda", "Devolucao", "Ajuste"};
        for (int i = 0; i < 20000; ++i)
            moves.add({base + i + 1, (i % 9 + 1) * 1000, i % 60 + 1, i % 5, i % 3, i % 2, ops[i % 4],
                       i % 10 ? "ATIVO" : "INATIVO", QDateTime(g_filtros.inicio.addDays(i % 350), QTime(10, 0))});
        moves.finish();
        bench::BatchInsert audit(db, QStringLiteral("monitoracao"),
                                 {"CodMonitoracao", "CodTipoOcorMonit", "cdauxsan", "nridedis", "dataOcorencia",
                                  "codAmostra", "numinca"});
        for (int i = 1; i <= 5000; ++i)
            audit.add({i, 2, 1, 3000, QDateTime(g_filtros.inicio.addDays(40), QTime(9, 0)),
                       QStringLiteral("3A%1").arg(i), 1});
        audit.finish();
    }
    return g_dbs->main();
}

canine::Visao visao()
{
    canine::Visao v;
    v.central = false;
    v.dataServidor = QDateTime(g_filtros.fim.addDays(30), QTime(12, 0));
    return v;
}

void BM_SearchClickToFirstPage(benchmark::State &state)
{
    const QSqlDatabase db = database();
    const canine::Visao v = visao();
    qint64 rows = 0;
    for (auto _ : state) {
        const canine::PesquisaMontada p = canine::montaPesquisa(db, g_filtros, 1);
        db::PagedModel m;
        m.setPageSize(100);
        m.setPageHook([&](QList<QVariantMap> &r) { canine::calculaColunas(db, v, r); });
        m.setQuery(db, p.select, p.values, canine::chavesPesquisa());
        m.setCountQuery(p.contagem);
        m.setDefaultOrder(canine::ordemPadrao());
        m.refresh();
        benchmark::DoNotOptimize(m.rowValues(0));
        const QStringList paineis = canine::paineisColeira(db, p, g_filtros);
        benchmark::DoNotOptimize(paineis);
        rows = m.rowCount();
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_SearchClickToFirstPage)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

// The page query as the model runs it (no calculated columns) and the same
// statement run bare.
void BM_PageQueryThroughModel(benchmark::State &state)
{
    const QSqlDatabase db = database();
    const canine::PesquisaMontada p = canine::montaPesquisa(db, g_filtros, 1);
    for (auto _ : state) {
        db::PagedModel m;
        m.setPageSize(100);
        m.setQuery(db, p.select, p.values, canine::chavesPesquisa());
        m.setDefaultOrder(canine::ordemPadrao());
        int n = 0;
        m.walk([&n](const QVariantMap &) { return ++n < 100; });
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_PageQueryThroughModel)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

void BM_PageQueryBareSql(benchmark::State &state)
{
    const QSqlDatabase db = database();
    const canine::PesquisaMontada p = canine::montaPesquisa(db, g_filtros, 1);
    for (auto _ : state) {
        db::Query q(db, p.select + QStringLiteral(" ORDER BY numdistrito, numboletim, codamostra, numinca LIMIT 100"));
        q.bind(p.values).exec();
        // Every value of every row, as a grid needs them.
        const int columns = q.record().count();
        int n = 0;
        while (q.next()) {
            for (int c = 0; c < columns; ++c)
                benchmark::DoNotOptimize(q.value(c));
            ++n;
        }
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_PageQueryBareSql)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

void BM_Export10000RowsWithGeocoding(benchmark::State &state)
{
    const QSqlDatabase db = database();
    const canine::Visao v = visao();
    QTemporaryDir dir;
    for (auto _ : state) {
        const canine::PesquisaMontada p = canine::montaPesquisa(db, g_filtros, 1);
        db::PagedModel m;
        m.setPageSize(500);
        m.setPageHook([&](QList<QVariantMap> &r) { canine::calculaColunas(db, v, r); });
        m.setQuery(db, p.select, p.values, canine::chavesPesquisa());
        m.setDefaultOrder(canine::ordemPadrao());
        QList<QVariantMap> rows;
        m.walk([&rows](const QVariantMap &r) {
            rows << r;
            return rows.size() < 10000;
        });
        canine::exportaPesquisa(db, rows, dir.filePath(QStringLiteral("pesquisa.dbf")), v, {});
        state.counters["rows"] = double(rows.size());
    }
}
BENCHMARK(BM_Export10000RowsWithGeocoding)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

} // namespace
