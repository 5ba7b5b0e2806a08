// Eight users saving at once, each on a connection of its own: new keys by
// the largest + 1 rule (a scoped key and a register's save) and new staff
// codes by the lowest free code, at read committed and at repeatable read.
// Goal: no failed save. Reports saves per second and the failures.
#include "bench/BenchDatabase.h"
#include "platform/db/Keys.h"
#include "platform/db/Query.h"
#include "platform/db/Schema.h"
#include "platform/db/Transaction.h"
#include "shell/Register.h"
#include "shell/Staff.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <thread>
#include <vector>

using namespace murva;

namespace {

constexpr int kWriters = 8;
constexpr int kSavesPerWriter = 150;

void BM_ConcurrentKeys(benchmark::State &state)
{
    const int isolation = int(state.range(0));
    // Made once per run, not per iteration, so the tables keep growing over the three rounds and
    // later keys start from a larger maximum.
    bench::BenchDatabases dbs;
    // The primary key turns two writers taking the same k in one scope into an error instead of a
    // silent duplicate.
    db::runSchema(dbs.main(), "CREATE TABLE IF NOT EXISTS lote_bench (s INTEGER NOT NULL, k INTEGER NOT NULL, "
                              "w INTEGER, PRIMARY KEY (s, k));");
    std::atomic<long> failures{0};
    long saves = 0;
    int round = 0;
    for (auto _ : state) {
        ++round;
        std::vector<std::thread> threads;
        for (int w = 0; w < kWriters; ++w) {
            // The writer's number is captured by value, since the loop goes on changing it; the
            // rest is by reference, which holds because the threads are joined within the
            // iteration.
            threads.emplace_back([&, w] {
                db::ConnectionParams p = dbs.centralParams();
                p.isolation = isolation;
                // Opened inside the thread because Qt allows a connection to be used only by the
                // thread that created it. The round keeps names distinct between iterations.
                db::Connection connection(QStringLiteral("bench_escritor_%1_%2").arg(w).arg(round));
                connection.setParams(p);
                const QSqlDatabase db = connection.database();
                shell::CachedDataset cargos("Cargo", "CodCargo", {"CodCargo", "Descricao"});
                cargos.open(db, "select CodCargo, Descricao from Cargo where 1 = 0");
                for (int i = 0; i < kSavesPerWriter; ++i) {
                    // Caught per save, so a writer counts the failure and goes on; an exception
                    // leaving the thread would end the program.
                    try {
                        // The three kinds take turns: 150 saves give 50 of each.
                        if (i % 3 == 0) {
                            db::Transaction tx(db);
                            // Even writers share scope 0 and odd ones scope 1, so four compete for
                            // each next key.
                            db::insertWithNextKey(db, "lote_bench", "k", "s = :s", {{"s", w % 2}}, [&](qint64 k) {
                                db::execute(db, "INSERT INTO lote_bench (s, k, w) VALUES (:s, :k, :w)",
                                            {{"s", w % 2}, {"k", k}, {"w", w}});
                            });
                            tx.commit();
                        } else if (i % 3 == 1) {
                            cargos.append();
                            cargos.setValue("Descricao", QStringLiteral("CARGO %1").arg(i));
                            if (!shell::gravarRegistro(cargos, db)) {
                                // Drops the refused row before the next append.
                                cargos.cancel();
                                ++failures;
                            }
                        } else {
                            db::Transaction tx(db);
                            // Writers 0 to 3 add staff to district 0 and 4 to 7 to district 1000.
                            shell::inserirPessoa(db, {{"nridedis", w < kWriters / 2 ? 0 : 1000},
                                                      {"nmauxsan", QStringLiteral("PESSOA %1").arg(i)}});
                            tx.commit();
                        }
                    } catch (const std::exception &) {
                        ++failures;
                    }
                }
            });
        }
        for (auto &t : threads)
            t.join();
        // Counts attempts, failed ones included: 8 x 150 = 1200 a round.
        saves += kWriters * kSavesPerWriter;
    }
    state.counters["saves_per_s"] = benchmark::Counter(double(saves), benchmark::Counter::kIsRate);
    state.counters["failures"] = double(failures.load());
    state.counters["writers"] = kWriters;
    if (failures.load() > 0)
        state.SkipWithError("a save failed under contention");
}

} // namespace

BENCHMARK(BM_ConcurrentKeys)->ArgName("isolation")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
