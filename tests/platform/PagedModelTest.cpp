#include "platform/db/PagedModel.h"
#include "platform/db/Reader.h"
#include "platform/db/Query.h"
#include "platform/db/Schema.h"
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <algorithm>
#include <atomic>
#include <future>
#include <gtest/gtest.h>
#include <thread>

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
        m.setColumns({{"k", "Código"}, {"grp", "Grupo"}, {"", "Dobro", [](const db::Row &r) { return r.value("k").toInt() * 2; }}});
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
    // Every row once, groups descending, keys the same way inside a group
    // (the whole order one way, along one index).
    QList<int> sorted = keys;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    EXPECT_EQ(sorted.size(), 1000);
    for (int r = 1; r < keys.size(); ++r) {
        const int g0 = keys[r - 1] % 7, g1 = keys[r] % 7;
        ASSERT_TRUE(g0 > g1 || (g0 == g1 && keys[r - 1] > keys[r])) << r;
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
    m.setColumns({{"k", "Código"}, {"", "Marca", [](const db::Row &r) { return r.value("marca"); }}});
    m.setPageSize(100);
    int hooked = 0;
    m.setPageHook([&hooked](QList<db::Row> &rows) {
        ++hooked;
        for (db::Row &r : rows)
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
    m.walk([&keys](const db::Row &r) {
        EXPECT_FALSE(r.value("marca").toString().isEmpty());
        keys << r.value("k").toInt();
        return true;
    });
    ASSERT_EQ(keys.size(), 250);
    EXPECT_EQ(keys.first(), 250);
    EXPECT_EQ(keys.last(), 1);
    int seen = 0;
    m.walk([&seen](const db::Row &) { return ++seen < 10; });
    EXPECT_EQ(seen, 10);
}

TEST_F(Paged, AHookSetsValuesOnSomeRowsOfAPageAndEachRowKeepsOnlyItsOwn)
{
    // The rows of a page share their column names: a value a hook gives one
    // row, or takes from it, is no other row's.
    db::PagedModel m;
    m.setQuery(tdb->db(), "SELECT k, grp, nome, k * 10 AS grp FROM p WHERE k <= 5", {}, {"k"});
    m.setPageSize(100);
    m.setPageHook([](QList<db::Row> &rows) {
        rows[1].insert("extra", "só a segunda");
        rows[2].remove("nome");
        rows[3].insert("extra", QVariant());
        if (QVariant *v = rows[4].find("nome"))
            *v = QString("trocado");
    });
    m.setColumns({{"nome", "Nome"},
                  {"", "Extra", [](const db::Row &r) { return r.value("extra"); }},
                  {"", "Guardado", {}, "extra"}});
    m.refresh();
    ASSERT_EQ(m.rowCount(), 5);
    for (int r = 0; r < 5; ++r)
        EXPECT_EQ(m.data(m.index(r, 2)), m.data(m.index(r, 1))) << r;
    // A name given twice in the statement holds its last column.
    EXPECT_EQ(m.value(0, "GRP").toInt(), 10);
    EXPECT_EQ(m.rowValues(0), (QVariantMap{{"k", 1}, {"grp", 10}, {"nome", "N1"}}));
    EXPECT_EQ(m.rowValues(1).value("extra").toString(), "só a segunda");
    EXPECT_EQ(m.data(m.index(1, 1)).toString(), "só a segunda");
    for (int r : {0, 2, 3, 4}) {
        SCOPED_TRACE(r);
        EXPECT_FALSE(m.rowValues(r).contains("extra")) << r;
        EXPECT_FALSE(m.data(m.index(r, 1)).isValid()) << r;
    }
    EXPECT_FALSE(m.rowValues(2).contains("nome"));
    EXPECT_EQ(m.rowValues(3).value("nome").toString(), "N4");
    EXPECT_EQ(m.data(m.index(4, 0)).toString(), "trocado");
    // A NULL read from the statement is a value the row holds.
    m.setPageHook({});
    m.setQuery(tdb->db(), "SELECT k, NULL AS nada FROM p WHERE k <= 2", {}, {"k"});
    m.refresh();
    EXPECT_TRUE(m.rowValues(0).contains("nada"));
    EXPECT_TRUE(m.rowValues(0).value("nada").isNull());
}

TEST_F(Paged, ASearchRunAgainAndASessionOpenedAnewReadTheRightRowsWithTheirHooksValues)
{
    // The grid and its hook keep their statements from search to search; a
    // statement prepared on a session since closed is prepared again.
    db::PagedModel m;
    db::RepeatedQuery grupos(tdb->db());
    m.setPageHook([&grupos](QList<db::Row> &rows) {
        db::Query &q = grupos.run("SELECT count(*) FROM p WHERE grp = :g AND k <= :max",
                                  {{"g", rows.first().value("grp")}, {"max", 700}});
        q.next();
        const int n = q.value(0).toInt();
        grupos.finish();
        for (db::Row &r : rows)
            r.insert("mesmo_grupo", n);
    });
    m.setColumns({{"k", "Código"}, {"", "Do grupo", [](const db::Row &r) { return r.value("mesmo_grupo"); }}});
    m.setPageSize(100);
    const auto search = [&](int from) {
        m.setQuery(tdb->db(), "SELECT k, grp FROM p WHERE k >= :de", {{"de", from}}, {"k"});
        m.refreshFirstPage();
    };
    search(1);
    EXPECT_EQ(m.data(m.index(0, 0)).toInt(), 1);
    EXPECT_EQ(m.data(m.index(0, 1)).toInt(), 100);  // k <= 700 with k % 7 = 1
    search(8);
    EXPECT_EQ(m.data(m.index(0, 0)).toInt(), 8);
    EXPECT_EQ(m.data(m.index(0, 1)).toInt(), 100);

    tdb->connection().close();
    tdb->db();  // opened again, as the next use of the connection does
    search(9);
    EXPECT_EQ(m.data(m.index(0, 0)).toInt(), 9);
    EXPECT_EQ(m.data(m.index(0, 1)).toInt(), 100);  // k % 7 = 2
    m.fetchMore({});
    ASSERT_GE(m.rowCount(), 200);
    EXPECT_EQ(m.data(m.index(199, 0)).toInt(), 208);

    // A statement that fails on its first run is not run twice: its error.
    db::RepeatedQuery wrong(tdb->db());
    EXPECT_THROW(wrong.run("SELECT nada FROM p WHERE k = :k", {{"k", 1}}), db::DbError);
}

TEST_F(Paged, AStatementRunAgainIsPlannedForTheValuesOfEachRun)
{
    if (!test::onPostgres())
        GTEST_SKIP() << "the embedded database plans each run of a statement for its values";
    // A plan kept from earlier runs would serve a rare value as it served a
    // common one: the server plans every run anew.
    db::RepeatedQuery q(tdb->db());
    for (int i = 0; i < 8; ++i) {
        const int g = i % 7;
        db::Query &r = q.run("SELECT count(*) FROM p WHERE grp = :g", {{"g", g}});
        ASSERT_TRUE(r.next());
        EXPECT_EQ(r.value(0).toInt(), g >= 1 && g <= 5 ? 14286 : 14285);  // 100,000 keys
        q.finish();
    }
    db::Query plans(tdb->db(), "SELECT generic_plans, custom_plans FROM pg_prepared_statements"
                               " WHERE statement LIKE '%SELECT count(*) FROM p WHERE grp = %'"
                               " AND statement NOT LIKE '%pg_prepared_statements%'");
    plans.exec();
    ASSERT_TRUE(plans.next());
    EXPECT_EQ(plans.value(0).toInt(), 0);
    EXPECT_EQ(plans.value(1).toInt(), 8);
    EXPECT_FALSE(plans.next()) << "prepared once";
}

namespace {
// Ties in the sort column, nulls among them, and a second key column: the
// pages read by seeking from their neighbours (forwards, backwards from the
// last page, or a jump) hold exactly the rows of one ordered statement.
class Keyset : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        tdb = new test::TestDatabase();
        db::runSchema(tdb->db(), "CREATE TABLE IF NOT EXISTS ks (a INTEGER NOT NULL, b VARCHAR(5) NOT NULL, "
                                 "grp INTEGER, PRIMARY KEY (a, b));");
        db::execute(tdb->db(), "WITH RECURSIVE s(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM s WHERE k < 1037) "
                               "INSERT INTO ks (a, b, grp) SELECT k % 13, 'b' || (k % 89), "
                               "CASE WHEN k % 11 = 0 THEN NULL ELSE k % 5 END FROM s");
    }
    static void TearDownTestSuite() { delete tdb; }
    static test::TestDatabase *tdb;

    static QStringList reference(const QString &order)
    {
        db::Query q(tdb->db(), "SELECT a, b FROM ks WHERE a <> :skip ORDER BY " + order);
        q.bind("skip", 99).exec();
        QStringList out;
        while (q.next())
            out << q.value(0).toString() + "/" + q.value(1).toString();
        return out;
    }
    static QString row(const db::PagedModel &m, int r)
    {
        return m.value(r, "a").toString() + "/" + m.value(r, "b").toString();
    }
    // Every row read front to back, and back to front from the last page.
    static QStringList forwards(const db::PagedModel &m)
    {
        QStringList got;
        for (int r = 0; r < m.rowCount(); ++r)
            got << row(m, r);
        return got;
    }
    static QStringList backwards(const db::PagedModel &m)
    {
        QStringList got;
        for (int r = m.rowCount() - 1; r >= 0; --r)
            got.prepend(row(m, r));
        return got;
    }
    static void open(db::PagedModel &m, const QStringList &order)
    {
        m.setQuery(tdb->db(), "SELECT a, b, grp FROM ks WHERE a <> :skip", {{"skip", 99}}, {"a", "b"});
        m.setPageSize(50);
        m.setDefaultOrder(order);
        m.refresh();
    }
};
test::TestDatabase *Keyset::tdb = nullptr;
} // namespace

TEST_F(Keyset, EveryWayThroughThePagesGivesTheRowsOfTheOrderedStatement)
{
    const QList<QPair<QStringList, QString>> orders = {
        {{}, "a, b"},
        {{"grp"}, "grp, a, b"},
        {{"grp DESC"}, "grp DESC, a DESC, b DESC"},
        {{"b DESC"}, "b DESC, a DESC"},
    };
    for (const auto &[order, sql] : orders) {
        SCOPED_TRACE(sql.toStdString());
        const QStringList want = reference(sql);
        ASSERT_EQ(want.size(), 1037);
        db::PagedModel forwards, backwards, jumps;
        open(forwards, order);
        open(backwards, order);
        open(jumps, order);
        EXPECT_EQ(Keyset::forwards(forwards), want);
        EXPECT_EQ(Keyset::backwards(backwards), want);
        for (int r : {520, 1036, 0, 260, 900, 49, 50, 987})
            EXPECT_EQ(row(jumps, r), want.at(r)) << r;
        EXPECT_EQ(forwards.pageQueries(), 21);
    }
}

TEST_F(Keyset, OnceCountedALongResultReadsAnyPageBySeekingWithoutSkippingRows)
{
    const QList<QPair<QStringList, QString>> orders = {
        {{}, "a, b"},
        {{"grp DESC"}, "grp DESC, a DESC, b DESC"},
        {{"b DESC"}, "b DESC, a DESC"},
    };
    for (const auto &[order, sql] : orders) {
        SCOPED_TRACE(sql.toStdString());
        const QStringList want = reference(sql);
        db::PagedModel m;
        m.setSeekIndexFrom(500);
        open(m, order);
        EXPECT_TRUE(m.isSeekIndexRunning());  // off the window's thread
        m.waitSeekIndex();
        EXPECT_EQ(m.seekIndexSize(), 1037 / 50);
        for (int r : {520, 1036, 0, 260, 900, 49, 50, 987, 1000, 1001, 519})
            EXPECT_EQ(row(m, r), want.at(r)) << r;
        EXPECT_EQ(m.offsetReads(), 0);
    }

    // Another order drops the index and builds the one of the new order.
    db::PagedModel m;
    m.setSeekIndexFrom(500);
    open(m, {});
    m.waitSeekIndex();
    ASSERT_TRUE(m.orderBy("grp"));
    m.waitSeekIndex();
    const QStringList want = reference("grp, a, b");
    for (int r : {700, 300})
        EXPECT_EQ(row(m, r), want.at(r)) << r;
    EXPECT_EQ(m.offsetReads(), 0);

    // Before its index, or under the length that builds one, a far jump
    // skips rows from the nearest row it knows, and finds the same rows.
    db::PagedModel early;
    open(early, {"grp"});
    EXPECT_FALSE(early.isSeekIndexRunning());
    EXPECT_EQ(row(early, 520), want.at(520));
    EXPECT_EQ(early.offsetReads(), 1);
    EXPECT_EQ(row(early, 570), want.at(570));  // the page after the one read seeks
    EXPECT_EQ(early.offsetReads(), 1);
    EXPECT_EQ(row(early, 720), want.at(720));  // two pages on: skips one page from the nearest row read
    EXPECT_EQ(early.offsetReads(), 2);
    early.buildSeekIndex();
    EXPECT_EQ(row(early, 120), want.at(120));
    EXPECT_EQ(early.offsetReads(), 2);

    // A new search forgets the index of the one before.
    early.setQuery(tdb->db(), "SELECT a, b, grp FROM ks WHERE a <> :skip", {{"skip", 3}}, {"a", "b"});
    early.refresh();
    EXPECT_EQ(early.seekIndexSize(), 0);
    db::Query q(tdb->db(), "SELECT a, b FROM ks WHERE a <> 3 ORDER BY grp, a, b");
    q.exec();
    QStringList other;
    while (q.next())
        other << q.value(0).toString() + "/" + q.value(1).toString();
    EXPECT_EQ(row(early, 520), other.at(520));
}

TEST_F(Keyset, BeforeItsCountTheGridGrowsAPageAtATime)
{
    db::PagedModel m;
    open(m, {"grp"});
    m.refreshFirstPage();
    EXPECT_FALSE(m.isCounted());
    EXPECT_EQ(m.rowCount(), 50);
    EXPECT_TRUE(m.canFetchMore());
    m.fetchMore();
    EXPECT_EQ(m.rowCount(), 100);
    const QStringList want = reference("grp, a, b");
    EXPECT_EQ(row(m, 99), want.at(99));
    m.setCounted(1037, {{"dias", 3}});
    EXPECT_TRUE(m.isCounted());
    EXPECT_FALSE(m.canFetchMore());
    EXPECT_EQ(m.rowCount(), 1037);
    EXPECT_EQ(m.countRow().value("dias").toInt(), 3);
    EXPECT_EQ(row(m, 1036), want.last());
    EXPECT_EQ(row(m, 100), want.at(100));

    // A result that fits the first page is whole at once.
    db::PagedModel small;
    small.setQuery(tdb->db(), "SELECT a, b FROM ks WHERE a = :a AND b = :b", {{"a", 1}, {"b", "b1"}}, {"a", "b"});
    small.setPageSize(50);
    small.refreshFirstPage();
    EXPECT_EQ(small.rowCount(), 1);
    EXPECT_FALSE(small.canFetchMore());
}

TEST_F(Keyset, ALongResultSpansTheGridOnlyOnceItsSeekIndexIsInSoNoJumpSkipsRows)
{
    const QStringList want = reference("grp, a, b");
    const auto firstPage = [](db::PagedModel &m, const QString &seekSql) {
        m.setQuery(tdb->db(), "SELECT a, b, grp FROM ks WHERE a <> :skip", {{"skip", 99}}, {"a", "b"});
        if (!seekSql.isEmpty())
            m.setSeekQuery(seekSql, {{"a", "a"}, {"b", "b"}, {"grp", "grp"}});
        m.setPageSize(50);
        m.setDefaultOrder({"grp"});
        m.setSeekIndexFrom(500);
        m.refreshFirstPage();
    };
    // The index of the keys' own leaner statement, or of the select.
    for (const QString &seekSql : {QString(), QString("FROM ks WHERE a <> :skip")}) {
        SCOPED_TRACE(seekSql.toStdString());
        db::PagedModel m;
        firstPage(m, seekSql);
        EXPECT_TRUE(m.isSeekIndexRunning());  // beside the count, off the window's thread
        m.setCounted(1037, {{"dias", 3}});
        // Counted, but the grid grows a page at a time until the index is in.
        EXPECT_TRUE(m.isCounted());
        EXPECT_EQ(m.totalRows(), 1037);
        EXPECT_EQ(m.countRow().value("dias").toInt(), 3);
        EXPECT_EQ(m.rowCount(), 50);
        ASSERT_TRUE(m.canFetchMore());
        m.fetchMore();
        EXPECT_EQ(row(m, 99), want.at(99));
        m.waitSeekIndex();
        EXPECT_EQ(m.rowCount(), 1037);
        EXPECT_FALSE(m.canFetchMore());
        // The End key: the last page is as near the index's row before it
        // as the end, and is read on from that row, not back from the end.
        EXPECT_EQ(row(m, 1036), want.at(1036));
        EXPECT_TRUE(m.lastPageStatement().contains(":paged_s")) << m.lastPageStatement().toStdString();
        EXPECT_FALSE(m.lastPageStatement().contains("DESC")) << m.lastPageStatement().toStdString();
        for (int r : {520, 1036, 0, 260, 987, 1000, 100})
            EXPECT_EQ(row(m, r), want.at(r)) << r;
        EXPECT_EQ(m.offsetReads(), 0);
    }

    // Another order on a long result: back to a page at a time until the
    // new order's index is in.
    db::PagedModel m;
    firstPage(m, {});
    m.setCounted(1037);
    m.waitSeekIndex();
    ASSERT_TRUE(m.orderBy("b", true));
    EXPECT_EQ(m.rowCount(), 0);
    EXPECT_EQ(m.totalRows(), 1037);
    ASSERT_TRUE(m.canFetchMore());
    m.fetchMore();
    const QStringList byB = reference("b DESC, a DESC");
    EXPECT_EQ(row(m, 49), byB.at(49));
    m.waitSeekIndex();
    EXPECT_EQ(m.rowCount(), 1037);
    for (int r : {700, 300, 1036})
        EXPECT_EQ(row(m, r), byB.at(r)) << r;
    EXPECT_EQ(m.offsetReads(), 0);

    // An index that cannot be read leaves the grid whole all the same.
    db::PagedModel failing;
    firstPage(failing, "SELECT a, b, grp FROM no_such_table");
    failing.setCounted(1037);
    failing.waitSeekIndex();
    EXPECT_EQ(failing.rowCount(), 1037);
    EXPECT_EQ(row(failing, 700), want.at(700));

    // A count under the index's length spans the grid at once.
    db::PagedModel shorter;
    firstPage(shorter, {});
    shorter.setSeekIndexFrom(5000);
    shorter.setCounted(1037);
    EXPECT_EQ(shorter.rowCount(), 1037);
}

TEST_F(Keyset, AStopFindsNoFreedConnectionAndEndsAJobBeforeItsNextStatement)
{
    {
        // A job that fails by itself, then a stop before its failure is
        // delivered: the stop must not reach the connection the job closed.
        db::BackgroundQuery work;
        QString failure;
        QObject::connect(&work, &db::BackgroundQuery::failed, [&failure](const db::DbError &e) { failure = e.message(); });
        work.start(tdb->db(), [](const QSqlDatabase &r) { return db::scalar(r, "SELECT nothing FROM ks"); });
        while (!work.hasEnded())
            std::this_thread::yield();
        work.cancel();
        QCoreApplication::processEvents();
        EXPECT_TRUE(failure.isEmpty()); // a stopped job's failure is dropped
    }
    // A stop between two statements: the job runs none of the rest, and
    // closing the screen waits for none of them.
    std::promise<void> first, stopped;
    std::shared_future<void> go = stopped.get_future().share();
    std::atomic<int> ran{0};
    {
        db::BackgroundQuery work;
        work.start(tdb->db(), [&](const QSqlDatabase &r) {
            db::scalar(r, "SELECT count(*) FROM ks");
            ++ran;
            first.set_value();
            go.wait();
            for (int i = 0; i < 500; ++i) {
                db::scalar(r, "SELECT count(*) FROM ks");
                ++ran;
            }
            return QVariant(ran.load());
        });
        first.get_future().wait();
        work.cancel();
        stopped.set_value();
    }
    // The job ended on its own thread: known once it did.
    db::joinStoppedJobs();
    EXPECT_EQ(ran.load(), 1);
}

TEST_F(Keyset, ScrollingThroughALongResultAndBackKeepsAFewPagesAndTheRowsRight)
{
    const QStringList want = reference("grp, a, b");
    for (const bool seekIndex : {false, true}) {
        SCOPED_TRACE(seekIndex);
        db::PagedModel m;
        m.setPageCache(4);
        m.setSeekIndexFrom(seekIndex ? 500 : 0);
        open(m, {"grp"});
        m.waitSeekIndex();
        int pages = 0, marks = 0;
        QStringList got;
        for (int r = 0; r < m.rowCount(); ++r) {
            got << row(m, r);
            pages = std::max(pages, m.pagesHeld());
            marks = std::max(marks, m.marksHeld());
        }
        EXPECT_EQ(got, want);
        got.clear();
        for (int r = m.rowCount() - 1; r >= 0; --r) {
            got.prepend(row(m, r));
            pages = std::max(pages, m.pagesHeld());
            marks = std::max(marks, m.marksHeld());
        }
        EXPECT_EQ(got, want);
        EXPECT_LE(pages, 4);
        // The pages let go are read again by seeking, never by skipping rows;
        // with the seek index only its marks outlive the pages.
        EXPECT_EQ(m.offsetReads(), 0);
        if (seekIndex)
            EXPECT_LE(marks, m.seekIndexSize() + 2 * 4);
    }
}

TEST_F(Keyset, BackgroundWorkDeliversOnItsOwnConnectionAndCanBeStopped)
{
    db::BackgroundQuery work;
    QVariant got;
    QString failure;
    int cancelled = 0;
    QObject::connect(&work, &db::BackgroundQuery::finished, [&got](const QVariant &v) { got = v; });
    QObject::connect(&work, &db::BackgroundQuery::failed, [&failure](const db::DbError &e) { failure = e.message(); });
    QObject::connect(&work, &db::BackgroundQuery::cancelled, [&cancelled] { ++cancelled; });
    const QString main = tdb->db().connectionName();
    work.start(tdb->db(), [main](const QSqlDatabase &r) {
        EXPECT_NE(r.connectionName(), main);
        return db::scalar(r, "SELECT count(*) FROM ks WHERE grp IS NULL");
    });
    EXPECT_TRUE(work.isRunning());
    work.wait();
    EXPECT_FALSE(work.isRunning());
    EXPECT_EQ(got.toInt(), 94);

    got.clear();
    work.start(tdb->db(), [](const QSqlDatabase &r) { return db::scalar(r, "SELECT count(*) FROM ks"); });
    work.cancel();
    work.wait();
    QCoreApplication::processEvents();
    EXPECT_FALSE(got.isValid());  // a stopped job's result is dropped
    EXPECT_EQ(cancelled, 1);

    work.start(tdb->db(), [](const QSqlDatabase &r) { return db::scalar(r, "SELECT nothing FROM ks"); });
    work.wait();
    EXPECT_FALSE(failure.isEmpty());

    // A forward-only stream on its own connection, batch by batch.
    db::RowStream stream(tdb->db(), "SELECT a, b FROM ks WHERE a = :a ORDER BY b", {{"a", 3}});
    int n = 0;
    for (QList<QVariantList> rows = stream.nextValues(7); !rows.isEmpty(); rows = stream.nextValues(7))
        n += int(rows.size());
    EXPECT_EQ(n, db::scalar(tdb->db(), "SELECT count(*) FROM ks WHERE a = 3").toInt());
}

TEST_F(Keyset, AfterATitleClickEveryPageIsReachedBySeekingAlongTheClickedColumnsIndex)
{
    // The clicked column holds ties and nulls; the keys end the order. Every
    // way through the pages gives the rows of the ordered statement read a
    // page at a time by OFFSET, and every page read from a known row is one
    // range of the index led by the clicked column (on the embedded
    // database, whose plans the test reads): no sort, no scan from the start.
    db::runSchema(tdb->db(), "CREATE INDEX IF NOT EXISTS ks_grp ON ks (grp, a, b);");
    db::runSchema(tdb->db(), "CREATE INDEX IF NOT EXISTS ks_b ON ks (b, a);");
    struct Click {
        int column;
        Qt::SortOrder order;
        const char *sql;
    };
    const Click clicks[] = {
        {2, Qt::AscendingOrder, "grp, a, b"},
        {2, Qt::DescendingOrder, "grp DESC, a DESC, b DESC"},
        {1, Qt::DescendingOrder, "b DESC, a DESC"},
    };
    const auto offsetRead = [](const QString &order) {
        QStringList out;
        for (int from = 0;; from += 50) {
            db::Query q(tdb->db(), "SELECT a, b FROM ks WHERE a <> :skip ORDER BY " + order
                                       + " LIMIT 50 OFFSET " + QString::number(from));
            q.bind("skip", 99).exec();
            int n = 0;
            for (; q.next(); ++n)
                out << q.value(0).toString() + "/" + q.value(1).toString();
            if (n < 50)
                return out;
        }
    };
    const auto seeksAlongAnIndex = [](const db::PagedModel &m) {
        if (test::onPostgres() || !m.lastPageStatement().contains("paged_rows WHERE"))
            return true;
        db::Query plan(tdb->db(), "EXPLAIN QUERY PLAN " + m.lastPageStatement());
        plan.bind(m.lastPageValues()).exec();
        QStringList steps;
        while (plan.next())
            steps << plan.value(3).toString();
        const QString all = steps.join(" | ");
        // (The few rows of the two ranges merged may be sorted again.)
        const bool ok = all.contains("SEARCH ks") && !all.contains("SCAN ks");
        if (!ok)
            ADD_FAILURE() << all.toStdString() << "\n" << m.lastPageStatement().toStdString();
        return ok;
    };
    for (const Click &c : clicks) {
        SCOPED_TRACE(c.sql);
        const QStringList want = offsetRead(c.sql);
        ASSERT_EQ(want.size(), 1037);
        db::PagedModel forwards, backwards, jumps;
        for (db::PagedModel *m : {&forwards, &backwards, &jumps}) {
            open(*m, {});
            m->setColumns({{"a", "A"}, {"b", "B"}, {"grp", "Grupo"}});
            m->sort(c.column, c.order);
        }
        QStringList got;
        for (int r = 0; r < forwards.rowCount(); ++r) {
            got << row(forwards, r);
            if (r % 50 == 0 && !seeksAlongAnIndex(forwards))
                break;
        }
        EXPECT_EQ(got, want);
        got.clear();
        for (int r = backwards.rowCount() - 1; r >= 0; --r) {
            got.prepend(row(backwards, r));
            if (r % 50 == 49 && !seeksAlongAnIndex(backwards))
                break;
        }
        EXPECT_EQ(got, want);
        jumps.buildSeekIndex();
        for (int r : {520, 1036, 0, 260, 900, 49, 50, 987, 130}) {
            EXPECT_EQ(row(jumps, r), want.at(r)) << r;
            EXPECT_TRUE(seeksAlongAnIndex(jumps)) << r;
        }
        EXPECT_EQ(jumps.offsetReads(), 0);
    }
}

TEST_F(Keyset, KeysWrittenForEachReadGetTheirKnownRowAndReachAndGiveTheRowsOfTheOrder)
{
    // Keys written for each page read: the rows beyond the read's known row
    // in its direction, cut at its reach. Forwards, backwards from the last
    // page and by jumps, with rows skipped to reach a page, every page holds
    // the rows of the ordered statement, each read by those keys.
    const QStringList want = reference("a, b");
    ASSERT_EQ(want.size(), 1037);
    QList<db::PageReach> reads;
    const auto at = [&reads](const db::PageReach &read) {
        reads << read;
        const QString way = read.reversed ? " DESC" : "";
        const QString beyond = read.mark.isEmpty() ? QString()
                               : read.reversed    ? " AND (a, b) < (:paged_m0, :paged_m1)"
                                                  : " AND (a, b) > (:paged_m0, :paged_m1)";
        return "SELECT * FROM (SELECT a, b FROM ks WHERE a <> :skip" + beyond + " ORDER BY a" + way + ", b" + way
               + " LIMIT :paged_reach) cut";
    };
    const auto whole = [](const QString &page) {
        return "SELECT ks.a, ks.b, ks.grp FROM (" + page + ") p JOIN ks ON ks.a = p.a AND ks.b = p.b";
    };
    db::PagedModel ahead, back, jumps;
    for (db::PagedModel *m : {&ahead, &back, &jumps}) {
        open(*m, {"a"});
        m->setPageKeys("SELECT a, b FROM ks WHERE a <> :skip", whole, at);
    }
    EXPECT_EQ(forwards(ahead), want);
    EXPECT_EQ(backwards(back), want);
    // Without its seek index, a jump skips rows from its nearest known row:
    // the reach covers them.
    for (int r : {520, 1036, 0, 260, 900, 49, 50, 987})
        EXPECT_EQ(row(jumps, r), want.at(r)) << r;
    EXPECT_GT(jumps.offsetReads(), 0);
    EXPECT_TRUE(jumps.lastPageStatement().contains(" cut")) << jumps.lastPageStatement().toStdString();
    int fromMark = 0, against = 0;
    for (const db::PageReach &read : reads) {
        fromMark += read.mark.isEmpty() ? 0 : 1;
        against += read.reversed ? 1 : 0;
        if (!read.mark.isEmpty())
            EXPECT_EQ(read.mark.size(), 2);
    }
    EXPECT_GT(fromMark, 0);
    EXPECT_GT(against, 0);
}

TEST(Rows, ANameAddedToOneRowLeavesTheNamesItsPageSharesAsTheyWere)
{
    QList<db::Row> rows = db::Row::fromValues({"k", "nome"}, {{1, "A"}, {2, "B"}, {3, "C"}});
    const db::Row::NamesRef read = rows.at(0).names();
    // A copy taken out of the page, as a caller keeps one.
    db::Row kept = rows.at(0);
    kept.insert("extra", "cópia");
    rows[1].insert("extra", "segunda");
    rows[2].insert("outro", 3);
    rows[2].insert("extra", "terceira");
    rows[2].insert("nada", QVariant());
    for (const db::Row *r : {&rows.at(0), &rows.at(1), &rows.at(2), static_cast<const db::Row *>(&kept)})
        EXPECT_EQ(r->names(), read);
    EXPECT_EQ(read->names(), QStringList({"k", "nome"}));
    EXPECT_EQ(kept.value("extra").toString(), "cópia");
    EXPECT_FALSE(rows.at(0).value("extra").isValid());

    // One set of names for the page again, every value where it was.
    db::Row::shareNames(rows);
    for (const db::Row &r : rows)
        EXPECT_EQ(r.names(), rows.at(0).names());
    EXPECT_EQ(rows.at(0).names()->names(), QStringList({"k", "nome", "extra", "outro"}));
    struct Case {
        int row;
        const char *name;
        QVariant want;
    };
    const Case cases[] = {
        {0, "k", 1}, {0, "extra", QVariant()}, {1, "extra", "segunda"}, {1, "outro", QVariant()},
        {2, "outro", 3}, {2, "extra", "terceira"}, {2, "nome", "C"}, {2, "nada", QVariant()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + " " + c.name);
        EXPECT_EQ(rows.at(c.row).value(c.name), c.want);
        EXPECT_EQ(rows.at(c.row).toMap().value(c.name), c.want);
        EXPECT_EQ(rows.at(c.row).at(rows.at(c.row).names()->indexOf(c.name)), c.want);
    }
    EXPECT_EQ(kept.value("extra").toString(), "cópia");
    EXPECT_EQ(kept.names(), read);
    EXPECT_EQ(read->names(), QStringList({"k", "nome"}));
}

TEST(Rows, NamesAddedForAPagePlaceItsColumnsOnceAndLeaveTheNamesReadAsTheyWere)
{
    QList<db::Row> rows = db::Row::fromValues({"k", "nome"}, {{1, "A"}, {2, "B"}});
    const db::Row::NamesRef read = rows.at(0).names();
    db::Row kept = rows.at(0);  // a copy a caller took before the hook ran
    // A row of another statement among them, as a hook may meet.
    rows += db::Row::fromValues({"outro"}, {{9}});

    const QList<int> places = db::Row::addNames(rows, {"cal1", "nome", "cal2"});
    EXPECT_EQ(places, QList<int>({2, 1, 3}));  // a name already there keeps its place
    EXPECT_EQ(rows.at(0).names(), rows.at(1).names());
    EXPECT_EQ(rows.at(0).names()->names(), QStringList({"k", "nome", "cal1", "cal2"}));
    EXPECT_EQ(read->names(), QStringList({"k", "nome"}));
    EXPECT_EQ(kept.names(), read);
    EXPECT_NE(rows.at(2).names(), rows.at(0).names());

    rows[0].setAt(places.at(2), "segunda");
    rows[1].setAt(places.at(0), 7);
    rows[1].setAt(places.at(0), QVariant());  // taken back
    rows[2].insert("cal1", "por nome");
    struct Case {
        int row;
        const char *name;
        QVariant want;
    };
    const Case cases[] = {
        {0, "k", 1},           {0, "cal2", "segunda"}, {0, "cal1", QVariant()}, {1, "nome", "B"},
        {1, "cal1", QVariant()}, {2, "cal1", "por nome"}, {2, "outro", 9},
    };
    // Kept as a page: every value where it was, found by name and by place.
    db::Row::shareNames(rows);
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + " " + c.name);
        EXPECT_EQ(rows.at(c.row).value(c.name), c.want);
        EXPECT_EQ(rows.at(c.row).at(rows.at(c.row).names()->indexOf(c.name)), c.want);
    }
    EXPECT_FALSE(kept.value("cal2").isValid());

    QList<db::Row> none;
    EXPECT_EQ(db::Row::addNames(none, {"cal1"}), QList<int>({-1}));
}
