// The field activity on a large city's year (MURVA_BENCH_SCALE): opening a
// bulletin with its samples and saving one of them with a collar change
// (the booking, its ledger row and the sample in one transaction), and
// "Atualizar" of a district's survey on the screen (about 22,000 bulletins
// at full scale). Goals: open and save under 20 ms on SQLite and 50 ms on
// PostgreSQL; "Atualizar" under 300 ms and 600 ms.
#include "bench/BenchDatabase.h"
#include "volume/VolumeGenerator.h"
#include "canine/AtividadeCampo.h"
#include "canine/AtividadeCampoLeish.h"
#include "collars/CanineCollarUse.h"
#include "platform/db/PagedModel.h"
#include "platform/db/Query.h"
#include "shell/Context.h"
#include "shell/ShellHooks.h"

#include <benchmark/benchmark.h>

using namespace murva;

namespace {

constexpr int kDistrito = 3000;
constexpr int kInquerito = 1;

struct Dados {
    bench::BenchDatabases dbs;
    int boletim = 0;
    int supervisor = 0;
    Dados()
    {
        const bench::Volume v = bench::Volume::fromEnvironment();
        if (!dbs.hasYear())  // a year kept between runs (MURVA_BENCH_REUSE) is there already
            bench::fillYear(dbs.main(), dbs.padrao(), v);
        // A bulletin in the middle of the district's year, with a team
        // balance for its supervisor.
        boletim = v.canineBulletins / 9 / 2;
        supervisor = db::scalar(dbs.main(), QStringLiteral("SELECT numsuperv FROM qe701041 WHERE numboletim = :b AND "
                                                           "numdistrito = :d AND numinca = :i"),
                                {{QStringLiteral("b"), boletim}, {QStringLiteral("d"), kDistrito}, {QStringLiteral("i"), kInquerito}})
                         .toInt();
        // A year kept between runs holds the team's balance of an earlier run.
        const QVariantMap equipe{{QStringLiteral("d"), kDistrito}, {QStringLiteral("s"), supervisor}};
        const bool temSaldo =
            db::scalar(dbs.main(), QStringLiteral("SELECT count(*) FROM coleira_saldo WHERE nridedis = :d AND cdauxsan = :s"),
                       equipe)
                .toInt()
            > 0;
        db::execute(dbs.main(),
                    temSaldo ? QStringLiteral("UPDATE coleira_saldo SET qt_coleira_pequena_pronta = 1000000, "
                                              "qt_coleira_media_pronta = 1000000, qt_coleira_grande_pronta = 1000000 "
                                              "WHERE nridedis = :d AND cdauxsan = :s")
                             : QStringLiteral("INSERT INTO coleira_saldo (id_coleira_saldo, nridedis, cdauxsan, "
                                              "qt_coleira_pequena_pronta, qt_coleira_media_pronta, qt_coleira_grande_pronta, "
                                              "status_registro) VALUES ((SELECT coalesce(max(id_coleira_saldo), 0) + 1 "
                                              "FROM coleira_saldo), :d, :s, 1000000, 1000000, 1000000, 'ATIVO')"),
                    equipe);
        db::execute(dbs.main(), QStringLiteral("UPDATE qe701042 SET tamanhoColeira = 'P' WHERE numboletim = :b AND "
                                               "numdistrito = :d AND numinca = :i"),
                    {{QStringLiteral("b"), boletim}, {QStringLiteral("d"), kDistrito}, {QStringLiteral("i"), kInquerito}});
        db::executeDirect(dbs.main(), QStringLiteral("ANALYZE"));
        collars::registrarUsoColeirasCanino();
        shell::setShellConnection(&dbs.mainConnection());
        gNridedis = QString::number(kDistrito);
        gNuminca = QString::number(kInquerito);
        gCdauxsan = QStringLiteral("1");
    }
};

Dados &dados()
{
    static Dados d;
    return d;
}

void BM_AbrirBoletimESalvarAmostra(benchmark::State &state)
{
    Dados &d = dados();
    canine::AtividadeCampo campo(d.dbs.main(), kDistrito, kInquerito, 1);
    bool media = true;
    int amostras = 0;
    for (auto _ : state) {
        const auto b = campo.boletim(d.boletim);
        const auto lista = campo.amostras(d.boletim);
        QVariantMap a = lista.first();
        benchmark::DoNotOptimize(campo.exame(d.boletim, a.value(QStringLiteral("codamostra")).toString()));
        a.insert(QStringLiteral("tamanhocoleira"), media ? QStringLiteral("M") : QStringLiteral("P"));
        campo.gravarAmostra(*b, a, false);
        media = !media;
        amostras = int(lista.size());
    }
    state.counters["amostras"] = amostras;
}
BENCHMARK(BM_AbrirBoletimESalvarAmostra)->Unit(benchmark::kMillisecond);

void BM_AtualizarDistrito(benchmark::State &state)
{
    dados();
    canine::TfrmAtividadeCampoLeish tela;
    int linhas = 0;
    for (auto _ : state) {
        tela.atualizar();
        linhas = tela.listaBoletins()->rowCount();
    }
    state.counters["boletins"] = linhas;
}
BENCHMARK(BM_AtualizarDistrito)->Unit(benchmark::kMillisecond);

} // namespace
