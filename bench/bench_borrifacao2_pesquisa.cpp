// The single-form spraying bulletin's search without a field on a large
// city's year (MURVA_BENCH_SCALE): every item of a district in the current
// operation, counted and its first page shown. Goal: under 100 ms on SQLite
// and 200 ms on PostgreSQL. The bare statement of one page is the floor.
#include "bench/BenchDatabase.h"
#include "volume/VolumeGenerator.h"
#include "platform/db/Dialect.h"
#include "platform/db/PagedModel.h"
#include "platform/db/Query.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ModalRunner.h"
#include "shell/Context.h"
#include "shell/ShellHooks.h"
#include "spraying/CadastroBorrifacao2.h"
#include "spraying/CadastroBorrifacao2Pesq.h"

#include <QPushButton>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

using namespace murva;

namespace {

struct Dados {
    bench::BenchDatabases dbs;
    Dados()
    {
        bench::fillYear(dbs.main(), dbs.padrao(), bench::Volume::fromEnvironment());
        db::executeDirect(dbs.main(), QStringLiteral("ANALYZE"));
        shell::setShellConnection(&dbs.mainConnection());
        gNridedis = QStringLiteral("3000");
        gDsidedis = QStringLiteral("3000 - D. S. LESTE");
        gNumOper = QStringLiteral("1");
        ui::setModalHandler([](QDialog &) { return int(QDialog::Rejected); });
    }
};

Dados &dados()
{
    static Dados d;
    return d;
}

void BM_Borrifacao2PesquisaSemCampo(benchmark::State &state)
{
    spraying::TfrmCadastroBorrifacao2 form(nullptr, dados().dbs.main());
    spraying::TfrmCadastroBorrifacao2Pesq pesquisa(&form);
    int linhas = 0;
    for (auto _ : state) {
        pesquisa.btnLocalizar->click();
        linhas = pesquisa.qryPesquisa->rowCount();
        benchmark::DoNotOptimize(pesquisa.qryPesquisa->rowValues(0));
    }
    state.counters["rows"] = linhas;
}
BENCHMARK(BM_Borrifacao2PesquisaSemCampo)->Unit(benchmark::kMillisecond);

// One page of the same statement, bare.
void BM_Borrifacao2PesquisaSqlPuro(benchmark::State &state)
{
    const QSqlDatabase db = dados().dbs.main();
    const auto p = spraying::pesquisaItens(db::Dialect::of(db), -1, {}, {}, 3000, 1);
    for (auto _ : state) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.prepare(p->sql + QStringLiteral(" order by numbole, seqbole limit 100 offset 0"));
        for (auto it = p->binds.constBegin(); it != p->binds.constEnd(); ++it)
            q.bindValue(QLatin1Char(':') + it.key(), it.value());
        q.exec();
        int n = 0;
        while (q.next())
            ++n;
        state.counters["rows"] = n;
    }
}
BENCHMARK(BM_Borrifacao2PesquisaSqlPuro)->Unit(benchmark::kMillisecond);

} // namespace
