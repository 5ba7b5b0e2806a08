// The sample flow ("037 - Tramite de amostra.") on a large city's year: the
// three trees of one district with "13 - Tudo" (sent, in the laboratory,
// returned), as data and as the screen's "&OK" builds them (the protocols;
// a protocol's bulletins and a bulletin's samples when the user opens it).
// Goal: the three trees of one district under 1 s on SQLite and 2 s on
// PostgreSQL.
#include "bench/BenchDatabase.h"
#include "volume/VolumeGenerator.h"
#include "laboratory/LabMovimentacaoAmostra.h"
#include "laboratory/Tramite.h"
#include "platform/db/Query.h"
#include "shell/Context.h"
#include "shell/ShellHooks.h"

#include <QComboBox>
#include <benchmark/benchmark.h>

using namespace murva;

namespace {

struct Fixture {
    bench::BenchDatabases dbs;
    bench::Volume volume = bench::Volume::fromEnvironment();

    Fixture()
    {
        bench::fillYear(dbs.main(), dbs.padrao(), volume);
        // Some protocols still waiting for the laboratory, so that the
        // district tree has its share.
        db::execute(dbs.main(), QStringLiteral("UPDATE qe701041 SET codlab = NULL WHERE numinca = 1 AND numdistrito = 3000"
                                               " AND numproto % 10 = 0"));
        shell::setShellConnection(&dbs.mainConnection());
        gNuminca = QStringLiteral("1");
        gDsidedis = QStringLiteral("3000 - D. S. LESTE");
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

void BM_FlowTrees(benchmark::State &state)
{
    Fixture &f = fixture();
    const laboratory::Tramite t(f.dbs.main(), 1);
    qsizetype nodes = 0;
    for (auto _ : state) {
        const auto p = t.periodo(QStringLiteral("13 - Tudo"));
        const laboratory::NoTramite a = t.arvoreDistrito(3000, p);
        const laboratory::NoTramite b = t.arvoreLaboratorio(3000, p);
        const laboratory::NoTramite c = t.arvoreDevolvida(3000, p);
        nodes = a.filhos.size() + b.filhos.size() + c.filhos.size();
    }
    state.counters["protocols"] = double(nodes);
}
BENCHMARK(BM_FlowTrees)->Unit(benchmark::kMillisecond);

// Each tree alone.
void BM_FlowTree(benchmark::State &state)
{
    Fixture &f = fixture();
    const laboratory::Tramite t(f.dbs.main(), 1);
    qsizetype nodes = 0;
    for (auto _ : state) {
        const laboratory::NoTramite n = state.range(0) == 0   ? t.arvoreDistrito(3000, std::nullopt)
                                        : state.range(0) == 1 ? t.arvoreLaboratorio(3000, std::nullopt)
                                                              : t.arvoreDevolvida(3000, std::nullopt);
        nodes = n.filhos.size();
    }
    state.counters["protocols"] = double(nodes);
}
BENCHMARK(BM_FlowTree)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Opening the returned tree: 20 protocols and every bulletin under them.
void BM_FlowOpen(benchmark::State &state)
{
    Fixture &f = fixture();
    const laboratory::Tramite t(f.dbs.main(), 1);
    const laboratory::NoTramite raiz = t.arvoreDevolvida(3000, std::nullopt);
    qsizetype nodes = 0;
    for (auto _ : state) {
        nodes = 0;
        for (qsizetype i = 0; i < raiz.filhos.size() && i < 20; ++i) {
            laboratory::NoTramite prot = raiz.filhos.at(i);
            t.abrirTudo(laboratory::ArvoreTramite::Devolvida, prot, std::nullopt);
            nodes += prot.todos(laboratory::NoTramite::Amostra).size();
        }
    }
    state.counters["samples"] = double(nodes);
}
BENCHMARK(BM_FlowOpen)->Unit(benchmark::kMillisecond);

// The screen's "&OK": the same trees into its three tree views.
void BM_FlowScreen(benchmark::State &state)
{
    fixture();
    laboratory::TfrmLabMovimentacaoAmostra form;
    form.show();
    form.cbbMesColeta->setCurrentIndex(form.cbbMesColeta->findText(QStringLiteral("13 - Tudo")));
    for (auto _ : state)
        form.btnOKClick();
}
BENCHMARK(BM_FlowScreen)->Unit(benchmark::kMillisecond);

} // namespace
