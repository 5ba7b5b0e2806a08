// Several users saving at once, each on its own connection: every save gets
// a key of its own, whatever the isolation the configuration table asks for.
#include "platform/db/Keys.h"
#include "platform/db/Query.h"
#include "platform/db/Schema.h"
#include "platform/db/Transaction.h"
#include "shell/Register.h"
#include "shell/Staff.h"
#include "tests/support/Concurrent.h"
#include "tests/support/FakeDialogs.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace murva;

namespace {

// Eight writers run against one test database, and each makes 200 saves that go in turn through
// three ways of getting a key: the key helper on a scratch table, a register's save, and a new
// user in a district. The fixture builds the tables and closes its own connection before the
// writers start. A writer gathers its failures and throws them together at the end, so the test
// expects every string given back by runWritersAtOnce to be empty. Row counts and distinct keys
// are then checked in the tables, under each isolation value in the suite.
constexpr int kWriters = 8;
constexpr int kSaves = 200;

class ConcurrentSaves : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        // The skip returns before tdb is made. GoogleTest does not run the body of a test skipped
        // in SetUp, so nothing reaches the null pointer.
        if (!test::onPostgres() && GetParam() == 2)
            GTEST_SKIP() << "SQLite writers queue whole transactions; one isolation suffices";
        tdb = std::make_unique<test::TestDatabase>();
        tdb->createSchema();
        // The primary key covers scope and key together, so a key given twice in one scope makes
        // an insert fail instead of passing unnoticed.
        db::runSchema(tdb->db(), "CREATE TABLE IF NOT EXISTS lote (s INTEGER NOT NULL, k INTEGER NOT NULL, "
                                 "w INTEGER, PRIMARY KEY (s, k));");
        tdb->connection().close();
    }
    std::unique_ptr<test::TestDatabase> tdb;
    test::FakeDialogs dialogs;
};

} // namespace

TEST_P(ConcurrentSaves, EverySaveGetsAKeyOfItsOwn)
{
    db::ConnectionParams p = tdb->params();
    p.isolation = GetParam();
    const QStringList errors = test::runWritersAtOnce(p, kWriters, QStringLiteral("escritor_%1_").arg(tdb->connectionName()),
                                                      [](int w, QSqlDatabase db) {
        shell::CachedDataset cargos("Cargo", "CodCargo", {"CodCargo", "Descricao"});
        // The condition is false for every row: the dataset gets its columns but starts empty, and
        // holds only what this writer appends.
        cargos.open(db, "select CodCargo, Descricao from Cargo where 1 = 0");
        // Writers 0 to 3 save in district 0 and writers 4 to 7 in district 1000.
        const int district = w < kWriters / 2 ? 0 : 1000;
        // A failed save does not stop the writer: the others still meet its later ones.
        QStringList failed;
        for (int i = 0; i < kSaves; ++i) {
            try {
                switch (i % 3) {
                case 0: {
                    // The key helper, in a scope shared by half the writers,
                    // after another statement fixed the snapshot.
                    db::Transaction tx(db);
                    db::scalar(db, "SELECT count(*) FROM lote");
                    // Writers 0, 2, 4 and 6 compete for scope 0, the odd ones for scope 1. The
                    // helper hands over the key and the callback does the insert with it.
                    db::insertWithNextKey(db, "lote", "k", "s = :s", {{"s", w % 2}}, [&](qint64 k) {
                        db::execute(db, "INSERT INTO lote (s, k, w) VALUES (:s, :k, :w)",
                                    {{"s", w % 2}, {"k", k}, {"w", w}});
                    });
                    tx.commit();
                    break;
                }
                case 1:
                    // A register's save.
                    cargos.append();
                    cargos.setValue("Descricao", QStringLiteral("CARGO %1-%2").arg(w).arg(i));
                    if (!shell::gravarRegistro(cargos, db)) {
                        // Drops the refused row, so that the writer's next append does not begin
                        // on top of it.
                        cargos.cancel();
                        throw std::runtime_error("register save refused");
                    }
                    break;
                default: {
                    // A user of one of two districts, under the lowest free code.
                    db::Transaction tx(db);
                    // As above, this read fixes the snapshot under repeatable read before a free
                    // code is looked for.
                    db::scalar(db, "SELECT count(*) FROM qe701006");
                    shell::inserirPessoa(db, {{"nridedis", district},
                                              {"nmauxsan", QStringLiteral("PESSOA %1-%2").arg(w).arg(i)}});
                    tx.commit();
                    break;
                }
                }
            } catch (const std::exception &e) {
                failed << QStringLiteral("save %1: %2").arg(i).arg(QString::fromUtf8(e.what()));
            }
        }
        if (!failed.isEmpty())
            throw std::runtime_error(failed.join(QLatin1Char('\n')).toStdString());
    });

    for (const QString &e : errors)
        EXPECT_TRUE(e.isEmpty()) << e.toStdString();
    QSqlDatabase db = tdb->db();
    // Rounding gives each remainder of i % 3 its share: 200 saves split into 67, 67 and 66.
    const int perKind[3] = {(kSaves + 2) / 3, (kSaves + 1) / 3, kSaves / 3};
    EXPECT_EQ(db::scalar(db, "SELECT count(*) FROM lote").toInt(), kWriters * perKind[0]);
    // Keys of each scope run 1..N with no gap: none was taken twice.
    for (int s : {0, 1})
        EXPECT_EQ(db::scalar(db, "SELECT max(k) FROM lote WHERE s = :s", {{"s", s}}).toInt(),
                  kWriters / 2 * perKind[0]);
    EXPECT_EQ(db::scalar(db, "SELECT count(*) FROM Cargo").toInt(), kWriters * perKind[1]);
    EXPECT_EQ(db::scalar(db, "SELECT count(DISTINCT CodCargo) FROM Cargo").toInt(), kWriters * perKind[1]);
    const int people = db::scalar(db, "SELECT count(*) FROM qe701006").toInt();
    // A lower bound of 8 * 66 = 528, which leaves room for users that were in the table before;
    // the uniqueness check below uses the real total.
    EXPECT_GE(people, kWriters * perKind[2]);
    EXPECT_EQ(db::scalar(db, "SELECT count(DISTINCT cdauxsan) FROM qe701006").toInt(), people)
        << "two districts received the same user code";
}

INSTANTIATE_TEST_SUITE_P(Isolation, ConcurrentSaves, ::testing::Values(1, 2),
                         [](const auto &info) { return info.param == 1 ? "ReadCommitted" : "RepeatableRead"; });
