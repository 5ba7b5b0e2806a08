#include "platform/db/Failure.h"
#include "platform/db/Keys.h"
#include "platform/db/Query.h"
#include "platform/db/Schema.h"
#include "platform/db/Transaction.h"
#include "platform/db/Fold.h"
#include "tests/support/TestDatabase.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

using namespace murva;

namespace {
class Db : public ::testing::Test {
protected:
    void SetUp() override
    {
        tdb = std::make_unique<test::TestDatabase>();
        db::runSchema(tdb->db(), "CREATE TABLE IF NOT EXISTS t (k INTEGER NOT NULL, s INTEGER NOT NULL, v VARCHAR(40), d TIMESTAMP, PRIMARY KEY (k, s));");
    }
    QSqlDatabase db() { return tdb->db(); }
    std::unique_ptr<test::TestDatabase> tdb;
};
} // namespace

TEST_F(Db, KeyViolationIsRecognised)
{
    db::execute(db(), "INSERT INTO t (k, s, v) VALUES (1, 1, 'a')");
    try {
        db::execute(db(), "INSERT INTO t (k, s, v) VALUES (1, 1, 'b')");
        FAIL() << "duplicate accepted";
    } catch (const db::DbError &e) {
        EXPECT_TRUE(e.isKeyViolation()) << e.message().toStdString();
    }
    try {
        db::execute(db(), "INSERT INTO t (k, s, v) VALUES (NULL, 1, 'b')");
        FAIL() << "null key accepted";
    } catch (const db::DbError &e) {
        EXPECT_FALSE(e.isKeyViolation());
    }
}

TEST_F(Db, NextKeyIsLargestPlusOneInItsScope)
{
    const QString scope = "s = :s";
    EXPECT_EQ(db::nextKey(db(), "t", "k", scope, {{"s", 7}}), 1);
    for (int k : {1, 2, 5})
        db::execute(db(), "INSERT INTO t (k, s) VALUES (:k, 7)", {{"k", k}});
    db::execute(db(), "INSERT INTO t (k, s) VALUES (90, 8)");
    EXPECT_EQ(db::nextKey(db(), "t", "k", scope, {{"s", 7}}), 6);
    EXPECT_EQ(db::nextKey(db(), "t", "k"), 91);
}

TEST_F(Db, TwoConnectionsInsertingAtOnceGetDistinctKeys)
{
    db::Connection second("murva_second_" + tdb->connectionName());
    second.setParams(tdb->params());
    ASSERT_TRUE(second.open());
    QSqlDatabase a = db();
    QSqlDatabase b = second.database();

    // Both read the same next key before either inserts.
    const qint64 keyA = db::nextKey(a, "t", "k", "s = 1");
    const qint64 keyB = db::nextKey(b, "t", "k", "s = 1");
    ASSERT_EQ(keyA, keyB);
    db::execute(a, "INSERT INTO t (k, s, v) VALUES (:k, 1, 'a')", {{"k", keyA}});

    bool first = true;
    qint64 used;
    {
        db::Transaction tx(b);
        used = db::insertWithNewKey(
            b, [&] { if (first) { first = false; return keyB; } return db::nextKey(b, "t", "k", "s = 1"); },
            [&](qint64 k) { db::execute(b, "INSERT INTO t (k, s, v) VALUES (:k, 1, 'b')", {{"k", k}}); });
        tx.commit();
    }
    EXPECT_EQ(used, keyA + 1);
    EXPECT_EQ(db::scalar(a, "SELECT count(*) FROM t").toInt(), 2);
}

TEST_F(Db, TransactionRollsBackUnlessCommitted)
{
    {
        db::Transaction tx(db());
        db::execute(db(), "INSERT INTO t (k, s) VALUES (1, 1)");
    }
    EXPECT_EQ(db::scalar(db(), "SELECT count(*) FROM t").toInt(), 0);
    {
        db::Transaction tx(db());
        db::execute(db(), "INSERT INTO t (k, s) VALUES (1, 1)");
        tx.commit();
    }
    EXPECT_EQ(db::scalar(db(), "SELECT count(*) FROM t").toInt(), 1);
}

TEST_F(Db, LowestFreeCode)
{
    struct Case { std::vector<int> used; qint64 expected; };
    const Case cases[] = {{{}, 1}, {{1, 2, 4}, 3}, {{1, 2, 3}, 4}, {{2, 3}, 1}, {{1, 5, 6}, 2}};
    for (const Case &c : cases) {
        db::execute(db(), "DELETE FROM t");
        for (int k : c.used)
            db::execute(db(), "INSERT INTO t (k, s) VALUES (:k, 1)", {{"k", k}});
        EXPECT_EQ(db::lowestFreeCode(db(), "t", "k"), c.expected);
    }
}

TEST_F(Db, FoldIgnoresCaseAndAccents)
{
    db::execute(db(), "INSERT INTO t (k, s, v) VALUES (1, 1, 'Atribuição de Função')");
    const auto d = db::Dialect::of(db());
    const QVariant hit = db::scalar(db(), "SELECT k FROM t WHERE " + d.fold("v") + " = " + d.fold(":p"),
                                    {{"p", "ATRIBUICAO DE FUNCAO"}});
    EXPECT_EQ(hit.toInt(), 1);
    EXPECT_EQ(db::foldText("ÁÉÍÓÚ Ção"), "aeiou cao");
}

TEST_F(Db, DatesRoundTripAndCompareAsDates)
{
    const QDateTime late(QDate(2023, 3, 31), QTime(17, 45, 10));
    db::execute(db(), "INSERT INTO t (k, s, d) VALUES (1, 1, :d)", {{"d", late}});

    EXPECT_EQ(db::toDateTime(db::scalar(db(), "SELECT d FROM t")), late);
    // A period closed on its last day takes that whole day.
    const QVariant n = db::scalar(db(), "SELECT count(*) FROM t WHERE d >= :a AND d < :b",
                                  {{"a", QDate(2023, 3, 1)}, {"b", QDate(2023, 3, 31).addDays(1)}});
    EXPECT_EQ(n.toInt(), 1);
}

TEST_F(Db, SchemaRunsTwiceWithoutChange)
{
    EXPECT_TRUE(db::ensureSchema(db(), db::SchemaTarget::Main));
    EXPECT_FALSE(db::ensureSchema(db(), db::SchemaTarget::Main));
    db::runAllSchemas(db(), db::SchemaTarget::Main);
    EXPECT_TRUE(db::tableExists(db(), "qe701006"));
    EXPECT_TRUE(db::tableExists(db(), "Distrito"));
    EXPECT_EQ(db::scalar(db(), "SELECT count(*) FROM distrito").toInt(), 11);
}

TEST_F(Db, LikeIgnoresCaseOnEveryEngine)
{
    db::execute(db(), "INSERT INTO t (k, s, v) VALUES (1, 1, 'JOAO DA SILVA')");
    const auto d = db::Dialect::of(db());
    EXPECT_EQ(db::scalar(db(), d.insensitiveLike("SELECT k FROM t WHERE v like :p"), {{"p", "joao%"}}).toInt(), 1);
}

TEST_F(Db, ASaveBlockedByAnotherSessionGivesUpWithinTheBound)
{
    db::execute(db(), "INSERT INTO t (k, s, v) VALUES (1, 1, 'a')");
    db::Transaction holder(db());
    db::execute(db(), "UPDATE t SET v = 'b' WHERE k = 1");

    db::ConnectionParams p = tdb->params();
    p.lockWaitMs = 300;
    db::Connection other("murva_blocked_" + tdb->connectionName());
    other.setParams(p);
    ASSERT_TRUE(other.open());
    QElapsedTimer clock;
    clock.start();
    QString message;
    try {
        db::Transaction tx(other.database());
        db::execute(other.database(), "UPDATE t SET v = 'c' WHERE k = 1");
        tx.commit();
    } catch (const db::DbError &e) {
        message = e.message();
    }
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_FALSE(message.isEmpty()) << "the blocked save reported no error";
    holder.rollback();
    EXPECT_EQ(db::scalar(db(), "SELECT v FROM t WHERE k = 1").toString(), "a");
}

TEST_F(Db, AConnectionClosedInsideATransactionIsNotReopenedAndTheSaveWritesNothing)
{
    db::Connection &c = tdb->connection();
    QString message;
    try {
        db::Transaction tx(c.database());
        db::execute(c.database(), "INSERT INTO t (k, s) VALUES (1, 1)");
        c.close();
        db::execute(c.database(), "INSERT INTO t (k, s) VALUES (2, 1)");
        tx.commit();
    } catch (const db::DbError &e) {
        message = e.message();
    }
    EXPECT_FALSE(message.isEmpty());
    EXPECT_FALSE(db::Transaction::isOpenOn(c.name()));
    // With the transaction over, the connection opens again on demand.
    EXPECT_EQ(db::scalar(c.database(), "SELECT count(*) FROM t").toInt(), 0);
}

TEST(DbConnection, AnUnreachableServerReadsAsUnavailableAndKeepsItsOwnErrorForTheLog)
{
    db::ConnectionParams p;
    p.engine = db::Engine::Postgres;
    p.host = "/nonexistent/murva-socket";
    p.port = 1;
    p.database = "murva";
    p.user = "murva";
    db::Connection c("murva_unreachable");
    c.setParams(p);
    try {
        db::scalar(c.database(), "SELECT 1");
        FAIL() << "a query ran on a server that is not there";
    } catch (const db::DbError &e) {
        EXPECT_EQ(e.message(), db::kMensagemIndisponivel);
        EXPECT_EQ(db::databaseMessage(e), c.lastError().databaseText().trimmed().isEmpty()
                                           ? c.lastError().text().trimmed()
                                           : c.lastError().databaseText().trimmed());
    }
}

TEST_F(Db, ANulInTypedTextNeverReachesTheStatement)
{
    const QString typed = QString("JO") + QChar(0) + QString("AO");
    db::execute(db(), "INSERT INTO t (k, s, v) VALUES (1, 1, :v)", {{"v", typed}});
    EXPECT_EQ(db::scalar(db(), "SELECT v FROM t WHERE k = 1").toString(), "JOAO");
    // In a search as in a save.
    EXPECT_EQ(db::scalar(db(), "SELECT k FROM t WHERE v = :v", {{"v", typed}}).toInt(), 1);
    EXPECT_EQ(db::scalar(db(), "SELECT k FROM t WHERE v LIKE :v", {{"v", QString(QChar(0)) + "JO%"}}).toInt(), 1);
}
