// Several users saving at once, each on its own connection: every save gets
// a key of its own, whatever the isolation the configuration table asks for.
#include "platform/db/Keys.h"
#include "platform/db/Query.h"
#include "platform/db/Schema.h"
#include "platform/db/Transaction.h"
#include "shell/Register.h"
#include "shell/Staff.h"
#include "tests/support/FakeDialogs.h"
#include "tests/support/TestDatabase.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using namespace murva;

namespace {

constexpr int kWriters = 8;
constexpr int kSaves = 200;

class ConcurrentSaves : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        if (!test::onPostgres() && GetParam() == 2)
            GTEST_SKIP() << "SQLite writers queue whole transactions; one isolation suffices";
        tdb = std::make_unique<test::TestDatabase>();
        tdb->createSchema();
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
    std::atomic<int> failures{0};
    std::vector<QString> errors(kWriters);
    const auto writer = [&](int w) {
        db::ConnectionParams p = tdb->params();
        p.isolation = GetParam();
        db::Connection connection(QStringLiteral("escritor%1_%2").arg(w).arg(tdb->connectionName()));
        connection.setParams(p);
        QSqlDatabase db = connection.database();
        shell::CachedDataset cargos("Cargo", "CodCargo", {"CodCargo", "Descricao"});
        cargos.open(db, "select CodCargo, Descricao from Cargo where 1 = 0");
        const int district = w < kWriters / 2 ? 0 : 1000;
        for (int i = 0; i < kSaves; ++i) {
            try {
                switch (i % 3) {
                case 0: {
                    // The key helper, in a scope shared by half the writers,
                    // after another statement fixed the snapshot.
                    db::Transaction tx(db);
                    db::scalar(db, "SELECT count(*) FROM lote");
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
                        cargos.cancel();
                        throw std::runtime_error("register save refused");
                    }
                    break;
                default: {
                    // A user of one of two districts, under the lowest free code.
                    db::Transaction tx(db);
                    db::scalar(db, "SELECT count(*) FROM qe701006");
                    shell::inserirPessoa(db, {{"nridedis", district},
                                              {"nmauxsan", QStringLiteral("PESSOA %1-%2").arg(w).arg(i)}});
                    tx.commit();
                    break;
                }
                }
            } catch (const std::exception &e) {
                ++failures;
                errors[w] = QString::fromUtf8(e.what());
            }
        }
    };
    std::vector<std::thread> threads;
    for (int w = 0; w < kWriters; ++w)
        threads.emplace_back(writer, w);
    for (auto &t : threads)
        t.join();

    for (const QString &e : errors)
        EXPECT_TRUE(e.isEmpty()) << e.toStdString();
    EXPECT_EQ(failures.load(), 0);
    QSqlDatabase db = tdb->db();
    const int perKind[3] = {(kSaves + 2) / 3, (kSaves + 1) / 3, kSaves / 3};
    EXPECT_EQ(db::scalar(db, "SELECT count(*) FROM lote").toInt(), kWriters * perKind[0]);
    // Keys of each scope run 1..N with no gap: none was taken twice.
    for (int s : {0, 1})
        EXPECT_EQ(db::scalar(db, "SELECT max(k) FROM lote WHERE s = :s", {{"s", s}}).toInt(),
                  kWriters / 2 * perKind[0]);
    EXPECT_EQ(db::scalar(db, "SELECT count(*) FROM Cargo").toInt(), kWriters * perKind[1]);
    EXPECT_EQ(db::scalar(db, "SELECT count(DISTINCT CodCargo) FROM Cargo").toInt(), kWriters * perKind[1]);
    const int people = db::scalar(db, "SELECT count(*) FROM qe701006").toInt();
    EXPECT_GE(people, kWriters * perKind[2]);
    EXPECT_EQ(db::scalar(db, "SELECT count(DISTINCT cdauxsan) FROM qe701006").toInt(), people)
        << "two districts received the same user code";
}

INSTANTIATE_TEST_SUITE_P(Isolation, ConcurrentSaves, ::testing::Values(1, 2),
                         [](const auto &info) { return info.param == 1 ? "ReadCommitted" : "RepeatableRead"; });
