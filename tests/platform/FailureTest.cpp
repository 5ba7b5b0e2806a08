// What a failed statement met, on both engines: the kinds the retry and the
// plain messages rest on, provoked for real on real tables and with two
// sessions; the retry of a whole save; the words the one function that shows
// database errors shows, and the bounded log of the database's own text in
// the data folder, written once for each error shown.
#include "platform/db/Dialect.h"
#include "platform/db/Failure.h"
#include "platform/system/DataFolder.h"
#include "platform/system/ErrorLog.h"
#include "platform/db/Query.h"
#include "platform/db/Reader.h"
#include "platform/db/Schema.h"
#include "platform/db/Save.h"
#include "platform/db/Transaction.h"
#include "platform/ui/SaveWait.h"
#include "platform/ui/FailureScope.h"
#include "platform/ui/ShowDbError.h"
#include "tests/support/FakeDialogs.h"
#include "tests/support/Guards.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/TempHome.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QRandomGenerator>
#include <QElapsedTimer>
#include <QThread>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QThread>
#include <atomic>
#include <cstdlib>
#include <atomic>
#include <functional>
#include <optional>
#include <gtest/gtest.h>
#include <thread>

#include <sys/stat.h>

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
    QString log(const QString &file = sys::kArquivoErros) const
    {
        QFile f(home.path() + QStringLiteral("/") + file);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // A parent and a child table whose references are checked on both
    // engines (the program's own SQLite connections leave them unchecked).
    void tabelasDeErro()
    {
        db::runSchema(tdb->db(), "CREATE TABLE IF NOT EXISTS erro_pai (k INTEGER NOT NULL PRIMARY KEY);\n"
                                 "CREATE TABLE IF NOT EXISTS erro_filho (k INTEGER NOT NULL PRIMARY KEY,"
                                 " pai INTEGER REFERENCES erro_pai (k), nome VARCHAR(6) NOT NULL, n SMALLINT, d DATE);\n");
        if (!test::onPostgres())
            db::executeDirect(tdb->db(), "PRAGMA foreign_keys=ON");
        db::execute(tdb->db(), "INSERT INTO erro_pai (k) VALUES (1)");
        db::execute(tdb->db(), "INSERT INTO erro_filho (k, pai, nome) VALUES (1, 1, 'A')");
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
    EXPECT_EQ(ui::dbErrorText(*e), "Registro em uso por outro usuário; tente novamente.");
    EXPECT_TRUE(log().contains(db::logLine(*e))) << log().toStdString();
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

TEST_F(Failure, ASessionLostInsideASaveReadsAsUnavailableAndTheNextSaveOpensItAgain)
{
    if (!test::onPostgres())
        GTEST_SKIP() << "the embedded database has no server to lose";
    auto vitima = sessao(QStringLiteral("vitima"));
    auto admin = sessao(QStringLiteral("admin"));
    // The server ends the session, as an administrator's shutdown does.
    const auto encerrar = [&](int pid) {
        db::scalar(admin->database(), "SELECT pg_terminate_backend(:p)", {{"p", pid}});
        while (db::scalar(admin->database(), "SELECT count(*) FROM pg_stat_activity WHERE pid = :p", {{"p", pid}}).toInt() > 0)
            QThread::msleep(5);
    };
    const QSqlDatabase h = vitima->database();
    const auto salvar = [&](int v) {
        db::save(h, "Failure.lostSession", [&] { db::execute(h, "UPDATE f SET v = :v WHERE k = 1", {{"v", v}}); });
    };
    // Lost between two saves: the next one opens the session again.
    encerrar(db::scalar(h, "SELECT pg_backend_pid()").toInt());
    salvar(7);
    EXPECT_EQ(db::scalar(admin->database(), "SELECT v FROM f WHERE k = 1").toInt(), 7);
    // Lost inside a save: it fails as unavailable and writes nothing.
    const int pid = db::scalar(h, "SELECT pg_backend_pid()").toInt();
    const auto e = falha([&] {
        db::Transaction t(h);
        db::execute(h, "UPDATE f SET v = 8 WHERE k = 1");
        encerrar(pid);
        db::execute(h, "UPDATE f SET v = 8 WHERE k = 2");
        t.commit();
    });
    ASSERT_TRUE(e);
    EXPECT_EQ(db::errorKind(*e), db::ErrorKind::Unavailable) << db::databaseMessage(*e).toStdString();
    EXPECT_EQ(ui::dbErrorText(*e), "Servidor de banco de dados indisponível; tente novamente.");
    EXPECT_TRUE(log().contains(QStringLiteral("servidor indisponivel")));
    EXPECT_EQ(db::scalar(admin->database(), "SELECT sum(v) FROM f").toInt(), 7);
    // And the next save goes through.
    salvar(9);
    EXPECT_EQ(db::scalar(admin->database(), "SELECT v FROM f WHERE k = 1").toInt(), 9);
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
        {"23503", "update or delete on table \"p\" violates foreign key constraint", db::ErrorKind::ForeignKey},
        {"23502", "null value in column \"n\" violates not-null constraint", db::ErrorKind::NotNull},
        {"22001", "value too long for type character varying(6)", db::ErrorKind::TooLong},
        {"22P02", "invalid input syntax for type integer: \"abc\"", db::ErrorKind::InvalidValue},
        {"22007", "invalid input syntax for type date", db::ErrorKind::InvalidValue},
        {"22008", "date/time field value out of range", db::ErrorKind::InvalidValue},
        {"22003", "smallint out of range", db::ErrorKind::InvalidValue},
        {"42P01", "relation \"g\" does not exist", db::ErrorKind::MissingTable},
        {"42703", "column \"x\" does not exist", db::ErrorKind::MissingTable},
        {"28P01", "password authentication failed for user \"murva\"", db::ErrorKind::AccessDenied},
        {"", "connection to server at \"h\" failed: FATAL:  password authentication failed", db::ErrorKind::AccessDenied},
        {"42601", "syntax error at or near \"x\"", db::ErrorKind::Other},
        {"5", "database is locked", db::ErrorKind::Busy},
        {"517", "database is locked", db::ErrorKind::Busy},
        {"6", "database table is locked", db::ErrorKind::Busy},
        {"1555", "UNIQUE constraint failed: f.k", db::ErrorKind::KeyViolation},
        {"2067", "UNIQUE constraint failed: f.v", db::ErrorKind::KeyViolation},
        {"19", "UNIQUE constraint failed: f.k", db::ErrorKind::KeyViolation},
        {"787", "FOREIGN KEY constraint failed", db::ErrorKind::ForeignKey},
        {"1299", "NOT NULL constraint failed: f.v", db::ErrorKind::NotNull},
        {"20", "datatype mismatch", db::ErrorKind::InvalidValue},
        {"13", "database or disk is full", db::ErrorKind::DiskFull},
        {"10", "disk I/O error", db::ErrorKind::DiskError},
        {"778", "disk I/O error", db::ErrorKind::DiskError},
        {"53100", "could not extend file \"base/5/16384\": No space left on device", db::ErrorKind::DiskFull},
        {"58030", "could not write to file \"pg_wal/xlogtemp.12\": Input/output error", db::ErrorKind::DiskError},
        {"1", "no such table: g", db::ErrorKind::MissingTable},
        {"1", "no such column: x", db::ErrorKind::MissingTable},
        {"1", "near \"x\": syntax error", db::ErrorKind::Other},
    };
    // Each engine is told, never guessed: an error without a code reads the
    // same from either.
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.codigo) + " " + c.texto);
        const QSqlError e(QStringLiteral("x"), QString::fromUtf8(c.texto), QSqlError::StatementError,
                          QString::fromLatin1(c.codigo));
        const bool postgres = qstrlen(c.codigo) == 5;
        if (postgres || !*c.codigo)
            EXPECT_EQ(db::errorKind(e, db::Engine::Postgres), c.kind);
        if (!postgres || !*c.codigo)
            EXPECT_EQ(db::errorKind(e, db::Engine::Sqlite), c.kind);
    }
    // A code read in the other engine's table means nothing there: SQLite's
    // 1555 is no SQLSTATE, and 23505 no SQLite code.
    EXPECT_EQ(db::errorKind(QSqlError({}, QStringLiteral("x"), QSqlError::StatementError, QStringLiteral("1555")),
                            db::Engine::Postgres),
              db::ErrorKind::Other);
    EXPECT_EQ(db::errorKind(QSqlError({}, QStringLiteral("x"), QSqlError::StatementError, QStringLiteral("23505")),
                            db::Engine::Sqlite),
              db::ErrorKind::Other);
    // The closed connection Qt holds stands for an unavailable server.
    EXPECT_EQ(db::errorKind(QSqlError(QStringLiteral("A conexão x com o banco de dados está fechada"), {},
                                      QSqlError::ConnectionError, QString::fromLatin1(db::kClosedConnectionCode)),
                            db::Engine::Postgres),
              db::ErrorKind::Unavailable);
    // Anything else reads as an error of the database, never in its own words.
    const db::DbError outro(db::Engine::Sqlite, QSqlError(QStringLiteral("x"), QStringLiteral("near \"x\": syntax error"),
                                      QSqlError::StatementError, QStringLiteral("1")));
    EXPECT_EQ(outro.message(), "Erro no banco de dados; a operação não foi feita. Os detalhes estão em murva-erros.log.");
}

// A disk out of room: its own words, naming the folder whose disk is full
// (an embedded database's own; the server's data folder, which the program
// cannot name), saying nothing was done, and pointing at no log, which that
// disk may not have taken either. An I/O error of the disk says so too.
TEST(FailureKinds, AFullDiskNamesItsFolderAndPointsAtNoLog)
{
    const auto erro = [](db::Engine engine, const char *code, const char *text) {
        return db::DbError(engine, QSqlError(QStringLiteral("x"), QString::fromLatin1(text), QSqlError::StatementError,
                                             QString::fromLatin1(code)));
    };
    test::TempHome home;
    // The embedded database's folder; the data folder for an error that came
    // without one.
    const QString folder = QDir::toNativeSeparators(home.path() + QStringLiteral("/dados"));
    QSqlDatabase file = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("pasta_do_banco"));
    file.setDatabaseName(home.path() + QStringLiteral("/dados/MURva_ZPDR.sqlite"));
    db::DbError cheio = erro(db::Engine::Sqlite, "13", "database or disk is full");
    cheio.on(file);
    file = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("pasta_do_banco"));
    EXPECT_EQ(ui::plainWords(cheio),
              QStringLiteral("Não há espaço livre no disco da pasta %1; a operação não foi feita.").arg(folder));
    EXPECT_EQ(ui::plainWords(erro(db::Engine::Sqlite, "13", "database or disk is full")),
              QStringLiteral("Não há espaço livre no disco da pasta %1; a operação não foi feita.")
                  .arg(QDir::toNativeSeparators(home.path())));
    EXPECT_EQ(ui::plainWords(erro(db::Engine::Sqlite, "778", "disk I/O error")),
              QStringLiteral("Erro de gravação no disco da pasta %1; a operação não foi feita.")
                  .arg(QDir::toNativeSeparators(home.path())));
    // The server's 53100, as a server whose disk is full answers.
    EXPECT_EQ(ui::plainWords(erro(db::Engine::Postgres, "53100", "could not extend file: No space left on device")),
              "Não há espaço livre no disco da pasta de dados do servidor de banco de dados; a operação não foi feita.");
    EXPECT_EQ(ui::plainWords(erro(db::Engine::Postgres, "58030", "could not write to file")),
              "Erro de gravação no disco da pasta de dados do servidor de banco de dados; a operação não foi feita.");
}

// A transaction's, a reader's and a background job's errors come with the
// engine that raised them, so that their kind is read from its own table of
// codes, and reach the screen whole.
TEST_F(Failure, ErrorsOfTransactionsAndReadersCarryTheirEngine)
{
    db::runSchema(tdb->db(), "CREATE TABLE IF NOT EXISTS adiado_pai (k INTEGER NOT NULL PRIMARY KEY);\n"
                             "CREATE TABLE IF NOT EXISTS adiado_filho (k INTEGER NOT NULL PRIMARY KEY,"
                             " pai INTEGER REFERENCES adiado_pai (k) DEFERRABLE INITIALLY DEFERRED);\n");
    if (!test::onPostgres())
        db::executeDirect(tdb->db(), "PRAGMA foreign_keys=ON");
    const struct {
        const char *nome;
        std::function<void()> passo;
        const char *palavras;
    } casos[] = {
        {"a commit refused by a reference checked at its end",
         [&] {
             db::Transaction t(tdb->db());
             db::execute(tdb->db(), "INSERT INTO adiado_filho (k, pai) VALUES (1, 99)");
             t.commit();
         },
         "Registro em uso por outro registro; a operação não foi feita."},
        {"a row stream's statement",
         [&] { db::RowStream s(tdb->db(), "SELECT nada FROM lugar_nenhum", {}); },
         "Tabela não encontrada no banco de dados; reinstale ou contate o administrador."},
        {"a schema file that is not there", [&] { db::runSchemaFile(tdb->db(), "/nao/existe/esquema.sql"); },
         "Erro no banco de dados; a operação não foi feita. Os detalhes estão em murva-erros.log."},
        {"a background job",
         [&] {
             db::BackgroundQuery job;
             std::optional<db::DbError> erro;
             QObject::connect(&job, &db::BackgroundQuery::failed, [&](const db::DbError &e) { erro = e; });
             job.start(tdb->db(), [](const QSqlDatabase &r) { return db::scalar(r, "SELECT nada FROM lugar_nenhum"); });
             job.wait();
             if (erro)
                 throw *erro;
         },
         "Tabela não encontrada no banco de dados; reinstale ou contate o administrador."},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        const auto e = falha(c.passo);
        ASSERT_TRUE(e.has_value());
        EXPECT_EQ(e->engine(), db::Dialect::of(tdb->db()).engine());
        EXPECT_EQ(ui::plainWords(*e), QString::fromUtf8(c.palavras));
    }
}

TEST_F(Failure, ASaveRunsAgainWholeOnlyForWhatARetryCanMend)
{
    const auto erro = [](const char *codigo) {
        // SQLite's codes are numbers; PostgreSQL's SQLSTATEs five characters.
        const QString code = QString::fromLatin1(codigo);
        return db::DbError(code.size() == 5 ? db::Engine::Postgres : db::Engine::Sqlite,
                           QSqlError(QStringLiteral("x"), QStringLiteral("x"), QSqlError::StatementError, code));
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
        SCOPED_TRACE(codigo);
        vezes = 0;
        EXPECT_THROW(db::retrying(tdb->db(), [&] { ++vezes; throw erro(codigo); }), db::DbError);
        EXPECT_EQ(vezes, 1);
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

    // The program's bar: panels across its whole width, none left for a
    // message unless they step aside.
    QMainWindow janela;
    janela.resize(600, 300);
    QLabel *painel = new QLabel(QStringLiteral("Usuário: 1-SUPERVISOR"));
    painel->setFixedWidth(580);
    janela.statusBar()->addPermanentWidget(painel);
    janela.show();
    QApplication::processEvents();
    ui::installSaveWaitNotice();
    const db::Transaction::WaitNotice aviso = db::Transaction::waitNotice();
    QStringList visto;
    db::Transaction::setWaitNotice([&](bool esperando) {
        aviso(esperando);
        visto << QStringLiteral("%1 %2 %3 %4")
                     .arg(esperando)
                     .arg(janela.statusBar()->currentMessage())
                     .arg(QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : -1)
                     .arg(painel->isVisible() ? QStringLiteral("painel") : QStringLiteral("mensagem"));
    });
    int vezes = 0;
    const auto e = falha([&] {
        db::save(outro->database(), "Failure.AHeldDatabaseIsAnsweredOnceTheLockWaitHasPassedAndTheWindowSaysItWaits", [&] {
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
        EXPECT_EQ(visto,
                  QStringList({QStringLiteral("1 %1 %2 mensagem").arg(ui::kAguardandoBanco).arg(int(Qt::WaitCursor)),
                               QStringLiteral("0  -1 painel")}));
    }
    // Once the other desktop lets go, the save goes through at once.
    segura.commit();
    visto.clear();
    db::save(outro->database(), "Failure.AHeldDatabaseIsAnsweredOnceTheLockWaitHasPassedAndTheWindowSaysItWaits", [&] { db::execute(outro->database(), "UPDATE f SET v = 2 WHERE k = 1"); });
    EXPECT_TRUE(visto.isEmpty());
    EXPECT_EQ(db::scalar(tdb->db(), "SELECT v FROM f WHERE k = 1").toInt(), 2);
}

// A screen that saves inside its own read loop: the save goes through, and
// the read, which the save had to end, never starts again from its first row
// behind its owner's back; its next read fails, and the log names it. Run
// again, it reads from the start.
TEST_F(Failure, ASaveInsideAReadOfItsOwnConnectionEndsTheReadLoudlyNeverRestartsIt)
{
    if (test::onPostgres())
        GTEST_SKIP() << "the server's driver reads a result whole: only SQLite keeps a statement open";
    struct Case {
        const char *name;
        // Reads the rest of the statement into `read`.
        std::function<void(db::Query &q, QList<int> &read)> readOn;
    };
    const Case cases[] = {
        {"row by row",
         [](db::Query &q, QList<int> &read) {
             while (q.next())
                 read << q.value(0).toInt();
         }},
        {"as rows",
         [](db::Query &q, QList<int> &read) {
             for (const QVariantMap &row : q.rows())
                 read << row.value("k").toInt();
         }},
    };
    int v = 10;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ++v;
        const qsizetype logged = log().count("[comando aberto]");
        QList<int> read;
        db::Query q(tdb->db(), "SELECT k FROM f ORDER BY k");
        q.exec();
        ASSERT_TRUE(q.next());
        read << q.value(0).toInt();
        db::save(tdb->db(), "Failure.insideARead", [&] { db::execute(tdb->db(), "UPDATE f SET v = :v WHERE k = 1", {{"v", v}}); });
        const auto e = falha([&] { c.readOn(q, read); });
        EXPECT_EQ(read, QList<int>{1});
        ASSERT_TRUE(e);
        EXPECT_EQ(e->sql(), "SELECT k FROM f ORDER BY k");
        EXPECT_EQ(db::errorKind(*e), db::ErrorKind::Other);
        EXPECT_EQ(e->message(), ui::kMensagemErro);
        EXPECT_EQ(db::scalar(tdb->db(), "SELECT v FROM f WHERE k = 1").toInt(), v);
        EXPECT_EQ(log().count("[comando aberto]"), logged + 1) << log().toStdString();
        // Its owner runs it again: it reads from the start.
        read.clear();
        q.exec();
        c.readOn(q, read);
        EXPECT_EQ(read, QList<int>({1, 2}));
    }
}

// In the program a read left open under a save is finished and logged, and
// the save waits the lock wait for another desktop as any save does: a
// screen that reads, then saves while another desktop holds the database,
// waits and saves.
TEST_F(Failure, AScreenThatReadsThenSavesOnAHeldDatabaseWaitsAndSaves)
{
    if (test::onPostgres())
        GTEST_SKIP() << "the server's driver reads a result whole: only SQLite keeps a statement open";
    std::atomic<bool> held{false};
    const db::ConnectionParams params = tdb->params();
    const QString name = QStringLiteral("dono_") + tdb->connectionName();
    // Another desktop holds the database for a while, then lets go.
    std::thread dono([&] {
        db::Connection c(name);
        c.setParams(params);
        ASSERT_TRUE(c.open());
        db::Transaction segura(c.database());
        db::execute(c.database(), "UPDATE f SET v = 1 WHERE k = 2");
        held = true;
        QThread::msleep(400);
        segura.commit();
    });
    while (!held)
        QThread::msleep(5);
    QElapsedTimer waited;
    waited.start();
    const auto e = falha([&] {
        db::Query aberta(tdb->db(), "SELECT k FROM f ORDER BY k");
        aberta.exec();
        ASSERT_TRUE(aberta.next());
        db::save(tdb->db(), "Failure.readsThenSaves", [&] { db::execute(tdb->db(), "UPDATE f SET v = 7 WHERE k = 1"); });
    });
    dono.join();
    EXPECT_FALSE(e) << (e ? db::databaseMessage(*e).toStdString() : std::string());
    EXPECT_GE(waited.elapsed(), 300);
    EXPECT_EQ(db::scalar(tdb->db(), "SELECT v FROM f WHERE k = 1").toInt(), 7);
    EXPECT_EQ(db::scalar(tdb->db(), "SELECT v FROM f WHERE k = 2").toInt(), 1);
    EXPECT_EQ(log().count("[comando aberto]"), 1) << log().toStdString();
    EXPECT_TRUE(log().contains("SELECT k FROM f ORDER BY k")) << log().toStdString();
}

TEST_F(Failure, ANestedSaveJoinsItsCallerAndTheOutermostRunsAgainWhole)
{
    int fora = 0, dentro = 0, commits = 0;
    db::beforeSaveCommit = [&](const QSqlDatabase &) {
        // The first commit meets another user.
        if (++commits == 1)
            throw db::DbError(db::Engine::Postgres, QSqlError(QStringLiteral("x"), QStringLiteral("could not serialize access"),
                                        QSqlError::StatementError, QStringLiteral("40001")));
    };
    db::save(tdb->db(), "Failure.ANestedSaveJoinsItsCallerAndTheOutermostRunsAgainWhole", [&] {
        ++fora;
        db::execute(tdb->db(), "UPDATE f SET v = v + 1 WHERE k = 1");
        db::save(tdb->db(), "Failure.ANestedSaveJoinsItsCallerAndTheOutermostRunsAgainWhole", [&] {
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

TEST_F(Failure, EachKindReadsInPlainWordsAndItsDatabaseTextGoesToTheLogOnce)
{
    tabelasDeErro();
    const QSqlDatabase db = tdb->db();
    const auto run = [db](const char *sql) { return [db, sql] { db::execute(db, QString::fromUtf8(sql)); }; };
    std::unique_ptr<db::Connection> dono, outro, fechada;
    std::unique_ptr<db::Transaction> segura;
    struct Caso {
        const char *nome;
        bool sqlite;
        std::function<void()> statement;
        db::ErrorKind kind;
        QString words;
    } casos[] = {
        {"a duplicate key", true, run("INSERT INTO erro_pai (k) VALUES (1)"), db::ErrorKind::KeyViolation,
         "Registro já cadastrado (chave duplicada)."},
        {"a row another row refers to", true, run("DELETE FROM erro_pai WHERE k = 1"), db::ErrorKind::ForeignKey,
         "Registro em uso por outro registro; a operação não foi feita."},
        {"a reference to no row", true, run("INSERT INTO erro_filho (k, pai, nome) VALUES (2, 9, 'B')"),
         db::ErrorKind::ForeignKey, "Registro em uso por outro registro; a operação não foi feita."},
        {"a required column left empty", true, run("INSERT INTO erro_filho (k, pai, nome) VALUES (2, 1, NULL)"),
         db::ErrorKind::NotNull, "Campo obrigatório não preenchido."},
        {"a typed text too long for its column", true,
         [db] { db::execute(db, "INSERT INTO erro_filho (k, pai, nome) VALUES (2, 1, :n)", {{"n", "ABCDEFGHIJ"}}); },
         db::ErrorKind::TooLong, "O campo \"nome\" aceita no máximo 6 caracteres."},
        {"a text too long that the server refuses", false,
         run("INSERT INTO erro_filho (k, pai, nome) VALUES (2, 1, 'ABCDEFGHIJ')"), db::ErrorKind::TooLong,
         "Texto maior do que o campo aceita."},
        {"a text that is no number", true, run("INSERT INTO erro_pai (k) VALUES ('abc')"), db::ErrorKind::InvalidValue,
         "Valor inválido: confira as datas e os números informados."},
        {"a date that does not exist", false, run("INSERT INTO erro_filho (k, pai, nome, d) VALUES (2, 1, 'B', '2023-02-30')"),
         db::ErrorKind::InvalidValue, "Valor inválido: confira as datas e os números informados."},
        {"a number out of its type's range", false, run("INSERT INTO erro_filho (k, pai, nome, n) VALUES (2, 1, 'B', 99999)"),
         db::ErrorKind::InvalidValue, "Valor inválido: confira as datas e os números informados."},
        {"a missing table", true, run("SELECT * FROM erro_nao_existe"), db::ErrorKind::MissingTable,
         "Tabela não encontrada no banco de dados; reinstale ou contate o administrador."},
        {"a record another user holds", true,
         [&] {
             dono = sessao(QStringLiteral("dono"));
             segura = std::make_unique<db::Transaction>(dono->database());
             db::execute(dono->database(), "UPDATE erro_filho SET nome = 'X' WHERE k = 1");
             outro = sessao(QStringLiteral("outro"), 1, 50);
             db::Transaction t(outro->database());
             db::execute(outro->database(), "UPDATE erro_filho SET nome = 'Y' WHERE k = 1");
             t.commit();
         },
         test::onPostgres() ? db::ErrorKind::LockTimeout : db::ErrorKind::Busy,
         "Registro em uso por outro usuário; tente novamente."},
        {"a connection closed inside its transaction", true,
         [&] {
             fechada = sessao(QStringLiteral("fechada"));
             const QSqlDatabase h = fechada->database();
             db::Transaction t(h);
             fechada->close();
             db::Query(h, "SELECT k FROM erro_pai").exec();
         },
         db::ErrorKind::Unavailable, "Servidor de banco de dados indisponível; tente novamente."},
    };
    test::FakeDialogs dialogs;
    for (const Caso &c : casos) {
        if (!c.sqlite && !test::onPostgres())
            continue; // the embedded engine takes it as it is
        SCOPED_TRACE(c.nome);
        QFile::remove(home.path() + QStringLiteral("/") + sys::kArquivoErros);
        const auto e = falha(c.statement);
        segura.reset();
        ASSERT_TRUE(e) << "the statement ran";
        EXPECT_EQ(db::errorKind(*e), c.kind) << db::databaseMessage(*e).toStdString();
        // Reading the words writes nothing; what() never holds the
        // database's text.
        EXPECT_EQ(e->message(), c.words);
        EXPECT_EQ(ui::plainWords(*e), c.words);
        EXPECT_TRUE(e->ownWords().isEmpty() || QString::fromStdString(e->what()) == c.words);
        EXPECT_FALSE(QString::fromStdString(e->what()).contains(db::databaseMessage(*e)) && e->ownWords().isEmpty());
        EXPECT_TRUE(log().isEmpty()) << log().toStdString();

        ui::showDbError(*e);
        EXPECT_EQ(dialogs.last(), c.words);
        EXPECT_EQ(dialogs.shown().last().kind, ui::Kind::Error);
        // Its kind, code and statement, on one line, once; the same line under
        // the box's details.
        const QString linha = log();
        EXPECT_EQ(linha.count(QLatin1Char('\n')), 1) << linha.toStdString();
        EXPECT_EQ(linha.count(db::logLine(*e)), 1) << linha.toStdString();
        EXPECT_EQ(dialogs.shown().last().details, db::logLine(*e));
        EXPECT_TRUE(linha.contains(QStringLiteral("[%1]").arg(QString::fromLatin1(db::kindName(c.kind)))));
        EXPECT_TRUE(e->sql().isEmpty() || linha.contains(e->sql().simplified())) << linha.toStdString();
    }
}

TEST_F(Failure, AScreensOwnWordsAloneAreTheBoxAndTheKindsWaitUnderItsDetails)
{
    tabelasDeErro();
    const auto e = falha([&] { db::execute(tdb->db(), "INSERT INTO erro_pai (k) VALUES (1)"); });
    ASSERT_TRUE(e);
    const QString tipo = QStringLiteral("Registro já cadastrado (chave duplicada).");
    test::FakeDialogs dialogs;
    ui::showDbError(*e, nullptr, QStringLiteral("Erro ao gravar!"), ui::Kind::Warning);
    EXPECT_EQ(dialogs.texts(), QStringList{"Erro ao gravar!"}) << "the screen's words alone, on one line";
    EXPECT_EQ(dialogs.shown().last().kind, ui::Kind::Warning);
    EXPECT_EQ(dialogs.shown().last().details, tipo + "\n" + db::logLine(*e));
    // A text for a status bar: the screen's words where it gives some.
    EXPECT_EQ(ui::dbErrorText(*e, QStringLiteral("Erro ao tentar gravar.")), "Erro ao tentar gravar.");
    EXPECT_EQ(ui::dbErrorText(*e), tipo);
    EXPECT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(log().count(QLatin1Char('\n')), 3) << "each error shown is logged";
}

// An action of several steps that each show their own box: it knows that one
// failed, and its own words for its failure are what a step without words
// shows.
TEST_F(Failure, AnActionKnowsItsStepsFailedAndTheirBoxesSpeakItsWords)
{
    tabelasDeErro();
    const auto e = falha([&] { db::execute(tdb->db(), "INSERT INTO erro_pai (k) VALUES (1)"); });
    ASSERT_TRUE(e);
    test::FakeDialogs dialogs;
    {
        ui::FailureScope acao(QStringLiteral("Operação FALHOU!"));
        EXPECT_FALSE(acao.failed());
        {
            ui::FailureScope passo;
            ui::showDbError(*e);
            EXPECT_TRUE(passo.failed());
        }
        ui::showDbError(*e, nullptr, QStringLiteral("Erro ao ordenar."));
        EXPECT_TRUE(acao.failed());
    }
    EXPECT_EQ(dialogs.texts(), QStringList({"Operação FALHOU!", "Erro ao ordenar."}));
    EXPECT_TRUE(dialogs.shown().first().details.startsWith("Registro já cadastrado (chave duplicada).\n"));
    // Outside the action a box reads the kind's words again.
    ui::FailureScope depois;
    ui::showDbError(*e);
    EXPECT_EQ(dialogs.last(), "Registro já cadastrado (chave duplicada).");
    EXPECT_EQ(dialogs.shown().last().details, db::logLine(*e));
    EXPECT_TRUE(depois.failed());
}

// A save into a full disk: on the embedded database its own page limit
// stands for the disk of its folder; on the server, a table space on a file
// system of a few kilobytes is its full disk. The user reads which folder is
// full and that nothing was done; nothing is written, and once there is room
// again the same save goes through.
TEST_F(Failure, ASaveIntoAFullDiskSaysWhichFolderIsFullAndTheNextOneGoesThrough)
{
    std::unique_ptr<test::SmallDisk> disk;
    std::shared_ptr<void> cleanup; // before the disk goes
    QString words;
    std::function<void()> room;
    if (test::onPostgres()) {
        // The server's own user owns its table spaces' folders.
        struct stat data {};
        const QString dataFolder = db::scalar(tdb->db(), "SELECT current_setting('data_directory')").toString();
        if (dataFolder.isEmpty() || ::stat(QFile::encodeName(dataFolder).constData(), &data) != 0)
            GTEST_SKIP() << "the server's data folder is out of the test's sight";
        disk = std::make_unique<test::SmallDisk>(256, int(data.st_uid));
        if (!disk->mounted())
            GTEST_SKIP() << disk->refusal().toStdString();
        const QString space = QStringLiteral("murva_cheio_%1").arg(QCoreApplication::applicationPid());
        db::executeDirect(tdb->db(), QStringLiteral("CREATE TABLESPACE %1 LOCATION '%2'").arg(space, disk->path()));
        db::executeDirect(tdb->db(),
                          QStringLiteral("CREATE TABLE grande (k INTEGER NOT NULL PRIMARY KEY, t TEXT) TABLESPACE ") + space);
        words = QStringLiteral("Não há espaço livre no disco da pasta de dados do servidor de banco de dados; "
                               "a operação não foi feita.");
        // The table leaves the small disk, which then goes: room again.
        room = [this, space] {
            db::executeDirect(tdb->db(), QStringLiteral("ALTER TABLE grande SET TABLESPACE pg_default"));
            db::executeDirect(tdb->db(), QStringLiteral("DROP TABLESPACE ") + space);
        };
        cleanup = std::shared_ptr<void>(nullptr, [this, space](void *) {
            try {
                db::executeDirect(tdb->db(), QStringLiteral("DROP TABLE IF EXISTS grande"));
                db::executeDirect(tdb->db(), QStringLiteral("DROP TABLESPACE IF EXISTS ") + space);
            } catch (const db::DbError &e) {
                ADD_FAILURE() << "the table space stays: " << db::databaseMessage(e).toStdString();
            }
        });
    } else {
        db::runSchema(tdb->db(), "CREATE TABLE IF NOT EXISTS grande (k INTEGER NOT NULL PRIMARY KEY, t TEXT);");
        const int pages = db::scalar(tdb->db(), "PRAGMA page_count").toInt();
        db::scalar(tdb->db(), QStringLiteral("PRAGMA max_page_count = %1").arg(pages));
        words = QStringLiteral("Não há espaço livre no disco da pasta %1; a operação não foi feita.")
                    .arg(QDir::toNativeSeparators(QFileInfo(tdb->params().database).absolutePath()));
        room = [this] { db::scalar(tdb->db(), "PRAGMA max_page_count = 1000000"); };
    }
    // Text that does not shrink when the server compresses it.
    QString texto;
    for (int i = 0; i < 40000; ++i)
        texto += QString::number(QRandomGenerator::global()->generate64(), 36);
    const auto salvar = [&] {
        db::save(tdb->db(), "TesteDiscoCheio", [&] {
            db::execute(tdb->db(), "INSERT INTO f (k, v) VALUES (3, 3)");
            db::execute(tdb->db(), "INSERT INTO grande (k, t) VALUES (1, :t)", {{"t", texto}});
        });
    };
    test::FakeDialogs dialogs;
    const auto e = falha(salvar);
    ASSERT_TRUE(e) << "the save went through";
    EXPECT_EQ(db::errorKind(*e), db::ErrorKind::DiskFull) << db::databaseMessage(*e).toStdString();
    ui::showDbError(*e);
    EXPECT_EQ(dialogs.last(), words);
    EXPECT_EQ(db::scalar(tdb->db(), "SELECT count(*) FROM grande").toInt(), 0);
    EXPECT_EQ(db::scalar(tdb->db(), "SELECT count(*) FROM f").toInt(), 2) << "half a save was written";
    room();
    salvar();
    EXPECT_EQ(db::scalar(tdb->db(), "SELECT count(*) FROM grande").toInt(), 1);
}

// A log line the disk refuses (the data folder's disk full) goes to the
// standard error, whole: the technician still finds it.
TEST_F(Failure, ALineTheLogsDiskRefusesGoesToTheStandardError)
{
    test::SmallDisk disk(16);
    if (!disk.mounted())
        GTEST_SKIP() << disk.refusal().toStdString();
    test::EnvVar pasta("MURVA_HOME", QFile::encodeName(disk.path()));
    disk.fill();
    const auto e = falha([&] { db::execute(tdb->db(), "SELECT * FROM erro_nao_existe"); });
    ASSERT_TRUE(e);
    ::testing::internal::CaptureStderr();
    ui::dbErrorText(*e);
    const QString said = QString::fromStdString(::testing::internal::GetCapturedStderr());
    EXPECT_TRUE(said.contains(db::logLine(*e).simplified())) << said.toStdString();
    EXPECT_TRUE(said.contains(QDir::toNativeSeparators(disk.path() + QLatin1Char('/') + sys::kArquivoErros)))
        << said.toStdString();
    // Room again: the log takes its lines.
    disk.free();
    ui::dbErrorText(*e);
    QFile log(disk.path() + QLatin1Char('/') + sys::kArquivoErros);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains(db::logLine(*e).simplified()));
}

TEST_F(Failure, AFullLogMovesAsideOverThePreviousOne)
{
    const auto e = falha([&] { db::execute(tdb->db(), "SELECT * FROM erro_nao_existe"); });
    ASSERT_TRUE(e);
    home.write(sys::kArquivoErrosAnterior, "o mais antigo\n");
    const QByteArray cheio(sys::kLimiteLog, 'x');
    home.write(sys::kArquivoErros, cheio);
    ui::dbErrorText(*e);
    // The full log is the previous one now, the oldest gone; the new one
    // starts with this error.
    EXPECT_EQ(log(sys::kArquivoErrosAnterior).toUtf8(), cheio);
    EXPECT_EQ(log().count(QLatin1Char('\n')), 1);
    EXPECT_TRUE(log().contains(QStringLiteral("erro_nao_existe")));
    // Below the limit it grows.
    ui::dbErrorText(*e);
    EXPECT_EQ(log().count(QLatin1Char('\n')), 2);
    EXPECT_EQ(log(sys::kArquivoErrosAnterior).size(), cheio.size());
}

} // namespace

namespace {
mode_t modeOf(const QString &path)
{
    struct stat st{};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : mode_t(07777);
}
} // namespace

// Whoever shares the machine reads nothing of a person's record in the log:
// PostgreSQL's detail line quotes the row, its key message the key's value.
TEST_F(Failure, TheLogKeepsCodesTablesAndStatementsNeverARowsValues)
{
    db::runSchema(tdb->db(), "CREATE TABLE IF NOT EXISTS pessoa (nome VARCHAR(40) NOT NULL PRIMARY KEY,"
                             " cao VARCHAR(20) NOT NULL, idade INTEGER CHECK (idade >= 0));");
    const QString insere = QStringLiteral("INSERT INTO pessoa (nome, cao, idade) VALUES (:nome, :cao, :idade)");
    db::execute(tdb->db(), insere, {{"nome", "JOSEFINA PRIVADA"}, {"cao", "REX"}, {"idade", 40}});
    const struct Caso {
        const char *nome;
        QVariantMap valores;
        db::ErrorKind kind;
    } casos[] = {
        {"a duplicate key", {{"nome", "JOSEFINA PRIVADA"}, {"cao", "REX"}, {"idade", 41}}, db::ErrorKind::KeyViolation},
        {"a required column left empty", {{"nome", "JOSEFINA OUTRA"}, {"cao", QVariant()}, {"idade", 40}},
         db::ErrorKind::NotNull},
        {"a check that refuses the row", {{"nome", "JOSEFINA OUTRA"}, {"cao", "REX"}, {"idade", -5}},
         db::ErrorKind::InvalidValue},
    };
    test::FakeDialogs dialogs;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        QFile::remove(home.path() + QStringLiteral("/") + sys::kArquivoErros);
        const auto e = falha([&] { db::save(tdb->db(), "Pessoas::insere", [&] { db::execute(tdb->db(), insere, c.valores); }); });
        ASSERT_TRUE(e);
        EXPECT_EQ(db::errorKind(*e), c.kind) << db::databaseMessage(*e).toStdString();
        ui::showDbError(*e);
        const QString linha = log();
        ASSERT_EQ(linha.count(QLatin1Char('\n')), 1) << linha.toStdString();
        for (const char *valor : {"JOSEFINA", "REX", "Failing row", "Key (", "(40", "-5"})
            EXPECT_FALSE(linha.contains(QString::fromLatin1(valor))) << valor << ": " << linha.toStdString();
        EXPECT_TRUE(linha.contains(insere)) << linha.toStdString();
        EXPECT_TRUE(linha.contains(QStringLiteral("gravacao=Pessoas::insere"))) << "the save's name";
        EXPECT_TRUE(linha.contains(QStringLiteral("[%1]").arg(QString::fromLatin1(db::kindName(c.kind)))));
        EXPECT_TRUE(linha.contains(e->error().nativeErrorCode())) << linha.toStdString();
        EXPECT_TRUE(linha.contains(QStringLiteral("pessoa"))) << "its table or constraint: " << linha.toStdString();
        EXPECT_TRUE(linha.contains(dialogs.shown().last().details)) << "the box's details are the logged line";
    }
}

// From a first start on an older installation's folder, and after an error:
// the folder, the embedded databases and the log are their owner's alone.
TEST_F(Failure, TheDataFolderItsDatabasesAndTheLogAreTheOwnersAloneFromTheirFirstByte)
{
    const QString root = home.path();
    const QStringList antigos = {sys::kArquivoErros, QStringLiteral("MURva_ZPDR.sqlite"), QStringLiteral("Bin/MURva_ZPDR.dbf"),
                                 QStringLiteral("TEMP/exportacao.tmp")};
    for (const QString &f : antigos) {
        home.write(f, "x");
        ::chmod(QFile::encodeName(root + QLatin1Char('/') + f).constData(), 0644);
    }
    for (const char *folder : {"", "/Bin", "/TEMP"})
        ::chmod(QFile::encodeName(root + QString::fromLatin1(folder)).constData(), 0755);
    const mode_t before = ::umask(022);
    const test::Restore umaskBack([before] { ::umask(before); });

    sys::keepDataFolderPrivate();
    for (const char *folder : {"", "/Bin", "/TEMP"}) {
        SCOPED_TRACE(folder);
        EXPECT_EQ(modeOf(root + QString::fromLatin1(folder)), mode_t(0700));
    }
    for (const QString &f : antigos) {
        SCOPED_TRACE(f.toStdString());
        EXPECT_EQ(modeOf(root + QLatin1Char('/') + f), mode_t(0600));
    }
    // Made afterwards: an embedded database with its journal, a folder.
    {
        db::ConnectionParams p;
        p.engine = db::Engine::Sqlite;
        p.database = root + QStringLiteral("/Novo.sqlite");
        db::Connection novo(QStringLiteral("novo_") + tdb->connectionName());
        novo.setParams(p);
        ASSERT_TRUE(novo.open());
        db::execute(novo.database(), "CREATE TABLE t (k INTEGER)");
        db::execute(novo.database(), "INSERT INTO t (k) VALUES (1)");
        const QStringList feitos = QDir(root).entryList({QStringLiteral("Novo.sqlite*")}, QDir::Files);
        ASSERT_FALSE(feitos.isEmpty());
        for (const QString &f : feitos) {
            SCOPED_TRACE(f.toStdString());
            EXPECT_EQ(modeOf(root + QLatin1Char('/') + f), mode_t(0600));
        }
    }
    EXPECT_EQ(modeOf(sys::tempFolder()), mode_t(0700));

    // After an error, a log made anew is the owner's, whatever the umask.
    ::umask(022);
    QFile::remove(root + QLatin1Char('/') + sys::kArquivoErros);
    const auto e = falha([&] { db::execute(tdb->db(), "SELECT * FROM erro_nao_existe"); });
    ASSERT_TRUE(e);
    ui::dbErrorText(*e);
    EXPECT_EQ(modeOf(root + QLatin1Char('/') + sys::kArquivoErros), mode_t(0600));
}
