// Eight desktops saving at once through the program's own save paths, each on
// a connection of its own, at read committed and at repeatable read:
// - collar movements (release, loss and return, donation, donation receipt)
//   between five teams of two districts;
// - canine bulletins whose three samples each book a collar of the
//   bulletin's team.
// A save the stock refuses (not enough collars, a donation another desktop
// already received) is a business answer; a save that fails on the database
// is a failure.
// Goal: no failure, no balance below zero, every balance equal to its ledger.
#include "bench/BenchDatabase.h"
#include "canine/AtividadeCampo.h"
#include "canine/ColeiraUso.h"
#include "collars/CanineCollarUse.h"
#include "collars/CollarLedger.h"
#include "platform/db/Query.h"

#include <QDateTime>
#include <QMutex>
#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <thread>
#include <vector>

using namespace murva;

namespace {

constexpr int kWriters = 8;
constexpr int kSavesPerWriter = 75; // of each path
constexpr int kInicial = 40;        // collars of each size a team starts with

struct Equipe {
    int codigo;
    int distrito;
};
const Equipe kEquipes[] = {{11, 1000}, {12, 1000}, {13, 1000}, {21, 2000}, {22, 2000}};

void preparar(const QSqlDatabase &db)
{
    db::execute(db, "INSERT INTO qe701040 (numinca, descinca, tipoinca, dtinicioinca, dtfiminca) VALUES (7, 'INQ 7', 'IC', :a, :b)",
                {{"a", QDateTime(QDate(2026, 1, 1), QTime(0, 0))}, {"b", QDateTime(QDate(2026, 12, 31), QTime(0, 0))}});
    int id = 0;
    for (int d : {1000, 2000}) {
        db::execute(db, "INSERT INTO qe701006 (cdauxsan, nridedis, nmauxsan, Controle) VALUES (1, :d, 'DIGITADOR', 'A')",
                    {{"d", d}});
        db::execute(db, "INSERT INTO coleira_saldo (id_coleira_saldo, nridedis, cdauxsan, qt_coleira_pequena_pronta, "
                        "qt_coleira_media_pronta, qt_coleira_grande_pronta, status_registro) VALUES (:id, :d, NULL, 60, 60, 60, 'ATIVO')",
                    {{"id", ++id}, {"d", d}});
    }
    for (const Equipe &e : kEquipes) {
        db::execute(db, "INSERT INTO qe701006 (cdauxsan, nridedis, nmauxsan, Controle) VALUES (:c, :d, :n, 'A')",
                    {{"c", e.codigo}, {"d", e.distrito}, {"n", QStringLiteral("EQUIPE %1").arg(e.codigo)}});
        db::execute(db, "INSERT INTO coleira_saldo (id_coleira_saldo, nridedis, cdauxsan, qt_coleira_pequena_pronta, "
                        "qt_coleira_media_pronta, qt_coleira_grande_pronta, status_registro) VALUES (:id, :d, :c, :q, :q, :q, 'ATIVO')",
                    {{"id", ++id}, {"d", e.distrito}, {"c", e.codigo}, {"q", kInicial}});
    }
}

struct Contagem {
    std::atomic<long> falhas{0};
    std::atomic<long> recusas{0};
    std::atomic<long> feitas{0};
};

QMutex textosLock;
std::map<std::string, int> textos; // the failures' texts, counted

void falhou(Contagem &c, const std::string &texto)
{
    ++c.falhas;
    const QMutexLocker lock(&textosLock);
    ++textos[texto.substr(0, 90)];
}

// One save; a refusal of the stock counts apart from a failure.
template <typename F> void salvar(Contagem &c, F &&f)
{
    try {
        f();
        ++c.feitas;
    } catch (const collars::Recusa &) {
        ++c.recusas;
    } catch (const canine::ColeiraRecusada &) {
        ++c.recusas;
    } catch (const db::DbError &e) {
        falhou(c, e.error().text().toStdString());
    } catch (const std::exception &e) {
        falhou(c, e.what());
    }
}

void movimento(const QSqlDatabase &db, int w, int i)
{
    const Equipe &e = kEquipes[(w + i) % 5];
    collars::CollarLedger razao(db, e.distrito, 1);
    const QDate dia(2026, 3, 2);
    switch (i % 4) {
    case 0:
        razao.liberar(e.codigo, {1, 1, 1}, dia);
        break;
    case 1:
        razao.perdaDevolucao(e.codigo, {1, 0, 0}, dia, {0, 1, 1}, dia);
        break;
    case 2:
        razao.doar(e.distrito == 1000 ? 2000 : 1000, {1, 1, 1});
        break;
    default: {
        const QVariant id = db::scalar(db,
                                       "SELECT min(id_coleira_transacoes) FROM coleira_transacoes WHERE operacao = "
                                       "'TranferenciaDistrito' AND status_registro = 'ATIVO' AND nridedis_destino = :d",
                                       {{"d", e.distrito}});
        if (id.isNull())
            throw collars::Recusa(collars::mensagem::RegistroNaoEncontrado);
        razao.receberDoacao(id.toLongLong());
    }
    }
}

void boletim(const QSqlDatabase &db, int w, int i)
{
    const Equipe &e = kEquipes[(w + i) % 5];
    canine::AtividadeCampo campo(db, e.distrito, 7, 1);
    QVariantMap b{{"numboletim", w * 1000 + i + 1}, {"nrideaab", 1},
                  {"dtcoleta", QDateTime(QDate(2026, 3, 2), QTime(0, 0))},
                  {"dtentrega", QDateTime(QDate(2026, 3, 5), QTime(0, 0))},
                  {"catboletim", "AM"}, {"numsuperv", e.codigo}, {"tipomat", 1}, {"raiocensitario", 3}};
    campo.gravarBoletim(b, true);
    for (const char *tamanho : {"P", "M", "G"}) {
        QVariantMap a{{"codamostra", campo.proximoCodigo(b.value("numboletim").toInt())}, {"num_setr", 1},
                      {"nompropri", "JOAO"}, {"nomecao", "REX"}, {"caosexo", "M"}, {"tamanhocoleira", tamanho}};
        campo.gravarAmostra(b, a, true);
    }
}

// Balances below zero and balances that differ from what their ledger and
// the starting figures give.
QPair<int, int> conferir(const QSqlDatabase &db)
{
    const QString soma = QStringLiteral(
        "SELECT coalesce(sum(%1), 0) FROM coleira_transacoes WHERE cdauxsan = :c AND nridedis = :d AND "
        "operacao IN ('LiberaParaEquipe', 'Perda', 'Devolucao')");
    int negativos = db::scalar(db, "SELECT count(*) FROM coleira_saldo WHERE qt_coleira_pequena_pronta < 0 OR "
                                   "qt_coleira_media_pronta < 0 OR qt_coleira_grande_pronta < 0").toInt();
    int diferentes = 0;
    static const char *const cols[] = {"qt_coleira_pequena_pronta", "qt_coleira_media_pronta", "qt_coleira_grande_pronta"};
    static const char *const letras[] = {"P", "M", "G"};
    for (const Equipe &e : kEquipes)
        for (int t = 0; t < 3; ++t) {
            const QVariantMap v{{"c", e.codigo}, {"d", e.distrito}};
            const int saldo = db::scalar(db, QStringLiteral("SELECT %1 FROM coleira_saldo WHERE cdauxsan = :c AND nridedis = :d")
                                                 .arg(cols[t]), v).toInt();
            const int livro = db::scalar(db, soma.arg(cols[t]), v).toInt();
            const int usados = db::scalar(db, "SELECT count(*) FROM qe701042 a JOIN qe701041 b ON (a.numinca = b.numinca AND "
                                              "a.numdistrito = b.numdistrito AND a.numboletim = b.numboletim) WHERE "
                                              "b.numsuperv = :c AND b.numdistrito = :d AND a.tamanhoColeira = :t",
                                          {{"c", e.codigo}, {"d", e.distrito}, {"t", letras[t]}}).toInt();
            if (saldo != kInicial + livro - usados)
                ++diferentes;
        }
    return {negativos, diferentes};
}

void BM_ConcurrentSaves(benchmark::State &state)
{
    const int isolation = int(state.range(0));
    collars::registrarUsoColeirasCanino();
    Contagem colares, caninos;
    QPair<int, int> conferencia{0, 0};
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bench::BenchDatabases dbs;
        preparar(dbs.main());
        textos.clear();
        ++round;
        state.ResumeTiming();
        std::vector<std::thread> threads;
        for (int w = 0; w < kWriters; ++w) {
            threads.emplace_back([&, w] {
                db::ConnectionParams p = dbs.centralParams();
                p.isolation = isolation;
                db::Connection connection(QStringLiteral("bench_salvar_%1_%2_%3").arg(isolation).arg(w).arg(round));
                connection.setParams(p);
                const QSqlDatabase db = connection.database();
                for (int i = 0; i < kSavesPerWriter; ++i) {
                    salvar(colares, [&] { movimento(db, w, i); });
                    salvar(caninos, [&] { boletim(db, w, i); });
                }
            });
        }
        for (auto &t : threads)
            t.join();
        state.PauseTiming();
        conferencia = conferir(dbs.main());
        state.ResumeTiming();
    }
    state.counters["collar_failed"] = double(colares.falhas.load());
    state.counters["collar_refused"] = double(colares.recusas.load());
    state.counters["collar_done"] = double(colares.feitas.load());
    state.counters["canine_failed"] = double(caninos.falhas.load());
    state.counters["canine_refused"] = double(caninos.recusas.load());
    state.counters["canine_done"] = double(caninos.feitas.load());
    state.counters["negative_balances"] = conferencia.first;
    state.counters["ledger_mismatches"] = conferencia.second;
    std::fprintf(stderr,
                 "isolation %d: collar movements %ld failed, %ld refused, %ld done of %d; canine bulletins %ld failed, "
                 "%ld refused, %ld done of %d; %d balances below zero, %d balances off their ledger\n",
                 isolation, colares.falhas.load(), colares.recusas.load(), colares.feitas.load(), kWriters * kSavesPerWriter,
                 caninos.falhas.load(), caninos.recusas.load(), caninos.feitas.load(), kWriters * kSavesPerWriter,
                 conferencia.first, conferencia.second);
    for (const auto &[texto, n] : textos)
        std::fprintf(stderr, "isolation %d: %4d x %s\n", isolation, n, texto.c_str());
    if (colares.falhas.load() + caninos.falhas.load() > 0)
        state.SkipWithError("a save failed under contention");
}

} // namespace

BENCHMARK(BM_ConcurrentSaves)->ArgName("isolation")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
