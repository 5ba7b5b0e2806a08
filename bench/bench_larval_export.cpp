// The larval module's table export, production statistics, bulletin browser
// and purge on a generated survey and treatment: survey 1 of 20,000 bulletins
// with 100,000 inspected properties, 25,000 tubes and 12,500 positive
// addresses; treatment 1 of 50,000 bulletins with 250,000 treated properties
// and 25,000 pendencies; 360 areas of 75 blocks each; completed blocks.
// Goals, on both engines:
// - code 3 (survey field activity) of one district exported under 2 s;
// - the seven production counts under 3 s, within 1.5x of the bare queries;
// - an area's bulletins, first page, under 100 ms (SQLite) / 200 ms (PostgreSQL);
// - the treatment purged into the research database under 60 s.
#include "bench/BenchDatabase.h"
#include "bench/LarvalSeries.h"
#include "entomology/ConsBol.h"
#include "entomology/EstatProd.h"
#include "entomology/ExpTab.h"
#include "entomology/ExpurgoServico.h"
#include "platform/db/Query.h"
#include "platform/db/Schema.h"
#include "platform/db/Transaction.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

using namespace murva;
using namespace murva::entomology;

namespace {

// Filled by the first call of filled() and shared by the cases below, so what one case changes in
// the tables the next one finds.
std::unique_ptr<bench::BenchDatabases> g_dbs;
std::unique_ptr<QTemporaryDir> g_dir;

// Joins the insert, the series text and the select into one statement, so the database makes the
// rows itself. The select must read column n from s; the formulas below count n from 0.
void run(QSqlDatabase db, const QString &insert, int count, const QString &select)
{
    db::executeDirect(db, insert + QLatin1Char(' ') + bench::serie(count) + select);
}

void fill(QSqlDatabase db)
{
    // One transaction holds the inserts, which spares a commit for each statement.
    db::Transaction t(db);
    // The single quotes belong to the value, because it is pasted into the SQL as a literal. The
    // day has to stay inside period(), or the production counts would miss these bulletins.
    const QString day = QStringLiteral("'2024-02-05 09:00:00'");
    // Areas: 40 per district; 75 blocks per area.
    run(db, QStringLiteral("INSERT INTO qe701030 (nridedis, nrideaab, dsideaab)"), 360,
        QStringLiteral("SELECT (n / 40 + 1) * 1000, (n / 40 + 1) * 1000 + n % 40, 'AREA ' || n FROM s"));
    // Integer division places the blocks: n = 3080 gives district 2000, area 2000 + 80 / 75 = 2001
    // and block value 80. Block values start again at 0 in each district.
    run(db, QStringLiteral("INSERT INTO qe701008 (nridedis, nrideaab, cdquactm, nrsetctm, cdzonctm, nrsetcen)"), 27000,
        QStringLiteral("SELECT (n / 3000 + 1) * 1000, (n / 3000 + 1) * 1000 + (n % 3000) / 75, ")
            + bench::quadra(QStringLiteral("n % 3000")) + QStringLiteral(", 1, 'Z', '31' FROM s"));
    db::executeDirect(db, QStringLiteral("INSERT INTO qe701001 (nridepes, dsidepes, tpidepes) VALUES (1, 'LIRAA', 'LI')"));
    // Bulletins go round the nine districts first, then the areas: n = 11 is bulletin 12 in
    // district 3000, area 3001. The property insert repeats this area formula with n / 5 in place
    // of n, so both must change together.
    run(db, QStringLiteral("INSERT INTO qe701002 (nridepes, nrideati, nridedis, nrideaab, cdauxsan, nridesep, dtreaati, cddigati)"),
        20000,
        QStringLiteral("SELECT 1, n + 1, (n % 9 + 1) * 1000, (n % 9 + 1) * 1000 + (n / 9) % 40, n % 500, 6, ") + day
            + QStringLiteral(", 1 FROM s"));
    // Five properties a bulletin, in blocks of the bulletin's area.
    run(db, QStringLiteral("INSERT INTO qe701003 (nridepes, nrideati, nrideamo, cdquactm, tpuniamo, tpexiamo)"), 100000,
        QStringLiteral("SELECT 1, n / 5 + 1, n % 5 + 1, ")
            + bench::quadra(QStringLiteral("(((n / 5) / 9) % 40) * 75 + n % 75"))
            + QStringLiteral(", CASE WHEN n % 7 = 0 THEN 'PE' ELSE 'R' END, 'Sim' FROM s"));
    // A tube goes to every fourth property: n = 3 points at property row 12, which is bulletin 3,
    // property 3. The last one, row 99996, still exists.
    run(db, QStringLiteral("INSERT INTO qe701004 (nridepes, nrideati, nrideamo, nrideexa, nridedep)"), 25000,
        QStringLiteral("SELECT 1, (n * 4) / 5 + 1, (n * 4) % 5 + 1, n, 1 FROM s"));
    // Every eighth property is positive. A multiple of 8 is also a multiple of 4, so these
    // properties all have a tube as well.
    run(db, QStringLiteral("INSERT INTO qe701005 (nridepes, nrideati, nrideamo, nrendenp)"), 12500,
        QStringLiteral("SELECT 1, (n * 8) / 5 + 1, (n * 8) % 5 + 1, n FROM s"));
    db::executeDirect(db, QStringLiteral("INSERT INTO qe701010 (nridetra, dsidetra, nridepes) VALUES (1, 'TRAT', 1)"));
    run(db, QStringLiteral("INSERT INTO qe701011 (nridetra, nrideatt, nridedis, tpidetra, nrideaab, cdauxsan, nridesep, dtreaatt)"),
        50000,
        QStringLiteral("SELECT 1, n + 1, (n % 9 + 1) * 1000, 'F', (n % 9 + 1) * 1000 + (n / 9) % 40, n % 500, 6, ") + day
            + QStringLiteral(" FROM s"));
    run(db, QStringLiteral("INSERT INTO qe701012 (nridetra, nrideatt, nrideloc, cdquactm, tpuniloc, qtlarloc, qtaduloc, cdpenloc)"),
        250000,
        QStringLiteral("SELECT 1, n / 5 + 1, n % 5 + 1, ") + bench::quadra(QStringLiteral("n % 75"))
            + QStringLiteral(", CASE WHEN n % 7 = 0 THEN 'PE' ELSE 'R' END, 1, 0, '' FROM s"));
    // The first property of every odd bulletin, 1 to 49999, gets a pendency.
    run(db, QStringLiteral("INSERT INTO qe701013 (nridetra, nrideatt, nrideloc, nrendent, tpsitent)"), 25000,
        QStringLiteral("SELECT 1, n * 2 + 1, 1, n, 'F' FROM s"));
    // 360 is 9 districts by 40 areas, so the block value moves on only after each area has had its
    // turn: n = 1 and n = 361 share area 2000 but have blocks 0 and 1. The space in "n % 9" keeps
    // arg() from taking it for a place marker.
    for (int module : {1, 2})
        run(db, QStringLiteral("INSERT INTO qe701009 (tpidemod, nrideser, nridedis, nrideaab, cdquactm, dtfimqua)"), 5000,
            QStringLiteral("SELECT %1, 1, (n % 9 + 1) * 1000, (n % 9 + 1) * 1000 + (n / 9) % 40, ").arg(module)
                + bench::quadra(QStringLiteral("n / 360")) + QStringLiteral(", ") + day + QStringLiteral(" FROM s"));
    t.commit();
    // Run after the commit, so that the planner's statistics describe the full tables.
    db::executeDirect(db, QStringLiteral("ANALYZE"));
}

// Call this before using g_dir or g_dbs, which are null until then. The cases call it ahead of
// their timed loop, which keeps the fill out of the measure.
QSqlDatabase filled()
{
    if (!g_dbs) {
        g_dbs = std::make_unique<bench::BenchDatabases>();
        g_dir = std::make_unique<QTemporaryDir>();
        fill(g_dbs->main());
    }
    return g_dbs->main();
}

void BM_ExportFieldActivityOfOneDistrict(benchmark::State &state)
{
    const QSqlDatabase db = filled();
    qint64 rows = 0;
    for (auto _ : state) {
        const QString path = exportaTabela(db, 3, 1, QStringLiteral("1"), {}, 3000, g_dir->path());
        // The count only feeds the counter, so the clock stops while it runs. By the fill it is
        // 2,222 bulletins of five properties, 11,110 rows.
        state.PauseTiming();
        rows = db::scalar(db, QStringLiteral("select count(*) from qe701003 b, qe701002 a where a.nridepes = 1 and "
                                             "a.nridedis = 3000 and b.nridepes = a.nridepes and b.nrideati = a.nrideati"))
                   .toLongLong();
        state.ResumeTiming();
        benchmark::DoNotOptimize(path);
    }
    state.counters["rows"] = double(rows);
}
// Wall time, since a database server's work does not show in this process's CPU time.
BENCHMARK(BM_ExportFieldActivityOfOneDistrict)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

CriterioProducao period()
{
    CriterioProducao c;
    c.inicio = QDate(2024, 2, 1);
    c.fim = QDate(2024, 2, 29);
    return c;
}

// The screen's work: the seven counts, then the table with their rows.
void BM_ProductionCountsWithTable(benchmark::State &state)
{
    const QSqlDatabase db = filled();
    const CriterioProducao c = period();
    for (auto _ : state) {
        QList<qlonglong> counts;
        for (int n = 1; n <= 7; ++n)
            counts << contagemProducao(db, n, c);
        gravaEstatist(g_dir->path(), c, counts);
        // The list starts at 0, so at(1) is the result of count number 2.
        state.counters["fieldActivity"] = double(counts.at(1));
    }
}
BENCHMARK(BM_ProductionCountsWithTable)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// The seven statements alone, as a bare client would run them; argument 1
// for strategic points only.
void BM_ProductionCountsBare(benchmark::State &state)
{
    const QSqlDatabase db = filled();
    CriterioProducao c = period();
    // Set once before the loop. These counts go through the same contagemProducao as the case
    // above, which adds the writing of the table.
    c.somentePE = state.range(0) == 1;
    for (auto _ : state)
        for (int n = 1; n <= 7; ++n)
            benchmark::DoNotOptimize(contagemProducao(db, n, c));
}
BENCHMARK(BM_ProductionCountsBare)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

void BM_AreaBulletinsFirstPage(benchmark::State &state)
{
    const QSqlDatabase db = filled();
    int area = 0;
    int rows = 0;
    for (auto _ : state) {
        db::PagedModel model;
        // Each pass opens the next of district 3000's areas, 3000 to 3039, and the 41st returns to
        // 3000, so the time does not rest on a single area.
        consbol::bindBulletins(model, db, int(state.range(0)), 1, 3000 + area++ % 40);
        rows = model.rowCount();
        benchmark::DoNotOptimize(model.data(model.index(0, 0)));
    }
    // Holds the row count of the last area opened, not a total.
    state.counters["bulletins"] = rows;
}
BENCHMARK(BM_AreaBulletinsFirstPage)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

void BM_TreatmentPurge(benchmark::State &state)
{
    const QSqlDatabase db = filled();
    db::Connection research(QStringLiteral("bench_pesquisa"));
    // On SQLite the research database is a file in the temporary directory, apart from the one
    // being purged.
    research.setParams(db::otherDatabaseParams(g_dbs->centralParams(), QStringLiteral("pesquisa_bench"),
                                               QDir(g_dir->path()).filePath(QStringLiteral("pesquisa.sqlite"))));
    if (!research.open()) {
        state.SkipWithError("research database");
        return;
    }
    db::ensureSchema(research.database(), db::SchemaTarget::Main);
    // Taken before the purge, to be compared with the rows left and copied afterwards.
    const qint64 rows = db::scalar(db, QStringLiteral("select count(*) from qe701012 where nridetra = 1")).toLongLong();
    for (auto _ : state) {
        ServicoExpurgoBanco steps(db, research.database());
        // The steps run in order from 1 to 10, and an answer of "N" ends the case with the
        // service's error, before the counters are set.
        for (int step = 1; step <= 10; ++step)
            if (steps.BaixaRegistrosZooTrat(1, step) == QStringLiteral("N")) {
                state.SkipWithError(steps.ultimoErro().toStdString().c_str());
                return;
            }
    }
    state.counters["properties"] = double(rows);
    state.counters["left"] = db::scalar(db, QStringLiteral("select count(*) from qe701012")).toDouble();
    state.counters["copied"] = db::scalar(research.database(), QStringLiteral("select count(*) from qe701012")).toDouble();
}
// Destructive: one run, after the others.
BENCHMARK(BM_TreatmentPurge)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace
