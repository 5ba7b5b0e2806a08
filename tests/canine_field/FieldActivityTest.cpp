// The field activity's rules and writes, without a window.
#include "canine/ColeiraUso.h"
#include "platform/system/TypedDate.h"
#include "tests/support/ValueRefusal.h"
#include "tests/canine_field/Fixture.h"

#include <functional>

using namespace murva;
using namespace murva::test;
using canine::AtividadeCampo;

namespace {

// Exercises AtividadeCampo against a database prepared by FieldFixture: the rules that answer with
// a message or a code, and the saves and deletions that move samples, exams, collar balances and
// log lines together. Most tests store bulletin 15 through boletim(15) and hand the returned map
// on to the sample saves and deletions, whose last letter, size and flag decide what is booked.
// Outcomes of writes are mostly read back by direct SQL, while saldo() gives the team's balances
// in the order small, medium, large, starting from 5,5,5. An empty string from a rule means that
// nothing stands in the way.
class FieldActivity : public FieldFixture {};

TEST_F(FieldActivity, SampleCodesRunFromAToOAndFreeTheLastLetter)
{
    QVariantMap b = boletim(15);
    auto c = campo();
    EXPECT_EQ(c.proximoCodigo(15), "1A15");
    // Uses up all fifteen letters, giving 1A15, 1B15 and so on up to 1O15. The leading digit and
    // the bulletin number stay fixed, so only the letter tells the samples of one bulletin apart.
    for (char l = 'A'; l <= 'O'; ++l) {
        QVariantMap a = amostra(QStringLiteral("1%1%2").arg(QChar(l)).arg(15), "NENHUM");
        c.gravarAmostra(b, a, true);
    }
    EXPECT_EQ(c.proximoCodigo(15), QString()); // full: "Seguencia conpleta."
    // Codes are judged by what is stored now, so a deleted sample's letter can be given out again.
    c.excluirAmostra(b, "1O15");
    EXPECT_EQ(c.proximoCodigo(15), "1O15");
    // A central bulletin's codes start with 0.
    EXPECT_EQ(AtividadeCampo(db(), 0, 7, 1).proximoCodigo(3), "0A3");
}

TEST_F(FieldActivity, DeliveryRuleAndSurveyPeriod)
{
    // Both ends of the delivery window are allowed. With collection on 1 March, delivery on 1
    // March or 16 March passes, while 17 March exceeds the 15 days and 28 February precedes the
    // collection. A missing delivery date gets the same message as one that is too early.
    const QDate c(2026, 3, 1);
    const struct {
        QDate entrega;
        const char *mensagem;
    } cases[] = {
        {c.addDays(15), ""},
        {c, ""},
        {c.addDays(16), "O prazo de entrega está ultrapassando 15 dias."},
        {c.addDays(-1), "Data da coleta não pode ser maior que a data da entrega."},
        {QDate(), "Data da coleta não pode ser maior que a data da entrega."},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.entrega.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(AtividadeCampo::regraEntrega(c, k.entrega), QString::fromUtf8(k.mensagem)) << k.entrega.toString().toStdString();
    }
    // The last day belongs to the survey: 31 December 2026 is accepted and the following day is
    // not.
    EXPECT_TRUE(campo().dentroDoInquerito(QDate(2026, 12, 31)));
    EXPECT_FALSE(campo().dentroDoInquerito(QDate(2027, 1, 1)));
}

TEST_F(FieldActivity, CategoriesByUserAndSurveyTypeAndTheirCodes)
{
    // The constructor takes district, survey and user, in that order. The type is looked up from
    // the survey, so survey 8 offers a single category where the fixture's survey offers nine.
    EXPECT_EQ(AtividadeCampo(db(), 1000, 8, 1).categorias(AtividadeCampo(db(), 1000, 8, 1).tipoInquerito()),
              QStringList{"TC - Troca de coleira"});
    EXPECT_EQ(campo().categorias(campo().tipoInquerito()).size(), 9);
    // District 0 is the central one. Checking the entry at index 2 pins the order of the list as
    // well as its text.
    EXPECT_EQ(AtividadeCampo(db(), 0, 7, 1).categorias("IC").at(2), "CC - Censitário + Encoleiramento");
    EXPECT_TRUE(campo().codigoValido("CE", 3));
    EXPECT_FALSE(campo().codigoValido("CE", 4));                        // not a tract of the district
    EXPECT_FALSE(AtividadeCampo(db(), 2000, 7, 1).codigoValido("CE", 3)); // another district's
    // The code arrives as text and has to match as a whole; starting with the valid code 3 is not
    // enough.
    EXPECT_FALSE(campo().codigoValido("CE", "3; drop table qe701041"));
    // Validity depends on the category too: 3 is accepted under CE above but not under DE.
    EXPECT_FALSE(campo().codigoValido("DE", 3));
}

TEST_F(FieldActivity, ChangeReleaseOfAProtocolledBulletin)
{
    boletim(15);
    // The current time is passed in, so the test can stand on either side of a deadline without
    // waiting for the clock.
    const QDateTime agora(QDate(2026, 1, 9), QTime(10, 0));
    EXPECT_EQ(campo().liberacao(15, 1000, agora), QString()); // no protocol: free
    // A protocol number alone locks the bulletin; from here on a change needs a release row.
    exec("UPDATE qe701041 SET numproto = 4 WHERE numboletim = 15");
    EXPECT_EQ(campo().liberacao(15, 1000, agora),
              QString::fromUtf8("Boletim não autorizado para alteração!\rEntre em contato com laboratório."));
    exec("INSERT INTO LiberaAlteracaoBoletim (id_LiberaAlteracaoBoletim, numboletim, numdistrito, numinca, dtLimite) "
         "VALUES (1, 15, 1000, 7, :l)",
         {{"l", QDateTime(QDate(2026, 1, 10), QTime(18, 0))}});
    EXPECT_EQ(campo().liberacao(15, 1000, agora), QString());
    // The deadline is inclusive: 18:00 on the limit day still passes, and one minute later the
    // answer names the limit that was missed.
    EXPECT_EQ(campo().liberacao(15, 1000, QDateTime(QDate(2026, 1, 10), QTime(18, 0))), QString());
    EXPECT_EQ(campo().liberacao(15, 1000, QDateTime(QDate(2026, 1, 10), QTime(18, 1))),
              "Boletim fora da data/hora de liberação. Data Limite: 10/01/2026 18:00:00\rEntre em contato com laboratório.");
}

TEST_F(FieldActivity, SupervisorMustBeActiveAndKnown)
{
    EXPECT_EQ(campo().checarSupervisor(20), QString());
    // An inactive supervisor is found and named in the message, which keeps this case apart from
    // the unknown number 99 below.
    EXPECT_EQ(campo().checarSupervisor(21),
              "O \"Encarreg./ACE II:\"(DIEGO INATIVO) está cadastrado como inativo.\rA operação não pode ser concluída.");
    EXPECT_TRUE(campo().checarSupervisor(99).startsWith("O registro do \"Encarreg./ACE II:\" não foi encontrado."));
}

TEST_F(FieldActivity, SavedBulletinCarriesDistrictSituationAndServerStamp)
{
    // The baseline comes from the database server's clock, so a difference from the test machine's
    // clock cannot upset the comparison. The two seconds leave room for a stamp stored with less
    // precision.
    const QDateTime antes = db::serverNow(db()).addSecs(-2);
    boletim(15);
    {
        // Read, then let go: the screen saves on this connection next.
        db::Query q(db(), "SELECT numdistrito, numinca, sitboletim, cdauxsandig, dtdigboletim, catboletim FROM qe701041 WHERE numboletim = 15");
        q.exec();
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), 1000);
        EXPECT_EQ(q.value(1).toInt(), 7);
        EXPECT_EQ(q.value(2).toInt(), 0);
        EXPECT_EQ(q.value(3).toInt(), 1);
        EXPECT_GE(q.value(4).toDateTime(), antes);
        EXPECT_EQ(q.value(5).toString(), "AM");
    }
    // A second bulletin with the number fails on the key and writes nothing.
    QVariantMap dup{{"numboletim", 15}, {"catboletim", "CE"}};
    EXPECT_THROW(campo().gravarBoletim(dup, true), db::DbError);
    EXPECT_EQ(scalar("SELECT count(*) FROM qe701041").toInt(), 1);
}

TEST_F(FieldActivity, AnImpossibleDateIsRefusedAndNothingIsWritten)
{
    QVariantMap b = boletim(15);
    // Converting the impossible date raises nothing here; the value carries it into the save, and
    // the refusal has to come from there.
    const QVariant impossivel = sys::typedDateValue("31/02/2026");
    struct Caso {
        const char *nome;
        std::function<void()> salvar;
    } casos[] = {
        {"collection date of a new bulletin",
         [&] {
             QVariantMap n{{"numboletim", 16}, {"catboletim", "AM"}, {"dtcoleta", impossivel}};
             campo().gravarBoletim(n, true);
         }},
        {"delivery date of a changed bulletin",
         [&] {
             // Works on a copy because b is captured by reference and the next case still needs it
             // with its valid delivery date.
             QVariantMap m = b;
             m.insert("dtentrega", impossivel);
             campo().gravarBoletim(m, false);
         }},
        {"result date of a sample's exam",
         [&] {
             QVariantMap a = amostra("1A15", "NENHUM");
             // The sample itself is acceptable and only its exam is not, so this case shows that
             // the sample is not stored without the exam.
             QVariantMap exame{{"dtresultamostra", impossivel}};
             campo().gravarAmostra(b, a, true, &exame);
         }},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(valueRefusal(c.salvar), "Data invalida!");
        EXPECT_EQ(scalar("SELECT count(*) FROM qe701041").toInt(), 1);
        // The row count cannot reveal an unwanted update, so the stored delivery date is checked
        // as well.
        EXPECT_EQ(db::toDateTime(scalar("SELECT dtentrega FROM qe701041 WHERE numboletim = 15")).date(), QDate(2026, 3, 5));
        EXPECT_EQ(scalar("SELECT count(*) FROM qe701042").toInt(), 0);
        EXPECT_EQ(scalar("SELECT count(*) FROM exame").toInt(), 0);
    }
}

TEST_F(FieldActivity, CollarBalanceFollowsBookChangeAndDelete)
{
    QVariantMap b = boletim(15);
    auto c = campo();
    QVariantMap a1 = amostra("1A15", "G");
    c.gravarAmostra(b, a1, true);
    // A large collar lowers the last figure, from 5,5,5 to 5,5,4.
    EXPECT_EQ(saldo(), "5,5,4");
    EXPECT_EQ(scalar("SELECT operacao FROM coleira_transacoes").toString(), "UsoBoletim-15");
    a1.insert("tamanhocoleira", "P");
    // With the last argument false the stored sample is changed. The large collar goes back and a
    // small one is taken, so 5,5,4 becomes 4,5,5.
    c.gravarAmostra(b, a1, false);
    EXPECT_EQ(saldo(), "4,5,5");
    a1.insert("tamanhocoleira", "NENHUM");
    // Changing to NENHUM only gives back the small collar.
    c.gravarAmostra(b, a1, false);
    EXPECT_EQ(saldo(), "5,5,5");
    // Three bookings follow: medium on 1A15 gives 5,4,5, small on 1B15 gives 4,4,5 and small on
    // 1C15 gives 3,4,5.
    a1.insert("tamanhocoleira", "M");
    c.gravarAmostra(b, a1, false);
    QVariantMap a2 = amostra("1B15", "P");
    c.gravarAmostra(b, a2, true);
    QVariantMap a3 = amostra("1C15", "P");
    c.gravarAmostra(b, a3, true);
    EXPECT_EQ(saldo(), "3,4,5");
    c.excluirAmostra(b, "1C15");
    EXPECT_EQ(saldo(), "4,4,5");
    EXPECT_EQ(scalar("SELECT descricao FROM tablog WHERE codamostra = '1C15'").toString(), "Exclusão de amostra bem sucedida!");
    // Deleting the bulletin removes its remaining samples and returns their collars, the medium of
    // 1A15 and the small of 1B15: 4,4,5 becomes 5,5,5.
    c.excluirBoletim(b);
    EXPECT_EQ(saldo(), "5,5,5");
    EXPECT_EQ(scalar("SELECT count(*) FROM qe701042").toInt(), 0);
    EXPECT_EQ(scalar("SELECT count(*) FROM qe701041").toInt(), 0);
    // Only one small collar is returned here, since 1C15 already gave its own back when it was
    // deleted.
    EXPECT_EQ(scalar("SELECT qt_coleira_pequena_pronta FROM coleira_transacoes WHERE operacao = 'DeletaBoletim-15'").toInt(), 1);
    // Deleting it again returns nothing more.
    c.excluirBoletim(b);
    EXPECT_EQ(saldo(), "5,5,5");
}

// The collar is on the dog: a sample is saved whatever the team's balance
// holds, which then falls below zero; a team without a balance row has
// nothing to lower, and its use is recorded all the same.
TEST_F(FieldActivity, ASampleWithACollarIsSavedWhateverTheTeamHolds)
{
    exec("UPDATE coleira_saldo SET qt_coleira_grande_pronta = 0");
    QVariantMap b = boletim(15);
    auto c = campo();
    QVariantMap a1 = amostra("1A15", "G");
    c.gravarAmostra(b, a1, true);
    EXPECT_EQ(scalar("SELECT count(*) FROM qe701042").toInt(), 1);
    EXPECT_EQ(saldo(), "5,5,-1");
    EXPECT_EQ(movimentos(), 1);

    exec("DELETE FROM coleira_saldo");
    QVariantMap a2 = amostra("1B15", "P");
    c.gravarAmostra(b, a2, true);
    EXPECT_EQ(scalar("SELECT count(*) FROM qe701042").toInt(), 2);
    // Booking must not create a balance row for a team that has none.
    EXPECT_EQ(scalar("SELECT count(*) FROM coleira_saldo").toInt(), 0);
    // The filter on one small collar picks the second booking, because the first was for a large
    // one.
    EXPECT_EQ(scalar("SELECT operacao FROM coleira_transacoes WHERE qt_coleira_pequena_pronta = 1").toString().trimmed(),
              "UsoBoletim-15");
}

TEST_F(FieldActivity, AFailureInTheMiddleLeavesTheBalanceAndRowsUnchanged)
{
    QVariantMap b = boletim(15);
    auto c = campo();
    QVariantMap ok = amostra("1A15", "M");
    c.gravarAmostra(b, ok, true);
    ASSERT_EQ(saldo(), "5,4,5");
    const int antes = movimentos();
    // The exam table is gone: the new sample, its collar and exam fail together.
    db::executeDirect(db(), "ALTER TABLE exame RENAME TO exame_fora");
    QVariantMap nova = amostra("1B15", "G");
    QVariantMap ex{{"id_tipo_metodo_exame", 1}, {"id_lote_exame", 1}, {"id_tipo_resultado", 1}};
    // Each failure reaches the log under the save that met it.
    const auto gravacao = [](const std::function<void()> &f) {
        try {
            f();
        } catch (const db::DbError &e) {
            return e.saveName();
        }
        return QStringLiteral("(gravado)");
    };
    EXPECT_EQ(gravacao([&] { c.gravarAmostra(b, nova, true, &ex); }), "AtividadeCampo::gravarAmostra");
    QVariantMap muda = ok;
    muda.insert("tamanhocoleira", "P");
    QVariantMap ex2 = ex;
    // A change from medium to small would alter both the balance and the stored size, so the
    // checks below expect 5,4,5 and M to survive.
    EXPECT_EQ(gravacao([&] { c.gravarAmostra(b, muda, false, &ex2); }), "AtividadeCampo::gravarAmostra");
    // The deletions fail as well, because removing a sample or a bulletin also reaches into the
    // exam table.
    EXPECT_EQ(gravacao([&] { c.excluirAmostra(b, "1A15"); }), "AtividadeCampo::excluirAmostra");
    EXPECT_EQ(gravacao([&] { c.excluirBoletim(b); }), "AtividadeCampo::excluirBoletim");
    EXPECT_EQ(saldo(), "5,4,5");
    EXPECT_EQ(movimentos(), antes);
    EXPECT_EQ(scalar("SELECT count(*) FROM qe701042").toInt(), 1);
    EXPECT_EQ(scalar("SELECT tamanhoColeira FROM qe701042").toString(), "M");
    // The log line of a failed deletion has to outlive the undoing of that deletion; written as
    // part of the same undone work, it would vanish with it.
    EXPECT_EQ(scalar("SELECT count(*) FROM tablog WHERE descricao = 'Erro ao tentar excluir amostra'").toInt(), 1);
    EXPECT_EQ(scalar("SELECT count(*) FROM tablog WHERE descricao = 'Erro ao tentar excluir boletim.'").toInt(), 1);
    // The retry books once and returns once.
    db::executeDirect(db(), "ALTER TABLE exame_fora RENAME TO exame");
    // The maps from the failed attempt are used again as they are, so a failure must leave them
    // fit for another save. The large collar now takes 5,4,5 to 5,4,4.
    c.gravarAmostra(b, nova, true, &ex);
    EXPECT_EQ(saldo(), "5,4,4");
    EXPECT_EQ(scalar("SELECT count(*) FROM exame WHERE Codamostra = '1B15'").toInt(), 1);
    c.excluirBoletim(b);
    EXPECT_EQ(saldo(), "5,5,5");
    EXPECT_EQ(scalar("SELECT count(*) FROM exame").toInt(), 0);
}

TEST_F(FieldActivity, TwoUsersAddingTheSameSampleBookOnce)
{
    QVariantMap b = boletim(15);
    // Qt tells connections apart by name, so the second user needs a name of its own; the same
    // parameters lead to the same database.
    db::Connection outra(tdb.connectionName() + "_outra");
    outra.setParams(tdb.params());
    outra.open();
    canine::AtividadeCampo segundo(outra.database(), 1000, 7, 12);
    const QString codigo = campo().proximoCodigo(15);
    // Proposing a code reserves nothing: both users are offered the same one until a sample is
    // stored under it.
    EXPECT_EQ(segundo.proximoCodigo(15), codigo);
    QVariantMap a1 = amostra(codigo, "P");
    campo().gravarAmostra(b, a1, true);
    QVariantMap a2 = amostra(codigo, "G");
    try {
        segundo.gravarAmostra(b, a2, true);
        ADD_FAILURE() << "second save passed";
    } catch (const db::DbError &e) {
        // The key on the sample code decides who wins, and the caller can tell this apart from
        // other database errors.
        EXPECT_TRUE(e.isKeyViolation());
    }
    // Only the first user's small collar is booked; the second user's large one would have made it
    // 4,5,4.
    EXPECT_EQ(saldo(), "4,5,5");
    EXPECT_EQ(movimentos(), 1);
}

// A bulletin saved without supervisor books no collar to anybody's team:
// neither a new sample's nor a changed one's; a sample without collar is
// saved and changed as usual.
TEST_F(FieldActivity, ACollarNeedsASupervisor)
{
    QVariantMap b{{"numboletim", 16}, {"catboletim", "AM"}};
    campo().gravarBoletim(b, true);
    QVariantMap a = amostra("1A16", "P");
    EXPECT_THROW(campo().gravarAmostra(b, a, true), canine::ColeiraRecusada);
    EXPECT_EQ(scalar("SELECT count(*) FROM qe701042").toInt(), 0);
    QVariantMap semColeira = amostra("1A16", "NENHUM");
    campo().gravarAmostra(b, semColeira, true);

    // A change is refused when there is a collar before or after it, since returning one needs a
    // team just as taking one does. That is why medium to none is refused, while an empty size
    // counts as no collar and may become NENHUM.
    const struct {
        const char *caso;
        const char *antes; // stored before the change; NULL when empty
        const char *depois;
        bool recusa;
    } casos[] = {
        {"none to small", "NENHUM", "P", true},
        {"empty to large", nullptr, "G", true},
        {"medium to small", "M", "P", true},
        {"medium to none", "M", "NENHUM", true},
        {"empty to none", nullptr, "NENHUM", false},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        // Sets the earlier size directly in the table, because a save without supervisor would
        // refuse to store the medium collar. The table holds a single sample, so no condition is
        // needed.
        exec("UPDATE qe701042 SET tamanhoColeira = :t", {{"t", c.antes ? QVariant(QString::fromLatin1(c.antes)) : QVariant()}});
        QVariantMap muda = semColeira;
        muda.insert("tamanhocoleira", QString::fromLatin1(c.depois));
        // The new name shows whether the rest of the row was written, even where the collar size
        // alone would not tell.
        muda.insert("nomecao", "TOTO");
        if (c.recusa)
            EXPECT_THROW(campo().gravarAmostra(b, muda, false), canine::ColeiraRecusada);
        else
            EXPECT_NO_THROW(campo().gravarAmostra(b, muda, false));
        EXPECT_EQ(scalar("SELECT nomecao FROM qe701042").toString().trimmed(), c.recusa ? "REX" : "TOTO");
        EXPECT_EQ(movimentos(), 0);
        // Puts the name back so that the next case again starts from REX.
        exec("UPDATE qe701042 SET nomecao = 'REX'");
    }
}

TEST_F(FieldActivity, AFaultOfTheDatabaseIsNoAnswerAboutCodesOrCollars)
{
    db::executeDirect(db(), "ALTER TABLE Censitario RENAME TO censitario_fora");
    // Answering false here would pass a database fault off as an invalid code. The same call
    // succeeds once the table has its name back.
    EXPECT_THROW(campo().codigoValido("CE", 3), db::DbError);
    db::executeDirect(db(), "ALTER TABLE censitario_fora RENAME TO Censitario");
    EXPECT_TRUE(campo().codigoValido("CE", 3));
    db::executeDirect(db(), "ALTER TABLE Coleira_Planejamento_Equipe RENAME TO plano_fora");
    EXPECT_THROW(campo().disponibilidade(QDate(2026, 3, 2)), db::DbError);
    db::executeDirect(db(), "ALTER TABLE plano_fora RENAME TO Coleira_Planejamento_Equipe");
    // Zero is a genuine answer when nothing is planned, which is why the fault above must throw
    // and not return zero.
    EXPECT_EQ(campo().disponibilidade(QDate(2026, 3, 2)), 0);
}

} // namespace

TEST_F(FieldActivity, TextTooLongForItsColumnOrHoldingANulIsRefusedAndBooksNoCollar)
{
    QVariantMap b = boletim(15);
    struct Case {
        const char *coluna;
        QString texto;
        QString mensagem;
    };
    // The lengths of 251 and 8 characters lie just one past their limits. The text with the NUL is
    // short enough, so it is refused for its content; it is joined from pieces because a plain C
    // string literal would end at the NUL.
    const QList<Case> cases{
        {"nompropri", QString(10000, QLatin1Char('J')), "O campo \"nompropri\" aceita no máximo 60 caracteres."},
        {"aptocomprop", QString(251, QLatin1Char('C')), "O campo \"aptocomprop\" aceita no máximo 250 caracteres."},
        {"numquart", "12345678", "O campo \"numquart\" aceita no máximo 7 caracteres."},
        {"nomecao", QString("RE") + QChar(0) + "X", "O campo \"nomecao\" contém um caractere inválido (NUL)."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.coluna);
        // Every case also asks for a small collar, so a booking made before the refusal would show
        // in the balance.
        QVariantMap a = amostra("1A15", "P");
        a.insert(c.coluna, c.texto);
        EXPECT_EQ(valueRefusal([&] { campo().gravarAmostra(b, a, true); }), c.mensagem);
        EXPECT_EQ(scalar("SELECT count(*) FROM qe701042").toInt(), 0);
        EXPECT_EQ(saldo(), "5,5,5");
        EXPECT_EQ(movimentos(), 0);
    }
    // A change is refused alike and leaves the stored sample as it was.
    QVariantMap a = amostra("1A15", "P");
    campo().gravarAmostra(b, a, true);
    a.insert("nompropri", QString(61, QLatin1Char('J')));
    // Had the collar been handled before the text was refused, the balance would read 5,5,4 and
    // not 4,5,5.
    a.insert("tamanhocoleira", "G");
    EXPECT_THROW(campo().gravarAmostra(b, a, false), db::ValueRefused);
    EXPECT_EQ(scalar("SELECT nompropri FROM qe701042").toString().trimmed(), "JOAO");
    EXPECT_EQ(saldo(), "4,5,5");
}

// Who typed an exam and who changed it later are told apart: an exam saved
// with a new sample has no change stamp until the sample is changed.
TEST_F(FieldActivity, AnExamIsStampedAsInsertedOrChangedByItsSave)
{
    QVariantMap b = boletim(15);
    const QVariantMap typed{{"id_tipo_metodo_exame", 1}, {"id_lote_exame", 1}, {"id_tipo_resultado", 1}};
    auto stamps = [&](const char *codigo) {
        db::Query q(db(), "SELECT Inserido_por, Inseriodo_em, Modificado_por, Modificado_em FROM exame WHERE Codamostra = :c");
        q.bind("c", QString::fromLatin1(codigo)).exec();
        // EXPECT is used because ASSERT returns without a value, which does not compile in a
        // lambda that returns a string.
        EXPECT_TRUE(q.next());
        // Even columns hold the user and odd ones the time. Times are reduced to the letter t, as
        // only their presence can be predicted, and an empty column becomes a dash.
        auto s = [&](int i) { return q.value(i).isNull() ? QString("-") : QString(i % 2 ? "t" : q.value(i).toString()); };
        return s(0) + "," + s(1) + "," + s(2) + "," + s(3);
    };
    // 1A15: its exam typed with the new sample, by user 1.
    QVariantMap a = amostra("1A15", "NENHUM");
    QVariantMap ex = typed;
    campo().gravarAmostra(b, a, true, &ex);
    // 1B15: saved without exam; user 2 types the exam when changing it.
    QVariantMap semExame = amostra("1B15", "NENHUM");
    campo().gravarAmostra(b, semExame, true);
    QVariantMap exB = typed;
    // The sample already exists, so its first exam is inserted by a change and carries both
    // stamps: 2,t,2,t.
    AtividadeCampo(db(), 1000, 7, 2).gravarAmostra(b, semExame, false, &exB);
    // Read before user 2 changes the same exam below; read later, it would already show the change
    // stamp.
    const QString aAoInserir = stamps("1A15");
    // 1A15 changed by user 2: the insertion stamp stays, the change is stamped.
    AtividadeCampo(db(), 1000, 7, 2).gravarAmostra(b, a, false, &ex);

    const struct {
        const char *caso;
        QString vistos;
        const char *esperados;
    } casos[] = {
        {"typed with a new sample", aAoInserir, "1,t,-,-"},
        {"typed on a change", stamps("1B15"), "2,t,2,t"},
        {"changed later", stamps("1A15"), "1,t,2,t"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        EXPECT_EQ(c.vistos, QString::fromLatin1(c.esperados));
    }
}

// Each deletion leaves one line saying who, where, what and how it went; a
// bulletin's line names no sample.
TEST_F(FieldActivity, EveryDeletionIsLoggedWithItsUserDistrictAndOutcome)
{
    QVariantMap b = boletim(15);
    QVariantMap a = amostra("1A15", "NENHUM");
    campo().gravarAmostra(b, a, true);
    campo().excluirAmostra(b, "1A15");
    campo().excluirBoletim(b);
    // Ordering by the log's own number gives the lines in the order of the deletions, which the
    // cases below rely on.
    db::Query q(db(), "SELECT cdauxsan, nridedis, numinca, numboletim, codamostra, descricao, dtAtividade FROM tablog "
                      "ORDER BY id_tablog");
    q.exec();
    const struct {
        const char *caso;
        const char *codamostra;
        const char *descricao;
    } casos[] = {
        {"sample", "1A15", "Exclusão de amostra bem sucedida!"},
        {"bulletin", "", "Exclusão de boletim bem sucedido."},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), 1);
        EXPECT_EQ(q.value(1).toInt(), 1000);
        EXPECT_EQ(q.value(2).toInt(), 7);
        EXPECT_EQ(q.value(3).toInt(), 15);
        // A bulletin's line stores an empty sample code, not a null one, so both checks are
        // needed.
        EXPECT_FALSE(q.value(4).isNull());
        EXPECT_EQ(q.value(4).toString().trimmed(), QString::fromLatin1(c.codamostra));
        EXPECT_EQ(q.value(5).toString(), QString::fromUtf8(c.descricao));
        EXPECT_FALSE(q.value(6).isNull());
    }
    // No third line may follow: the two saves leave nothing in this log.
    EXPECT_FALSE(q.next());
}
