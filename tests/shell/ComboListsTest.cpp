#include "platform/db/Query.h"
#include "shell/ComboLists.h"
#include "tests/support/TestDatabase.h"

#include <QComboBox>
#include <gtest/gtest.h>

using namespace murva;

// A list shows the trimmed text and keeps the key, a text key trimmed as the
// codes are compared; a read that fails leaves the list and its choice as
// they were.
TEST(ComboLists, FillsFromTheStatementAndKeepsTheListWhenTheReadFails)
{
    test::TestDatabase tdb;
    tdb.createSchema();
    db::execute(tdb.db(), "INSERT INTO qe701030 (nridedis, nrideaab, dsideaab) VALUES (1000, 7, ' AREA SETE ')");
    db::execute(tdb.db(), "INSERT INTO qe701030 (nridedis, nrideaab, dsideaab) VALUES (1000, 8, 'OITO')");

    QComboBox box;
    shell::preencheLista(&box, tdb.db(), "SELECT nrideaab, dsideaab FROM qe701030 WHERE nridedis = :d ORDER BY nrideaab",
                         {{"d", 1000}}, "NRIDEAAB", "DsIdeAab");
    ASSERT_EQ(box.count(), 2);
    EXPECT_EQ(box.currentIndex(), -1);
    EXPECT_EQ(box.itemText(0), "AREA SETE");
    EXPECT_EQ(box.itemData(1).toInt(), 8);

    shell::preencheLista(&box, tdb.db(), "SELECT ' X7 ' AS codigo, dsideaab FROM qe701030 WHERE nrideaab = 7", {},
                         "codigo", "dsideaab");
    ASSERT_EQ(box.count(), 1);
    EXPECT_EQ(box.itemData(0), QVariant("X7"));
    EXPECT_EQ(shell::indiceDoDado(&box, " X7"), 0);
    box.setCurrentIndex(0);

    EXPECT_THROW(shell::preencheLista(&box, tdb.db(), "SELECT nada FROM tabela_que_nao_existe", {}, "nada", "nada"),
                 db::DbError);
    ASSERT_EQ(box.count(), 1);
    EXPECT_EQ(box.itemText(0), "AREA SETE");
    EXPECT_EQ(box.currentIndex(), 0);
}

// The options of a fill: an entry before the rows (chosen), the code before
// the name, a text code kept as its number, a tip, a text of the whole row,
// and the choice after a refill.
TEST(ComboLists, OptionsShapeTheItemsAndTheChoiceAfterTheFill)
{
    test::TestDatabase tdb;
    tdb.createSchema();
    db::execute(tdb.db(), "INSERT INTO qe701030 (nridedis, nrideaab, dsideaab) VALUES (1000, 7, ' AREA SETE ')");
    db::execute(tdb.db(), "INSERT INTO qe701030 (nridedis, nrideaab, dsideaab) VALUES (1000, 8, 'OITO')");
    const QString areas = "SELECT nrideaab, dsideaab, nridedis FROM qe701030 ORDER BY nrideaab";
    using E = shell::OpcoesLista::Escolha;

    QComboBox box;
    shell::preencheLista(&box, tdb.db(), areas, {}, "nrideaab", "dsideaab",
                         shell::OpcoesLista().comPrimeiraEntrada("Todos").comCodigo("nrideaab").comDica("nridedis"));
    ASSERT_EQ(box.count(), 3);
    EXPECT_EQ(box.currentIndex(), 0);
    EXPECT_EQ(box.itemText(0), "Todos");
    EXPECT_FALSE(box.itemData(0).isValid());
    EXPECT_EQ(box.itemText(1), "7 - AREA SETE");
    EXPECT_EQ(box.itemData(2, Qt::ToolTipRole), QVariant("1000"));

    shell::preencheLista(&box, tdb.db(), "SELECT codLMV, Descricao FROM distrito WHERE codLMV = '1000'", {}, "codLMV",
                         "Descricao", shell::OpcoesLista().comChaveNumerica());
    ASSERT_EQ(box.count(), 1);
    EXPECT_EQ(box.itemData(0).typeId(), QMetaType::LongLong);
    EXPECT_EQ(box.itemData(0).toLongLong(), 1000);
    EXPECT_EQ(box.currentIndex(), -1);

    const auto nomeECodigo = [](const QVariantMap &r) {
        return r.value("dsideaab").toString().trimmed() + "   " + r.value("nrideaab").toString();
    };
    shell::preencheLista(&box, tdb.db(), areas, {}, "nrideaab", "dsideaab",
                         shell::OpcoesLista().comRotulo(nomeECodigo).escolhendo(E::Primeira));
    EXPECT_EQ(box.currentIndex(), 0);
    EXPECT_EQ(box.itemText(0), "AREA SETE   7");

    // A refill keeps the item chosen when its key is still there, and falls
    // back to the empty entry when it is not.
    const shell::OpcoesLista mantem = shell::OpcoesLista().comPrimeiraEntrada(QString()).escolhendo(E::Anterior);
    shell::selecionaPorDado(&box, 8);
    shell::preencheLista(&box, tdb.db(), areas, {}, "nrideaab", "dsideaab", mantem);
    EXPECT_EQ(box.currentText(), "OITO");
    shell::preencheLista(&box, tdb.db(), "SELECT nrideaab, dsideaab FROM qe701030 WHERE nrideaab = 7", {}, "nrideaab",
                         "dsideaab", mantem);
    EXPECT_EQ(box.currentIndex(), 0);
    EXPECT_EQ(box.currentText(), "");
}

// A refill is one change of the list's choice, not the steps of rebuilding
// it: clear() and the first item added would each announce a choice the list
// is not left with. One signal for the final choice when it changed, none
// when the same item stays chosen.
TEST(ComboLists, ARefillAnnouncesOnlyItsFinalChoice)
{
    test::TestDatabase tdb;
    tdb.createSchema();
    db::execute(tdb.db(), "INSERT INTO qe701030 (nridedis, nrideaab, dsideaab) VALUES (1000, 7, 'SETE')");
    db::execute(tdb.db(), "INSERT INTO qe701030 (nridedis, nrideaab, dsideaab) VALUES (1000, 8, 'OITO')");
    db::execute(tdb.db(), "INSERT INTO qe701030 (nridedis, nrideaab, dsideaab) VALUES (1000, 9, 'NOVE')");
    using E = shell::OpcoesLista::Escolha;
    const QString todas = "SELECT nrideaab, dsideaab FROM qe701030 ORDER BY nrideaab";
    const QString semSete = "SELECT nrideaab, dsideaab FROM qe701030 WHERE nrideaab <> 7 ORDER BY nrideaab";
    struct Caso {
        const char *nome;
        QVariant antes; // key chosen before the refill (none: a fresh list)
        QString sql;
        shell::OpcoesLista opcoes;
        QList<int> indices; // currentIndexChanged as heard
        QStringList textos; // currentTextChanged as heard
    };
    const QList<Caso> casos = {
        {"first fill, nothing chosen", {}, todas, {}, {}, {}},
        {"first fill choosing the first", {}, todas, shell::OpcoesLista().escolhendo(E::Primeira), {0}, {"SETE"}},
        {"same item kept at its place", 8, todas, shell::OpcoesLista().escolhendo(E::Anterior), {}, {}},
        {"same item kept at another place", 8, semSete, shell::OpcoesLista().escolhendo(E::Anterior), {0}, {}},
        {"chosen item gone", 8, "SELECT nrideaab, dsideaab FROM qe701030 WHERE nrideaab = 9", {}, {-1}, {""}},
        {"another item at the same place", 7, semSete, shell::OpcoesLista().escolhendo(E::Primeira), {0}, {"OITO"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        QComboBox box;
        if (c.antes.isValid()) {
            shell::preencheLista(&box, tdb.db(), todas, {}, "nrideaab", "dsideaab");
            shell::selecionaPorDado(&box, c.antes);
        }
        QList<int> indices;
        QStringList textos;
        QObject::connect(&box, &QComboBox::currentIndexChanged, [&](int i) { indices << i; });
        QObject::connect(&box, &QComboBox::currentTextChanged, [&](const QString &t) { textos << t; });
        shell::preencheLista(&box, tdb.db(), c.sql, {}, "nrideaab", "dsideaab", c.opcoes);
        EXPECT_EQ(indices, c.indices);
        EXPECT_EQ(textos, c.textos);
        EXPECT_FALSE(box.signalsBlocked());
    }
}
