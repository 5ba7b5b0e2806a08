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
