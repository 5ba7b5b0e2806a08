// The sample flow ("037 - Tramite de amostra.") on a large city's year: the
// three trees of one district with "13 - Tudo" (sent, in the laboratory,
// returned), as data and as the screen's "&OK" builds them (protocols and
// bulletins; a bulletin's samples when the user opens it).
// Goal: the three trees of one district under 1 s on SQLite and 2 s on
// PostgreSQL.
#include "bench/BenchDatabase.h"
#include "bench/VolumeGenerator.h"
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
        nodes = a.todos(laboratory::NoTramite::Boletim).size() + b.todos(laboratory::NoTramite::Boletim).size()
                + c.todos(laboratory::NoTramite::Boletim).size();
    }
    state.counters["bulletins"] = double(nodes);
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
        nodes = n.todos(laboratory::NoTramite::Boletim).size();
    }
    state.counters["bulletins"] = double(nodes);
}
BENCHMARK(BM_FlowTree)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Opening bulletins of the returned tree: the samples of 100 of them.
void BM_FlowOpenBulletins(benchmark::State &state)
{
    Fixture &f = fixture();
    const laboratory::Tramite t(f.dbs.main(), 1);
    const laboratory::NoTramite raiz = t.arvoreDevolvida(3000, std::nullopt);
    const auto boletins = raiz.todos(laboratory::NoTramite::Boletim);
    qsizetype nodes = 0;
    for (auto _ : state) {
        nodes = 0;
        for (qsizetype i = 0; i < boletins.size() && i < 100; ++i)
            nodes += t.amostras(laboratory::ArvoreTramite::Devolvida, *boletins.at(i)).size();
    }
    state.counters["samples"] = double(nodes);
}
BENCHMARK(BM_FlowOpenBulletins)->Unit(benchmark::kMillisecond);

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
