// A server that restarts under an open workstation: every handle a screen
// took of a connection, the background readers and the lists read again once
// it is back; while it is down, one action tells the user once. The server is
// a throwaway cluster of the test's own, really stopped and started, since
// the shared test server serves other tests at the same time.
#include "canine/PesquisaGeral.h"
#include "platform/db/Connection.h"
#include "platform/db/Failure.h"
#include "platform/db/PagedModel.h"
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
#include <QElapsedTimer>
#include <QThread>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace murva;

namespace {

const QString kIndisponivel = QStringLiteral("Servidor de banco de dados indisponível; tente novamente.");

bool serverProgramsInstalled()
{
    const QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &v : versions)
        if (QFileInfo::exists(QStringLiteral("/usr/lib/postgresql/%1/bin/initdb").arg(v)))
            return true;
    return false;
}

// A hop between the program and the server that can lose the server's next
// answer, and the session with it: a network gone at the worst moment, after
// the server did what it was asked and before the program heard it.
class CuttingProxy {
public:
    CuttingProxy(const QString &serverDir, int port)
        : m_dir(QDir::tempPath() + QStringLiteral("/murva-proxy-%1").arg(QCoreApplication::applicationPid())),
          m_server(QStringLiteral("%1/.s.PGSQL.%2").arg(serverDir).arg(port))
    {
        QDir().mkpath(m_dir);
        const QByteArray path = QStringLiteral("%1/.s.PGSQL.%2").arg(m_dir).arg(port).toLocal8Bit();
        ::unlink(path.constData());
        m_listen = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const sockaddr_un a = address(path);
        if (::bind(m_listen, reinterpret_cast<const sockaddr *>(&a), sizeof a) != 0 || ::listen(m_listen, 8) != 0) {
            ::close(m_listen);
            m_listen = -1;
            return;
        }
        m_thread = std::thread([this] { serve(); });
    }
    ~CuttingProxy()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_listen >= 0)
            ::close(m_listen);
        QDir(m_dir).removeRecursively();
    }
    bool listening() const { return m_listen >= 0; }
    // The socket folder the program connects to in place of the server's.
    const QString &dir() const { return m_dir; }
    // The server's next answer is dropped, and its session cut.
    void cutNextAnswer() { m_cut = true; }
    // New sessions wait at the door while held, as a server slow to take
    // them; those already in go on.
    void holdNewSessions(bool hold) { m_hold = hold; }
    // Whether a new session waits at the door.
    bool someoneWaits() const
    {
        pollfd p{m_listen, POLLIN, 0};
        return ::poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
    }

private:
    static sockaddr_un address(const QByteArray &path)
    {
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        qstrncpy(a.sun_path, path.constData(), sizeof a.sun_path);
        return a;
    }
    static bool pass(int from, int to)
    {
        char buf[65536];
        const ssize_t n = ::read(from, buf, sizeof buf);
        if (n <= 0)
            return false;
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(to, buf + done, size_t(n - done));
            if (w <= 0)
                return false;
            done += w;
        }
        return true;
    }
    void serve()
    {
        struct Pair {
            int client, server;
        };
        std::vector<Pair> pairs;
        const auto drop = [](const Pair &p) {
            ::close(p.client);
            ::close(p.server);
        };
        while (!m_stop) {
            std::vector<pollfd> fds{{m_listen, short(m_hold ? 0 : POLLIN), 0}};
            for (const Pair &p : pairs) {
                fds.push_back({p.client, POLLIN, 0});
                fds.push_back({p.server, POLLIN, 0});
            }
            if (::poll(fds.data(), fds.size(), 50) <= 0)
                continue;
            std::vector<Pair> kept;
            for (size_t i = 0; i < pairs.size(); ++i) {
                const Pair p = pairs[i];
                bool alive = true;
                if (fds[1 + 2 * i].revents)
                    alive = pass(p.client, p.server);
                if (alive && fds[2 + 2 * i].revents) {
                    if (m_cut.exchange(false))
                        alive = false; // the answer goes nowhere
                    else
                        alive = pass(p.server, p.client);
                }
                if (alive)
                    kept.push_back(p);
                else
                    drop(p);
            }
            pairs = std::move(kept);
            if ((fds[0].revents & POLLIN) && !m_hold) {
                const int client = ::accept(m_listen, nullptr, nullptr);
                const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
                const sockaddr_un a = address(m_server.toLocal8Bit());
                if (client >= 0 && ::connect(server, reinterpret_cast<const sockaddr *>(&a), sizeof a) == 0)
                    pairs.push_back({client, server});
                else
                    drop({client, server});
            }
        }
        for (const Pair &p : pairs)
            drop(p);
    }

    QString m_dir;
    QString m_server;
    int m_listen = -1;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_cut{false};
    std::atomic<bool> m_hold{false};
    std::thread m_thread;
};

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
    // pgcluster.sh's command on the suite's own cluster (a restart's mode
    // after it).
    static bool cluster(const char *command, QString *out = nullptr, const char *mode = nullptr)
    {
        QProcess p;
        QStringList args{QStringLiteral(MURVA_PGCLUSTER), QString::fromLatin1(command), s_dir};
        if (mode)
            args << QString::fromLatin1(mode);
        p.start(QStringLiteral("bash"), args);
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
    // Ends the session of process `pid` as the server does: a restart in the
    // given mode ("fast", "immediate"), or "terminate": an administrator's
    // pg_terminate_backend from another session, waited for until the
    // process is gone. True once it is.
    bool endSession(qint64 pid, const char *how)
    {
        if (qstrcmp(how, "terminate") != 0)
            return cluster("restart", nullptr, how);
        db::Connection admin(QStringLiteral("MURva_ZPDR_own_admin"));
        admin.setParams(c.params());
        if (!admin.open() || !db::scalar(admin.database(), "SELECT pg_terminate_backend(:p)", {{"p", pid}}).toBool())
            return false;
        for (int i = 0; i < 500; ++i) {
            if (db::scalar(admin.database(), "SELECT count(*) FROM pg_stat_activity WHERE pid = :p", {{"p", pid}}).toInt() == 0)
                return true;
            QThread::msleep(10);
        }
        return false;
    }
    bool endSession(const QSqlDatabase &of, const char *how)
    {
        return endSession(db::scalar(of, "SELECT pg_backend_pid()").toLongLong(), how);
    }
    // `conn` opened on the suite's server through `proxy`.
    void openThrough(db::Connection &conn, const CuttingProxy &proxy)
    {
        ASSERT_TRUE(proxy.listening());
        db::ConnectionParams p = c.params();
        p.host = proxy.dir();
        conn.setParams(p);
        ASSERT_TRUE(conn.open()) << conn.lastError().text().toStdString();
    }
    // Ends the session opened last but the handle's own: a background
    // job's, once it ran a statement.
    bool endJobsSession(const char *how)
    {
        const qint64 pid = db::scalar(h, "SELECT pid FROM pg_stat_activity WHERE pid <> pg_backend_pid()"
                                         " AND backend_type = 'client backend' ORDER BY backend_start DESC LIMIT 1")
                               .toLongLong();
        return pid > 0 && endSession(pid, how);
    }
    // Whether a job's stage reaches `value` within 5 s.
    static bool reaches(const std::atomic<int> &stage, int value)
    {
        for (int i = 0; i < 1000 && stage < value; ++i)
            QThread::msleep(5);
        return stage >= value;
    }
    static constexpr const char *kEndings[] = {"fast", "immediate", "terminate"};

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
    EXPECT_EQ(dialogs.texts(), QStringList{kIndisponivel});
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
    EXPECT_EQ(dialogs.texts(), QStringList{kIndisponivel});
    // The next action is told again.
    ui::endUserAction();
    dialogs.clear();
    form->btnOK->click();
    EXPECT_EQ(dialogs.texts(), QStringList{kIndisponivel});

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
    EXPECT_EQ(falha([&] { salvar("B", [&] { ASSERT_TRUE(cluster("down")); }); }), kIndisponivel);
    // While it is down.
    EXPECT_EQ(falha([&] { salvar("C"); }), kIndisponivel);
    ASSERT_TRUE(cluster("up"));
    salvar("D");
    EXPECT_EQ(db::scalar(h, "SELECT min(nome) || max(nome) FROM t").toString(), "DD");
}

// Whatever a screen prepared before a night's restart (a statement it keeps, a
// grid's page statement) runs after it, even when another statement met the
// lost session first and opened the connection again; the first of them, a
// write outside a transaction, finds the session ended before it is sent,
// and goes on the reopened one.
TEST_F(OwnServer, StatementsPreparedBeforeARestartRunAfterAnotherStatementReopenedTheConnection)
{
    for (int k = 1; k <= 12; ++k)
        db::execute(h, "INSERT INTO t (k, nome) VALUES (:k, 'N')", {{"k", k}});
    for (const char *mode : {"fast", "immediate"}) {
        SCOPED_TRACE(mode);
        db::Query kept(h, "SELECT nome FROM t WHERE k = :k");
        db::PagedModel grid;
        grid.setPageSize(1);
        grid.setPageCache(1);
        grid.setQuery(h, "SELECT k, nome FROM t", {}, {"k"});
        grid.refresh();
        ASSERT_EQ(grid.value(1, "k").toInt(), 2); // the next page's statement is prepared
        int written = 0, read = 0, paged = 0;
        QString last;
        for (int i = 0; i < 5; ++i) {
            ASSERT_TRUE(cluster("restart", nullptr, mode));
            try {
                db::execute(h, "UPDATE t SET nome = :n WHERE k = 1", {{"n", QStringLiteral("N%1").arg(i)}});
                if (db::scalar(h, "SELECT nome FROM t WHERE k = 1").toString() == QStringLiteral("N%1").arg(i))
                    ++written;
                kept.bind("k", 2).exec();
                if (kept.next() && kept.value(0).toString() == "N")
                    ++read;
            } catch (const db::DbError &e) {
                last = db::databaseMessage(e);
            }
            if (grid.value(2 + i, "k").toInt() == 3 + i && !grid.readHasFailed())
                ++paged;
        }
        EXPECT_EQ(written, 5) << last.toStdString();
        EXPECT_EQ(read, 5) << last.toStdString();
        EXPECT_EQ(paged, 5);
    }
}

// A grid whose page statement is written for each read (a title click read
// from an end, cut at the read's reach) reads after a restart: each new text
// is prepared on the session the restart ended, from the start and from the
// end.
TEST_F(OwnServer, AGridsStatementWrittenForEachReadRunsAfterARestart)
{
    for (int k = 1; k <= 12; ++k)
        db::execute(h, "INSERT INTO t (k, nome) VALUES (:k, 'N')", {{"k", k}});
    db::PagedModel grid;
    grid.setPageSize(2);
    grid.setQuery(h, "SELECT k, nome FROM t", {}, {"k"});
    grid.setPageKeys(
        "SELECT k FROM t", [](const QString &page) { return "SELECT t.k, t.nome FROM (" + page + ") p JOIN t ON t.k = p.k"; },
        [](const db::PageReach &read) {
            if (!read.mark.isEmpty())
                return QString();
            return QStringLiteral("SELECT k FROM (SELECT k FROM t ORDER BY k%1 LIMIT :paged_reach) ponta")
                .arg(read.reversed ? " DESC" : "");
        });
    for (const char *mode : {"fast", "immediate"}) {
        SCOPED_TRACE(mode);
        ASSERT_TRUE(cluster("restart", nullptr, mode));
        grid.refresh();
        grid.setCounted(12);
        EXPECT_EQ(grid.value(0, "k").toInt(), 1);
        ASSERT_TRUE(cluster("restart", nullptr, mode));
        EXPECT_EQ(grid.value(11, "k").toInt(), 12);
        EXPECT_EQ(grid.value(10, "nome").toString(), "N");
        EXPECT_FALSE(grid.readHasFailed());
        EXPECT_EQ(grid.offsetReads(), 0);
    }
}

// A page after a known row whose statement is written for that read, as a
// title click on a bulletin's column reads on the server (its keys, or its
// rows whole), runs after a restart: the next page scrolled to, a page in
// the middle and the one before the last each read beyond their known row
// on the session the restart ended, never by an offset.
TEST_F(OwnServer, APageBeyondAKnownRowWrittenForItsReadRunsAfterARestart)
{
    for (int k = 1; k <= 12; ++k)
        db::execute(h, "INSERT INTO t (k, nome) VALUES (:k, 'N')", {{"k", k}});
    int marcadas = 0;
    const auto alem = [&marcadas](const db::PageReach &read, const char *columns) {
        marcadas += read.mark.isEmpty() ? 0 : 1;
        return QStringLiteral("SELECT %1 FROM (SELECT %1 FROM t%2 ORDER BY k%3 LIMIT :paged_reach) alem")
            .arg(QLatin1String(columns),
                 read.mark.isEmpty() ? QString() : QStringLiteral(" WHERE k %1 :paged_m0").arg(read.reversed ? "<" : ">"),
                 read.reversed ? QStringLiteral(" DESC") : QString());
    };
    for (const bool inteiras : {false, true}) {
        SCOPED_TRACE(inteiras ? "whole rows" : "keys");
        db::PagedModel grid;
        grid.setPageSize(2);
        grid.setQuery(h, "SELECT k, nome FROM t", {}, {"k"});
        if (inteiras)
            grid.setPageKeys({}, {}, [&](const db::PageReach &read) { return alem(read, "k, nome"); });
        else
            grid.setPageKeys(
                "SELECT k FROM t",
                [](const QString &page) { return "SELECT t.k, t.nome FROM (" + page + ") p JOIN t ON t.k = p.k"; },
                [&](const db::PageReach &read) { return alem(read, "k"); });
        grid.refresh();
        EXPECT_EQ(grid.value(1, "k").toInt(), 2);
        grid.setCounted(12);
        for (const char *mode : {"fast", "immediate"}) {
            SCOPED_TRACE(mode);
            ASSERT_TRUE(cluster("restart", nullptr, mode));
            const int next = std::string(mode) == "fast" ? 2 : 4;
            EXPECT_EQ(grid.value(next, "k").toInt(), next + 1);
            ASSERT_TRUE(cluster("restart", nullptr, mode));
            EXPECT_EQ(grid.value(11, "k").toInt(), 12);
            ASSERT_TRUE(cluster("restart", nullptr, mode));
            EXPECT_EQ(grid.value(9 - next / 2, "nome").toString(), "N");
            EXPECT_EQ(grid.value(9 - next / 2, "k").toInt(), 10 - next / 2);
        }
        EXPECT_FALSE(grid.readHasFailed());
        EXPECT_EQ(grid.offsetReads(), 0);
        EXPECT_GE(std::exchange(marcadas, 0), 4);
    }
}

// The search a user runs first after a night's restart orders by the VOREN
// result along each result type's part, as any other search: the types are
// read on the reopened session, not taken for none.
TEST_F(OwnServer, ASearchBuiltFirstAfterARestartReadsTheResultTypesItsVorenOrderWalks)
{
    db::executeDirect(h, "DROP TABLE IF EXISTS Tipo_Resultado");
    db::executeDirect(h, "CREATE TABLE Tipo_Resultado (Id_Tipo_resultado INTEGER NOT NULL PRIMARY KEY, nome VARCHAR(2),"
                         " descricao VARCHAR(30))");
    db::execute(h, "INSERT INTO Tipo_Resultado VALUES (1, 'PO', 'POSITIVO'), (2, 'NE', 'NEGATIVO')");
    canine::FiltrosPesquisa f;
    f.inicio = QDate(2026, 1, 1);
    f.fim = QDate(2026, 12, 31);
    const QString antes = canine::ordenada(canine::montaPesquisa(h, f, 1), "R_voren").chavesPagina;
    ASSERT_TRUE(antes.contains("Id_Tipo_resultado = 2")) << antes.toStdString();
    restart();
    EXPECT_EQ(canine::ordenada(canine::montaPesquisa(h, f, 1), "R_voren").chavesPagina, antes);
}

// A write outside a transaction whose answer is lost with its session, after
// the server did it: it is not sent again (that would write it twice); the
// user reads that it may have been done; the next statement works. A read
// lost so is simply read again.
TEST_F(OwnServer, AWriteOutsideATransactionWhoseSessionDiesAfterTheCommitIsNotWrittenTwice)
{
    CuttingProxy proxy(s_dir, s_port);
    db::Connection far(QStringLiteral("MURva_ZPDR_far"));
    ASSERT_NO_FATAL_FAILURE(openThrough(far, proxy));
    QSqlDatabase f = far.database();
    // No key: a second run would add a second row.
    db::executeDirect(h, "CREATE TABLE w (nome VARCHAR(20))");
    struct Case {
        const char *name;
        std::function<void()> write;
    };
    const Case cases[] = {
        {"a prepared statement",
         [&] {
             db::Query q(f, "INSERT INTO w (nome) VALUES (:n)");
             q.bind("n", "PREPARADO");
             proxy.cutNextAnswer();
             q.exec();
         }},
        {"a statement run directly",
         [&] {
             proxy.cutNextAnswer();
             db::executeDirect(f, "INSERT INTO w (nome) VALUES ('DIRETO')");
         }},
    };
    int rows = 0;
    for (const Case &cs : cases) {
        SCOPED_TRACE(cs.name);
        QString words = "(sem erro)";
        bool unknown = false;
        try {
            cs.write();
        } catch (const db::DbError &e) {
            words = e.message();
            unknown = e.outcomeUnknown();
        }
        ++rows;
        EXPECT_EQ(db::scalar(h, "SELECT count(*) FROM w").toInt(), rows);
        EXPECT_TRUE(unknown);
        EXPECT_EQ(words, "A conexão com o banco de dados caiu durante a gravação; confira se os dados foram gravados "
                         "antes de tentar novamente.");
        EXPECT_EQ(db::scalar(f, "SELECT count(*) FROM w").toInt(), rows);
    }
    proxy.cutNextAnswer();
    EXPECT_EQ(db::scalar(f, "SELECT 40 + count(*) FROM w").toInt(), 42);
}

// A background job whose server restarts between two of its statements reads
// on with its session's set-up: its connection's schema first on the search
// path, where the table is found by its bare name, and the fold function.
TEST_F(OwnServer, AReaderWhoseServerRestartsMidJobReadsOnInItsConnectionsSchema)
{
    db::Connection other(QStringLiteral("MURva_ZPDR_own_outra"));
    db::ConnectionParams p = c.params();
    p.schema = QStringLiteral("outra");
    other.setParams(p);
    ASSERT_TRUE(other.open()) << other.lastError().text().toStdString();
    db::executeDirect(other.database(), "DROP TABLE IF EXISTS nomes");
    db::executeDirect(other.database(), "CREATE TABLE nomes (nome VARCHAR(40))");
    db::execute(other.database(), "INSERT INTO nomes (nome) VALUES ('Atribuição')");
    for (const char *mode : {"fast", "immediate"}) {
        SCOPED_TRACE(mode);
        db::BackgroundQuery job;
        QVariant result;
        QObject::connect(&job, &db::BackgroundQuery::finished, [&](const QVariant &v) { result = v; });
        QObject::connect(&job, &db::BackgroundQuery::failed,
                         [&](const db::DbError &e) { result = db::databaseMessage(e); });
        job.start(other.database(), [mode](const QSqlDatabase &reader) {
            const QString sql = QStringLiteral("SELECT 41 + count(*) FROM nomes WHERE murva_fold(nome) = murva_fold(:n)");
            db::scalar(reader, sql, {{"n", "ATRIBUICAO"}});
            if (!cluster("restart", nullptr, mode))
                return QVariant(QStringLiteral("the server did not restart"));
            return db::scalar(reader, sql, {{"n", "ATRIBUICAO"}});
        });
        job.wait();
        EXPECT_EQ(result.toInt(), 42) << result.toString().toStdString();
    }
}

// Whether the server ended a session is read from what it sent, before any
// statement goes: after a restart in either mode and after an administrator
// ended it, and never on a session alive. So a write a screen prepared before
// (one it keeps) is sent on the reopened session, since on the ended one it
// never reached the server: it is written, once, with no word to the user.
TEST_F(OwnServer, ASessionTheServerEndedIsSeenBeforeAKeptWriteIsSentAndTheWriteGoesThrough)
{
    db::execute(h, "INSERT INTO t (k, nome) VALUES (1, 'A')");
    test::FakeDialogs dialogs;
    for (const char *ending : kEndings) {
        SCOPED_TRACE(ending);
        db::Query kept(h, "UPDATE t SET nome = :n WHERE k = 1");
        int seen = 0, aliveSeen = 0, written = 0;
        QStringList told;
        for (int i = 0; i < 5; ++i) {
            const QString nome = QStringLiteral("%1%2").arg(QLatin1String(ending).left(4)).arg(i);
            ASSERT_EQ(db::scalar(h, "SELECT 42").toInt(), 42);
            if (db::sessionEnded(h))
                ++aliveSeen;
            ASSERT_TRUE(endSession(h, ending));
            if (db::sessionEnded(h))
                ++seen;
            ui::endUserAction();
            dialogs.clear();
            try {
                kept.bind("n", nome).exec();
            } catch (const db::DbError &e) {
                ui::showDbError(e);
            }
            told << dialogs.texts();
            if (db::scalar(h, "SELECT nome FROM t WHERE k = 1").toString() == nome)
                ++written;
        }
        EXPECT_EQ(aliveSeen, 0);
        EXPECT_EQ(seen, 5);
        EXPECT_EQ(written, 5);
        EXPECT_EQ(told, QStringList());
    }
}

// A save whose session the server ended after its last statement, before its
// COMMIT was sent, wrote nothing, for certain: the user is told the server is
// unavailable and to try again (never to check whether it was saved), and the
// next save goes through.
TEST_F(OwnServer, ASaveWhoseSessionEndedBeforeItsCommitWasSentSaysItWasNotSaved)
{
    db::execute(h, "INSERT INTO t (k, nome) VALUES (1, 'A')");
    test::FakeDialogs dialogs;
    for (const char *ending : kEndings) {
        SCOPED_TRACE(ending);
        const auto salvar = [&](const char *nome, bool endIt) {
            db::save(h, "OwnServer.endedBeforeCommit", [&] {
                db::execute(h, "UPDATE t SET nome = :n WHERE k = 1", {{"n", nome}});
                if (endIt)
                    ASSERT_TRUE(endSession(h, ending));
            });
        };
        QStringList told;
        int unknown = 0;
        for (int i = 0; i < 3; ++i) {
            ui::endUserAction();
            dialogs.clear();
            try {
                salvar("PERDIDO", true);
            } catch (const db::DbError &e) {
                unknown += e.outcomeUnknown();
                ui::showDbError(e);
            }
            told << dialogs.texts();
            EXPECT_EQ(db::scalar(h, "SELECT nome FROM t WHERE k = 1").toString(), "A");
        }
        EXPECT_EQ(unknown, 0);
        EXPECT_EQ(told, QStringList(3, kIndisponivel));
        salvar("B", false);
        EXPECT_EQ(db::scalar(h, "SELECT nome FROM t WHERE k = 1").toString(), "B");
        db::execute(h, "UPDATE t SET nome = 'A' WHERE k = 1");
    }
}

// Closing a screen stops its background job's statement at once, even when
// the job's session was reopened (a restart, an administrator's end of it)
// and the screen's own session is down: the stop goes through the job's own
// session, the one it runs on now.
TEST_F(OwnServer, ClosingAScreenStopsItsJobsStatementOnTheSessionTheJobReopened)
{
    for (const char *ending : kEndings) {
        SCOPED_TRACE(ending);
        std::atomic<int> stage{0};
        std::atomic<int> outcome{-1}; // 0: the statement ran its course; 1: it was stopped; 2: it failed
        auto job = std::make_unique<db::BackgroundQuery>();
        job->start(h, [&](const QSqlDatabase &reader) {
            db::scalar(reader, "SELECT 1");
            stage = 1;
            while (stage < 2)
                QThread::msleep(5);
            try {
                db::scalar(reader, "SELECT pg_sleep(4)");
                outcome = 0;
            } catch (const db::DbError &e) {
                outcome = e.error().nativeErrorCode() == QLatin1String("57014") ? 1 : 2;
                throw;
            }
            return QVariant();
        });
        ASSERT_TRUE(reaches(stage, 1));
        // The job's session ends; after a restart the screen's is down too.
        ASSERT_TRUE(endJobsSession(ending));
        stage = 2;
        // The job runs its statement on its reopened session; the screen
        // then closes. Watched from a session of its own.
        {
            db::Connection watch(QStringLiteral("MURva_ZPDR_own_watch"));
            watch.setParams(c.params());
            ASSERT_TRUE(watch.open());
            int running = 0;
            for (int i = 0; i < 1000 && running == 0; ++i) {
                running = db::scalar(watch.database(), "SELECT count(*) FROM pg_stat_activity WHERE state = 'active'"
                                                       " AND wait_event = 'PgSleep'")
                              .toInt();
                if (running == 0)
                    QThread::msleep(5);
            }
            ASSERT_EQ(running, 1);
        }
        QElapsedTimer closing;
        closing.start();
        job.reset();
        RecordProperty(std::string("closing_ms_") + ending, int(closing.elapsed()));
        // The job ends on its own thread; its outcome is known once it did.
        db::joinStoppedJobs();
        EXPECT_EQ(outcome.load(), 1) << "closed after " << closing.elapsed() << " ms";
    }
}

// A stop asked while a background job's session reopens (an administrator
// ended the old one, and the new one is not yet open) reached no statement:
// the job sends none on the new session, and closing the screen waits for no
// statement's course.
TEST_F(OwnServer, AStopAskedWhileAJobsSessionReopensKeepsItsStatementFromRunning)
{
    CuttingProxy proxy(s_dir, s_port);
    db::Connection via(QStringLiteral("MURva_ZPDR_own_via"));
    ASSERT_NO_FATAL_FAILURE(openThrough(via, proxy));
    for (const char *ending : {"terminate"}) {
        std::atomic<int> stage{0};
        std::atomic<int> outcome{-1}; // 0: the statement ran its course; 1: the job stopped; 2: it failed
        auto job = std::make_unique<db::BackgroundQuery>();
        // Whatever fails below, the job is let go before it is waited for.
        const std::shared_ptr<void> letGo(nullptr, [&](void *) {
            stage = 2;
            proxy.holdNewSessions(false);
        });
        job->start(via.database(), [&](const QSqlDatabase &reader) {
            db::Query sleep(reader, "SELECT pg_sleep(4)");
            db::scalar(reader, "SELECT 1");
            stage = 1;
            while (stage < 2)
                QThread::msleep(5);
            try {
                sleep.exec();
                outcome = 0;
            } catch (const db::JobStopped &) {
                outcome = 1;
                throw;
            } catch (const db::DbError &) {
                outcome = 2;
                throw;
            }
            return QVariant();
        });
        ASSERT_TRUE(reaches(stage, 1));
        ASSERT_TRUE(endJobsSession(ending));
        // The job finds its session ended and opens another, which waits.
        proxy.holdNewSessions(true);
        stage = 2;
        for (int i = 0; i < 1000 && !proxy.someoneWaits(); ++i)
            QThread::msleep(5);
        ASSERT_TRUE(proxy.someoneWaits()) << "outcome " << outcome.load();
        QElapsedTimer closing;
        closing.start();
        job->cancel();
        proxy.holdNewSessions(false);
        job.reset();
        RecordProperty(std::string("closing_ms_") + ending, int(closing.elapsed()));
        // The job ends on its own thread; its outcome is known once it did.
        db::joinStoppedJobs();
        EXPECT_EQ(outcome.load(), 1) << "closed after " << closing.elapsed() << " ms";
    }
}

// Closing a screen while its background job's session is being opened (the
// job's old session ended, and the server is slow to take a new one) waits
// for no connect: the screen closes while the server still holds the job's
// session at its door; the job, stopped, sends nothing once it is let in.
TEST_F(OwnServer, ClosingAScreenWhileItsJobsSessionIsBeingOpenedWaitsForNoConnect)
{
    CuttingProxy proxy(s_dir, s_port);
    db::Connection via(QStringLiteral("MURva_ZPDR_own_via"));
    ASSERT_NO_FATAL_FAILURE(openThrough(via, proxy));
    // The job holds what it shares with the test: it may outlive the screen.
    const auto stage = std::make_shared<std::atomic<int>>(0);
    const auto outcome = std::make_shared<std::atomic<int>>(-1); // 0 ran, 1 stopped, 2 failed
    auto job = std::make_unique<db::BackgroundQuery>();
    std::thread letIn;
    const std::shared_ptr<void> letGo(nullptr, [&](void *) {
        *stage = 2;
        if (letIn.joinable())
            letIn.join();
        proxy.holdNewSessions(false);
        job.reset();
        db::joinStoppedJobs();
    });
    job->start(via.database(), [stage, outcome](const QSqlDatabase &reader) {
        db::scalar(reader, "SELECT 1");
        *stage = 1;
        while (*stage < 2)
            QThread::msleep(5);
        try {
            db::scalar(reader, "SELECT 2");
            *outcome = 0;
        } catch (const db::JobStopped &) {
            *outcome = 1;
            throw;
        } catch (const db::DbError &) {
            *outcome = 2;
            throw;
        }
        return QVariant();
    });
    ASSERT_TRUE(reaches(*stage, 1));
    ASSERT_TRUE(endJobsSession("terminate"));
    // The job finds its session ended and opens another, which the server
    // holds at its door for 4 s.
    proxy.holdNewSessions(true);
    *stage = 2;
    for (int i = 0; i < 1000 && !proxy.someoneWaits(); ++i)
        QThread::msleep(5);
    ASSERT_TRUE(proxy.someoneWaits()) << "outcome " << outcome->load();
    QElapsedTimer held;
    held.start();
    letIn = std::thread([&proxy] {
        QThread::msleep(4000);
        proxy.holdNewSessions(false);
    });
    QElapsedTimer closing;
    closing.start();
    job.reset();
    const qint64 closed = closing.elapsed();
    RecordProperty("closing_ms", int(closed));
    EXPECT_LT(closed, 2000) << "the screen waited for the job's connect";
    EXPECT_LT(held.elapsed(), 4000) << "the screen closed only once the server took the session";
    // Let in, the stopped job ends by itself and sends nothing.
    letIn.join();
    db::joinStoppedJobs();
    EXPECT_EQ(outcome->load(), 1);
}
