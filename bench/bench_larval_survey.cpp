// The survey field activity on a city's larval year:
// - 200,000 survey bulletins (20 surveys of 10,000), 1,000,000 inspected
//   properties, a quarter of them sampled with a tube, half of those with
//   an address;
// - a treatment of 200,000 bulletins with 1,000,000 treated properties,
//   their pendencies and completed blocks.
// Goals, each under 20 ms on SQLite and 50 ms on PostgreSQL:
// - deleting a survey property (with the survey-wide block check);
// - saving one (with its completed block);
// - proposing a treated property's sequence;
// - saving one (with its pendency address, its completed block and the
//   rescued origin closed).
#include "bench/BenchDatabase.h"
#include "bench/LarvalSeries.h"
#include "entomology/Atvcmppsc.h"
#include "entomology/Atvcmptra.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <benchmark/benchmark.h>
#include <memory>

using namespace murva;
using namespace murva::entomology;

namespace {

// Times saving, deleting and sequence proposals for survey and treatment properties against one
// database, filled on first use and kept for all the benchmarks. What they write stays there, so
// later iterations meet the rows of earlier ones. The survey pair works on bulletin 5000 of survey
// 7 and passes saved sequences through g_salvas; the treatment pair works on bulletin 5000 of
// treatment 1. Running counters keep the sequences moving forward.
std::unique_ptr<bench::BenchDatabases> g_dbs;

using bench::quadra;
using bench::serie;

// Fills each table with one INSERT ... SELECT over a number series, deriving keys from n by
// integer division and remainder. Child tables repeat their parent's arithmetic, so a change to
// one formula or row count must be carried to the others or the rows no longer meet.
void fillLarval(QSqlDatabase db)
{
    db::Transaction t(db);
    const QString dia = QStringLiteral("'2024-02-05 00:00:00'");
    db::executeDirect(db, QStringLiteral("INSERT INTO qe701001 (nridepes, dsidepes, tpidepes) ") + serie(20)
                              + QStringLiteral("SELECT n + 1, 'LIRAA ' || n, 'LI' FROM s"));
    // Row n = 123456 becomes survey 13, bulletin 3457, district 4000, area 4016; the area is built
    // on the district's number, so the two agree.
    db::executeDirect(db, QStringLiteral("INSERT INTO qe701002 (nridepes, nrideati, nridedis, nrideaab, cdauxsan, "
                                         "nridetur, cdsupati, nridesep, dtreaati, cddigati) ")
                              + serie(200000)
                              + QStringLiteral("SELECT n / 10000 + 1, n % 10000 + 1, (n % 9 + 1) * 1000, "
                                               "(n % 9 + 1) * 1000 + n % 40, n % 500, 1, 1, 6, ")
                              + dia + QStringLiteral(", 1 FROM s"));
    // Five properties a bulletin, in the bulletin's block.
    db::executeDirect(db, QStringLiteral("INSERT INTO qe701003 (nridepes, nrideati, nrideamo, cdquactm, tpuniamo, "
                                         "tpexiamo) ")
                              + serie(1000000)
                              + QStringLiteral("SELECT (n / 5) / 10000 + 1, (n / 5) % 10000 + 1, n % 5 + 1, ")
                              + quadra(QStringLiteral("(n / 5) % 3000"))
                              + QStringLiteral(", 'R', CASE WHEN n % 4 = 0 THEN 'Sim' ELSE 'Não' END FROM s"));
    // Tube n belongs to property row 4n, which picks exactly the rows marked 'Sim' above. Tube 3
    // goes to row 12: bulletin 3, property 3. The n % 2 in nraegexa makes every other tube
    // positive.
    db::executeDirect(db, QStringLiteral("INSERT INTO qe701004 (nridepes, nrideati, nrideamo, nrideexa, nridedep, "
                                         "nrlarexa, idlocexa, nraegexa, nralbexa, nroutexa) ")
                              + serie(250000)
                              + QStringLiteral("SELECT (n * 4 / 5) / 10000 + 1, (n * 4 / 5) % 10000 + 1, "
                                               "(n * 4) % 5 + 1, n, 1, 3, 0, n % 2, 0, 0 FROM s"));
    // Address n belongs to property row 8n, hence to every second sampled property: address 3 goes
    // to row 24, bulletin 5, property 5.
    db::executeDirect(db, QStringLiteral("INSERT INTO qe701005 (nridepes, nrideati, nrideamo, nridelog, nrendenp, "
                                         "dscomenp) ")
                              + serie(125000)
                              + QStringLiteral("SELECT (n * 8 / 5) / 10000 + 1, (n * 8 / 5) % 10000 + 1, "
                                               "(n * 8) % 5 + 1, n % 5000, n % 900, 'CASA' FROM s"));
    // The treatment of the year.
    db::executeDirect(db, QStringLiteral("INSERT INTO qe701010 (nridetra, dsidetra, nridepes) ") + serie(2)
                              + QStringLiteral("SELECT n + 1, 'TRAT ' || n, 1 FROM s"));
    db::executeDirect(db, QStringLiteral("INSERT INTO qe701011 (nridetra, nrideatt, nridedis, tpidetra, nrideaab, "
                                         "cdauxsan, nridetur, cdsupatt, nridesep, dtreaatt, cddigatt) ")
                              + serie(200000)
                              + QStringLiteral("SELECT n / 100000 + 1, n % 100000 + 1, (n % 9 + 1) * 1000, 'F', "
                                               "(n % 9 + 1) * 1000 + n % 40, n % 500, 1, 1, 6, ")
                              + dia + QStringLiteral(", 1 FROM s"));
    // 'Fec' falls on rows divisible by 10, that is on property 1 of every odd-numbered bulletin.
    db::executeDirect(db, QStringLiteral("INSERT INTO qe701012 (nridetra, nrideatt, nrideloc, cdquactm, tpuniloc, "
                                         "qtlarloc, qtaduloc, cdpenloc) ")
                              + serie(1000000)
                              + QStringLiteral("SELECT (n / 5) / 100000 + 1, (n / 5) % 100000 + 1, n % 5 + 1, ")
                              + quadra(QStringLiteral("(n / 5) % 3000"))
                              + QStringLiteral(", 'R', 1, 0, CASE WHEN n % 10 = 0 THEN 'Fec' ELSE '' END FROM s"));
    // The doubled n lands on those same odd bulletins, property 1, so each 'Fec' property gets one
    // address: n = 100 gives bulletin 201.
    db::executeDirect(db, QStringLiteral("INSERT INTO qe701013 (nridetra, nrideatt, nrideloc, nridelog, nrendent, "
                                         "dscoment, tpsitent) ")
                              + serie(100000)
                              + QStringLiteral("SELECT (n * 2) / 100000 + 1, (n * 2) % 100000 + 1, 1, n % 5000, "
                                               "n % 900, 'CASA', 'F' FROM s"));
    // Completed blocks of both modules: every block of every area, once.
    for (int modulo : {1, 2})
        db::executeDirect(db, QStringLiteral("INSERT INTO qe701009 (tpidemod, nrideser, nridedis, nrideaab, "
                                             "cdquactm, dtfimqua) ")
                                  + serie(20000)
                                  + QStringLiteral("SELECT %1, n / 1000 + 1, (n % 9 + 1) * 1000, "
                                                   "(n % 9 + 1) * 1000 + n % 40, ")
                                        .arg(modulo)
                                  + quadra(QStringLiteral("n % 3000")) + QStringLiteral(", ") + dia
                                  + QStringLiteral(" FROM s"));
    // Committed before ANALYZE, so that the planner's statistics are gathered over the loaded rows
    // rather than empty tables.
    t.commit();
    db::executeDirect(db, QStringLiteral("ANALYZE"));
}

// The benchmarks call this before their timed loops, so whichever runs first bears the fill
// outside its measurement.
QSqlDatabase filled()
{
    if (!g_dbs) {
        g_dbs = std::make_unique<bench::BenchDatabases>();
        fillLarval(g_dbs->main());
    }
    return g_dbs->main();
}

// Properties saved by the save benchmark, deleted by the delete one.
int g_proxima = 100;
QList<int> g_salvas;

void salva(const AtividadeCampoPesquisa &a, int sequencia)
{
    // The block is "0" and four digits from 1000 to 3999, so always five characters; sequence 100
    // gives 01100, and so does 3100.
    const ImovelPesquisa i{7, 5000, sequencia, QStringLiteral("0") + QString::number(1000 + sequencia % 3000), "R",
                           "Sim"};
    a.inclui(i, QuarteiraoConcluido::Chave{QuarteiraoConcluido::Pesquisa, 7, 5000, 5010, i.quadra},
             QDate(2024, 2, 5));
    // Queued once inclui has returned, so the delete benchmark takes up only sequences that were
    // saved.
    g_salvas << sequencia;
}

void BM_SurveyPropertySave(benchmark::State &state)
{
    const AtividadeCampoPesquisa a(filled());
    for (auto _ : state) {
        const int seq = a.proximaSequencia(7, 5000);
        // The proposal is part of the timed work, but the larger number is used. The counter
        // advances even when the proposal wins: a proposal of 6 against 100 saves 100 and leaves
        // 101.
        salva(a, qMax(seq, g_proxima++));
    }
    // Counted after the loop, so the totals include the properties just saved and the counting is
    // not timed.
    state.counters["properties"] = db::scalar(filled(), QStringLiteral("SELECT count(*) FROM qe701003")).toDouble();
    state.counters["tubes"] = db::scalar(filled(), QStringLiteral("SELECT count(*) FROM qe701004")).toDouble();
}
BENCHMARK(BM_SurveyPropertySave)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

void BM_SurveyPropertyDelete(benchmark::State &state)
{
    const AtividadeCampoPesquisa a(filled());
    for (auto _ : state) {
        // The queue runs dry when this benchmark runs alone or outlasts the saved rows. Refilling
        // 200 at a time with the clock stopped keeps the saves out of the delete's time and the
        // pauses rare.
        if (g_salvas.isEmpty()) {
            state.PauseTiming();
            for (int i = 0; i < 200; ++i)
                salva(a, g_proxima++);
            state.ResumeTiming();
        }
        // Taking the sequence off the queue ensures that each saved property is deleted once; 5000
        // and 5010 match the block key used by salva.
        a.exclui(7, 5000, g_salvas.takeLast(), 5000, 5010);
    }
}
BENCHMARK(BM_SurveyPropertyDelete)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

// Treated properties saved on one bulletin of the generated treatment.
int g_proximaTratada = 100;

// Registered before the treatment save, so in the default order it sees the bulletin with just its
// generated properties.
void BM_TreatmentSequence(benchmark::State &state)
{
    const AtividadeCampoTratamento a(filled());
    for (auto _ : state)
        benchmark::DoNotOptimize(a.proximaSequencia(1, 5000));
}
BENCHMARK(BM_TreatmentSequence)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

void BM_TreatmentPropertySave(benchmark::State &state)
{
    const AtividadeCampoTratamento a(filled());
    for (auto _ : state) {
        const int seq = qMax(a.proximaSequencia(1, 5000), g_proximaTratada++);
        // A closed property that rescues one of the generated pendencies.
        const ImovelTratamento i{1, 5000, seq, QStringLiteral("0") + QString::number(1000 + seq % 3000), "R", 0, 0,
                                 "Fec"};
        // The origin is property 1 of an odd bulletin, where the fill put a pendency. Sequence 100
        // gives bulletin 201 with street 100 and number 100, the very address generated for n =
        // 100. From sequence 50000 on the origins repeat.
        a.inclui(i, EnderecoPendencia{seq % 5000, seq % 900, QStringLiteral("CASA")},
                 QuarteiraoConcluido::Chave{QuarteiraoConcluido::Tratamento, 1, 5000, 5010, i.quadra},
                 QDate(2024, 2, 5), OrigemResgate{2 * (seq % 50000) + 1, 1});
    }
}
BENCHMARK(BM_TreatmentPropertySave)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

} // namespace
