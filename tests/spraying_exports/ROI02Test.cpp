#include "platform/db/Query.h"
#include "spraying/RelBorProducaoDigit.h"
#include "tests/schema/SchemaFixture.h"

#include <QComboBox>
#include <QDateEdit>
#include <gtest/gtest.h>

using namespace murva;

namespace {

// Operation 12 with bulletins of districts 1000 (two, one without items,
// typed by users 4 and 5; 5 belongs to another district) and 2000, one of
// them typed outside March; operation 3 has no bulletin.
class ROI02 : public ::testing::Test {
protected:
    void SetUp() override
    {
        QSqlDatabase m = dbs.main();
        db::execute(m, "INSERT INTO qe701050 (NUM_IDTO_OPER, DES_OPER) VALUES (12, 'VERAO'), (3, 'INVERNO')");
        db::execute(m, "INSERT INTO qe701006 (cdauxsan, nridedis, nmauxsan) VALUES (4, 1000, 'ANA'), (5, 2000, 'BETO'), (6, 2000, 'CAIO')");
        db::execute(m, "INSERT INTO qe701051 (numbole, num_idto_oper, nridedis, numdigi, datdigi) VALUES "
                       "(1, 12, 1000, 4, '2026-03-02 09:00:00'), (2, 12, 1000, 5, '2026-03-31 18:00:00'), "
                       "(3, 12, 2000, 6, '2026-03-05 10:00:00'), (4, 12, 2000, 6, '2026-04-01 00:00:00')");
        db::execute(m, "INSERT INTO qe701052 (seqbole, numbole, num_idto_oper, nridedis) VALUES "
                       "('A', 1, 12, 1000), ('B', 1, 12, 1000), ('C', 3, 12, 2000)");
        s.inicio = QDate(2026, 3, 1);
        s.fim = QDate(2026, 3, 31);
    }
    test::SystemDatabases dbs;
    spraying::SelecaoROI02 s;
};

} // namespace

TEST_F(ROI02, ListsTheBulletinsTypedInThePeriod)
{
    const report::Rows rows = spraying::dadosROI02(dbs.main(), s);
    ASSERT_EQ(rows.size(), 4); // operation 3 with its empty line, bulletins 1, 2 and 3
    EXPECT_EQ(rows.value(0, "descricao_operacao").toString(), "3 - INVERNO");
    EXPECT_TRUE(rows.value(0, "numbole").isNull());
    EXPECT_EQ(rows.value(1, "descricao_operacao").toString(), "12 - VERAO");
    EXPECT_EQ(rows.value(1, "qt_item").toInt(), 2);
    EXPECT_EQ(rows.value(1, "nmauxsan").toString(), "ANA");
    EXPECT_EQ(rows.value(2, "numbole").toInt(), 2); // typed late on the last day
    EXPECT_EQ(rows.value(2, "qt_item").toInt(), 0);
    EXPECT_TRUE(rows.value(2, "nmauxsan").isNull()); // a typist of another district
    EXPECT_EQ(rows.value(3, "numbole").toInt(), 3);

    s.operacao = 12;
    s.distrito = 2000;
    const report::Rows filtradas = spraying::dadosROI02(dbs.main(), s);
    ASSERT_EQ(filtradas.size(), 1);
    EXPECT_EQ(filtradas.value(0, "numbole").toInt(), 3);
}

TEST_F(ROI02, TheDialogPreviewsTheReport)
{
    spraying::TfrmSelBorGeral tela(nullptr, dbs.main());
    EXPECT_EQ(tela.cbbOperacao->itemText(0), "Todos");
    EXPECT_EQ(tela.cbbOperacao->itemText(2), "12 - VERAO");
    EXPECT_EQ(tela.cbbDistrito->itemText(0), "Todos");
    tela.cbbOperacao->setCurrentIndex(2);
    tela.dttDataInicio->setDate(s.inicio);
    tela.dttDataFim->setDate(s.fim);

    report::Report rep("ROI02");
    spraying::montaROI02(rep, dbs.main(), tela.selecao());
    const report::Document doc = rep.run();
    ASSERT_EQ(doc.pageCount(), 2); // a page per district
    EXPECT_TRUE(doc.pages.at(0).hasText("12 - VERAO"));
    EXPECT_TRUE(doc.pages.at(0).hasText("\"12 - VERAO\" de 01/03/2026 a 31/03/2026"));
    EXPECT_TRUE(doc.pages.at(0).hasText("Rel:ROI02"));
    const QStringList p2 = doc.pages.at(0).texts();
    EXPECT_TRUE(p2.contains("D. S. QUINELO"));
    EXPECT_TRUE(p2.contains("ANA"));
    // Bulletin 2 has no items: 0 after its typing date.
    const qsizetype data2 = p2.indexOf("31/03/2026 18:00:00");
    ASSERT_GE(data2, 0);
    EXPECT_EQ(p2.value(data2 + 1), "0");
    // The district's count is its own.
    EXPECT_EQ(p2.value(p2.indexOf("Total de boletim do distrito:") + 1), "2");
    const QStringList p3 = doc.pages.at(1).texts();
    EXPECT_TRUE(p3.contains("D. S. VALDOREL"));
    EXPECT_EQ(p3.value(p3.indexOf("Total de boletim do distrito:") + 1), "1");
}

// The bulletins come in number order before the typist: a typist's
// bulletins form one group only where they follow one another, and each
// group's footer totals its own lines.
TEST_F(ROI02, ATypistsBulletinsFormAGroupWhereTheyFollowOneAnother)
{
    // Bulletin 5 of district 1000 is typed by ANA (4) after BETO's
    // bulletin 2: ANA heads a second group.
    db::execute(dbs.main(), "INSERT INTO qe701051 (numbole, num_idto_oper, nridedis, numdigi, datdigi) VALUES "
                            "(5, 12, 1000, 4, '2026-03-10 08:00:00')");
    db::execute(dbs.main(), "INSERT INTO qe701052 (seqbole, numbole, num_idto_oper, nridedis) VALUES "
                            "('D', 5, 12, 1000), ('E', 5, 12, 1000), ('F', 5, 12, 1000)");
    s.operacao = 12;
    s.distrito = 1000;
    const report::Rows rows = spraying::dadosROI02(dbs.main(), s);
    ASSERT_EQ(rows.size(), 3);
    QList<int> ordem;
    for (int i = 0; i < rows.size(); ++i)
        ordem << rows.value(i, "numdigi").toInt() * 100 + rows.value(i, "numbole").toInt();
    EXPECT_EQ(ordem, (QList<int>{401, 502, 405})) << "bulletin, then typist";

    report::Report rep("ROI02");
    spraying::montaROI02(rep, dbs.main(), s);
    const report::Document doc = rep.run();
    ASSERT_EQ(doc.pageCount(), 1);
    const QStringList t = doc.pages.at(0).texts();
    EXPECT_EQ(t.count("Resumo do digitador:"), 3);
    QStringList boletins, itens;
    for (const report::PlacedItem *it : doc.pages.at(0).inBand("grpDigitador.footer")) {
        if (it->name == "qrlBoletinsDigitador")
            boletins << it->text;
        if (it->name == "qrlItensDigitador")
            itens << it->text;
    }
    EXPECT_EQ(boletins, (QStringList{"1", "1", "1"}));
    EXPECT_EQ(itens, (QStringList{"2", "0", "3"}));
}

// The operation's footer is its caption alone: an operation without
// bulletins prints its heading, its one empty line and no count of it.
TEST_F(ROI02, TheOperationFooterPrintsItsCaptionAlone)
{
    s.operacao = 3;
    report::Report rep("ROI02");
    spraying::montaROI02(rep, dbs.main(), s);
    const report::Document doc = rep.run();
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_TRUE(doc.pages.at(0).hasText("3 - INVERNO"));
    QStringList rodape;
    for (const report::PlacedItem *it : doc.pages.at(0).inBand("grpOperacao.footer"))
        rodape << it->text;
    EXPECT_EQ(rodape, QStringList{"Total da descrição da operação"});
}
