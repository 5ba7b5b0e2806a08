// A server that restarts under an open workstation: every handle a screen
// took of a connection, the background readers and the lists read again once
// it is back; while it is down, one action tells the user once. The server is
// a throwaway cluster of the test's own, really stopped and started, since
// the shared test server serves other tests at the same time.
#include "platform/db/Connection.h"
#include "platform/db/Failure.h"
#include "platform/db/Query.h"
#include "platform/db/Reader.h"
#include "platform/db/Save.h"
#include "platform/ui/ShowDbError.h"
#include "platform/ui/UserAction.h"
#include "shell/ComboLists.h"
#include "shell/Context.h"
#include "shell/Password.h"
#include "shell/TrocaSenha.h"
#include "tests/support/FakeDialogs.h"
#include "tests/support/TempHome.h"
#include "tests/support/TestDatabase.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>

using namespace murva;

namespace {

bool serverProgramsInstalled()
{
    const QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &v : versions)
        if (QFileInfo::exists(QStringLiteral("/usr/lib/postgresql/%1/bin/initdb").arg(v)))
            return true;
    return false;
}

class OwnServer : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!test::onPostgres() || !serverProgramsInstalled())
            return;
        s_dir = QDir::tempPath() + QStringLiteral("/murva-own-pg-%1").arg(QCoreApplication::applicationPid());
        QString out;
        if (!cluster("start", &out)) {
            s_failure = QStringLiteral("the throwaway cluster did not start: ") + out;
            return;
        }
        static const QRegularExpression port(QStringLiteral("MURVA_TEST_PGPORT=(\\d+)"));
        s_port = port.match(out).captured(1).toInt();
    }
    static void TearDownTestSuite()
    {
        if (s_port > 0)
            cluster("stop");
        s_port = 0;
    }
    // pgcluster.sh's command on the suite's own cluster.
    static bool cluster(const char *command, QString *out = nullptr)
    {
        QProcess p;
        p.start(QStringLiteral("bash"), {QStringLiteral(MURVA_PGCLUSTER), QString::fromLatin1(command), s_dir});
        const bool ok = p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        if (out)
            *out = QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError());
        return ok;
    }
    void SetUp() override
    {
        if (!test::onPostgres())
            GTEST_SKIP() << "the embedded database has no server to restart";
        if (!serverProgramsInstalled())
            GTEST_SKIP() << "no initdb here to make a server of the test's own";
        ASSERT_GT(s_port, 0) << s_failure.toStdString();
        db::ConnectionParams p;
        p.engine = db::Engine::Postgres;
        p.database = QStringLiteral("postgres");
        p.host = s_dir;
        p.port = s_port;
        p.user = QStringLiteral("postgres");
        c.setParams(p);
        ASSERT_TRUE(c.open()) << c.lastError().text().toStdString();
        // What a screen keeps: the handle it took when it opened.
        h = c.database();
        db::executeDirect(h, "DROP TABLE IF EXISTS t");
        db::executeDirect(h, "CREATE TABLE t (k INTEGER NOT NULL PRIMARY KEY, nome VARCHAR(20))");
    }
    void restart() { ASSERT_TRUE(cluster("restart")); }

    static QString s_dir;
    static int s_port;
    static QString s_failure;
    test::TempHome home;
    db::Connection c{QStringLiteral("MURva_ZPDR_own")};
    QSqlDatabase h;
};
QString OwnServer::s_dir;
int OwnServer::s_port = 0;
QString OwnServer::s_failure;

} // namespace

TEST_F(OwnServer, AHandleTakenBeforeARestartReadsAndSavesAfterIt)
{
    db::execute(h, "INSERT INTO t (k, nome) VALUES (1, 'REX')");
    const QString prepared = QStringLiteral("SELECT 41 + count(*) FROM t WHERE k = :k");
    db::RepeatedQuery repeated(h);
    repeated.run(prepared, {{"k", 1}});
    repeated.finish();
    int key = 1;
    struct Case {
        const char *name;
        std::function<QVariant()> use;
    };
    const Case cases[] = {
        {"a read through the handle", [&] { return db::scalar(h, "SELECT 41 + 1"); }},
        {"a save through the handle",
         [&] {
             ++key;
             db::save(h, "OwnServer.insert", [&] { db::execute(h, "INSERT INTO t (k, nome) VALUES (:k, 'TOTO')", {{"k", key}}); });
             return db::scalar(h, "SELECT 40 + count(*) FROM t WHERE k IN (1, :k)", {{"k", key}});
         }},
        {"a statement prepared before the restart",
         [&] {
             db::Query &q = repeated.run(prepared, {{"k", 1}});
             const QVariant v = q.next() ? q.value(0) : QVariant();
             repeated.finish();
             return v;
         }},
        {"a background job",
         [&] {
             db::BackgroundQuery job;
             QVariant result;
             QObject::connect(&job, &db::BackgroundQuery::finished, [&](const QVariant &v) { result = v; });
             QObject::connect(&job, &db::BackgroundQuery::failed, [&](const db::DbError &e) { result = e.message(); });
             job.start(h, [](const QSqlDatabase &r) { return db::scalar(r, "SELECT 41 + count(*) FROM t WHERE k = 1"); });
             job.wait();
             return result;
         }},
        {"a row stream",
         [&] {
             db::RowStream stream(h, "SELECT 41 + k FROM t WHERE k = 1", {});
             const auto rows = stream.nextValues(10);
             return rows.isEmpty() ? QVariant() : rows.first().first();
         }},
        {"a screen's list",
         [&] {
             QComboBox list;
             shell::preencheLista(&list, h, "SELECT k, nome FROM t WHERE k = 1", {}, "k", "nome");
             return QVariant(list.count() == 1 && list.itemText(0) == QLatin1String("REX") ? 42 : 0);
         }},
    };
    for (const Case &cs : cases) {
        SCOPED_TRACE(cs.name);
        restart();
        // Used right after the restart, five times, as a user clicks again.
        int answered = 0;
        QString last;
        for (int i = 0; i < 5; ++i) {
            try {
                const QVariant v = cs.use();
                if (v.toInt() == 42)
                    ++answered;
                else
                    last = v.toString();
            } catch (const db::DbError &e) {
                last = db::databaseMessage(e);
            }
        }
        EXPECT_EQ(answered, 5) << last.toStdString();
    }
}

TEST_F(OwnServer, WhileTheServerIsDownOneActionTellsOnceAndAFormOpenThroughItSavesOnceItIsBack)
{
    db::executeDirect(h, "CREATE TABLE qe701006 (cdauxsan INTEGER NOT NULL, nridedis INTEGER NOT NULL,"
                         " nmauxsan VARCHAR(60), cdsensan VARCHAR(200))");
    db::execute(h, "INSERT INTO qe701006 (cdauxsan, nridedis, nmauxsan) VALUES (7, 1000, 'ANA')");
    gCdauxsan = "7";
    gNridedis = "1000";
    test::FakeDialogs dialogs;
    auto *form = new shell::TfrmTrocaSenha(nullptr, h);
    form->edtSenhaNova->setText("novo1");
    form->edtConfirmaSenha->setText("novo1");

    ASSERT_TRUE(cluster("down"));
    ui::endUserAction(); // a new action, whatever ran before in this program
    form->btnOK->click();
    EXPECT_EQ(dialogs.texts(), QStringList{ui::kMensagemIndisponivel});
    EXPECT_NE(form->result(), QDialog::Accepted);

    // A screen that fills its lists one after another as it opens.
    ui::endUserAction();
    dialogs.clear();
    for (const char *table : {"t", "qe701006", "t"}) {
        try {
            QComboBox list;
            shell::preencheLista(&list, h, QStringLiteral("SELECT k, nome FROM %1").arg(table), {}, "k", "nome");
        } catch (const db::DbError &e) {
            ui::showDbError(e);
        }
    }
    EXPECT_EQ(dialogs.texts(), QStringList{ui::kMensagemIndisponivel});
    // The next action is told again.
    ui::endUserAction();
    dialogs.clear();
    form->btnOK->click();
    EXPECT_EQ(dialogs.texts(), QStringList{ui::kMensagemIndisponivel});

    ASSERT_TRUE(cluster("up"));
    ui::endUserAction();
    dialogs.clear();
    dialogs.answer(ui::Yes);
    form->btnOK->click();
    EXPECT_EQ(dialogs.texts(), QStringList{"Sua senha sera trocada definitivamente! \r Deseja continuar?"});
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_TRUE(shell::checkPassword("NOVO1", db::scalar(h, "SELECT cdsensan FROM qe701006").toString()));
    delete form;
}

TEST_F(OwnServer, AServerStoppedMidSaveWritesNothingAndTheFirstSaveAfterItComesBackGoesThrough)
{
    db::execute(h, "INSERT INTO t (k, nome) VALUES (1, 'A')");
    db::execute(h, "INSERT INTO t (k, nome) VALUES (2, 'A')");
    const auto salvar = [&](const char *nome, const std::function<void()> &between = {}) {
        db::save(h, "OwnServer.saveAfterRestart", [&] {
            db::execute(h, "UPDATE t SET nome = :n WHERE k = 1", {{"n", nome}});
            if (between)
                between();
            db::execute(h, "UPDATE t SET nome = :n WHERE k = 2", {{"n", nome}});
        });
    };
    const auto falha = [](const std::function<void()> &f) -> QString {
        try {
            f();
        } catch (const db::DbError &e) {
            return e.message();
        }
        return {};
    };
    EXPECT_EQ(falha([&] { salvar("B", [&] { ASSERT_TRUE(cluster("down")); }); }), ui::kMensagemIndisponivel);
    // While it is down.
    EXPECT_EQ(falha([&] { salvar("C"); }), ui::kMensagemIndisponivel);
    ASSERT_TRUE(cluster("up"));
    salvar("D");
    EXPECT_EQ(db::scalar(h, "SELECT min(nome) || max(nome) FROM t").toString(), "DD");
}
