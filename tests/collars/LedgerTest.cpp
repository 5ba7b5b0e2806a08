// The collar ledger service: each kind of movement books its row and its
// balances together; refusals write nothing; undos apply once.
#include "collars/CollarLedger.h"
#include "platform/system/ErrorLog.h"
#include "tests/collars/Fixture.h"
#include "tests/support/TempHome.h"

#include <QFile>

#include <limits>

using namespace murva;
using namespace murva::collars;

namespace {

class Ledger : public test::CollarFixture {
protected:
    // Runs a movement and gives back the text of its refusal, or "(aceito)" when it went through.
    // Only Recusa is caught: a database error escapes and fails the test instead of passing for a
    // refusal.
    QString recusa(const std::function<void()> &f)
    {
        try {
            f();
        } catch (const Recusa &r) {
            return r.texto();
        }
        return QStringLiteral("(aceito)");
    }
    // Returns an empty map when no row has this id. Reading numbers from that map gives zeros, so
    // a missing row can look like a row of {0, 0, 0}; compare a text or a non-zero value as well
    // when it matters.
    QVariantMap linha(qint64 id)
    {
        db::Query q(db(), "SELECT * FROM coleira_transacoes WHERE id_coleira_transacoes = :id");
        q.bind("id", id).exec();
        const auto rows = q.rows();
        return rows.isEmpty() ? QVariantMap() : rows.first();
    }
    static Coleiras prontas(const QVariantMap &l)
    {
        return {l.value("qt_coleira_pequena_pronta").toInt(), l.value("qt_coleira_media_pronta").toInt(),
                l.value("qt_coleira_grande_pronta").toInt()};
    }
};

TEST_F(Ledger, ReleaseCreatesTheTeamRowAndItsUndoPutsBothRowsBack)
{
    saldo(1000, 0, {10, 20, 30});
    // Team 11 has no balance row yet, so the release creates it with exactly what was released.
    // The stock gives the same amounts: 20 - 8 = 12 medium and 30 - 3 = 27 large.
    const qint64 id = razao().liberar(11, {0, 8, 3}, QDate(2026, 3, 5));
    EXPECT_EQ(saldoDe(1000, 11), (Coleiras{0, 8, 3}));
    EXPECT_EQ(saldoDe(1000, 0), (Coleiras{10, 12, 27}));
    const QVariantMap l = linha(id);
    EXPECT_EQ(db::trimmed(l.value("operacao")), "LiberaParaEquipe");
    EXPECT_EQ(prontas(l), (Coleiras{0, 8, 3}));
    EXPECT_EQ(l.value("cdauxsan").toInt(), 11);
    EXPECT_EQ(db::toDateTime(l.value("dataoperacao")), QDateTime(QDate(2026, 3, 5), QTime(0, 0)));
    EXPECT_EQ(l.value("nridedis_anterior").toInt(), 1000);
    EXPECT_EQ(l.value("inseridopor").toInt(), 1);
    EXPECT_TRUE(db::toDateTime(l.value("inseridoem")).isValid());
    EXPECT_EQ(scalar("SELECT inseridoPor FROM coleira_saldo WHERE cdauxsan = 11").toInt(), 1);

    razao().liberar(11, {1, 0, 0}, QDate(2026, 3, 6)); // a second release adds to the row
    EXPECT_EQ(saldoDe(1000, 11), (Coleiras{1, 8, 3}));
    EXPECT_EQ(scalar("SELECT count(*) FROM coleira_saldo WHERE cdauxsan = 11").toInt(), 1);

    // The first release is undone after a second one, so the undo must take back its own {0, 8, 3}
    // and not restore an earlier balance. The small collar of the second release stays with the
    // team, and the stock ends at 9, 20, 30.
    razao().desfazerLiberacao(id);
    EXPECT_EQ(saldoDe(1000, 11), (Coleiras{1, 0, 0}));
    EXPECT_EQ(saldoDe(1000, 0), (Coleiras{9, 20, 30}));
    const QVariantMap desfeita = linha(id);
    EXPECT_EQ(db::trimmed(desfeita.value("status_registro")), "INATIVO");
    EXPECT_EQ(db::trimmed(desfeita.value("observacao")), "Desabilitando registro.");
    EXPECT_EQ(desfeita.value("modificadopor").toInt(), 1);
    // Applied once: the second undo finds nothing and changes nothing.
    EXPECT_EQ(recusa([&] { razao().desfazerLiberacao(id); }), "Registro não encontrado.");
    EXPECT_EQ(saldoDe(1000, 0), (Coleiras{9, 20, 30}));
}

TEST_F(Ledger, NoBalanceGoesBelowZero)
{
    // The refused releases below each ask one more than the stock holds in one size, so the
    // boundary itself is tested. The medium and large messages quote the quantity still available.
    saldo(1000, 0, {10, 20, 30});
    // A release takes no more than the stock holds, each size in turn.
    EXPECT_EQ(recusa([&] { razao().liberar(11, {11, 0, 0}, QDate(2026, 3, 5)); }),
              "Não tem coleiras pequenas suficiente para realizar esta operação. ");
    EXPECT_EQ(recusa([&] { razao().liberar(11, {0, 21, 0}, QDate(2026, 3, 5)); }),
              "Não tem coleiras média suficiente.\rInforme um valor igual ou inferior à 20");
    EXPECT_EQ(recusa([&] { razao().liberar(11, {0, 0, 31}, QDate(2026, 3, 5)); }),
              "Não tem coleiras grande suficiente.\rInforme um valor igual ou inferior à 30");
    EXPECT_EQ(recusa([&] { razao().liberar(11, {0, 0, 0}, QDate(2026, 3, 5)); }), "Quantidades de coleiras zeradas.");
    // Team 11 had no balance row when these releases were refused, so a row created before the
    // check and then left behind would show up here.
    EXPECT_EQ(linhas(), 0);
    EXPECT_EQ(saldoDe(1000, 11).p, -99); // no team row was left behind

    // Undoing a release needs the team to still hold it.
    const qint64 id = razao().liberar(11, {0, 8, 3}, QDate(2026, 3, 5));
    // The loss leaves the team 2 medium of the 8 released. Undoing the release would need all 8
    // back, so it is refused as a whole: the 3 large collars stay with the team too, and the
    // release remains ATIVO.
    razao().perdaDevolucao(11, {0, 6, 0}, QDate(2026, 3, 6), {}, QDate(2026, 3, 6));
    EXPECT_EQ(recusa([&] { razao().desfazerLiberacao(id); }),
              "Quantidade de coleiras média insuficiente para desfazer a liberação.");
    EXPECT_EQ(saldoDe(1000, 11), (Coleiras{0, 2, 3}));
    EXPECT_EQ(saldoDe(1000, 0), (Coleiras{10, 12, 27}));
    EXPECT_EQ(db::trimmed(linha(id).value("status_registro")), "ATIVO");
}

TEST_F(Ledger, AReturnIsCheckedAgainstWhatTheLossOfTheSameSaveLeaves)
{
    saldo(1000, 0, {0, 0, 0});
    saldo(1000, 11, {6, 0, 0});
    // The loss is applied before the return is judged: 6 - 4 leaves 2, so a return of 3 is refused
    // and the message offers 2. Because both parts belong to one save, the loss, acceptable alone,
    // is not written either.
    EXPECT_EQ(recusa([&] { razao().perdaDevolucao(11, {4, 0, 0}, QDate(2026, 4, 1), {3, 0, 0}, QDate(2026, 4, 2)); }),
              "A quantidade de coleira pequena disponível é maior que a devolução.\rVocê pode fazer a devolução de 2 "
              "e depois fazer um ajusta do restante.");
    EXPECT_EQ(linhas(), 0);
    EXPECT_EQ(saldoDe(1000, 11), (Coleiras{6, 0, 0}));

    // The pair holds the id of the loss row first and of the return row second. Both store
    // negative quantities, as both take from the team, but only the return reaches the stock,
    // which goes from 0 to 2.
    const auto ids = razao().perdaDevolucao(11, {4, 0, 0}, QDate(2026, 4, 1), {2, 0, 0}, QDate(2026, 4, 2));
    EXPECT_EQ(saldoDe(1000, 11), (Coleiras{0, 0, 0}));
    EXPECT_EQ(saldoDe(1000, 0), (Coleiras{2, 0, 0}));
    EXPECT_EQ(prontas(linha(ids.first)), (Coleiras{-4, 0, 0}));
    EXPECT_EQ(db::trimmed(linha(ids.first).value("operacao")), "Perda");
    EXPECT_EQ(prontas(linha(ids.second)), (Coleiras{-2, 0, 0}));
    EXPECT_EQ(db::trimmed(linha(ids.second).value("operacao")), "Devolucao");
    EXPECT_EQ(db::toDateTime(linha(ids.second).value("dataoperacao")).date(), QDate(2026, 4, 2));

    // Losses above the balance, size by size; negative and empty saves.
    saldo(1000, 12, {5, 1, 0});
    // The dates are left empty here, yet the refusals speak of the quantities: an unacceptable
    // quantity is reported ahead of a date.
    EXPECT_EQ(recusa([&] { razao().perdaDevolucao(12, {0, 2, 0}, {}, {}, {}); }),
              "A quantidade de coleira média disponível é menor que a perda informada.\rOperação não pode ser concluída.");
    EXPECT_EQ(recusa([&] { razao().perdaDevolucao(12, {0, 0, 0}, {}, {0, 2, 0}, {}); }),
              "A quantidade de coleira nédia disponível é maior que a devolução.\rVocê pode fazer a devolução de 1 "
              "coleiras e depois fazer um ajusta do restante.");
    EXPECT_EQ(recusa([&] { razao().perdaDevolucao(12, {-1, 0, 0}, {}, {}, {}); }),
              "Não é permitido registrar perda ou devolução com valores negativos.\rA operação não pode ser realizada.");
    EXPECT_EQ(recusa([&] { razao().perdaDevolucao(12, {}, {}, {}, {}); }),
              "Pelo menos um valor maior que zero é preciso ser informado entre perda de devolução para proseguir.\rA "
              "operação não pode ser realizada.");
    // Only the accepted save counts, with one row for its loss and one for its return.
    EXPECT_EQ(linhas(), 2);
}

TEST_F(Ledger, UndoOfLossReturnAndAdjustment)
{
    saldo(1000, 0, {0, 5, 0});
    saldo(1000, 11, {3, 6, 0});
    // A part without quantities needs no date and is simply left out, which is how a loss alone
    // and a return alone are booked through the same call.
    const auto perda = razao().perdaDevolucao(11, {3, 0, 0}, QDate(2026, 4, 1), {}, {}).first;
    const auto devolucao = razao().perdaDevolucao(11, {}, {}, {0, 6, 0}, QDate(2026, 4, 1)).second;
    EXPECT_EQ(saldoDe(1000, 0), (Coleiras{0, 11, 0}));
    // The district then releases part of what came back.
    razao().liberar(12, {0, 6, 0}, QDate(2026, 4, 2));
    EXPECT_EQ(recusa([&] { razao().desfazerOperacao(devolucao); }),
              "Quantidade de coleiras média insuficiente para devolução.");
    EXPECT_EQ(saldoDe(1000, 11), (Coleiras{0, 0, 0}));

    razao().desfazerOperacao(perda);
    EXPECT_EQ(saldoDe(1000, 11), (Coleiras{3, 0, 0}));
    // The first undo made the row INATIVO, so a second finds no live movement. Without that rule
    // the three collars would be given back twice.
    EXPECT_EQ(recusa([&] { razao().desfazerOperacao(perda); }), "Registro não encontrado.");
    EXPECT_EQ(saldoDe(1000, 11), (Coleiras{3, 0, 0}));

    // An adjustment is undone with its sign: undoing a zeroing gives back.
    const qint64 zera = razao().ajustar(11, {-3, 0, 0}, QString(), QDate(2026, 4, 3));
    EXPECT_EQ(saldoDe(1000, 11), (Coleiras{0, 0, 0}));
    razao().desfazerOperacao(zera);
    EXPECT_EQ(saldoDe(1000, 11), (Coleiras{3, 0, 0}));
    // The adjustment adds 2 medium and the loss then takes 1, so the team holds 1. Undoing the
    // adjustment would have to take 2 away and is refused.
    const qint64 soma = razao().ajustar(11, {0, 2, 0}, QStringLiteral("achadas"), QDate(2026, 4, 3));
    razao().perdaDevolucao(11, {0, 1, 0}, QDate(2026, 4, 4), {}, {});
    EXPECT_EQ(recusa([&] { razao().desfazerOperacao(soma); }),
              "Quantidade de coleiras média insuficiente para desfazer o ajuste.");
    // A release is not undone here, nor a loss there.
    const qint64 lib = razao().liberar(11, Coleiras{0, 1, 0}, QDate(2026, 4, 5));
    EXPECT_EQ(recusa([&] { razao().desfazerOperacao(lib); }), "Registro não encontrado.");
}

TEST_F(Ledger, AdjustmentTakesSignedWholeNumbersWithinTheTeamsBalance)
{
    // The refusals come in a fixed order: first the district must have a stock row, then the team
    // a balance row, and only then is the quantity judged. The rows are seeded one at a time so
    // that each check is the first to fail.
    EXPECT_EQ(recusa([&] { razao().ajustar(11, {1, 0, 0}, {}, QDate(2026, 5, 1)); }),
              "Distrito não encontrado, para realizar esta operação é preciso receber alguma quantidade de coleira do "
              "nível central.\rEsta operação não pode ser realizada.");
    saldo(1000, 0, {0, 0, 0});
    EXPECT_EQ(recusa([&] { razao().ajustar(11, {1, 0, 0}, {}, QDate(2026, 5, 1)); }),
              "É necessário cadastrar a equipe para continuar.\rA operação não pode ser concluída.");
    saldo(1000, 11, {4, 0, 0});
    EXPECT_EQ(recusa([&] { razao().ajustar(11, {-5, 0, 0}, {}, QDate(2026, 5, 1)); }),
              "Não tem coleiras pequenas suficiente para realizar esta operação. ");
    EXPECT_EQ(linhas(), 0);
    // One adjustment may lower a size and raise another: 4 - 4 = 0 small and 0 + 2 = 2 large. The
    // stock does not change, as an adjustment corrects the team's count alone. A note of blanks is
    // stored as "*".
    const qint64 id = razao().ajustar(11, {-4, 0, 2}, QStringLiteral("  "), QDate(2026, 5, 1));
    EXPECT_EQ(saldoDe(1000, 11), (Coleiras{0, 0, 2}));
    EXPECT_EQ(saldoDe(1000, 0), (Coleiras{0, 0, 0}));
    EXPECT_EQ(db::trimmed(linha(id).value("observacao")), "*");
    EXPECT_EQ(prontas(linha(id)), (Coleiras{-4, 0, 2}));
}

// A field bulletin books the collar on the dog whatever the team holds, so a
// team may hold -1 small and -1 large: a movement is refused only for a size
// it lowers below zero, with that size's message, and writes nothing; the
// medium size moves as the team holds it.
TEST_F(Ledger, ASizeBelowZeroStopsOnlyTheMovementsThatLowerIt)
{
    saldo(1000, 0, {0, 0, 0});
    saldo(1000, 11, {0, 4, 0});
    // A bulletin use is the way to bring a team below zero, since the ledger's other movements
    // would refuse it. Both uses write ledger rows, so the count is taken afterwards as the base
    // for the checks.
    razao().usoBoletim(11, 7, "3", "P");
    razao().usoBoletim(11, 8, "3", "G");
    ASSERT_EQ(saldoDe(1000, 11), (Coleiras{-1, 4, -1}));
    const int antes = linhas();

    // One named movement with the refusal it should meet. Accepted movements carry a null message,
    // which the second loop never reads.
    struct Caso {
        const char *nome;
        std::function<void()> mover;
        const char *mensagem;
    };
    const QDate dia(2026, 4, 2);
    // Each case lowers at least one size that would end below zero. In the combined case the
    // medium loss alone would pass, but the return of a small collar stops the whole save. The
    // messages quote the balance as held, even when it is -1.
    const QList<Caso> recusados = {
        {"perda P", [&] { razao().perdaDevolucao(11, {1, 0, 0}, dia, {}, {}); },
         "A quantidade de coleira pequena disponível é menor que a perda informada.\rOperação não pode ser concluída."},
        {"perda G", [&] { razao().perdaDevolucao(11, {0, 0, 1}, dia, {}, {}); },
         "A quantidade de coleira grande disponível é menor que a perda informada.\rOperação não pode ser concluída."},
        {"perda M acima do saldo", [&] { razao().perdaDevolucao(11, {0, 5, 0}, dia, {}, {}); },
         "A quantidade de coleira média disponível é menor que a perda informada.\rOperação não pode ser concluída."},
        {"devolução G", [&] { razao().perdaDevolucao(11, {}, {}, {0, 0, 1}, dia); },
         "A quantidade de coleira grande disponível é maior que a devolução.\rVocê pode fazer a devolução de -1 "
         "coleiras e depois fazer um ajusta do restante."},
        {"perda M e devolução P", [&] { razao().perdaDevolucao(11, {0, 1, 0}, dia, {1, 0, 0}, dia); },
         "A quantidade de coleira pequena disponível é maior que a devolução.\rVocê pode fazer a devolução de -1 e "
         "depois fazer um ajusta do restante."},
        {"ajuste -1 G", [&] { razao().ajustar(11, {0, 0, -1}, {}, dia); },
         "Não tem coleiras grande suficiente.\rInforme um valor igual ou inferior à -1"},
        {"ajuste -1 P, +1 M", [&] { razao().ajustar(11, {-1, 1, 0}, {}, dia); },
         "Não tem coleiras pequenas suficiente para realizar esta operação. "},
        {"ajuste -5 M", [&] { razao().ajustar(11, {0, -5, 0}, {}, dia); },
         "Não tem coleiras média suficiente.\rInforme um valor igual ou inferior à 4"},
    };
    for (const Caso &c : recusados) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(recusa(c.mover), QString::fromUtf8(c.mensagem));
        // Checking for unchanged balances and row count after each case also keeps the cases
        // independent: the next one starts from the same -1, 4, -1.
        EXPECT_EQ(saldoDe(1000, 11), (Coleiras{-1, 4, -1}));
        EXPECT_EQ(saldoDe(1000, 0), (Coleiras{0, 0, 0}));
        EXPECT_EQ(linhas(), antes);
    }

    // One medium lost, one returned, one found: the sizes below zero stay.
    const QList<Caso> aceitos = {
        {"perda M", [&] { razao().perdaDevolucao(11, {0, 1, 0}, dia, {}, {}); }, nullptr},
        {"devolução M", [&] { razao().perdaDevolucao(11, {}, {}, {0, 1, 0}, dia); }, nullptr},
        {"ajuste +1 M", [&] { razao().ajustar(11, {0, 1, 0}, {}, dia); }, nullptr},
    };
    for (const Caso &c : aceitos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(recusa(c.mover), "(aceito)");
    }
    // Medium goes 4 - 1 lost - 1 returned + 1 found = 3, and the one returned collar is all the
    // stock receives. The three movements add exactly three rows.
    EXPECT_EQ(saldoDe(1000, 11), (Coleiras{-1, 3, -1}));
    EXPECT_EQ(saldoDe(1000, 0), (Coleiras{0, 1, 0}));
    EXPECT_EQ(linhas(), antes + 3);
    // A size below zero may be raised back towards zero.
    EXPECT_EQ(recusa([&] { razao().ajustar(11, {1, 0, 1}, {}, dia); }), "(aceito)");
    EXPECT_EQ(saldoDe(1000, 11), (Coleiras{0, 3, 0}));
}

TEST_F(Ledger, AFailureAfterTheLedgerInsertChangesNothingAndLeavesNoTransaction)
{
    saldo(1000, 0, {10, 10, 10});
    saldo(1000, 11, {5, 0, 0});
    // The ledger row is inserted before the balance is updated, so failing the update tests the
    // half-done state. Both calls must then roll the row back, which the count of zero shows.
    falharAtualizacaoDeSaldo();
    EXPECT_THROW(razao().liberar(11, {1, 0, 0}, QDate(2026, 3, 5)), db::DbError);
    EXPECT_THROW(razao().usoBoletim(11, 7, "1", "P"), db::DbError);
    EXPECT_EQ(linhas(), 0);
    EXPECT_FALSE(db::Transaction::isOpenOn(tdb.connectionName()));
    // The connection is free: another writer gets through at once.
    db::execute(outraConexao(), "UPDATE coleira_transacoes SET observacao = 'x' WHERE 1 = 0");
    // A transaction can be opened and committed again on the very connection where both failures
    // happened, so no half-finished one was left there.
    db::Transaction t(db());
    t.commit();
}

TEST_F(Ledger, InsideTheCallersTransactionARefusalUndoesOnlyItsOwnMovement)
{
    saldo(1000, 11, {0, 0, 1});
    {
        // The ledger is called inside a transaction that belongs to the caller, as a bulletin save
        // does. The refused change for team 12 must undo its own writes only, so the bulletin and
        // the use booked before it still go in with the commit.
        db::Transaction t(db());
        exec("INSERT INTO qe701041 (numboletim, numdistrito, numinca, numsuperv) VALUES (7, 1000, 1, 11)");
        razao().usoBoletim(11, 7, "1", "G");
        // A team without a balance row cannot take a collar off a dog.
        EXPECT_THROW(razao().alteraBoletim(12, 7, "G", "NENHUM"), Recusa);
        t.commit();
    }
    EXPECT_EQ(scalar("SELECT count(*) FROM qe701041").toInt(), 1);
    EXPECT_EQ(saldoDe(1000, 11), (Coleiras{0, 0, 0}));
    EXPECT_EQ(linhas(), 1);
    {
        // This transaction leaves its scope without a commit and so rolls back. The deletion would
        // have raised large from 0 to 1 and added a row; both are gone afterwards, because the
        // ledger commits nothing on its own inside a caller's transaction.
        db::Transaction t(db()); // the caller's failed save: nothing of it stays
        razao().deletaBoletim(11, 7, {0, 0, 1});
    }
    EXPECT_EQ(saldoDe(1000, 11), (Coleiras{0, 0, 0}));
    EXPECT_EQ(linhas(), 1);
}

TEST_F(Ledger, CanineKindsBookTheTeamsCollars)
{
    saldo(1000, 11, {2, 2, 2});
    // One step of the sequence: the call, the team's balance after it, and the operation name,
    // quantities and note of the row it writes.
    struct Caso {
        const char *nome;
        std::function<void(CollarLedger &)> faz;
        Coleiras saldoDepois;
        const char *operacao;
        Coleiras prontas;
        const char *observacao;
    };
    // The steps build on one another, so their order matters: large use 2,2,1; G to P 1,2,2; P to
    // none 2,2,2; none to M 2,1,2. The row holds the collar put on or given back, without a minus,
    // so a use that lowers the balance still records +1. Such rows therefore cannot be summed to
    // rebuild a balance.
    const QList<Caso> casos = {
        {"uso", [](CollarLedger &r) { r.usoBoletim(11, 7, "3", "G"); }, {2, 2, 1}, "UsoBoletim-7", {0, 0, 1},
         "Inserção do boletim 7, inquérito 3, uso de coleira G"},
        {"troca", [](CollarLedger &r) { r.alteraBoletim(11, 7, "G", "P"); }, {1, 2, 2}, "AlteraBoletim-7", {1, 0, 0},
         "Alteração de registro, mudou coleira para P"},
        {"para nenhuma", [](CollarLedger &r) { r.alteraBoletim(11, 7, "P", "NENHUM"); }, {2, 2, 2}, "AlteraBoletim-7",
         {0, 0, 0}, "Alteração de registro, mudou coleira para NENHUM"},
        {"de nenhuma", [](CollarLedger &r) { r.alteraBoletim(11, 7, "NENHUM", "M"); }, {2, 1, 2}, "AlteraBoletim-7",
         {0, 1, 0}, "Alteração de registro, mudou coleira para M"},
        {"amostra", [](CollarLedger &r) { EXPECT_TRUE(r.deletaAmostra(11, 7, "1A7", "M")); }, {2, 2, 2},
         "DeletaAmostra-7", {0, 1, 0}, "Deletou uma amostra, boletim: 7,P:0,M:1,G:0Amostra:1A7"},
        {"boletim", [](CollarLedger &r) { r.deletaBoletim(11, 7, {2, 1, 0}); }, {4, 3, 2}, "DeletaBoletim-7", {2, 1, 0},
         "Deletou boletim: 7,P:2,M:1,G:0"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        CollarLedger r = razao();
        c.faz(r);
        EXPECT_EQ(saldoDe(1000, 11), c.saldoDepois);
        // The newest id is the row just written, because a single connection writes here and each
        // step adds one row.
        const qint64 id = scalar("SELECT max(id_coleira_transacoes) FROM coleira_transacoes").toLongLong();
        const QVariantMap l = linha(id);
        EXPECT_EQ(db::trimmed(l.value("operacao")), c.operacao);
        EXPECT_EQ(prontas(l), c.prontas);
        EXPECT_EQ(db::trimmed(l.value("observacao")), QString::fromUtf8(c.observacao));
        EXPECT_TRUE(l.value("dataoperacao").isNull());
    }
    // Nothing to book: the same collar, none at all, a sample without one.
    const int antes = linhas();
    razao().alteraBoletim(11, 7, "P", "P");
    razao().alteraBoletim(11, 7, "", "NENHUM");
    razao().usoBoletim(11, 7, "3", "NENHUM");
    razao().deletaBoletim(11, 7, {});
    // The result tells whether anything was booked: false here for a sample without a collar, true
    // in the table above when one went back to the team.
    EXPECT_FALSE(razao().deletaAmostra(11, 7, "1B7", "NENHUM"));
    EXPECT_EQ(linhas(), antes);

    // A team without a balance row: a deleted sample writes nothing, a use is
    // recorded without a balance to lower, and a collar taken off is refused.
    EXPECT_FALSE(razao().deletaAmostra(12, 8, "1A8", "P"));
    EXPECT_EQ(linhas(), antes);
    razao().usoBoletim(12, 8, "3", "P");
    EXPECT_EQ(linhas(), antes + 1);
    EXPECT_EQ(recusa([&] { razao().alteraBoletim(12, 8, "P", "NENHUM"); }),
              "É necessário cadastrar a equipe para continuar.\rA operação não pode ser concluída.");
    // The collar is on the dog whatever the team's balance holds: a team
    // holding none of the size books the use, and its balance goes below
    // zero; a change to that size does the same.
    saldo(1000, 12, {0, 0, 0});
    const int semSaldo = linhas();
    razao().usoBoletim(12, 8, "3", "P");
    EXPECT_EQ(saldoDe(1000, 12), (Coleiras{-1, 0, 0}));
    // The change gives back the small collar, -1 + 1 = 0, and takes a medium one, 0 - 1 = -1,
    // without asking whether the team holds it.
    razao().alteraBoletim(12, 8, "P", "M");
    EXPECT_EQ(saldoDe(1000, 12), (Coleiras{0, -1, 0}));
    EXPECT_EQ(linhas(), semSaldo + 2);
}

TEST_F(Ledger, ABatchIsReceivedOnceByItsOwnDistrict)
{
    // One batch is shared out as two deliveries to district 1000, of 100 and 50 collars. Each is
    // received by its own delivery id, so taking the first must not use up the second.
    exec("INSERT INTO coleira_lote (Id_Coleira_Lote, Numero_Lote, Status_Registro) VALUES (4, 'L4', 'ATIVO')");
    for (int d : {1, 2}) {
        exec("INSERT INTO Coleira_Distrito (Id_Coleira_Distrito, CodDistrito, Quantidade_Coleira, Status_Registro) "
             "VALUES (:id, 1000, :q, 'ATIVO')",
             {{"id", d}, {"q", d == 1 ? 100 : 50}});
        exec("INSERT INTO Coleira_Lote_Coleira_Distrito (Id_Coleira_Distrito, id_coleira_lote) VALUES (:id, 4)", {{"id", d}});
    }
    // The ledger is empty, so this receipt gets id 1. It also creates the district's stock row,
    // and all its collars are booked as large; the second receipt adds to the same row, 100 + 50 =
    // 150.
    const qint64 r1 = razao().receberLote(1);
    EXPECT_EQ(r1, 1);
    EXPECT_EQ(saldoDe(1000, 0), (Coleiras{0, 0, 100}));
    razao().receberLote(2);
    EXPECT_EQ(saldoDe(1000, 0), (Coleiras{0, 0, 150}));
    EXPECT_EQ(recusa([&] { razao().receberLote(2); }), "Registro não encontrado.");
    EXPECT_EQ(recusa([&] { razao(2000).receberLote(1); }), "Registro não encontrado.");
    const QVariantMap rec = linha(r1);
    EXPECT_EQ(db::trimmed(rec.value("operacao")), "RecebimentoLote");
    EXPECT_EQ(rec.value("qt_coleira_grande").toInt(), 100);
    EXPECT_EQ(rec.value("id_coleira_lote").toInt(), 4);
    EXPECT_EQ(rec.value("id_coleira_distrito").toInt(), 1);
    EXPECT_TRUE(rec.value("cdauxsan").isNull());
    // The stock row a receipt creates carries no author: only a team row does.
    EXPECT_TRUE(scalar("SELECT inseridoPor FROM coleira_saldo WHERE nridedis = 1000").isNull());
    EXPECT_TRUE(scalar("SELECT inseridoEm FROM coleira_saldo WHERE nridedis = 1000").isNull());
}

TEST_F(Ledger, FractioningAndItsUndoMoveTheDistrictsStock)
{
    saldo(1000, 0, {0, 0, 150});
    // 90 large taken: 30 cut into 60 small, 20 into 30 medium, 40 kept.
    const qint64 f = razao().fracionar({30, 20, 40}, {60, 30, 40});
    EXPECT_EQ(saldoDe(1000, 0), (Coleiras{60, 30, 100}));
    razao().desfazerFracionamento(f);
    EXPECT_EQ(saldoDe(1000, 0), (Coleiras{0, 0, 150}));
    EXPECT_EQ(db::trimmed(linha(f).value("observacao")), "Fracionamento excluído pelo usuário.");
    // The three uses are added up before they are compared: 100 + 60 = 160 large against the 150
    // in stock. Neither figure alone would be refused.
    EXPECT_EQ(recusa([&] { razao().fracionar({100, 0, 60}, {200, 0, 60}); }), "Não tem coleiras grande suficiente.");
    // Ten large collars become 20 small, and 15 of those go to team 11. The undo would need all 20
    // back but finds 5, so it is refused.
    const qint64 f2 = razao().fracionar({10, 0, 0}, {20, 0, 0});
    razao().liberar(11, {15, 0, 0}, QDate(2026, 6, 1));
    EXPECT_EQ(recusa([&] { razao().desfazerFracionamento(f2); }),
              "Quantidade de coleiras pequenas insuficiente para desfazer o fracionamento.");
}

TEST_F(Ledger, ADonationLeavesAtOnceAndArrivesWhenTheReceiverConfirms)
{
    saldo(1000, 0, {5, 0, 140});
    EXPECT_EQ(recusa([&] { razao().doar(1000, {1, 0, 0}); }), "O distrito de origem não pode ser o mesmo de destino.");
    EXPECT_EQ(recusa([&] { razao().doar(2000, {6, 0, 0}); }),
              "A quantidade de coleiras pequena não pode ultrapassar a quantidade disponível.");
    // The giver's stock drops at once, 5 - 5 = 0 small and 140 - 2 = 138 large, and the donation
    // row stores the quantities as negatives. The collars are then in neither stock until the
    // receiver confirms.
    const qint64 doacao = razao().doar(2000, {5, 0, 2});
    EXPECT_EQ(saldoDe(1000, 0), (Coleiras{0, 0, 138}));
    EXPECT_EQ(prontas(linha(doacao)), (Coleiras{-5, 0, -2}));
    EXPECT_EQ(linha(doacao).value("nridedis_destino").toInt(), 2000);
    EXPECT_EQ(recusa([&] { razao(3000).receberDoacao(doacao); }), "Registro não encontrado.");
    // Confirming writes a second row with positive quantities for district 2000 and creates its
    // stock row. The donation row turns INATIVO with its confirmation set to SIM, so the next
    // attempt is refused.
    const qint64 recebida = razao(2000).receberDoacao(doacao);
    EXPECT_EQ(saldoDe(2000, 0), (Coleiras{5, 0, 2}));
    EXPECT_TRUE(scalar("SELECT inseridoPor FROM coleira_saldo WHERE nridedis = 2000").isNull());
    EXPECT_TRUE(scalar("SELECT inseridoEm FROM coleira_saldo WHERE nridedis = 2000").isNull());
    EXPECT_EQ(prontas(linha(recebida)), (Coleiras{5, 0, 2}));
    EXPECT_EQ(db::trimmed(linha(recebida).value("operacao")), "TranferenciaDistritoRecebimento");
    EXPECT_EQ(db::trimmed(linha(doacao).value("status_registro")), "INATIVO");
    EXPECT_EQ(db::trimmed(linha(doacao).value("confirma_recebimento_distrito")), "SIM");
    EXPECT_EQ(recusa([&] { razao(2000).receberDoacao(doacao); }), "Registro não encontrado.");
    EXPECT_EQ(saldoDe(2000, 0), (Coleiras{5, 0, 2}));
}

TEST_F(Ledger, OneStockRowPerDistrictAndOnePerTeam)
{
    saldo(1000, 0, {1, 1, 1});
    saldo(1000, 11, {1, 1, 1});
    saldo(2000, 11, {1, 1, 1}); // the same code in another district is another team
    // The helper inserts directly, without the ledger, so these errors come from the database's
    // own rules. The district case is tested apart because its team code is NULL, and an ordinary
    // unique key treats NULLs as different from one another.
    EXPECT_THROW(saldo(1000, 0, {1, 1, 1}), db::DbError);
    EXPECT_THROW(saldo(1000, 11, {1, 1, 1}), db::DbError);
}

TEST_F(Ledger, BadQuantitiesAndUnknownTeamCodesAreRefusedAndWriteNothing)
{
    saldo(1000, 0, {10, 10, 10});
    saldo(1000, 11, {5, 5, 5});
    const QDate dia(2026, 3, 5);
    // The largest value of a 32-bit column. Two of them added give 4294967294, which wraps to -2
    // in 32-bit arithmetic; the expected message is the one about the limit, so the sum must be
    // made in a wider type. The adjustment case goes over through the balance: 5 + 2147483647.
    const int maximo = std::numeric_limits<qint32>::max();
    const QString zerado = QStringLiteral(
        "Os valores para o fracionamento estão zerados ou negativos.\rInforme algum valor válido para continuar.");
    struct Caso {
        const char *nome;
        std::function<void()> movimento;
        QString mensagem;
    } casos[] = {
        {"doação negativa", [&] { razao().doar(2000, {-5, 0, 0}); }, QStringLiteral("Não é permitido número negativo.")},
        {"doação com um tamanho negativo", [&] { razao().doar(2000, {3, 0, -1}); }, QStringLiteral("Não é permitido número negativo.")},
        {"doação zerada", [&] { razao().doar(2000, {0, 0, 0}); }, QStringLiteral("Falta informar a quantidade de coleira a ser transferida.")},
        {"fracionamento negativo", [&] { razao().fracionar({-1, 0, 0}, {-2, 0, 0}); }, zerado},
        {"fracionamento que produz negativo", [&] { razao().fracionar({0, 0, 2}, {0, 0, -2}); },
         zerado},
        {"fracionamento zerado", [&] { razao().fracionar({0, 0, 0}, {0, 0, 0}); }, zerado},
        {"fracionamento acima da coluna", [&] { razao().fracionar({maximo, maximo, 0}, {2, 3, 0}); },
         QStringLiteral("Quantidade de coleiras acima do limite permitido.")},
        {"ajuste acima da coluna", [&] { razao().ajustar(11, {maximo, 0, 0}, {}, dia); }, QStringLiteral("Quantidade de coleiras acima do limite permitido.")},
        {"liberação a equipe de outro distrito", [&] { razao().liberar(21, {1, 0, 0}, dia); },
         QStringLiteral("Código da equipe ou agente não encontrado.")},
        {"liberação a código que não existe", [&] { razao().liberar(99, {1, 0, 0}, dia); },
         QStringLiteral("Código da equipe ou agente não encontrado.")},
        // A code without a balance row holds 0, 0, 0.
        {"perda de código sem saldo", [&] { razao().perdaDevolucao(99, {1, 0, 0}, dia, {}, dia); },
         QStringLiteral("A quantidade de coleira pequena disponível é menor que a perda informada.\rOperação não pode "
                        "ser concluída.")},
        {"devolução de equipe de outro distrito", [&] { razao().perdaDevolucao(21, {}, dia, {0, 1, 0}, dia); },
         QStringLiteral("A quantidade de coleira nédia disponível é maior que a devolução.\rVocê pode fazer a "
                        "devolução de 0 coleiras e depois fazer um ajusta do restante.")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(recusa(c.movimento), c.mensagem) << c.nome;
        EXPECT_EQ(linhas(), 0) << c.nome;
        // Two balance rows were seeded. A refused release to team 21 or code 99 must not leave a
        // new row for it, which the unchanged balances alone would not reveal.
        EXPECT_EQ(scalar("SELECT count(*) FROM coleira_saldo").toInt(), 2) << c.nome;
        EXPECT_EQ(saldoDe(1000, 0), (Coleiras{10, 10, 10})) << c.nome;
        EXPECT_EQ(saldoDe(1000, 11), (Coleiras{5, 5, 5})) << c.nome;
    }
}

} // namespace

TEST_F(Ledger, AnImpossibleDateIsRefusedNeverBookedEmpty)
{
    saldo(1000, 0, {10, 10, 10});
    saldo(1000, 11, {5, 5, 5});
    // The text has the right form but names a day that does not exist, so Qt returns an invalid
    // date. The assertion makes sure of it, as the cases would mean nothing with a valid one.
    const QDate impossivel = QDate::fromString("31/02/2026", "dd/MM/yyyy");
    ASSERT_FALSE(impossivel.isValid());
    // Each movement has quantities that would be accepted, so the date is the only ground for
    // refusal. In the loss and return cases the bad date belongs to the part that has collars, and
    // the other part is empty.
    const QList<std::pair<const char *, std::function<void()>>> movimentos{
        {"release", [&] { razao().liberar(11, {1, 0, 0}, impossivel); }},
        {"loss", [&] { razao().perdaDevolucao(11, {1, 0, 0}, impossivel, {}, {}); }},
        {"return", [&] { razao().perdaDevolucao(11, {}, {}, {0, 1, 0}, impossivel); }},
        {"adjustment", [&] { razao().ajustar(11, {0, 0, 1}, QString(), impossivel); }},
    };
    for (const auto &[nome, movimento] : movimentos) {
        SCOPED_TRACE(nome);
        EXPECT_EQ(recusa(movimento), "Data invalida!");
        EXPECT_EQ(linhas(), 0);
        EXPECT_EQ(saldoDe(1000, 0), (Coleiras{10, 10, 10}));
        EXPECT_EQ(saldoDe(1000, 11), (Coleiras{5, 5, 5}));
    }
}

// Every movement of the ledger says what it writes, so each value is checked
// against its column and none goes to the log for being unread: the log
// holds failures only.
TEST_F(Ledger, EveryMovementIsCheckedAgainstItsColumnsAndLeavesNoLineInTheLog)
{
    // Set up before the first movement, so that a line logged by any of them lands in this
    // temporary folder, where the test looks for it.
    test::TempHome home;
    saldo(1000, 0, {10, 10, 10});
    razao().liberar(11, {3, 3, 3}, QDate(2026, 3, 2));
    razao().usoBoletim(11, 7, "3", "G");
    razao().alteraBoletim(11, 7, "G", "P");
    razao().perdaDevolucao(11, {0, 1, 0}, QDate(2026, 3, 3), {0, 1, 0}, QDate(2026, 3, 3));
    razao().ajustar(11, {0, 0, 1}, QStringLiteral("achada"), QDate(2026, 3, 4));
    razao().deletaBoletim(11, 7, {1, 0, 0});
    // Small: 3 released - 1 put on + 1 given back = 3. Medium: 3 - 1 lost - 1 returned = 1. Large:
    // 3 - 1 used + 1 given back by the change + 1 adjusted = 4. This shows that the movements
    // really were booked before the log is read.
    EXPECT_EQ(saldoDe(1000, 11), (Coleiras{3, 1, 4}));
    QFile log(home.path() + QLatin1Char('/') + sys::kArquivoErros);
    // A log file that was never created reads as empty text, which is the expected outcome when no
    // movement logs anything.
    const QString text = log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    EXPECT_TRUE(text.isEmpty()) << text.toStdString();
}
