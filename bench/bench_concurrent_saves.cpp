// Eight desktops saving at once through the program's own save paths, each on
// a connection of its own, at read committed and at repeatable read:
// - collar movements (release, loss and return, donation, donation receipt)
//   between five teams of two districts;
// - canine bulletins whose three samples each book a collar of the
//   bulletin's team.
// A save the stock refuses (not enough collars, a donation another desktop
// already received) is a business answer; a save that fails on the database
// is a failure.
// Goal: no failure but the program's own refusals; every balance equal to its
// ledger; no balance below zero made by a movement the ledger's rules refuse.
// A collar put on a dog is booked whatever the team holds, so a team's
// balance may end below zero through its field bulletins: a loss or a return
// must still find every size it lowers held, and a district's stock, which
// only its own movements lower, never goes below zero.
//
// The same eight desktops on the paths that the retry of a whole save came to
// later: a spraying bulletin with two items, a laboratory result of two exams,
// a quota transfer, a protocol and a register row (goal: no failed save). And
// a database held by another writer (SQLite): the save is answered once the
// lock wait has passed (goal: under 2 s with a 1 s wait, under 12 s with the
// default 10 s), never after ten of them.
#include "bench/BenchDatabase.h"
#include "canine/AtividadeCampo.h"
#include "canine/ColeiraUso.h"
#include "collars/CanineCollarUse.h"
#include "collars/CollarLedger.h"
#include "canine/Cota.h"
#include "canine/Protocolo.h"
#include "laboratory/GravaResultado.h"
#include "platform/db/Failure.h"
#include "platform/db/Query.h"
#include "platform/db/Save.h"
#include "platform/db/Transaction.h"
#include "shell/Register.h"
#include "spraying/Boletins.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QMutex>
#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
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

// The desktops at once, each on a connection of its own at the isolation
// given: desktop(w, db) runs one desktop's saves.
void desktops(bench::BenchDatabases &dbs, int isolation, const QString &nome,
              const std::function<void(int, const QSqlDatabase &)> &desktop)
{
    std::vector<std::thread> threads;
    for (int w = 0; w < kWriters; ++w) {
        threads.emplace_back([&, w] {
            db::ConnectionParams p = dbs.centralParams();
            p.isolation = isolation;
            db::Connection connection(QStringLiteral("%1_%2_%3").arg(nome).arg(isolation).arg(w));
            connection.setParams(p);
            desktop(w, connection.database());
        });
    }
    for (auto &t : threads)
        t.join();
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

// What the ledger shows after the run: balances below zero (a team's may be,
// by its field bulletins), balances that differ from what their ledger and
// the starting figures give, and sizes that a movement the rules refuse
// below zero (a release, a loss, a return, a donation) took below zero.
struct Conferencia {
    int negativos = 0;
    int diferentes = 0;
    int abaixoDaRegra = 0;
};

// Every movement of the ledger replayed in its keys' order from the starting
// balances. A movement locks the balances it changes before it takes its
// key, and holds them to its commit, so that order is each balance's own.
// Returns the sizes taken below zero by a movement that must not, and
// leaves each balance as the ledger gives it in `saldos`.
int repetirRazao(const QSqlDatabase &db, std::map<QPair<int, int>, collars::Coleiras> &saldos)
{
    for (const Equipe &e : kEquipes)
        saldos[{e.distrito, e.codigo}] = {kInicial, kInicial, kInicial};
    for (int d : {1000, 2000})
        saldos[{d, 0}] = {60, 60, 60};
    int abaixo = 0;
    // `delta` added to a balance; `pelaRegra`: a size it lowers must stay at
    // or above zero.
    const auto mover = [&](QPair<int, int> saldo, const collars::Coleiras &delta, bool pelaRegra) {
        collars::Coleiras &q = saldos[saldo];
        for (int t = 0; t < 3; ++t) {
            q[t] += delta[t];
            if (pelaRegra && delta[t] < 0 && q[t] < 0)
                ++abaixo;
        }
    };
    db::Query q(db, "SELECT nridedis, cdauxsan, operacao, qt_coleira_pequena_pronta, qt_coleira_media_pronta, "
                    "qt_coleira_grande_pronta FROM coleira_transacoes ORDER BY id_coleira_transacoes");
    q.exec();
    while (q.next()) {
        const int d = q.value(0).toInt();
        const QPair<int, int> equipe{d, q.value(1).toInt()};
        const QPair<int, int> estoque{d, 0};
        const QString op = q.value(2).toString();
        const collars::Coleiras pronto{q.value(3).toInt(), q.value(4).toInt(), q.value(5).toInt()};
        if (op == collars::operacao::LiberaParaEquipe) {
            mover(estoque, pronto.negado(), true);
            mover(equipe, pronto, true);
        } else if (op == collars::operacao::Perda) {
            mover(equipe, pronto, true);
        } else if (op == collars::operacao::Devolucao) {
            mover(equipe, pronto, true);
            mover(estoque, pronto.negado(), true);
        } else if (op == collars::operacao::TranferenciaDistrito
                   || op == collars::operacao::TranferenciaDistritoRecebimento) {
            mover(estoque, pronto, true);
        } else if (op.startsWith(collars::operacao::UsoBoletim)) {
            mover(equipe, pronto.negado(), false);
        }
    }
    return abaixo;
}

Conferencia conferir(const QSqlDatabase &db)
{
    Conferencia c;
    const QString soma = QStringLiteral(
        "SELECT coalesce(sum(%1), 0) FROM coleira_transacoes WHERE cdauxsan = :c AND nridedis = :d AND "
        "operacao IN ('LiberaParaEquipe', 'Perda', 'Devolucao')");
    c.negativos = db::scalar(db, "SELECT count(*) FROM coleira_saldo WHERE qt_coleira_pequena_pronta < 0 OR "
                                 "qt_coleira_media_pronta < 0 OR qt_coleira_grande_pronta < 0").toInt();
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
                ++c.diferentes;
        }
    // Every balance, the districts' stocks too, against the ledger replayed.
    std::map<QPair<int, int>, collars::Coleiras> saldos;
    c.abaixoDaRegra = repetirRazao(db, saldos);
    db::Query q(db, "SELECT nridedis, coalesce(cdauxsan, 0), qt_coleira_pequena_pronta, qt_coleira_media_pronta, "
                    "qt_coleira_grande_pronta FROM coleira_saldo WHERE status_registro = 'ATIVO'");
    q.exec();
    int lidos = 0;
    while (q.next()) {
        ++lidos;
        const collars::Coleiras guardado{q.value(2).toInt(), q.value(3).toInt(), q.value(4).toInt()};
        if (saldos[{q.value(0).toInt(), q.value(1).toInt()}] != guardado)
            ++c.diferentes;
    }
    c.diferentes += std::abs(int(saldos.size()) - lidos);
    return c;
}

void BM_ConcurrentSaves(benchmark::State &state)
{
    const int isolation = int(state.range(0));
    collars::registrarUsoColeirasCanino();
    Contagem colares, caninos;
    Conferencia conferencia;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bench::BenchDatabases dbs;
        preparar(dbs.main());
        textos.clear();
        ++round;
        state.ResumeTiming();
        desktops(dbs, isolation, QStringLiteral("bench_salvar_%1").arg(round), [&](int w, const QSqlDatabase &db) {
            for (int i = 0; i < kSavesPerWriter; ++i) {
                salvar(colares, [&] { movimento(db, w, i); });
                salvar(caninos, [&] { boletim(db, w, i); });
            }
        });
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
    state.counters["negative_balances"] = conferencia.negativos;
    state.counters["ledger_mismatches"] = conferencia.diferentes;
    state.counters["refused_lowerings_booked"] = conferencia.abaixoDaRegra;
    std::fprintf(stderr,
                 "isolation %d: collar movements %ld failed, %ld refused, %ld done of %d; canine bulletins %ld failed, "
                 "%ld refused, %ld done of %d; %d balances below zero, %d balances off their ledger, %d sizes taken "
                 "below zero by a movement the rules refuse\n",
                 isolation, colares.falhas.load(), colares.recusas.load(), colares.feitas.load(), kWriters * kSavesPerWriter,
                 caninos.falhas.load(), caninos.recusas.load(), caninos.feitas.load(), kWriters * kSavesPerWriter,
                 conferencia.negativos, conferencia.diferentes, conferencia.abaixoDaRegra);
    for (const auto &[texto, n] : textos)
        std::fprintf(stderr, "isolation %d: %4d x %s\n", isolation, n, texto.c_str());
    if (colares.falhas.load() + caninos.falhas.load() > 0)
        state.SkipWithError("a save failed under contention");
    else if (conferencia.diferentes > 0)
        state.SkipWithError("a balance differs from its ledger");
    else if (conferencia.abaixoDaRegra > 0)
        state.SkipWithError("a movement the rules refuse took a balance below zero");
}

} // namespace

BENCHMARK(BM_ConcurrentSaves)->ArgName("isolation")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

namespace {

// --- The later paths -------------------------------------------------------------

constexpr int kCotaMes = 11;
constexpr int kCotaInca = 5;

void prepararCaminhos(const QSqlDatabase &db)
{
    // Laboratory: methods, results, materials and one bulletin per desktop
    // whose samples each get a result.
    db::execute(db, "INSERT INTO tipo_amostra (id_tipo_amostra, nome) VALUES (0, 'PAPEL FILTRO')");
    for (int m : {1, 2})
        db::execute(db, "INSERT INTO tipo_metodo_exame (id_tipo_metodo_exame, nome) VALUES (:m, :n)",
                    {{"m", m}, {"n", m == 1 ? "RIFI" : "ELISA"}});
    db::execute(db, "INSERT INTO Tipo_Resultado (Id_Tipo_resultado, nome, ind_inativo) VALUES (1, 'RE', 'NAO')");
    db::execute(db, "INSERT INTO resultado_exame (id_resultado_exame, id_tipo_metodo_exame_1, resultado_1, "
                    "id_tipo_metodo_exame_2, resultado_2, resultado_final) VALUES (1, 1, 'RE', 2, 'RE', 'PO')");
    db::execute(db, "INSERT INTO qe701040 (numinca, descinca, tipoinca, dtinicioinca, dtfiminca, AnoReferencia) VALUES "
                    "(5, 'INQ 5', 'IC', :a, :b, '2025')",
                {{"a", QDateTime(QDate(2025, 1, 1), QTime(0, 0))}, {"b", QDateTime(QDate(2025, 12, 31), QTime(0, 0))}});
    db::Query amostra(db, "INSERT INTO qe701042 (codamostra, numboletim, numdistrito, numinca, nomecao) "
                          "VALUES (:c, :b, :d, :i, 'REX')");
    db::Query boletim(db, "INSERT INTO qe701041 (numboletim, numdistrito, numinca, catboletim, sitboletim, tipomat) "
                          "VALUES (:b, :d, :i, 'AM', 0, 0)");
    for (int w = 0; w < kWriters; ++w) {
        // A laboratory bulletin of the desktop (survey 7), and its protocol
        // bulletins (survey 5), one per save.
        boletim.bind({{"b", 90000 + w}, {"d", 1000}, {"i", 7}}).exec();
        for (int i = 0; i < kSavesPerWriter; ++i) {
            amostra.bind({{"c", QStringLiteral("L%1_%2").arg(w).arg(i)}, {"b", 90000 + w}, {"d", 1000}, {"i", 7}}).exec();
            const int n = w * 1000 + i + 1;
            boletim.bind({{"b", n}, {"d", 7000}, {"i", kCotaInca}}).exec();
            amostra.bind({{"c", QStringLiteral("7A%1").arg(n)}, {"b", n}, {"d", 7000}, {"i", kCotaInca}}).exec();
        }
    }
    // Quotas: the district's month for the protocols, the laboratory's
    // balance for the transfers.
    db::execute(db, "INSERT INTO laboratorio_cota (id_laboratorio_cota, nridedis, numinca, mes, qt_cota, transacao, operacao) "
                    "VALUES (1, 7000, :i, :m, 100000, 1, 'CREDITO')",
                {{"i", kCotaInca}, {"m", kCotaMes}});
    canine::distribuirCota(db, kCotaInca, kCotaMes, 100000, 1);
}

void boletimBorrifacao(const QSqlDatabase &db, int w)
{
    const QVariantMap cabecalho{{"num_idto_oper", 1}, {"nridedis", 4000 + (w % 2) * 1000}, {"areabrg", 2}, {"agesani", 78},
                                {"datborr", QDateTime(QDate(2023, 5, 12), QTime(0, 0))}, {"semepid", "19/2023"},
                                {"numsupe", 77}, {"catbole", "AM"}, {"codcadastravel", 12}, {"numsitu", 0}};
    spraying::Boletins b(db);
    // The items as the screen writes them: in the bulletin's transaction.
    b.gravaBoletimEItem(cabecalho, spraying::Boletins::Cabecalho::Novo, 78, [&](const QVariantMap &boletim, const QDateTime &agora) {
        const qint64 numero = boletim.value("numbole").toLongLong();
        const int distrito = boletim.value("nridedis").toInt();
        for (const QChar letra : {QChar(u'A'), QChar(u'B')})
            db::execute(db, "INSERT INTO qe701052 (seqbole, numbole, num_idto_oper, nridedis, situacaoboletim, datdigi) "
                            "VALUES (:s, :n, 1, :d, 1, :em)",
                        {{"s", spraying::codigoItem(distrito, letra, numero)}, {"n", numero}, {"d", distrito}, {"em", agora}});
    });
}

void resultado(const QSqlDatabase &db, int w, int i)
{
    laboratory::AmostraTela a;
    a.codlab = "1JA1";
    a.protocolo = "5";
    a.boletim = QString::number(90000 + w);
    a.codamostra = QStringLiteral("L%1_%2").arg(w).arg(i);
    for (laboratory::ExameTela *x : {&a.exame1, &a.exame2}) {
        x->metodo = x == &a.exame1 ? 1 : 2;
        x->resultado = 1;
        x->material = 0;
        x->dataDigitacao = QDateTime(QDate(2026, 3, 5), QTime(0, 0));
    }
    const laboratory::Gravacao g = laboratory::Resultados(db, 7).gravar(a, "77");
    if (!g.mensagem.isEmpty())
        throw std::runtime_error(g.mensagem.toStdString());
}

void transferencia(const QSqlDatabase &db, int w)
{
    const canine::Movimento m = canine::transferirCota(db, kCotaInca, kCotaMes, canine::kUnidadeLaboratorio, 1000 * (1 + w % 7), 1, 1);
    if (!m.gravado)
        throw std::runtime_error("quota transfer refused");
}

void protocolo(const QSqlDatabase &db, int w, int i)
{
    const canine::MesCota mes = canine::lerMesCota(db, 7000, kCotaInca, kCotaMes, 2025);
    const canine::Geracao g = canine::gerarProtocolo(db, kCotaInca, 7000, 77, mes, {w * 1000 + i + 1});
    if (g.resultado != canine::Geracao::Gerado || g.boletins != 1)
        throw std::runtime_error("protocol not generated");
}

void cadastro(const QSqlDatabase &db, shell::CachedDataset &cargos, int w, int i)
{
    cargos.append();
    cargos.setValue("Descricao", QStringLiteral("CARGO %1-%2").arg(w).arg(i));
    if (!shell::gravarRegistro(cargos, db)) {
        cargos.cancel();
        throw std::runtime_error("register save refused");
    }
}

const char *const kCaminhos[] = {"spraying_bulletin", "laboratory_result", "quota_transfer", "protocol", "register"};

void BM_ConcurrentSavesLaterPaths(benchmark::State &state)
{
    const int isolation = int(state.range(0));
    Contagem contagens[5];
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bench::BenchDatabases dbs;
        preparar(dbs.main());
        prepararCaminhos(dbs.main());
        textos.clear();
        ++round;
        state.ResumeTiming();
        desktops(dbs, isolation, QStringLiteral("bench_caminhos_%1").arg(round), [&](int w, const QSqlDatabase &db) {
            shell::CachedDataset cargos("Cargo", "CodCargo", {"CodCargo", "Descricao"});
            cargos.open(db, "select CodCargo, Descricao from Cargo where 1 = 0");
            for (int i = 0; i < kSavesPerWriter; ++i) {
                salvar(contagens[0], [&] { boletimBorrifacao(db, w); });
                salvar(contagens[1], [&] { resultado(db, w, i); });
                salvar(contagens[2], [&] { transferencia(db, w); });
                salvar(contagens[3], [&] { protocolo(db, w, i); });
                salvar(contagens[4], [&] { cadastro(db, cargos, w, i); });
            }
        });
    }
    long falhas = 0;
    for (int c = 0; c < 5; ++c) {
        state.counters[std::string(kCaminhos[c]) + "_failed"] = double(contagens[c].falhas.load());
        falhas += contagens[c].falhas.load();
        std::fprintf(stderr, "isolation %d: %s %ld failed, %ld refused, %ld done of %d\n", isolation, kCaminhos[c],
                     contagens[c].falhas.load(), contagens[c].recusas.load(), contagens[c].feitas.load(),
                     kWriters * kSavesPerWriter);
    }
    for (const auto &[texto, n] : textos)
        std::fprintf(stderr, "isolation %d: %4d x %s\n", isolation, n, texto.c_str());
    if (falhas > 0)
        state.SkipWithError("a save failed under contention");
}

// Another writer holds the embedded database for longer than the lock wait:
// how long the save takes to say so.
void BM_HeldDatabaseAnswered(benchmark::State &state)
{
    const int espera = int(state.range(0));
    bench::BenchDatabases dbs;
    if (dbs.engine() != db::Engine::Sqlite) {
        state.SkipWithError("the embedded database only: the server answers a held row by its lock timeout");
        return;
    }
    db::ConnectionParams p = dbs.centralParams();
    p.lockWaitMs = espera;
    db::Connection dono(QStringLiteral("bench_dono_%1").arg(espera));
    dono.setParams(dbs.centralParams());
    db::Connection outro(QStringLiteral("bench_outro_%1").arg(espera));
    outro.setParams(p);
    db::Transaction segura(dono.database());
    db::execute(dono.database(), "UPDATE qe701006 SET nmauxsan = nmauxsan WHERE 1 = 0");
    double segundos = 0;
    int vezes = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        try {
            db::save(outro.database(), "BM_HeldDatabaseAnswered", [&] {
                ++vezes;
                db::execute(outro.database(), "UPDATE qe701006 SET nmauxsan = nmauxsan WHERE 1 = 0");
            });
        } catch (const db::DbError &e) {
            if (db::errorKind(e) != db::ErrorKind::Busy)
                state.SkipWithError("not a busy database");
        }
        segundos = t.elapsed() / 1000.0;
    }
    segura.rollback();
    state.counters["answered_s"] = segundos;
    state.counters["lock_wait_s"] = espera / 1000.0;
    state.counters["body_runs"] = vezes;
    std::fprintf(stderr, "lock wait %.0f s: held database answered after %.2f s\n", espera / 1000.0, segundos);
}

} // namespace

BENCHMARK(BM_ConcurrentSavesLaterPaths)->ArgName("isolation")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_HeldDatabaseAnswered)->ArgName("lock_wait_ms")->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
