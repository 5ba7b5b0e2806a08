#include "platform/db/PagedModel.h"
#include "platform/db/Query.h"
#include "platform/db/Schema.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace murva;

namespace {
// 100,000 rows whose sort column repeats, so only the key keeps the order
// stable from page to page.
class Paged : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        tdb = new test::TestDatabase();
        db::runSchema(tdb->db(), "CREATE TABLE IF NOT EXISTS p (k INTEGER NOT NULL PRIMARY KEY, grp INTEGER, nome VARCHAR(20));");
        db::execute(tdb->db(), "WITH RECURSIVE s(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM s WHERE k < 100000) "
                               "INSERT INTO p (k, grp, nome) SELECT k, k % 7, 'N' || k FROM s");
    }
    static void TearDownTestSuite() { delete tdb; }
    static test::TestDatabase *tdb;

    void open(db::PagedModel &m, const QString &where = {}, const QVariantMap &values = {})
    {
        m.setQuery(tdb->db(), "SELECT k, grp, nome FROM p" + where, values, {"k"});
        m.setColumns({{"k", "Código"}, {"grp", "Grupo"}, {"", "Dobro", [](const QVariantMap &r) { return r.value("k").toInt() * 2; }}});
        m.setPageSize(100);
        m.refresh();
    }
};
test::TestDatabase *Paged::tdb = nullptr;
} // namespace

TEST_F(Paged, CountsOnceAndFetchesOnlyThePagesShownEachOnce)
{
    db::PagedModel m;
    open(m);
    EXPECT_EQ(m.rowCount(), 100000);
    EXPECT_EQ(m.countQueries(), 1);
    EXPECT_EQ(m.pageQueries(), 0);
    EXPECT_EQ(m.data(m.index(0, 0)).toInt(), 1);
    EXPECT_EQ(m.data(m.index(99, 2)).toInt(), 200);  // calculated from the fetched row
    EXPECT_EQ(m.pageQueries(), 1);
    EXPECT_EQ(m.data(m.index(99999, 0)).toInt(), 100000);
    EXPECT_EQ(m.data(m.index(50, 0)).toInt(), 51);
    EXPECT_EQ(m.pageQueries(), 2);
}

TEST_F(Paged, ServerSortIsStableAcrossPagesAndCalculatedColumnsDoNotSort)
{
    db::PagedModel m;
    open(m, " WHERE k <= :max", {{"max", 1000}});
    ASSERT_EQ(m.rowCount(), 1000);
    m.sort(1, Qt::DescendingOrder);
    QList<int> keys;
    for (int r = 0; r < m.rowCount(); ++r)
        keys << m.data(m.index(r, 0)).toInt();
    // Every row once, groups descending, keys ascending inside a group.
    QList<int> sorted = keys;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    EXPECT_EQ(sorted.size(), 1000);
    for (int r = 1; r < keys.size(); ++r) {
        const int g0 = keys[r - 1] % 7, g1 = keys[r] % 7;
        ASSERT_TRUE(g0 > g1 || (g0 == g1 && keys[r - 1] < keys[r])) << r;
    }
    const int before = m.pageQueries();
    m.sort(2);
    EXPECT_EQ(m.data(m.index(0, 0)).toInt(), keys.first());
    EXPECT_EQ(m.pageQueries(), before);
}

TEST_F(Paged, BoundFilterAndFindAfterRefresh)
{
    db::PagedModel m;
    open(m, " WHERE nome = :nome", {{"nome", "N77' OR '1'='1"}});
    EXPECT_EQ(m.rowCount(), 0);
    open(m, " WHERE nome = :nome", {{"nome", "N77"}});
    ASSERT_EQ(m.rowCount(), 1);
    EXPECT_EQ(m.value(0, "NOME").toString(), "N77");
    EXPECT_EQ(m.findFetched({{"k", 77}}), 0);
    m.clear();
    EXPECT_EQ(m.rowCount(), 0);
}

TEST_F(Paged, WithoutKeysEveryColumnEndsTheOrderAndOnlyReturnedNamesSort)
{
    db::PagedModel m;
    m.setQuery(tdb->db(), "SELECT grp, k FROM p WHERE k <= :max", {{"max", 30}}, {});
    m.setColumns({{"grp", "Grupo"}, {"k", "Código"}});
    m.setPageSize(7);
    m.refresh();
    EXPECT_EQ(m.fieldNames(), QStringList({"grp", "k"}));
    // grp, then k: group 0 holds 7, 14, 21, 28.
    EXPECT_EQ(m.value(0, "k").toInt(), 7);
    EXPECT_EQ(m.value(3, "k").toInt(), 28);
    EXPECT_FALSE(m.orderBy("k; DROP TABLE p"));
    EXPECT_TRUE(m.orderBy("K", true));
    EXPECT_EQ(m.value(0, "k").toInt(), 30);
}

TEST_F(Paged, CountStatementHookAndWalk)
{
    db::PagedModel m;
    m.setQuery(tdb->db(), "SELECT k, grp FROM p WHERE k <= :max", {{"max", 250}}, {"k"});
    m.setCountQuery("SELECT count(*) AS total, count(DISTINCT grp) AS grupos FROM p WHERE k <= :max");
    m.setColumns({{"k", "Código"}, {"", "Marca", [](const QVariantMap &r) { return r.value("marca"); }}});
    m.setPageSize(100);
    int hooked = 0;
    m.setPageHook([&hooked](QList<QVariantMap> &rows) {
        ++hooked;
        for (QVariantMap &r : rows)
            r.insert("marca", r.value("k").toInt() % 2 ? "I" : "P");
    });
    QList<int> refused;
    QObject::connect(&m, &db::PagedModel::sortRefused, [&refused](int c) { refused << c; });
    m.refresh();
    EXPECT_EQ(m.rowCount(), 250);
    EXPECT_EQ(m.countRow().value("grupos").toInt(), 7);
    EXPECT_EQ(m.data(m.index(0, 1)).toString(), "I");
    EXPECT_EQ(hooked, 1);

    // A calculated column: refused, the order in use stays.
    m.sort(0, Qt::DescendingOrder);
    m.sort(1);
    EXPECT_EQ(refused, QList<int>{1});
    EXPECT_EQ(m.order(), QStringList{"k DESC"});

    // The whole result in the grid's order, page by page, with the hook's values.
    QList<int> keys;
    m.walk([&keys](const QVariantMap &r) {
        EXPECT_FALSE(r.value("marca").toString().isEmpty());
        keys << r.value("k").toInt();
        return true;
    });
    ASSERT_EQ(keys.size(), 250);
    EXPECT_EQ(keys.first(), 250);
    EXPECT_EQ(keys.last(), 1);
    int seen = 0;
    m.walk([&seen](const QVariantMap &) { return ++seen < 10; });
    EXPECT_EQ(seen, 10);
}
