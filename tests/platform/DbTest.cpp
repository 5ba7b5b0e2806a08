#include "platform/db/Columns.h"
#include "platform/db/Refusals.h"
#include "platform/db/Failure.h"
#include "platform/db/Insert.h"
#include "platform/db/Keys.h"
#include "platform/db/Query.h"
#include "platform/db/Schema.h"
#include "platform/db/Transaction.h"
#include "platform/db/Fold.h"
#include "platform/db/Save.h"
#include "platform/db/PagedModel.h"
#include "platform/db/Reader.h"
#include "platform/system/ErrorLog.h"
#include "tests/support/TempHome.h"
#include "tests/support/ValueRefusal.h"
#include "tests/support/TestDatabase.h"

#include <QFile>
#include <cmath>
#include <limits>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <optional>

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

// A forward-only read whose connection runs a save before its last row (on
// a server the save's statements discard the rest of the read's result): the
// read fails in words, it never ends early as if its rows were all read.
TEST_F(Db, AReadWhoseConnectionRunsASaveInBetweenFailsRatherThanEndingShort)
{
    for (int k = 1; k <= 5; ++k)
        db::execute(db(), "INSERT INTO t (k, s) VALUES (:k, 1)", {{"k", k}});
    db::Query read(db());
    read.raw().setForwardOnly(true);
    read.prepare("SELECT k FROM t ORDER BY k");
    read.exec();
    int rows = 0;
    std::optional<db::DbError> error;
    try {
        while (read.next())
            if (++rows == 1)
                db::save(db(), "teste", [&] { db::execute(db(), "UPDATE t SET v = 'x' WHERE k = 5"); });
    } catch (const db::DbError &e) {
        error = e;
    }
    RecordProperty("rows_read", rows);
    EXPECT_TRUE(error || rows == 5) << "the read ended after " << rows << " of 5 rows with no error";
    EXPECT_EQ(db::scalar(db(), "SELECT v FROM t WHERE k = 5").toString(), "x");
}

TEST_F(Db, ANestedWriteStaysWhenItEndsAndIsUndoneAloneWhenItFails)
{
    db::Transaction tx(db());
    db::execute(db(), "INSERT INTO t (k, s, v) VALUES (1, 1, 'outer')");
    EXPECT_EQ(db::Transaction::nested(db(), [&] {
                  db::execute(db(), "INSERT INTO t (k, s, v) VALUES (2, 1, 'kept')");
                  return 7;
              }),
              7);
    // A refused statement inside: PostgreSQL would otherwise refuse every
    // later statement of the transaction.
    EXPECT_THROW(db::Transaction::nested(db(),
                                         [&] {
                                             db::execute(db(), "INSERT INTO t (k, s, v) VALUES (3, 1, 'undone')");
                                             db::execute(db(), "INSERT INTO t (k, s, v) VALUES (1, 1, 'duplicate')");
                                         }),
                 db::DbError);
    // One nested inside another: the inner failure leaves the outer's row.
    db::Transaction::nested(db(), [&] {
        db::execute(db(), "INSERT INTO t (k, s, v) VALUES (4, 1, 'outer nested')");
        EXPECT_THROW(db::Transaction::nested(db(),
                                             [&] {
                                                 db::execute(db(), "INSERT INTO t (k, s, v) VALUES (5, 1, 'inner')");
                                                 throw std::runtime_error("refused");
                                             }),
                     std::runtime_error);
    });
    db::execute(db(), "INSERT INTO t (k, s, v) VALUES (6, 1, 'after')");
    tx.commit();
    db::Query q(db(), "SELECT v FROM t ORDER BY k");
    q.exec();
    QStringList kept;
    while (q.next())
        kept << q.value(0).toString();
    EXPECT_EQ(kept, (QStringList{"outer", "kept", "outer nested", "after"}));
}

TEST_F(Db, ANestedWriteThatFailsKeepsItsOwnErrorWhenTheUndoFailsToo)
{
    db::execute(db(), "INSERT INTO t (k, s, v) VALUES (1, 1, 'a')");
    db::Transaction tx(db());
    try {
        db::Transaction::nested(db(), [&] {
            // Ending the whole transaction takes the savepoint with it, so
            // undoing to it fails afterwards.
            db::executeDirect(db(), "ROLLBACK");
            db::execute(db(), "INSERT INTO t (k, s, v) VALUES (1, 1, 'duplicate')");
        });
        FAIL() << "the failing write was taken";
    } catch (const db::DbError &e) {
        EXPECT_TRUE(e.isKeyViolation()) << e.message().toStdString();
    }
}

TEST_F(Db, LowestFreeCode)
{
    struct Case { std::vector<int> used; qint64 expected; };
    const Case cases[] = {{{}, 1}, {{1, 2, 4}, 3}, {{1, 2, 3}, 4}, {{2, 3}, 1}, {{1, 5, 6}, 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.used));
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

// Dates that come back as text read as the same moment whatever their form;
// a time that is no time reads as its day, a day that is none as nothing.
TEST(DbDates, TextFormsReadAsTheirMoment)
{
    const QDateTime at(QDate(2023, 3, 31), QTime(17, 45, 10));
    const struct {
        const char *text;
        QDateTime expected;
    } cases[] = {
        {"2023-03-31 17:45:10", at},
        {"2023-03-31T17:45:10", at},
        {"2023-03-31 17:45:10.250", at},
        {"2023-03-31 17:45:10+00", at},
        {"2023-03-31", QDate(2023, 3, 31).startOfDay()},
        {"2023-03-31 24:00:00", QDate(2023, 4, 1).startOfDay()},
        {"2023-02-30 10:00:00", QDateTime()},
        {"2023-03-31 1x:45:10", QDate(2023, 3, 31).startOfDay()},
        {"", QDateTime()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(db::toDateTime(QString::fromLatin1(c.text)), c.expected);
    }
}

TEST_F(Db, SchemaRunsTwiceWithoutChange)
{
    EXPECT_TRUE(db::ensureSchema(db(), db::SchemaTarget::Main));
    EXPECT_FALSE(db::ensureSchema(db(), db::SchemaTarget::Main));
    db::runAllSchemas(db(), db::SchemaTarget::Main);
    EXPECT_TRUE(db::tableExists(db(), "qe701006"));
    EXPECT_TRUE(db::tableExists(db(), "Distrito"));
    EXPECT_EQ(db::scalar(db(), "SELECT count(*) FROM distrito").toInt(), 12);
}

// An installed database is checked by its version alone; a database of an
// older schema (another version kept, an index it lacks) is brought up to date.
TEST_F(Db, SchemaVersionCheckRunsNothingUntilTheSchemaChanges)
{
    ASSERT_TRUE(db::ensureSchema(db(), db::SchemaTarget::Main));
    const qint64 before = db::schemaStatementsRun();
    EXPECT_FALSE(db::ensureSchema(db(), db::SchemaTarget::Main));
    EXPECT_EQ(db::schemaStatementsRun(), before) << "a second start runs no schema statement";

    const auto hasFoldedNameIndex = [&] {
        const QString sql = test::onPostgres()
            ? "SELECT count(*) FROM pg_indexes WHERE indexname = 'qe701006_nome_dobrado'"
            : "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = 'qe701006_nome_dobrado'";
        return db::scalar(db(), sql).toInt() == 1;
    };
    ASSERT_TRUE(hasFoldedNameIndex());
    db::executeDirect(db(), "DROP INDEX qe701006_nome_dobrado");
    db::execute(db(), "UPDATE murva_schema SET hash = 'older' WHERE alvo = 'schema.sql'");
    EXPECT_TRUE(db::ensureSchema(db(), db::SchemaTarget::Main));
    EXPECT_GT(db::schemaStatementsRun(), before);
    EXPECT_TRUE(hasFoldedNameIndex());
    EXPECT_EQ(db::scalar(db(), "SELECT hash FROM murva_schema WHERE alvo = 'schema.sql'").toString(),
              db::schemaVersion(db::SchemaTarget::Main));
    EXPECT_EQ(db::scalar(db(), "SELECT count(*) FROM distrito").toInt(), 12) << "fixed rows are not doubled";
}

// A name typed in any case finds the row, a pattern written in the statement
// as much as a bound one, and NOT keeps to the one comparison it precedes.
TEST_F(Db, LikeAnyCaseIgnoresCaseOnEveryEngine)
{
    db::execute(db(), "INSERT INTO t (k, s, v) VALUES (1, 1, 'JOAO DA SILVA'), (2, 1, 's/ nome'), (3, 1, 'S/N')");
    const auto d = db::Dialect::of(db());
    const auto keys = [&](const QString &where, const QVariantMap &binds) {
        db::Query q(db(), "SELECT k FROM t WHERE " + where + " ORDER BY k");
        q.bind(binds).exec();
        QList<int> out;
        while (q.next())
            out << q.value(0).toInt();
        return out;
    };
    EXPECT_EQ(keys(d.likeAnyCase("v", ":p"), {{"p", "joao%"}}), QList<int>{1});
    EXPECT_EQ(keys(d.likeAnyCase("v", ":p"), {{"p", "%Da sIlVa"}}), QList<int>{1});
    EXPECT_EQ(keys(d.likeAnyCase("v", "'%S/%'"), {}), (QList<int>{2, 3}));
    EXPECT_EQ(keys("NOT " + d.likeAnyCase("v", "'%S/%'") + " AND s = 1", {}), QList<int>{1});
}

TEST_F(Db, ASaveBlockedByAnotherSessionGivesUpWithAnError)
{
    db::execute(db(), "INSERT INTO t (k, s, v) VALUES (1, 1, 'a')");
    db::Transaction holder(db());
    db::execute(db(), "UPDATE t SET v = 'b' WHERE k = 1");

    db::ConnectionParams p = tdb->params();
    p.lockWaitMs = 300;
    db::Connection other("murva_blocked_" + tdb->connectionName());
    other.setParams(p);
    ASSERT_TRUE(other.open());
    // With a lock wait of its own the blocked save ends instead of waiting
    // for the holder (a save that waited for ever would run into the test
    // program's time limit).
    QString message;
    try {
        db::Transaction tx(other.database());
        db::execute(other.database(), "UPDATE t SET v = 'c' WHERE k = 1");
        tx.commit();
    } catch (const db::DbError &e) {
        message = e.message();
    }
    EXPECT_EQ(message, "Registro em uso por outro usuário; tente novamente.") << message.toStdString();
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
    EXPECT_EQ(message, "Servidor de banco de dados indisponível; tente novamente.") << message.toStdString();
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
        EXPECT_EQ(e.message(), "Servidor de banco de dados indisponível; tente novamente.");
        // The driver's own words, for the log: the socket it tried and why it failed.
        const QString logged = db::databaseMessage(e);
        EXPECT_TRUE(logged.contains("\"/nonexistent/murva-socket/.s.PGSQL.1\"")) << logged.toStdString();
        EXPECT_TRUE(logged.contains("No such file or directory")) << logged.toStdString();
        EXPECT_NE(logged, e.message());
    }
}

TEST_F(Db, ANulInTypedTextIsRefusedOnWritesAndDroppedFromSearches)
{
    const QString typed = QString("JO") + QChar(0) + QString("AO");
    try {
        db::execute(db(), "INSERT INTO t (k, s, v) VALUES (1, 1, :v)", {{"v", typed}});
        FAIL() << "a NUL was written";
    } catch (const db::ValueRefused &e) {
        EXPECT_EQ(e.message(), "O campo \"v\" contém um caractere inválido (NUL).");
        EXPECT_EQ(e.column(), "v");
    }
    // Bound to an expression, not a column: refused all the same.
    EXPECT_THROW(db::execute(db(), "INSERT INTO t (k, s, v) VALUES (1, 1, 'x' || :v)", {{"v", typed}}), db::ValueRefused);
    EXPECT_EQ(db::scalar(db(), "SELECT count(*) FROM t").toInt(), 0);
    // A search finds the text as if the NUL had not been typed.
    db::execute(db(), "INSERT INTO t (k, s, v) VALUES (1, 1, 'JOAO')");
    EXPECT_EQ(db::scalar(db(), "SELECT k FROM t WHERE v = :v", {{"v", typed}}).toInt(), 1);
    EXPECT_EQ(db::scalar(db(), "SELECT k FROM t WHERE v LIKE :v", {{"v", QString(QChar(0)) + "JO%"}}).toInt(), 1);
}

// Whether a statement writes is read once, by one reader of SQL: the save's
// NUL and length checks and the rule that a write is never sent twice agree.
TEST_F(Db, AWriteUnderAWithIsAWriteAndAWordInALiteralIsNone)
{
    struct Case {
        const char *sql;
        bool read;
    };
    const Case cases[] = {
        {"SELECT 1", true},
        {"(SELECT k FROM t) UNION (SELECT 2)", true},
        {"WITH n AS (SELECT 1 AS k) SELECT k FROM n", true},
        {"WITH n AS (SELECT 'insert' AS w, 'delete' AS x) SELECT w FROM n", true},
        {"WITH n (k) AS MATERIALIZED (SELECT 1) INSERT INTO t (k, s, v) VALUES (1, 1, :v)", false},
        {"WITH RECURSIVE n AS (SELECT 1) UPDATE t SET v = :v", false},
        {"WITH d AS (DELETE FROM t RETURNING k) SELECT k FROM d", false},
        {"  -- a note\n/* and another */ INSERT INTO t (k) VALUES (1)", false},
        {"DELETE FROM t WHERE v = 'select'", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(db::isRead(c.sql), c.read) << c.sql;

    // A NUL written under a WITH is refused as a bare INSERT's is, never
    // taken out without a word and stored; its length is held to its column.
    const QString typed = QString("JO") + QChar(0) + QString("AO");
    EXPECT_EQ(test::valueRefusal([&] {
                  db::execute(db(), "WITH n AS (SELECT 1 AS k) INSERT INTO t (k, s, v) VALUES (1, 1, :v)",
                              {{"v", typed}});
              }),
              "O campo \"v\" contém um caractere inválido (NUL).");
    EXPECT_EQ(test::valueRefusal([&] {
                  db::execute(db(), "WITH n AS (SELECT :s AS s) UPDATE t SET v = (SELECT s FROM n)", {{"s", typed}});
              }),
              "O texto informado contém um caractere inválido (NUL).");
    EXPECT_EQ(db::scalar(db(), "SELECT count(*) FROM t").toInt(), 0);
}

TEST_F(Db, TextLongerThanItsColumnIsRefusedOnBothEngines)
{
    db::runSchema(db(), "CREATE TABLE IF NOT EXISTS curta (k INTEGER NOT NULL PRIMARY KEY, c VARCHAR(6), n INTEGER, "
                        "livre TEXT);");
    EXPECT_EQ(db::columnSize("curta", "C"), 6);
    EXPECT_EQ(db::columnSize("zsci01.CURTA", "c"), 6) << "a table named with its database";
    EXPECT_EQ(db::columnSize("curta", "livre"), 0);
    EXPECT_EQ(db::maxLengthOf("curta", "livre"), 32767);
    EXPECT_EQ(db::columnSize("qe701042", "nompropri"), 60) << "the subsystems' schema files are known";

    const QString longo(10000, QLatin1Char('x'));
    struct Case {
        const char *what;
        QString sql;
        QVariantMap values;
    };
    const QList<Case> refused{
        {"insert", "INSERT INTO curta (k, c) VALUES (:k, :c)", {{"k", 1}, {"c", longo}}},
        {"seven", "INSERT INTO curta (k, c) VALUES (:k, :c)", {{"k", 1}, {"c", "1234567"}}},
        {"upper-cased", "INSERT INTO curta (k, c) VALUES (:k, upper(:c))", {{"k", 1}, {"c", longo}}},
        {"second row", "INSERT INTO curta (k, c) VALUES (1, :a), (2, :b)", {{"a", "ok"}, {"b", longo}}},
        {"update", "UPDATE curta SET n = :n, c = :c WHERE c = :w", {{"n", 1}, {"c", longo}, {"w", "ab"}}},
    };
    for (const Case &c : refused) {
        SCOPED_TRACE(c.what);
        try {
            db::execute(db(), c.sql, c.values);
            ADD_FAILURE() << "written";
        } catch (const db::ValueRefused &e) {
            EXPECT_EQ(e.message(), "O campo \"c\" aceita no máximo 6 caracteres.");
        }
    }
    EXPECT_EQ(db::scalar(db(), "SELECT count(*) FROM curta").toInt(), 0);

    // What fits is written: six characters, trailing blanks beyond them, a
    // long text compared in a WHERE, a column without a size.
    db::execute(db(), "INSERT INTO curta (k, c, livre) VALUES (1, :c, :l)", {{"c", "123456"}, {"l", longo}});
    db::execute(db(), "INSERT INTO curta (k, c) VALUES (2, :c)", {{"c", "abc   "}});
    db::execute(db(), "UPDATE curta SET n = 5 WHERE c = :c", {{"c", longo}});
    EXPECT_EQ(db::scalar(db(), "SELECT c FROM curta WHERE k = 1").toString(), "123456");
    EXPECT_EQ(db::scalar(db(), "SELECT count(*) FROM curta").toInt(), 2);
}

// What the server refuses, the embedded database refuses before any
// statement, in the same words: each row runs through the same save on
// whichever engine the tests run on.
TEST_F(Db, BothEnginesRefuseTheSameValuesInTheSameWords)
{
    db::runSchema(db(), "CREATE TABLE IF NOT EXISTS tipos (k INTEGER NOT NULL PRIMARY KEY, pequeno SMALLINT, "
                        "inteiro INTEGER, valor NUMERIC(12,2), medida DOUBLE PRECISION, dia TIMESTAMP, sigla VARCHAR(3), "
                        "livre NUMERIC);");
    struct Case {
        const char *what;
        const char *column;
        QVariant value;
        QString refusal; // "(gravado)" when it is written
    };
    const QString gravado = "(gravado)";
    const QList<Case> cases{
        {"integer bound as a number past its range", "inteiro", qlonglong(99999999999), "O campo \"inteiro\" aceita valores de -2.147.483.648 a 2.147.483.647."},
        {"integer typed as text past its range", "inteiro", "99999999999", "O campo \"inteiro\" aceita valores de -2.147.483.648 a 2.147.483.647."},
        {"integer below its range", "inteiro", qlonglong(-2147483649LL), "O campo \"inteiro\" aceita valores de -2.147.483.648 a 2.147.483.647."},
        {"integer at its top", "inteiro", 2147483647, gravado},
        {"integer at its bottom as text", "inteiro", " -2147483648 ", gravado},
        {"a fraction into an integer", "inteiro", 1.5, "O campo \"inteiro\" aceita somente números inteiros."},
        {"a fraction typed into an integer", "inteiro", "1,5", "O campo \"inteiro\" aceita somente números."},
        {"a decimal point typed into an integer", "inteiro", "2.5", "O campo \"inteiro\" aceita somente números inteiros."},
        {"a whole double into an integer", "inteiro", 3.0, gravado},
        {"words into an integer", "inteiro", "doze", "O campo \"inteiro\" aceita somente números."},
        {"smallint past its range", "pequeno", 40000, "O campo \"pequeno\" aceita valores de -32.768 a 32.767."},
        {"smallint at its top", "pequeno", 32767, gravado},
        {"numeric past its digits", "valor", 1e10, "O campo \"valor\" aceita valores de -9.999.999.999,99 a 9.999.999.999,99."},
        {"numeric at its top", "valor", 9999999999.99, gravado},
        {"numeric as text past its digits", "valor", "12345678901", "O campo \"valor\" aceita valores de -9.999.999.999,99 a 9.999.999.999,99."},
        {"words into a double", "medida", "alto", "O campo \"medida\" aceita somente números."},
        {"nan typed into a numeric", "valor", "nan", "O campo \"valor\" aceita somente números."},
        {"NaN typed into a numeric", "valor", " NaN ", "O campo \"valor\" aceita somente números."},
        {"nan bound into a numeric", "valor", std::nan(""), "O campo \"valor\" aceita somente números."},
        {"inf typed into a numeric", "valor", "inf", "O campo \"valor\" aceita somente números."},
        {"1e400 typed into a numeric", "valor", "1e400", "O campo \"valor\" aceita somente números."},
        {"nan typed into a numeric of any size", "livre", "nan", "O campo \"livre\" aceita somente números."},
        {"infinity typed into a numeric of any size", "livre", "-Infinity", "O campo \"livre\" aceita somente números."},
        {"infinity bound into a numeric of any size", "livre", std::numeric_limits<double>::infinity(), "O campo \"livre\" aceita somente números."},
        {"a number into a numeric of any size", "livre", "1234567890123.25", gravado},
        {"nan typed into a double", "medida", "nan", "O campo \"medida\" aceita somente números."},
        {"nan typed into an integer", "inteiro", "nan", "O campo \"inteiro\" aceita somente números."},
        {"nan bound into an integer", "inteiro", std::nan(""), "O campo \"inteiro\" aceita somente números."},
        {"a word for a day", "dia", QString("amanhã"), "Data invalida!"},
        {"a day typed the Brazilian way", "dia", "31/12/2026", "Data invalida!"},
        {"a day that does not exist", "dia", "2026-02-31", "Data invalida!"},
        {"a day as stored", "dia", "2026-02-28", gravado},
        {"a day and time as stored", "dia", "2026-02-28 13:45:10", gravado},
        {"a date", "dia", QDate(2026, 2, 28), gravado},
        {"text over its length", "sigla", "AVENIDA", "O campo \"sigla\" aceita no máximo 3 caracteres."},
        {"text at its length", "sigla", "AV ", gravado},
    };
    int k = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ++k;
        const QString sql = QString("INSERT INTO tipos (k, %1) VALUES (:k, :v)").arg(c.column);
        QString got = gravado;
        try {
            db::save(db(), "Db.BothEnginesRefuseTheSameValues", [&] { db::execute(db(), sql, {{"k", k}, {"v", c.value}}); });
        } catch (const db::ValueRefused &e) {
            got = e.message();
        }
        EXPECT_EQ(got, c.refusal);
        EXPECT_EQ(db::scalar(db(), "SELECT count(*) FROM tipos WHERE k = :k", {{"k", k}}).toInt(), got == gravado ? 1 : 0);
    }
    // An update is held to the same rules as an insert.
    EXPECT_THROW(db::execute(db(), "UPDATE tipos SET inteiro = :v WHERE k = 4", {{"v", qlonglong(1) << 40}}),
                 db::ValueRefused);
    // The program's own tables are known from their schema: a bulletin
    // number past an integer, a typing date given as a word.
    tdb->createSchema();
    EXPECT_EQ(test::valueRefusal([&] {
                  db::execute(db(), "UPDATE qe701041 SET numboletim = :n WHERE numboletim = 0", {{"n", "99999999999"}});
              }),
              "O campo \"numboletim\" aceita valores de -2.147.483.648 a 2.147.483.647.");
    EXPECT_EQ(test::valueRefusal([&] {
                  db::execute(db(), "UPDATE exame SET Dtresultamostra = :d WHERE 1 = 0", {{"d", QString("amanhã")}});
              }),
              "Data invalida!");
}

// What a screen prepared before its connection closed (a statement it keeps,
// a grid's page statement, a background job's statement on its reader) runs
// once another statement has opened the connection again: each is prepared
// anew on the new session before it runs.
TEST_F(Db, StatementsPreparedBeforeTheConnectionClosedRunAfterAnotherStatementReopenedIt)
{
    for (int k = 1; k <= 8; ++k)
        db::execute(db(), "INSERT INTO t (k, s, v) VALUES (:k, 1, 'N')", {{"k", k}});
    db::Query kept(db(), "SELECT v FROM t WHERE k = :k");
    db::PagedModel grid;
    grid.setPageSize(1);
    grid.setPageCache(1);
    grid.setQuery(db(), "SELECT k, s, v FROM t", {}, {"k", "s"});
    grid.refresh();
    ASSERT_EQ(grid.value(1, "k").toInt(), 2);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        tdb->connection().close();
        EXPECT_EQ(db::scalar(db(), "SELECT 42").toInt(), 42);
        kept.bind("k", 2).exec();
        ASSERT_TRUE(kept.next());
        EXPECT_EQ(kept.value(0).toString(), "N");
        EXPECT_EQ(grid.value(2 + i, "k").toInt(), 3 + i);
        EXPECT_FALSE(grid.readHasFailed());
    }

    db::BackgroundQuery job;
    QVariant result;
    std::optional<db::DbError> error;
    QObject::connect(&job, &db::BackgroundQuery::finished, [&](const QVariant &v) { result = v; });
    QObject::connect(&job, &db::BackgroundQuery::failed, [&](const db::DbError &e) { error = e; });
    job.start(db(), [](const QSqlDatabase &reader) {
        db::Query q(reader, "SELECT 40 + count(*) FROM t WHERE k <= :k");
        q.bind("k", 1).exec();
        q.raw().finish();
        QSqlDatabase same = reader;
        same.close();
        db::scalar(reader, "SELECT 1");
        q.bind("k", 2).exec();
        return q.next() ? q.value(0) : QVariant();
    });
    job.wait();
    EXPECT_FALSE(error) << (error ? db::databaseMessage(*error).toStdString() : std::string());
    EXPECT_EQ(result.toInt(), 42);
}

// A background job's reader whose connection closed opens again with the
// session its screen's connection has: the fold function and the files
// attached to it (SQLite), its own schema first on the search path
// (PostgreSQL). The table is reached by its bare name on both: SQLite looks
// for it in the attached files too.
TEST_F(Db, AReaderOpenedAgainAfterItsConnectionClosedKeepsItsSessionSetUp)
{
    QTemporaryDir dir;
    const db::ConnectionParams p = db::otherDatabaseParams(tdb->params(), "outra", dir.filePath("outra.sqlite"));
    db::Connection other(tdb->connectionName() + "_outra");
    other.setParams(p);
    ASSERT_TRUE(other.open()) << other.lastError().text().toStdString();
    db::executeDirect(other.database(), "CREATE TABLE nomes (nome VARCHAR(40))");
    db::execute(other.database(), "INSERT INTO nomes (nome) VALUES ('Atribuição')");
    QSqlDatabase handle = other.database();
    if (!test::onPostgres()) {
        other.close();
        ASSERT_TRUE(tdb->connection().attach("outra", p.database));
        handle = db();
    }
    const QString sql = "SELECT 41 + count(*) FROM nomes WHERE " + db::Dialect::of(handle).fold("nome") + " = "
                        + db::Dialect::of(handle).fold(":n");
    db::BackgroundQuery job;
    QVariant result;
    std::optional<db::DbError> error;
    QObject::connect(&job, &db::BackgroundQuery::finished, [&](const QVariant &v) { result = v; });
    QObject::connect(&job, &db::BackgroundQuery::failed, [&](const db::DbError &e) { error = e; });
    job.start(handle, [sql](const QSqlDatabase &reader) {
        const QVariant before = db::scalar(reader, sql, {{"n", "ATRIBUICAO"}});
        QSqlDatabase same = reader;
        same.close();
        const QVariant after = db::scalar(reader, sql, {{"n", "ATRIBUICAO"}});
        return QVariant(QVariantList{before, after});
    });
    job.wait();
    ASSERT_FALSE(error) << db::databaseMessage(*error).toStdString();
    EXPECT_EQ(result.toList(), (QVariantList{42, 42}));
}

// A statement's own tables (the bulletins' keys a long order tests each row
// against) stay in memory on the embedded engine, on the program's session
// and on a reader it opens (a grid's seek index is read there): written out
// to a file they are read back for every row looked up.
TEST_F(Db, AnEmbeddedSessionAndItsReadersKeepAStatementsOwnTablesInMemory)
{
    if (test::onPostgres())
        GTEST_SKIP() << "a server keeps a statement's tables by its own settings";
    EXPECT_EQ(db::scalar(db(), "PRAGMA temp_store").toInt(), 2);
    db::BackgroundQuery job;
    QVariant result;
    QObject::connect(&job, &db::BackgroundQuery::finished, [&](const QVariant &v) { result = v; });
    job.start(db(), [](const QSqlDatabase &reader) { return db::scalar(reader, "PRAGMA temp_store"); });
    job.wait();
    EXPECT_EQ(result.toInt(), 2);
}

// A statement prepared on a session since ended, let go by its owner inside
// a save on the new session (a form, a grid closed while a save runs), sends
// nothing into that save's transaction: the save stays whole.
TEST_F(Db, AStatementOfAnEndedSessionLetGoInsideASaveLeavesTheSaveWhole)
{
    for (int k = 1; k <= 3; ++k)
        db::execute(db(), "INSERT INTO t (k, s, v) VALUES (:k, 1, 'N')", {{"k", k}});
    struct Case {
        const char *name;
        std::function<std::shared_ptr<void>()> keep;
    };
    const Case cases[] = {
        {"a statement a screen keeps",
         [&] {
             auto q = std::make_shared<db::Query>(db(), "SELECT v FROM t WHERE k = :k");
             q->bind("k", 1).exec();
             return std::shared_ptr<void>(q);
         }},
        {"a grid's page statement",
         [&] {
             auto grid = std::make_shared<db::PagedModel>();
             grid->setPageSize(1);
             grid->setPageCache(1);
             grid->setQuery(db(), "SELECT k, s, v FROM t", {}, {"k", "s"});
             grid->refresh();
             EXPECT_EQ(grid->value(1, "k").toInt(), 2); // its next page's statement is prepared
             return std::shared_ptr<void>(grid);
         }},
    };
    int s = 1;
    for (const Case &cs : cases) {
        SCOPED_TRACE(cs.name);
        std::shared_ptr<void> kept = cs.keep();
        tdb->connection().close();
        ++s;
        try {
            db::save(db(), "Db.letGoInsideASave", [&] {
                db::execute(db(), "INSERT INTO t (k, s) VALUES (2, :s)", {{"s", s}});
                kept.reset();
                db::execute(db(), "INSERT INTO t (k, s) VALUES (3, :s)", {{"s", s}});
            });
        } catch (const db::DbError &e) {
            ADD_FAILURE() << db::databaseMessage(e).toStdString();
        }
        EXPECT_EQ(db::scalar(db(), "SELECT count(*) FROM t WHERE s = :s", {{"s", s}}).toInt(), 2);
    }
}

// A save that says what it writes is held to those columns whatever the
// shape of its statement; a write whose values its statement does not place
// on a column is told to the log once, and its texts are still refused a NUL.
TEST_F(Db, AWriteIsHeldToTheColumnsItSaysItWritesAndOneNotReadIsLoggedOnce)
{
    test::TempHome home;
    const auto logged = [&] {
        QFile f(home.path() + QLatin1Char('/') + sys::kArquivoErros);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    db::runSchema(db(), "CREATE TABLE IF NOT EXISTS copia (k INTEGER NOT NULL PRIMARY KEY, c VARCHAR(6));");
    const QString sql = "INSERT INTO copia (k, c) SELECT CAST(:k AS INTEGER), CAST(:c AS VARCHAR(20))";
    const auto escreve = [&](int k, const QString &c, bool says) {
        return test::valueRefusal([&] {
            db::Query q(db(), sql);
            if (says)
                q.writes("copia", {{"k", "k"}, {"c", "c"}});
            q.bind("k", k).bind("c", c).exec();
        });
    };
    EXPECT_EQ(escreve(1, "1234567", true), "O campo \"c\" aceita no máximo 6 caracteres.");
    EXPECT_EQ(escreve(2, "123456", true), "(gravado)");
    EXPECT_FALSE(logged().contains("[recusas]")) << logged().toStdString();
    // Unread: what fits goes, told once however often it runs.
    EXPECT_EQ(escreve(3, "abc", false), "(gravado)");
    EXPECT_EQ(escreve(4, "abc", false), "(gravado)");
    EXPECT_EQ(logged().count("[recusas]"), 1) << logged().toStdString();
    EXPECT_TRUE(logged().contains(sql)) << logged().toStdString();
    EXPECT_EQ(escreve(5, QString("a") + QChar(0) + "b", false), "O texto informado contém um caractere inválido (NUL).");
    EXPECT_EQ(db::scalar(db(), "SELECT count(*) FROM copia").toInt(), 3);
    // A row given as columns and values says what it writes.
    EXPECT_EQ(test::valueRefusal([&] { db::insertRow(db(), "copia", {{"k", 6}, {"c", "1234567"}}); }),
              "O campo \"c\" aceita no máximo 6 caracteres.");
}
