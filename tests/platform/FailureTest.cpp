// What a failed statement met, on both engines: the kinds the retry and the
// plain messages rest on, provoked for real with two sessions; the retry of
// a whole save; the log of the database's own text in the data folder.
#include "platform/db/Failure.h"
#include "platform/db/Query.h"
#include "platform/db/Schema.h"
#include "platform/db/Save.h"
#include "platform/db/Transaction.h"
#include "platform/ui/SaveWait.h"
#include "tests/support/TempHome.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QStatusBar>
#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <thread>

using namespace murva;

namespace {

class Failure : public ::testing::Test {
protected:
    void SetUp() override
    {
        tdb = std::make_unique<test::TestDatabase>();
        db::runSchema(tdb->db(), "CREATE TABLE IF NOT EXISTS f (k INTEGER NOT NULL PRIMARY KEY, v INTEGER);");
        db::execute(tdb->db(), "INSERT INTO f (k, v) VALUES (1, 0)");
        db::execute(tdb->db(), "INSERT INTO f (k, v) VALUES (2, 0)");
    }
    // Another desktop on the same database.
    std::unique_ptr<db::Connection> sessao(const QString &nome, int isolation = 1, int lockWaitMs = 10000)
    {
        db::ConnectionParams p = tdb->params();
        p.isolation = isolation;
        p.lockWaitMs = lockWaitMs;
        auto c = std::make_unique<db::Connection>(nome + QStringLiteral("_") + tdb->connectionName());
        c->setParams(p);
        EXPECT_TRUE(c->open());
        return c;
    }
    // The error a statement met, or none.
    static std::optional<db::DbError> falha(const std::function<void()> &f)
    {
        try {
            f();
        } catch (const db::DbError &e) {
            return e;
        }
        return std::nullopt;
    }
    QString log() const
    {
        QFile f(home.path() + QStringLiteral("/") + db::kArquivoErros);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    test::TempHome home;
    std::unique_ptr<test::TestDatabase> tdb;
};

TEST_F(Failure, AHeldRecordReadsAsInUseAndItsTextGoesToTheLog)
{
    // SQLite: another writer holds the database; PostgreSQL: another session
    // holds the row beyond the lock timeout.
    auto dono = sessao(QStringLiteral("dono"));
    db::Transaction segura(dono->database());
    db::execute(dono->database(), "UPDATE f SET v = 1 WHERE k = 1");
    auto outro = sessao(QStringLiteral("outro"), 1, 50);
    const auto e = falha([&] {
        db::Transaction t(outro->database());
        db::execute(outro->database(), "UPDATE f SET v = 2 WHERE k = 1");
        t.commit();
    });
    ASSERT_TRUE(e);
    EXPECT_EQ(db::errorKind(*e), test::onPostgres() ? db::ErrorKind::LockTimeout : db::ErrorKind::Busy);
    EXPECT_EQ(e->message(), "Registro em uso por outro usuário; tente novamente.");
    EXPECT_TRUE(log().contains(db::databaseMessage(*e).simplified())) << log().toStdString();
    EXPECT_NE(db::databaseMessage(*e), "Registro em uso por outro usuário; tente novamente.");
}

TEST_F(Failure, ARowChangedSinceTheSnapshotIsASerializationFailure)
{
    if (!test::onPostgres())
        GTEST_SKIP() << "SQLite's writers never share a snapshot";
    auto a = sessao(QStringLiteral("a"), 2);
    auto b = sessao(QStringLiteral("b"), 2);
    db::Transaction ta(a->database());
    EXPECT_EQ(db::scalar(a->database(), "SELECT v FROM f WHERE k = 1").toInt(), 0);
    db::execute(b->database(), "UPDATE f SET v = 5 WHERE k = 1");
    const auto e = falha([&] { db::execute(a->database(), "UPDATE f SET v = v + 1 WHERE k = 1"); });
    ASSERT_TRUE(e);
    EXPECT_EQ(db::errorKind(*e), db::ErrorKind::Serialization);
    EXPECT_TRUE(db::isRetryable(db::errorKind(*e)));
    EXPECT_EQ(e->message(), "Registro em uso por outro usuário; tente novamente.");
}

TEST_F(Failure, TwoSessionsLockingInOppositeOrdersMeetADeadlock)
{
    if (!test::onPostgres())
        GTEST_SKIP() << "SQLite's writers never hold row locks";
    auto a = sessao(QStringLiteral("a"));
    auto b = sessao(QStringLiteral("b"));
    // A connection is handed to the other thread as it is: Qt names
    // connections per thread.
    const QSqlDatabase da = a->database();
    const QSqlDatabase dbb = b->database();
    db::Transaction ta(da);
    db::Transaction tb(dbb);
    db::execute(da, "UPDATE f SET v = 1 WHERE k = 1");
    db::execute(dbb, "UPDATE f SET v = 1 WHERE k = 2");
    std::optional<db::DbError> ea;
    std::thread outra([&] {
        ea = falha([&] { db::execute(da, "UPDATE f SET v = 2 WHERE k = 2"); });
        if (ea)
            ta.rollback();
        else
            ta.commit();
    });
    auto eb = falha([&] { db::execute(dbb, "UPDATE f SET v = 2 WHERE k = 1"); });
    if (eb)
        tb.rollback();
    outra.join();
    // The server breaks the cycle by failing one of the two.
    ASSERT_NE(bool(ea), bool(eb));
    const db::DbError &e = ea ? *ea : *eb;
    EXPECT_EQ(db::errorKind(e), db::ErrorKind::Deadlock);
    EXPECT_EQ(e.message(), "Registro em uso por outro usuário; tente novamente.");
}

TEST_F(Failure, ALostServerReadsAsUnavailableAndTheNextSaveGoesThrough)
{
    if (!test::onPostgres())
        GTEST_SKIP() << "the embedded database has no server to lose";
    auto vitima = sessao(QStringLiteral("vitima"));
    auto admin = sessao(QStringLiteral("admin"));
    const int pid = db::scalar(vitima->database(), "SELECT pg_backend_pid()").toInt();
    db::scalar(admin->database(), "SELECT pg_terminate_backend(:p)", {{"p", pid}});
    const auto e = falha([&] {
        db::Transaction t(vitima->database());
        db::execute(vitima->database(), "UPDATE f SET v = 9 WHERE k = 1");
        t.commit();
    });
    ASSERT_TRUE(e);
    EXPECT_EQ(db::errorKind(*e), db::ErrorKind::Unavailable) << db::databaseMessage(*e).toStdString();
    EXPECT_EQ(e->message(), "Servidor de banco de dados indisponível; tente novamente.");
    EXPECT_TRUE(log().contains(QStringLiteral("servidor indisponivel")));
    // Nothing of the failed save was written, and the next one goes through.
    EXPECT_EQ(db::scalar(admin->database(), "SELECT v FROM f WHERE k = 1").toInt(), 0);
    // The connection opens again by itself.
    db::Transaction t(vitima->database());
    db::execute(vitima->database(), "UPDATE f SET v = 9 WHERE k = 1");
    t.commit();
    EXPECT_EQ(db::scalar(admin->database(), "SELECT v FROM f WHERE k = 1").toInt(), 9);
}

// Stops the server itself: run by hand on a server of its own, with the
// shell commands that stop and start it in MURVA_TEST_PGSTOP and
// MURVA_TEST_PGSTART.
TEST_F(Failure, AServerStoppedMidSaveReadsAsUnavailableAndTheFirstSaveAfterTheRestartGoesThrough)
{
    const QByteArray parar = qgetenv("MURVA_TEST_PGSTOP");
    const QByteArray iniciar = qgetenv("MURVA_TEST_PGSTART");
    if (!test::onPostgres() || parar.isEmpty() || iniciar.isEmpty())
        GTEST_SKIP() << "needs a server of its own to stop";
    db::Connection &c = tdb->connection();
    const auto salvar = [&](int v) {
        db::Transaction t(c.database());
        db::execute(c.database(), "UPDATE f SET v = :v WHERE k = 1", {{"v", v}});
        db::execute(c.database(), "UPDATE f SET v = :v WHERE k = 2", {{"v", v}});
        t.commit();
    };
    salvar(1);
    const auto e = falha([&] {
        db::Transaction t(c.database());
        db::execute(c.database(), "UPDATE f SET v = 2 WHERE k = 1");
        ASSERT_EQ(std::system(parar.constData()), 0);
        db::execute(c.database(), "UPDATE f SET v = 2 WHERE k = 2");
        t.commit();
    });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->message(), "Servidor de banco de dados indisponível; tente novamente.") << db::databaseMessage(*e).toStdString();
    // While the server is down.
    const auto parado = falha([&] { salvar(3); });
    ASSERT_TRUE(parado);
    EXPECT_EQ(parado->message(), "Servidor de banco de dados indisponível; tente novamente.") << db::databaseMessage(*parado).toStdString();
    ASSERT_EQ(std::system(iniciar.constData()), 0);
    salvar(4);
    EXPECT_EQ(db::scalar(c.database(), "SELECT sum(v) FROM f").toInt(), 8);
}

TEST(FailureKinds, CodesAndTextsOfBothEngines)
{
    struct Caso {
        const char *codigo;
        const char *texto;
        db::ErrorKind kind;
    } casos[] = {
        {"40001", "could not serialize access due to concurrent update", db::ErrorKind::Serialization},
        {"40P01", "deadlock detected", db::ErrorKind::Deadlock},
        {"55P03", "canceling statement due to lock timeout", db::ErrorKind::LockTimeout},
        {"57P01", "terminating connection due to administrator command", db::ErrorKind::Unavailable},
        {"08006", "connection failure", db::ErrorKind::Unavailable},
        {"", "server closed the connection unexpectedly", db::ErrorKind::Unavailable},
        {"", "connection to server on socket \"/tmp/.s.PGSQL.5432\" failed: Connection refused", db::ErrorKind::Unavailable},
        {"57P03", "the database system is starting up", db::ErrorKind::Unavailable},
        {"23505", "duplicate key value violates unique constraint", db::ErrorKind::KeyViolation},
        {"22001", "value too long for type character varying(6)", db::ErrorKind::Other},
        {"5", "database is locked", db::ErrorKind::Busy},
        {"517", "database is locked", db::ErrorKind::Busy},
        {"6", "database table is locked", db::ErrorKind::Busy},
        {"1555", "UNIQUE constraint failed: f.k", db::ErrorKind::Other}, // the dialect's to tell
        {"1", "no such table: g", db::ErrorKind::Other},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(db::errorKind(QSqlError(QStringLiteral("x"), QString::fromUtf8(c.texto), QSqlError::StatementError,
                                          QString::fromLatin1(c.codigo))),
                  c.kind)
            << c.codigo << " " << c.texto;
    // The closed connection Qt holds stands for an unavailable server.
    EXPECT_EQ(db::errorKind(QSqlError(QStringLiteral("A conexão x com o banco de dados está fechada"), {},
                                      QSqlError::ConnectionError, QString::fromLatin1(db::kClosedConnectionCode))),
              db::ErrorKind::Unavailable);
    // Anything else keeps the database's own words.
    const db::DbError outro(QSqlError(QStringLiteral("x"), QStringLiteral("no such table: g"), QSqlError::StatementError,
                                      QStringLiteral("1")),
                            false);
    EXPECT_EQ(outro.message(), QStringLiteral("no such table: g"));
}

TEST_F(Failure, ASaveRunsAgainWholeOnlyForWhatARetryCanMend)
{
    const auto erro = [](const char *codigo) {
        return db::DbError(QSqlError(QStringLiteral("x"), QStringLiteral("x"), QSqlError::StatementError,
                                     QString::fromLatin1(codigo)),
                           false);
    };
    int vezes = 0;
    // A serialization failure, a deadlock: run again.
    const int r = db::retrying(tdb->db(), [&] {
        ++vezes;
        db::Transaction t(tdb->db());
        db::execute(tdb->db(), "UPDATE f SET v = v + 1 WHERE k = 1");
        if (vezes == 1)
            throw erro("40001");
        if (vezes == 2)
            throw erro("40P01");
        t.commit();
        return vezes;
    });
    EXPECT_EQ(r, 3);
    EXPECT_EQ(db::scalar(tdb->db(), "SELECT v FROM f WHERE k = 1").toInt(), 1); // only the last run committed
    // Anything else, a lock timeout and SQLite's busy error (the wait
    // already was the whole lock wait), at once.
    for (const char *codigo : {"55P03", "5", "22001", "57P01"}) {
        vezes = 0;
        EXPECT_THROW(db::retrying(tdb->db(), [&] { ++vezes; throw erro(codigo); }), db::DbError);
        EXPECT_EQ(vezes, 1) << codigo;
    }
    // A save that keeps meeting another user gives up after a few runs.
    vezes = 0;
    EXPECT_THROW(db::retrying(tdb->db(), [&] { ++vezes; throw erro("40001"); }), db::DbError);
    EXPECT_EQ(vezes, 10);
    // Inside a transaction already open the outermost save runs again, not this one.
    vezes = 0;
    db::Transaction fora(tdb->db());
    EXPECT_THROW(db::retrying(tdb->db(), [&] { ++vezes; throw erro("40001"); }), db::DbError);
    EXPECT_EQ(vezes, 1);
}

TEST_F(Failure, AHeldDatabaseIsAnsweredOnceTheLockWaitHasPassedAndTheWindowSaysItWaits)
{
    // Another desktop holds the database (SQLite) or the row (PostgreSQL).
    auto dono = sessao(QStringLiteral("dono"));
    db::Transaction segura(dono->database());
    db::execute(dono->database(), "UPDATE f SET v = 1 WHERE k = 1");
    auto outro = sessao(QStringLiteral("outro"), 1, 50);

    QMainWindow janela;
    janela.statusBar();
    janela.show();
    ui::installSaveWaitNotice();
    const db::Transaction::WaitNotice aviso = db::Transaction::waitNotice();
    QStringList visto;
    db::Transaction::setWaitNotice([&](bool esperando) {
        aviso(esperando);
        visto << QStringLiteral("%1 %2 %3")
                     .arg(esperando)
                     .arg(janela.statusBar()->currentMessage())
                     .arg(QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : -1);
    });
    int vezes = 0;
    const auto e = falha([&] {
        db::save(outro->database(), [&] {
            ++vezes;
            db::execute(outro->database(), "UPDATE f SET v = 2 WHERE k = 1");
        });
    });
    db::Transaction::setWaitNotice({});
    ASSERT_TRUE(e);
    if (test::onPostgres()) {
        // The statement waited the lock timeout once; the body ran once.
        EXPECT_EQ(db::errorKind(*e), db::ErrorKind::LockTimeout);
        EXPECT_EQ(vezes, 1);
    } else {
        // One lock wait, never a run again: the body never began.
        EXPECT_EQ(db::errorKind(*e), db::ErrorKind::Busy);
        EXPECT_EQ(vezes, 0);
        EXPECT_EQ(visto, QStringList({QStringLiteral("1 %1 %2").arg(ui::kAguardandoBanco).arg(int(Qt::WaitCursor)),
                                      QStringLiteral("0  -1")}));
    }
    // Once the other desktop lets go, the save goes through at once.
    segura.commit();
    visto.clear();
    db::save(outro->database(), [&] { db::execute(outro->database(), "UPDATE f SET v = 2 WHERE k = 1"); });
    EXPECT_TRUE(visto.isEmpty());
    EXPECT_EQ(db::scalar(tdb->db(), "SELECT v FROM f WHERE k = 1").toInt(), 2);
}

TEST_F(Failure, ANestedSaveJoinsItsCallerAndTheOutermostRunsAgainWhole)
{
    int fora = 0, dentro = 0, commits = 0;
    db::beforeSaveCommit = [&](const QSqlDatabase &) {
        // The first commit meets another user.
        if (++commits == 1)
            throw db::DbError(QSqlError(QStringLiteral("x"), QStringLiteral("could not serialize access"),
                                        QSqlError::StatementError, QStringLiteral("40001")),
                              false);
    };
    db::save(tdb->db(), [&] {
        ++fora;
        db::execute(tdb->db(), "UPDATE f SET v = v + 1 WHERE k = 1");
        db::save(tdb->db(), [&] {
            ++dentro;
            db::execute(tdb->db(), "UPDATE f SET v = v + 10 WHERE k = 2");
        });
    });
    db::beforeSaveCommit = {};
    EXPECT_EQ(fora, 2);
    EXPECT_EQ(dentro, 2);
    EXPECT_EQ(commits, 2); // the inner save never commits by itself
    // Only the last run stayed.
    EXPECT_EQ(db::scalar(tdb->db(), "SELECT v FROM f WHERE k = 1").toInt(), 1);
    EXPECT_EQ(db::scalar(tdb->db(), "SELECT v FROM f WHERE k = 2").toInt(), 10);
    // The waits between runs stay short, whatever the run.
    for (int run = 1; run <= 30; ++run) {
        const int w = db::retryWaitMs(run);
        EXPECT_GE(w, 1) << run;
        EXPECT_LE(w, db::kRetryWaitCapMs) << run;
    }
}

} // namespace
