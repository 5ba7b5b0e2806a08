// The laboratory's result entry on a large city's year: the tree of samples
// waiting for a result (the query, and the screen's whole tree), and the
// save of one sample's two exams with its final result.
// Goals: the pending tree under 500 ms on SQLite and 1 s on PostgreSQL; one
// sample save under 30 ms and 60 ms.
#include "bench/BenchDatabase.h"
#include "volume/VolumeGenerator.h"
#include "laboratory/GravaResultado.h"
#include "laboratory/ResultadoKRve.h"
#include "platform/db/Query.h"
#include "shell/Context.h"
#include "shell/ShellHooks.h"

#include <QTreeWidget>
#include <benchmark/benchmark.h>

using namespace murva;

namespace {

struct Fixture {
    bench::BenchDatabases dbs;
    bench::Volume volume = bench::Volume::fromEnvironment();
    QStringList pending;

    Fixture()
    {
        bench::fillYear(dbs.main(), dbs.padrao(), volume);
        // The quality mark the saves give (the generated year has no marks).
        db::execute(dbs.main(), QStringLiteral("INSERT INTO Tipo_qualidade_amostra (Id_tipo_qualidade_amostra, Nome, "
                                               "ind_ativacao) SELECT 1, 'NDN', 'NAO' WHERE NOT EXISTS "
                                               "(SELECT 1 FROM Tipo_qualidade_amostra WHERE Id_tipo_qualidade_amostra = 1)"));
        shell::setShellConnection(&dbs.mainConnection());
        gNuminca = QStringLiteral("1");
        gCdauxsan = QStringLiteral("1");
        for (const auto &p : laboratory::Resultados(dbs.main(), 1).pendentes())
            pending << p.codamostra;
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

void BM_PendingSamples(benchmark::State &state)
{
    Fixture &f = fixture();
    const laboratory::Resultados r(f.dbs.main(), 1);
    qsizetype n = 0;
    for (auto _ : state)
        n = r.pendentes().size();
    state.counters["samples"] = double(n);
}
BENCHMARK(BM_PendingSamples)->Unit(benchmark::kMillisecond);

// The screen's tree with its lists, as showing the screen builds it.
void BM_PendingTree(benchmark::State &state)
{
    fixture();
    laboratory::TfrmResultadoKRve form;
    for (auto _ : state) {
        form.carregarTela();
        benchmark::DoNotOptimize(form.trvAmostraDisponivel->topLevelItemCount());
    }
}
BENCHMARK(BM_PendingTree)->Unit(benchmark::kMillisecond);

// What the tree leaves for later: reaching a sample by its code (the search's
// "&Pesquisar" and the next-sample rule) builds its bulletin and samples.
void BM_PendingTreeReachSample(benchmark::State &state)
{
    Fixture &f = fixture();
    laboratory::TfrmResultadoKRve form;
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        form.carregarTela();
        const QString code = f.pending.at((n++ * 7919) % f.pending.size());
        state.ResumeTiming();
        benchmark::DoNotOptimize(form.noDaAmostra(code));
    }
}
BENCHMARK(BM_PendingTreeReachSample)->Unit(benchmark::kMillisecond);

// One sample: both exams typed and saved with the final result.
void BM_SaveSample(benchmark::State &state)
{
    Fixture &f = fixture();
    const laboratory::Resultados r(f.dbs.main(), 1);
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto a = r.carregar(f.pending.at(n++ % f.pending.size()));
        a->exame1.metodo = 1;
        a->exame1.resultado = 1;
        a->exame1.editado = true;
        a->exame2.metodo = 2;
        a->exame2.resultado = 1;
        a->exame2.editado = true;
        a->exame2.material = 0;
        a->qualidade = {1};
        a->voren = 4;
        state.ResumeTiming();
        const laboratory::Gravacao g = r.gravar(*a, QStringLiteral("1"));
        if (!g.mensagem.isEmpty())
            state.SkipWithError(qPrintable(g.mensagem));
    }
    state.counters["pending"] = double(f.pending.size());
}
BENCHMARK(BM_SaveSample)->Unit(benchmark::kMillisecond);

} // namespace
