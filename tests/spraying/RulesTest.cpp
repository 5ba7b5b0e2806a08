/*
 * Checks how bulletins are numbered, how their items get letters, how stale changes are refused
 * and how an item is put into printed text. The first two tests call plain functions on literal
 * values; the others run Boletins against the fixture's database and read the tables back. Numbers
 * and letters depend on the rows already stored, so the order of the steps inside a test decides
 * the values it expects. The single form's save takes the item's write as a callback, which
 * receives the bulletin with its number already given.
 */
#include "tests/support/Concurrent.h"
#include "spraying/Boletins.h"
#include "tests/spraying/Fixture.h"

#include <atomic>
#include <thread>

using namespace murva;
using namespace murva::spraying;

// A code is the district's thousands, the item's letter and the bulletin's number, so 4000, T and
// 8 give "4T8". The next letter is read from the last code: none gives A, "1A37" gives B, and
// after T there is no letter left, which comes back as an empty optional.
TEST(SprayingRules, ItemCodesRunFromAToTWithoutGaps)
{
    EXPECT_EQ(codigoItem(1000, QChar(u'A'), 37), "1A37");
    EXPECT_EQ(codigoItem(4000, QChar(u'T'), 8), "4T8");
    EXPECT_EQ(codigoItem(0, QChar(u'B'), 2), "0B2");
    EXPECT_EQ(proximaLetra({}), QChar(u'A'));
    EXPECT_EQ(proximaLetra("1A37"), QChar(u'B'));
    EXPECT_EQ(proximaLetra("1S37"), QChar(u'T'));
    EXPECT_FALSE(proximaLetra("1T37").has_value()) << "20 items at most";
}

TEST(SprayingRules, PrintedCategoryAndItemLines)
{
    EXPECT_EQ(categoriaImpressa("CA"), "CA - Castração");
    EXPECT_EQ(categoriaImpressa(" RH "), "RH - Raio Humano");
    EXPECT_EQ(categoriaImpressa("XY"), "XY") << "an abbreviation outside the table prints as stored";
    // The trailing blank of "RUA " is dropped before the parts are joined, and the charge is
    // printed with a decimal comma.
    const QVariantMap trabalhada{{"situacaoboletim", 0}, {"quacarg", 2.5}, {"proutil", "DELTAMETRINA - SC"},
                                 {"uniborr", 2}, {"tiplogr", "RUA "}, {"deslogr", "DAS FLORES"}, {"numende", 12},
                                 {"numapto", "FUNDOS"}};
    EXPECT_EQ(linhaSituacao(trabalhada), "Casa trabalhada, Qt Carga:2,5, DELTAMETRINA - SC, Interna e externa.");
    EXPECT_EQ(linhaEndereco(trabalhada), "RUA DAS FLORES, 12, FUNDOS");
    // A motive of 0 is a real code, printed as Fechada, and not a missing value. With no house
    // number the separator stays, hence the ending of "X, ".
    const QVariantMap fechada{{"situacaoboletim", 1}, {"motirec", 0}, {"deslogr", "X"}};
    EXPECT_EQ(linhaSituacao(fechada), "Casa não trabalhada, Fechada");
    EXPECT_EQ(linhaEndereco(fechada), "X, ");
    // A missing situation must not be taken for 0, which would print as a worked house.
    EXPECT_EQ(linhaSituacao({}), "");
}

// Names the suite of the tests that need stored bulletins; the database and the helpers come from
// the shared fixture.
class Numbering : public test::SprayingFixture {};

TEST_F(Numbering, BulletinsAreNumberedPerDistrictAndOperation)
{
    // Bulletins 1 and 2 belong to district 4000 and number 7 to 5000, all in operation 1. The next
    // number for 4000 is therefore 3, not 8.
    boletim(1);
    boletim(2);
    boletim(7, 5000);
    Boletins b(db());
    EXPECT_EQ(b.proximoNumero(4000, 1), 3);
    EXPECT_EQ(b.proximoNumero(4000, 2), 1) << "the first bulletin of 4000 in operation 2";
    EXPECT_EQ(b.proximoNumero(1000, 1), 1);
    // A first-generation row (district in numdist) does not count for the current layout.
    exec("INSERT INTO qe701051 (numbole, num_idto_oper, numdist) VALUES (40, 2, 4000)");
    // Counting the row just inserted would give 41 here.
    EXPECT_EQ(b.proximoNumero(4000, 2), 1);
    QVariantMap v{{"num_idto_oper", 2}, {"nridedis", 4000}, {"numsitu", 0}, {"numdigi", 77}, {"semepid", "19/2023"}};
    // The map carries no number; the insert chooses it and returns it.
    EXPECT_EQ(b.insereCabecalho(v), 1);
    EXPECT_EQ(count("SELECT count(*) FROM qe701051 WHERE numbole = 1 AND num_idto_oper = 2 AND nridedis = 4000"), 1);
}

TEST_F(Numbering, TwoConnectionsSavingAtOnceGetConsecutiveNumbers)
{
    boletim(1);
    // Each writer fills its own slot, so the array needs no lock.
    qint64 numeros[2] = {0, 0};
    const QStringList erros = test::runWritersAtOnce(m_dbs->mainConnection().params(), 2, QStringLiteral("borrifa"),
                                                     [&](int i, QSqlDatabase d) {
        // The writer uses the connection handed to it, since a Qt database connection may be used
        // only in the thread that created it.
        numeros[i] = Boletins(d).insereCabecalho(
            {{"num_idto_oper", 1}, {"nridedis", 4000}, {"numsitu", 0}, {"numdigi", 77}, {"semepid", "19/2023"}});
    });
    // One empty text for each writer means neither failed.
    EXPECT_EQ(erros, QStringList({"", ""}));
    // Which writer comes first is not fixed, so the smaller and the larger number are compared
    // instead of the slots.
    EXPECT_EQ(std::min(numeros[0], numeros[1]), 2);
    EXPECT_EQ(std::max(numeros[0], numeros[1]), 3);
}

TEST_F(Numbering, HeaderChangeFindsItsRowWithEmptyValuesButNotOneChangedMeanwhile)
{
    boletim(5); // emirela, CodCadastravel, ModificadoPor... empty
    Boletins b(db());
    const ChaveBoletim k{5, 1, 4000};
    // The row as it was read is what the change is checked against. Its empty columns matter: in
    // SQL a null never equals a null, so a plain comparison of old values would not find the row.
    QVariantMap antigo = b.cabecalho(k);
    QVariantMap novo = antigo;
    novo.insert("agesani", 78);
    b.alteraCabecalho(antigo, novo);
    EXPECT_EQ(scalar("SELECT agesani FROM qe701051 WHERE numbole = 5").toInt(), 78);

    // Another user changes the row after it was read here.
    antigo = b.cabecalho(k);
    // The other user touches numsupe, a column this change leaves alone. The save is still
    // refused, because the row no longer matches what was read.
    exec("UPDATE qe701051 SET numsupe = 77 WHERE numbole = 5");
    novo = antigo;
    novo.insert("agesani", 77);
    EXPECT_THROW(b.alteraCabecalho(antigo, novo), RegistroAlterado);
    EXPECT_EQ(scalar("SELECT agesani FROM qe701051 WHERE numbole = 5").toInt(), 78);
}

TEST_F(Numbering, ItemLettersFollowTheLastStoredCode)
{
    boletim(8);
    Boletins b(db());
    const ChaveBoletim k{8, 1, 4000};
    // Code 4A8 is district 4000, first letter, bulletin 8.
    EXPECT_EQ(b.insereItem(k, {{"situacaoboletim", 1}, {"motirec", 0}, {"numquat", "00001"}}), "4A8");
    EXPECT_EQ(b.insereItem(k, {{"situacaoboletim", 1}, {"motirec", 1}}), "4B8");
    // Another user's item came in meanwhile: the letter is read at the save.
    exec("INSERT INTO qe701052 (seqbole, numbole, num_idto_oper, nridedis) VALUES ('4C8', 8, 1, 4000)");
    EXPECT_EQ(b.insereItem(k, {{"situacaoboletim", 1}, {"motirec", 1}}), "4D8");
    const auto itens = b.itens(k);
    // Three items saved here and one inserted directly. The assertion guards the first and last
    // reads below.
    ASSERT_EQ(itens.size(), 4);
    EXPECT_EQ(itens.last().value("seqbole").toString(), "4D8") << "items come back by their code";
    EXPECT_EQ(itens.first().value("numende").toInt(), 0) << "an empty house number is stored as 0";
}

// The single-form screen's save, called as the screen calls it.
TEST_F(Numbering, BulletinAndItemOfTheSingleFormAreWrittenTogether)
{
    boletim(1);
    boletim(6, 4000, 2); // another operation's numbers are its own
    Boletins b(db());
    // The sending date emirela is put in on purpose, to show below that this save leaves it out.
    // The map has no number and no typist, as the save supplies both.
    const QVariantMap cabecalho{{"num_idto_oper", 1}, {"nridedis", 4000}, {"areabrg", 2}, {"agesani", 78},
                                {"datborr", QDateTime(QDate(2023, 5, 12), QTime(0, 0))}, {"semepid", "19/2023"},
                                {"numsupe", 77}, {"catbole", "AM"}, {"codcadastravel", 12}, {"numsitu", 0},
                                {"emirela", QDateTime(QDate(2023, 5, 13), QTime(0, 0))}};
    // Collects the numbers reported by the last callback, one for each run of the save.
    QList<qint64> tentados;
    QVariantMap visto;
    const QVariantMap gravado = b.gravaBoletimEItem(
        cabecalho, Boletins::Cabecalho::Novo, 78,
        [&](const QVariantMap &boletim, const QDateTime &agora) {
            visto = boletim;
            EXPECT_TRUE(agora.isValid());
            exec("INSERT INTO qe701052 (seqbole, numbole, num_idto_oper, nridedis) VALUES (:s, :n, 1, 4000)",
                 {{"s", codigoItem(4000, QChar(u'A'), boletim.value("numbole").toLongLong())},
                  {"n", boletim.value("numbole")}});
        },
        [&](qint64 n) { tentados << n; });
    // Number 6 belongs to operation 2, so after bulletin 1 the next number here is 2.
    EXPECT_EQ(tentados, QList<qint64>{2});
    EXPECT_EQ(gravado.value("numbole").toLongLong(), 2);
    EXPECT_EQ(visto.value("numbole").toLongLong(), 2);
    // The typist 78 comes from the user passed to the save.
    EXPECT_EQ(count("SELECT count(*) FROM qe701051 WHERE numbole = 2 AND num_idto_oper = 1 AND nridedis = 4000 "
                    "AND areabrg = 2 AND agesani = 78 AND numsupe = 77 AND catbole = 'AM' AND CodCadastravel = 12 "
                    "AND numdigi = 78 AND numsitu = 0 AND semepid = '19/2023' AND datdigi IS NOT NULL"),
              1);
    EXPECT_TRUE(scalar("SELECT emirela FROM qe701051 WHERE numbole = 2").isNull())
        << "only the single form's columns are written";
    EXPECT_EQ(scalar("SELECT numbole FROM qe701052 WHERE seqbole = '4A2'").toInt(), 2);

    // A save that met another user runs again whole: one bulletin, one item.
    {
        // The first run is undone and the second one stays, so the item callback runs twice and
        // must not rely on anything left over from the first run.
        test::MeetAnotherUserOnce outro;
        tentados.clear();
        const QVariantMap outroBoletim = b.gravaBoletimEItem(
            cabecalho, Boletins::Cabecalho::Novo, 78,
            [&](const QVariantMap &boletim, const QDateTime &) {
                exec("INSERT INTO qe701052 (seqbole, numbole, num_idto_oper, nridedis) VALUES (:s, :n, 1, 4000)",
                     {{"s", codigoItem(4000, QChar(u'A'), boletim.value("numbole").toLongLong())},
                      {"n", boletim.value("numbole")}});
            },
            [&](qint64 n) { tentados << n; });
        EXPECT_EQ(outro.runs(), 2);
        EXPECT_EQ(tentados, (QList<qint64>{3, 3})) << "the number of the undone run is free again";
        EXPECT_EQ(outroBoletim.value("numbole").toLongLong(), 3);
        EXPECT_EQ(count("SELECT count(*) FROM qe701051 WHERE numbole = 3 AND nridedis = 4000 AND num_idto_oper = 1"), 1);
        EXPECT_EQ(count("SELECT count(*) FROM qe701052 WHERE numbole = 3 AND nridedis = 4000"), 1);
        // Removes the extra bulletin and its item, because the count after the failed item expects
        // just bulletins 1 and 2.
        exec("DELETE FROM qe701052 WHERE numbole = 3");
        exec("DELETE FROM qe701051 WHERE numbole = 3");
    }

    // A change writes the header fields and the modifier, by the key.
    QVariantMap alterado = gravado;
    alterado.insert("agesani", 77);
    alterado.insert("catbole", "CE");
    // User 77 goes into the modifier's column while the typist stays 78. The {} means there is no
    // item to write.
    b.gravaBoletimEItem(alterado, Boletins::Cabecalho::Alterado, 77, {});
    EXPECT_EQ(count("SELECT count(*) FROM qe701051 WHERE numbole = 2 AND nridedis = 4000 AND agesani = 77 "
                    "AND catbole = 'CE' AND ModificadoPor = 77 AND ModificadiEm IS NOT NULL AND numdigi = 78"),
              1);
    EXPECT_EQ(scalar("SELECT agesani FROM qe701051 WHERE numbole = 1").toInt(), 77) << "fixture row untouched";
    EXPECT_EQ(scalar("SELECT catbole FROM qe701051 WHERE numbole = 6").toString().trimmed(), "CA");

    // An item that fails takes the new bulletin with it.
    EXPECT_THROW(b.gravaBoletimEItem(cabecalho, Boletins::Cabecalho::Novo, 78,
                                     [](const QVariantMap &, const QDateTime &) { throw std::runtime_error("item"); }),
                 std::runtime_error);
    // The new bulletin was undone along with the item, leaving numbers 1 and 2.
    EXPECT_EQ(count("SELECT count(*) FROM qe701051 WHERE nridedis = 4000 AND num_idto_oper = 1"), 2);

    // The bulletin kept: only the item is written.
    int itens = 0;
    // The map gravado still holds agent 78 from the first save, while the stored row has 77 since
    // the change. Finding 77 afterwards shows that the header was not written again.
    b.gravaBoletimEItem(gravado, Boletins::Cabecalho::Mantido, 78,
                        [&](const QVariantMap &, const QDateTime &) { ++itens; });
    EXPECT_EQ(itens, 1);
    EXPECT_EQ(scalar("SELECT agesani FROM qe701051 WHERE numbole = 2").toInt(), 77);
}
