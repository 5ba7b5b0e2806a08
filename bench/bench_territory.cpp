// The territory screens on the generated city (12,000 streets, 54,000
// blocks). Goals:
// - a street-name search's first page ready for the grid under 50 ms on
//   SQLite and 100 ms on PostgreSQL, within 1.5x of the same statement run
//   bare (BM_StreetSearchFirstPage against BM_StreetSearchBareSql);
// - a central user's "Atualizar" of the block register (every block) under
//   1 s on SQLite and 2 s on PostgreSQL (BM_BlocksAtualizarCentral).
#include "bench/BenchDatabase.h"
#include "volume/VolumeGenerator.h"
#include "platform/db/Query.h"
#include "shell/Context.h"
#include "shell/ShellHooks.h"
#include "territory/CadastroQuadra.h"
#include "territory/Consultas.h"

#include <QLineEdit>
#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <memory>

using namespace murva;

namespace {

constexpr const char *kNome = "silva";
constexpr int kPage = 256; // the rows a grid's first fetch holds

struct City {
    bench::BenchDatabases dbs;
    City()
    {
        // The territory at full size; the rest of the year kept small.
        bench::Volume v;
        v.canineBulletins = 500;
        v.sprayingBulletins = 200;
        bench::fillYear(dbs.main(), dbs.padrao(), v);
        shell::setShellConnection(&dbs.mainConnection());
    }
};

City &city()
{
    static City c;
    return c;
}

void BM_StreetSearchFirstPage(benchmark::State &state)
{
    const QSqlDatabase db = city().dbs.main();
    for (auto _ : state) {
        territory::GridQuery q;
        territory::pesquisarLogradouros(q, db, {}, {}, QString::fromLatin1(kNome), {});
        benchmark::DoNotOptimize(q.value(0, QStringLiteral("NOM_LOGR")));
        state.counters["rows"] = q.rowCount();
    }
}
BENCHMARK(BM_StreetSearchFirstPage)->Unit(benchmark::kMillisecond);

void BM_StreetSearchBareSql(benchmark::State &state)
{
    const QSqlDatabase db = city().dbs.main();
    const db::Dialect d = db::Dialect::of(db);
    const QString sql = QStringLiteral(" SELECT NUM_LOGR, NUM_SEQU_LOGR, TIP_LOGR, NOM_LOGR, NUM_BAIR, TIP_BAIR,NOM_BAIR FROM ")
                        + d.otherTable(db::Dialect::padraoDatabase(), QStringLiteral("PESQUISALOGRAD"))
                        + QStringLiteral(" where 1=1  and ") + d.fold(QStringLiteral("NOM_LOGR"))
                        + QStringLiteral(" like ") + d.fold(QStringLiteral(":nome"));
    for (auto _ : state) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.prepare(sql);
        q.bindValue(QStringLiteral(":nome"), QStringLiteral("%%1%").arg(QString::fromLatin1(kNome)));
        q.exec();
        int n = 0;
        while (n < kPage && q.next()) {
            benchmark::DoNotOptimize(q.value(3));
            ++n;
        }
        state.counters["rows"] = n;
    }
}
BENCHMARK(BM_StreetSearchBareSql)->Unit(benchmark::kMillisecond);

// The whole "&OK" of screen 004: the search, every row fetched for the count
// in the status bar.
void BM_StreetSearchScreenOk(benchmark::State &state)
{
    city();
    territory::TfrmPesquisaLogradouro form;
    form.edtLograd->setText(QString::fromLatin1(kNome));
    for (auto _ : state) {
        form.OK();
        state.counters["rows"] = form.qryPrincipal->rowCount();
    }
}
BENCHMARK(BM_StreetSearchScreenOk)->Unit(benchmark::kMillisecond);

void BM_BlocksAtualizarCentral(benchmark::State &state)
{
    city();
    gNridedis = QStringLiteral("0");
    territory::TfrmCadastroQuadra form;
    for (auto _ : state) {
        form.Atualizar();
        state.counters["rows"] = form.dataset()->recordCount();
    }
}
BENCHMARK(BM_BlocksAtualizarCentral)->Unit(benchmark::kMillisecond);

} // namespace

namespace {
// The same rows read bare, for comparison.
void BM_BlocksBareSql(benchmark::State &state)
{
    const QSqlDatabase db = city().dbs.main();
    for (auto _ : state) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.exec(QStringLiteral(" select * from qe701008 "));
        state.counters["rows"] = bench::readEveryValue(q);
    }
}
BENCHMARK(BM_BlocksBareSql)->Unit(benchmark::kMillisecond);
} // namespace
