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
#include "platform/db/Save.h"
#include "shell/Context.h"
#include "shell/ShellHooks.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <stdexcept>
#include <vector>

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

// The year as it was before the general search's title-click indexes: a
// copy made once beside it (kept with MURVA_BENCH_REUSE), opened on a
// connection of its own.
db::Connection &anoSemIndicesDosCliques()
{
    static db::Connection *c = [] {
        const db::ConnectionParams p =
            dados().dbs.copyOfCentral(QStringLiteral("_sem_cliques"), bench::withoutTitleClickIndexes);
        auto *conn = new db::Connection(QStringLiteral("murva_bench_sem_cliques"));
        conn->setParams(p);
        if (!conn->open())
            throw std::runtime_error("Cópia do ano não abriu");
        return conn;
    }();
    return *c;
}

// A new bulletin typed with five samples on the field-activity screen: the
// bulletin's save, then each sample's (each its own transaction), as the
// screen saves them; the samples take the names, addresses and dogs of
// samples spread over the year, so that their index entries land where a
// typist's would. Beside it, in the same iteration, the same save on the
// year with the index set it had before the title clicks' indexes.
// Argument 1: the same saves joined in one transaction, the writes without
// a commit's wait for the disk after each.
// "save_ms" and "bare_ms" are their medians, "ratio" the first over the second.
void BM_NovoBoletimCincoAmostras(benchmark::State &state)
{
    Dados &d = dados();
    const QSqlDatabase antes = anoSemIndicesDosCliques().database();
    const QVariantMap modelo = *canine::AtividadeCampo(d.dbs.main(), kDistrito, kInquerito, 1).boletim(d.boletim);
    QList<QVariantMap> amostras;
    {
        db::Query q(d.dbs.main(), QStringLiteral("SELECT * FROM qe701042 WHERE numinca = :i AND numdistrito = :d"
                                                 " AND numboletim % 53 = 0 ORDER BY numboletim, codamostra LIMIT 2000"));
        q.bind({{QStringLiteral("i"), kInquerito}, {QStringLiteral("d"), kDistrito}}).exec();
        for (const QVariantMap &r : q.rows())
            amostras << canine::linhaMinuscula(r);
    }
    if (amostras.size() < 5) {
        state.SkipWithError("no samples to copy");
        return;
    }
    struct Lado {
        canine::AtividadeCampo campo;
        int proximo;
        std::vector<double> tempos;
    };
    const auto primeiroLivre = [](const QSqlDatabase &db) {
        return db::scalar(db, QStringLiteral("SELECT max(numboletim) FROM qe701041 WHERE numinca = :i AND numdistrito = :d"),
                          {{QStringLiteral("i"), kInquerito}, {QStringLiteral("d"), kDistrito}})
                   .toInt()
               + 1;
    };
    Lado lados[] = {{canine::AtividadeCampo(d.dbs.main(), kDistrito, kInquerito, 1), primeiroLivre(d.dbs.main()), {}},
                    {canine::AtividadeCampo(antes, kDistrito, kInquerito, 1), primeiroLivre(antes), {}}};
    const int primeiro[] = {lados[0].proximo, lados[1].proximo};
    int n = 0;
    for (auto _ : state) {
        for (Lado &l : lados) {
            QVariantMap b = modelo;
            const int numero = l.proximo++;
            b.insert(QStringLiteral("numboletim"), numero);
            QList<QVariantMap> cinco;
            for (int k = 0; k < 5; ++k) {
                QVariantMap a = amostras.at((n * 5 + k) % amostras.size());
                a.insert(QStringLiteral("codamostra"), QStringLiteral("3%1%2").arg(QChar(u'A' + k)).arg(numero));
                a.insert(QStringLiteral("tamanhocoleira"), QStringLiteral("NENHUM"));
                cinco << a;
            }
            const auto grava = [&] {
                l.campo.gravarBoletim(b, true);
                for (QVariantMap &a : cinco)
                    l.campo.gravarAmostra(b, a, true);
            };
            QElapsedTimer t;
            t.start();
            if (state.range(0) == 1)
                db::save(l.campo.db(), "BM_NovoBoletimCincoAmostras", grava);
            else
                grava();
            l.tempos.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        state.SetIterationTime(lados[0].tempos.back() / 1e3);
        ++n;
    }
    // The year stays as it was generated.
    for (int k = 0; k < 2; ++k) {
        const QSqlDatabase db = k == 0 ? d.dbs.main() : antes;
        const QVariantMap desde{{QStringLiteral("i"), kInquerito}, {QStringLiteral("d"), kDistrito},
                                {QStringLiteral("b"), primeiro[k]}};
        for (const char *t : {"qe701042", "qe701041"})
            db::execute(db, QStringLiteral("DELETE FROM %1 WHERE numinca = :i AND numdistrito = :d AND numboletim >= :b")
                                .arg(QLatin1String(t)),
                        desde);
    }
    const auto mediana = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    state.counters["save_ms"] = mediana(lados[0].tempos);
    state.counters["bare_ms"] = mediana(lados[1].tempos);
    state.counters["ratio"] = mediana(lados[0].tempos) / mediana(lados[1].tempos);
    state.SetLabel(state.range(0) == 1 ? "one transaction" : "a commit for each save, as the screen saves");
}
BENCHMARK(BM_NovoBoletimCincoAmostras)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(40);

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
