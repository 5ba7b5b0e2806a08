/*
 * Runs the printed spraying bulletin against a seeded database and examines the document it
 * produces, without a printer or a visible window. The path is the same in the report tests: rows
 * are inserted, TfrmBorrifaCabecalho loads them on refresh, its fonte() feeds
 * TfrmBoletimBorrifacao, and run() returns the pages. One test checks wording and fallbacks,
 * another the geometry of the placed items, and one the refusal to print an empty list.
 */
#include "spraying/BoletimBorrifacao.h"
#include "tests/spraying/Fixture.h"
#include "tests/support/Pages.h"

using namespace murva;
using namespace murva::spraying;

namespace {
class Print : public test::SprayingFixture {};

// Joins the texts of the pages in page order. QStringList::contains compares whole entries, so an
// expected string has to be the complete printed text, not a part of it.
QStringList textos(const report::Document &d)
{
    QStringList t;
    for (const report::Page &p : d.pages)
        t << p.texts();
    return t;
}
} // namespace

TEST_F(Print, BulletinsWithTheirItemsOnALandscapePage)
{
    gDescOper_2 = "OPERACAO MAIO";
    gDtinicioOper = "10/05/2023";
    gDtfimOper = "20/05/2023";
    // The name is stored with its leading dash; code 1 followed by it gives the expected "1 - AREA
    // UM".
    execPadrao("INSERT INTO AreaAbrang (COD_AREA_ABRN, DES_AREA_ABRN) VALUES (1, ' - AREA UM')");
    boletim(1);
    boletim(2);
    // Bulletin 2 covers the fallbacks: a null area prints as dashes, and a category without a
    // description prints its raw code.
    exec("UPDATE qe701051 SET areabrg = NULL, catbole = 'XY' WHERE numbole = 2");
    exec("INSERT INTO qe701052 (seqbole, numbole, num_idto_oper, nridedis, nomprop, SituacaoBoletim, motirec, tiplogr, "
         "deslogr, numende) VALUES ('4A1', 1, 1, 4000, 'ANA', 1, 0, 'RUA', 'DAS FLORES', 12)");
    TfrmBorrifaCabecalho f(nullptr, db());
    f.actRefreshExecute();
    ASSERT_EQ(f.registros(), 2);
    TfrmBoletimBorrifacao rel(f.fonte(), db());
    const report::Document d = rel.run();
    EXPECT_EQ(d.orientation, QPageLayout::Landscape);
    const QStringList t = textos(d);
    EXPECT_TRUE(t.contains("OPERACAO MAIO Período de10/05/2023 a 20/05/2023.")) << t.join("|").toStdString();
    EXPECT_TRUE(t.contains("CA - Castração"));
    EXPECT_TRUE(t.contains("XY")) << "as stored";
    EXPECT_TRUE(t.contains("1 - AREA UM"));
    EXPECT_TRUE(t.contains("--------")) << "no area";
    EXPECT_TRUE(t.contains("77 - MARIA  Encarreg.:78 - JOAO"));
    EXPECT_TRUE(t.contains("Casa não trabalhada, Fechada"));
    EXPECT_TRUE(t.contains("RUA DAS FLORES, 12"));
    EXPECT_EQ(t.count("Seguência:"), 2) << "the items header also for the bulletin without items";
    EXPECT_TRUE(t.contains("Pag.:1"));
}

TEST_F(Print, PrintWithNoBulletinSaysSo)
{
    TfrmBorrifaCabecalho f(nullptr, db());
    f.actPrintExecute();
    EXPECT_EQ(dialogs->last(), "Não há registro!");
}

// Long names, situations and addresses stay in their columns: the situation
// no longer prints over the address, nor the agent line past the margin.
TEST_F(Print, LongValuesWrapInsideTheirColumnsWithoutOverprinting)
{
    // Names as long as their columns hold.
    const QString agente = QStringLiteral("MARIA APARECIDA DOS SANTOS FERREIRA SILV");
    const QString longo = QStringLiteral("MARIA APARECIDA DOS SANTOS FERREIRA DE OLIVEIRA E SILVA NETO");
    // No WHERE, so agent 77 and supervisor 78 both get the 40-character name and the agent line
    // reaches its greatest length.
    exec("UPDATE qe701006 SET nmauxsan = :n", {{"n", agente}});
    boletim(1);
    // Situation 0 with motive 1 prints the charge, product and unit, then the motive, which makes
    // the longest situation text.
    exec("INSERT INTO qe701052 (seqbole, numbole, num_idto_oper, nridedis, nomprop, SituacaoBoletim, quacarg, proutil, "
         "uniborr, motirec, tiplogr, deslogr, numende, numapto) VALUES ('4A1', 1, 1, 4000, :p, 0, 12.5, "
         "'DELTAMETRINA 25 CE CONCEN', 2, 1, 'AVE', 'PRESIDENTE JUSCELINO KUBITSCHEK DE OLIVEIRA NORTE', 12345, "
         "'BLOCO 12 A')",
         {{"p", longo}});
    TfrmBorrifaCabecalho f(nullptr, db());
    f.actRefreshExecute();
    TfrmBoletimBorrifacao rel(f.fonte(), db());
    const report::Document d = rel.run();
    ASSERT_EQ(d.pageCount(), 1);
    const report::Page &p = d.pages.first();
    for (const auto &[a, b] : p.overprints())
        ADD_FAILURE() << a->text.toStdString() << " over " << b->text.toStdString();
    // The right margin is 10 units; the 0.01 below only absorbs floating-point rounding.
    const double right = d.pageSize.width() - 10;
    for (const report::PlacedItem &it : p.items)
        EXPECT_LE(it.ink.right(), right + 0.01) << it.text.toStdString();
    // Wrapped, not cut: every word is on the page.
    for (const char *nome : {"qrlAgente", "qrlSituacao", "qrlEndereco"}) {
        SCOPED_TRACE(nome);
        const report::PlacedItem *it = p.find(nome);
        ASSERT_NE(it, nullptr) << nome;
        EXPECT_FALSE(it->clipped) << nome;
    }
    EXPECT_EQ(test::text(p, "qrlAgente"), "77 - " + agente + "  Encarreg.:78 - " + agente);
    EXPECT_EQ(test::text(p, "qrlSituacao"),
              "Casa trabalhada, Qt Carga:12,5, DELTAMETRINA 25 CE CONCEN, Interna e externa.Recusada");
    EXPECT_NE(p.findValue(longo), nullptr);
}
