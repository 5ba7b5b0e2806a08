// Eight desktops at once on one database, at read committed and at
// repeatable read (set as the configuration sets it): collar movements of
// both districts and canine bulletins whose samples book collars. Every save
// either goes through or is refused for a reason of the stock; no district
// stock goes below zero (a team's may, through the collars its field
// bulletins put on dogs) and every balance is what its ledger says.
#include "canine/AtividadeCampo.h"
#include "canine/ColeiraUso.h"
#include "collars/CanineCollarUse.h"
#include "platform/db/Failure.h"
#include "tests/collars/Fixture.h"
#include "tests/support/Concurrent.h"

#include <QMutex>
#include <atomic>

using namespace murva;
using namespace murva::collars;

namespace {

constexpr int kDesktops = 8;
constexpr int kSaves = 8;
// Opening quantities per size. SetUp writes them straight into the balance table with no ledger
// row behind them, so peloLivro has to start its sums from these same constants. Changing how
// SetUp seeds a balance means changing the matching constant here.
const Coleiras kEstoque{30, 30, 30};
const Coleiras kEquipe{6, 6, 6};
struct Time {
    int codigo;
    int distrito;
};
const Time kTimes[] = {{11, 1000}, {12, 1000}, {13, 1000}, {21, 2000}, {22, 2000}};

// The parameter is the isolation level, handed to the connection settings of the desktops in the
// test body. Apart from the counters and the failure list, the desktops share only the database.
class Concorrencia : public test::CollarFixture, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        test::CollarFixture::SetUp();
        registrarUsoColeirasCanino();
        usuario(13, 1000, QStringLiteral("EQUIPE DORA"));
        usuario(22, 2000, QStringLiteral("EQUIPE ELIAS"));
        // User 1 is added to district 2000 as well, because desktop() signs the movements of both
        // districts with author 1 and the base fixture creates that user in district 1000 only.
        usuario(1, 2000, QStringLiteral("SUPERVISOR"));
        exec("INSERT INTO qe701040 (numinca, descinca, tipoinca, dtinicioinca, dtfiminca) VALUES (7, 'INQ 7', 'IC', :a, :b)",
             {{"a", QDateTime(QDate(2026, 1, 1), QTime(0, 0))}, {"b", QDateTime(QDate(2026, 12, 31), QTime(0, 0))}});
        saldo(1000, 0, kEstoque);
        saldo(2000, 0, kEstoque);
        for (const Time &t : kTimes)
            saldo(t.distrito, t.codigo, kEquipe);
    }

    // One desktop's saves, on a connection of its own.
    void desktop(int w, const QSqlDatabase &db)
    {
        // Kept per desktop, so a desktop undoes only a release it made itself. A refused release
        // throws before the assignment and leaves the earlier id in place.
        qint64 ultimaLiberacao = 0;
        for (int i = 0; i < kSaves; ++i) {
            // Team and movement both come from w + i but with different divisors, so their pairing
            // shifts between desktops. Desktop 3 at i = 4 has 7: 7 % 5 = 2 picks team 13, and 7 %
            // 6 = 1 picks a loss with a return.
            const Time &t = kTimes[(w + i) % 5];
            CollarLedger razao(db, t.distrito, 1);
            const QDate dia(2026, 3, 2);
            salvar([&] {
                switch ((w + i) % 6) {
                case 0:
                    ultimaLiberacao = razao.liberar(t.codigo, {2, 2, 2}, dia);
                    break;
                case 1:
                    razao.perdaDevolucao(t.codigo, {1, 0, 0}, dia, {0, 1, 0}, dia);
                    break;
                case 2:
                    razao.doar(t.distrito == 1000 ? 2000 : 1000, {1, 1, 1});
                    break;
                case 3: {
                    // The newest live donation is looked up outside the ledger's own work, so two
                    // desktops may read the same id. One of them receives it, and the other must
                    // then be refused. With no donation waiting, max() yields NULL and the save
                    // counts as refused.
                    const QVariant id = db::scalar(db, "SELECT max(id_coleira_transacoes) FROM coleira_transacoes "
                                                       "WHERE operacao = 'TranferenciaDistrito' AND status_registro = 'ATIVO' "
                                                       "AND nridedis_destino = :d",
                                                   {{"d", t.distrito}});
                    if (id.isNull())
                        throw Recusa(mensagem::RegistroNaoEncontrado);
                    razao.receberDoacao(id.toLongLong());
                    break;
                }
                case 4:
                    if (!ultimaLiberacao)
                        throw Recusa(mensagem::RegistroNaoEncontrado);
                    // The release may belong to another district than this turn's team, so its
                    // district is read from the row. Desktop 0 releases to team 11 of district
                    // 1000 at i = 0, but at i = 4 its turn is team 22 of district 2000. The id is
                    // zeroed before the undo runs, so a refused undo is not tried again.
                    CollarLedger(db, db::scalar(db, "SELECT nridedis FROM coleira_transacoes WHERE id_coleira_transacoes = :i",
                                                {{"i", ultimaLiberacao}}).toInt(), 1)
                        .desfazerLiberacao(std::exchange(ultimaLiberacao, 0));
                    break;
                default:
                    razao.ajustar(t.codigo, {1, 0, 0}, {}, dia);
                }
            });
            salvar([&] {
                canine::AtividadeCampo campo(db, t.distrito, 7, 1);
                // Bulletin numbers must not collide between desktops, hence the hundreds: desktop
                // 3 at i = 4 writes 305. numsuperv names the team that pays for the collars, and
                // peloLivro joins on it.
                QVariantMap b{{"numboletim", w * 100 + i + 1}, {"dtcoleta", QDateTime(QDate(2026, 3, 2), QTime(0, 0))},
                              {"dtentrega", QDateTime(QDate(2026, 3, 5), QTime(0, 0))}, {"catboletim", "AM"},
                              {"numsuperv", t.codigo}};
                campo.gravarBoletim(b, true);
                for (const QString tamanho : {"P", "M", "G"}) {
                    QVariantMap a{{"codamostra", campo.proximoCodigo(b.value("numboletim").toInt())},
                                  {"nomecao", "REX"}, {"tamanhocoleira", tamanho}};
                    campo.gravarAmostra(b, a, true);
                }
            });
        }
    }
    // Puts each attempt into one of three outcomes: done, refused by a stock rule, or failed in
    // the database. A lock or serialization error that reaches this point is a DbError and fails
    // the test. Any other exception leaves desktop(). The counters are atomic and the list is
    // locked because all desktops call this.
    template <typename F> void salvar(F &&f)
    {
        try {
            f();
            ++feitas;
        } catch (const Recusa &) {
            ++recusadas;
        } catch (const canine::ColeiraRecusada &) {
            ++recusadas;
        } catch (const db::DbError &e) {
            const QMutexLocker l(&lock);
            falhas << db::databaseMessage(e);
        }
    }
    // What a balance should hold from its ledger (and the collars the
    // canine samples of a team put on dogs).
    Coleiras peloLivro(int distrito, int equipe)
    {
        Coleiras c;
        static const char *const cols[] = {"qt_coleira_pequena_pronta", "qt_coleira_media_pronta", "qt_coleira_grande_pronta"};
        static const char *const letras[] = {"P", "M", "G"};
        for (int t = 0; t < 3; ++t) {
            const QString soma = QStringLiteral("coalesce(sum(%1), 0)").arg(cols[t]);
            if (equipe) {
                // Ledger quantities of a team carry their sign, so they are simply added: 6 + 2
                // released - 1 lost - 1 returned = 6. Undone rows are INATIVO and drop out.
                // Collars on dogs are counted from the samples, as the bulletin kinds are not in
                // the operation list.
                c[t] = kEquipe[t]
                    + scalar("SELECT " + soma + " FROM coleira_transacoes WHERE nridedis = :d AND cdauxsan = :e AND "
                                                "status_registro = 'ATIVO' AND operacao IN ('LiberaParaEquipe', 'Perda', "
                                                "'Devolucao', 'Ajuste')",
                             {{"d", distrito}, {"e", equipe}}).toInt()
                    - scalar("SELECT count(*) FROM qe701042 a JOIN qe701041 b ON (a.numinca = b.numinca AND "
                             "a.numdistrito = b.numdistrito AND a.numboletim = b.numboletim) WHERE b.numdistrito = :d "
                             "AND b.numsuperv = :e AND a.tamanhoColeira = :t",
                             {{"d", distrito}, {"e", equipe}, {"t", letras[t]}}).toInt();
            } else {
                // Donations leave with a minus and arrive with a plus, and their status is ignored
                // because a confirmed donation turns INATIVO although its collars have left.
                // Releases and returns are subtracted: 30 - 1 donated - 2 released - (-1) returned
                // = 28. Losses never touch the district.
                c[t] = kEstoque[t]
                    + scalar("SELECT " + soma + " FROM coleira_transacoes WHERE nridedis = :d AND cdauxsan IS NULL AND "
                                                "operacao IN ('TranferenciaDistrito', 'TranferenciaDistritoRecebimento')",
                             {{"d", distrito}}).toInt()
                    - scalar("SELECT " + soma + " FROM coleira_transacoes WHERE nridedis = :d AND status_registro = 'ATIVO' "
                                                "AND operacao IN ('LiberaParaEquipe', 'Devolucao')",
                             {{"d", distrito}}).toInt();
            }
        }
        return c;
    }

    std::atomic<int> feitas{0};
    std::atomic<int> recusadas{0};
    QMutex lock;
    QStringList falhas;
};

TEST_P(Concorrencia, EverySaveGoesThroughOrIsRefusedAndTheBalancesFollowTheLedger)
{
    db::ConnectionParams p = tdb.params();
    p.isolation = GetParam();
    const QStringList escapou = test::runWritersAtOnce(p, kDesktops, QStringLiteral("desktop_%1_").arg(tdb.connectionName()),
                                                       [this](int w, QSqlDatabase db) { desktop(w, db); });
    for (const QString &e : escapou)
        EXPECT_TRUE(e.isEmpty()) << e.toStdString();
    EXPECT_TRUE(falhas.isEmpty()) << falhas.join(QStringLiteral("\n")).toStdString();
    // Each of the 8 desktops calls salvar twice in each of its 8 rounds, so 128 outcomes are
    // expected. A smaller sum means a desktop stopped early.
    EXPECT_EQ(feitas + recusadas + falhas.size(), 2 * kDesktops * kSaves);
    EXPECT_GT(feitas, kDesktops); // the stock lets a good part through
    EXPECT_EQ(scalar("SELECT count(*) FROM coleira_saldo WHERE cdauxsan IS NULL AND (qt_coleira_pequena_pronta < 0 "
                     "OR qt_coleira_media_pronta < 0 OR qt_coleira_grande_pronta < 0)").toInt(),
              0);
    // Two district rows and five team rows were seeded, so an eighth row would mean that two
    // desktops each created a balance for the same holder.
    EXPECT_EQ(scalar("SELECT count(*) FROM coleira_saldo").toInt(), 7); // no team row twice
    for (int d : {1000, 2000})
        EXPECT_EQ(saldoDe(d, 0), peloLivro(d, 0)) << d;
    for (const Time &t : kTimes) {
        SCOPED_TRACE(QString("%1/%2").arg(t.distrito).arg(t.codigo).toStdString());
        EXPECT_EQ(saldoDe(t.distrito, t.codigo), peloLivro(t.distrito, t.codigo)) << t.codigo;
    }
}

INSTANTIATE_TEST_SUITE_P(Isolamento, Concorrencia, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int> &i) {
                             return i.param == 1 ? std::string("ReadCommitted") : std::string("RepeatableRead");
                         });

} // namespace
