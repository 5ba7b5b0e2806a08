/*
 * Exercises the updater form end to end against a real database, a temporary data folder and
 * captured dialogs, and checks what the user and the disk are left with. A typical test sets the
 * version row and the version file, opens the form's database, then calls runCheck and compares
 * its outcome, the messages, the memo and the file. The first fixture puts a recorder in place of
 * the command runner, so most of its tests start no process; the two about failing and hanging
 * commands put the real interpreter back. The second fixture covers how openDatabase finds its
 * database and reports one it cannot use.
 */
#include "updater/UPelmorin.h"
#include "updater/UpdaterSettings.h"
#include "platform/system/CloseRequest.h"
#include "platform/system/SystemInfo.h"
#include "tests/support/FakeDialogs.h"
#include "tests/updater/UpdaterTestSupport.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <optional>
#include <csignal>

using namespace murva;
using updater::TfrmPelmorin;
using Outcome = TfrmPelmorin::Outcome;

namespace {

const QString kStartMemo = QStringLiteral("ATENÇÃO: Para atualizar o sistema fecha todos os programas aberto e \n"
                                          "clique em atualizar sistema.");
// The form adds this text as five separate paragraphs, which toPlainText joins with a newline. The
// comparison is exact, so the blank before each newline and the one at the very end belong to the
// expected text.
const QString kNovaVersao = QStringLiteral("Já esta disponível uma nova versão do sistema \n"
                                           "MURVA - Sistema Murva, \n"
                                           "é extremamente importante que ele seja \n"
                                           "atualizado. \n"
                                           "Click no botão abaixo para começar. ");
const QString kNaoRecuperou =
    QStringLiteral("O sistema não conseguiu se recuperar do erro, tente novamente daqui alguns minutos.");
const QString kSucesso = QStringLiteral("O MURva foi atualizado com sucesso.");
const QString kSemConexao = QStringLiteral("Não foi possível conectar ao banco de dados do MURva.");

struct Start {
    QString program;
    QStringList arguments;
};

// A main program that listens for the close request, on a thread of its own
// so that the updater's blocking request gets its answer. Asked to close, it
// stops listening as a program that exits does, unless it stays open.
class ListeningMainProgram {
public:
    // Either way the request is counted. Closes then stops the server, which ends the updater's
    // wait; StaysOpen goes on listening, so the wait runs into its timeout.
    enum Answer { Closes, StaysOpen };
    // The thread has to be running before the blocking call, which would otherwise wait forever
    // for an event loop. Because the call blocks, "listening" already holds its result when the
    // constructor returns, and listen runs in the thread the server was moved to.
    explicit ListeningMainProgram(Answer answer = Closes)
    {
        m_thread.start();
        m_server = new sys::CloseRequestServer;
        m_server->moveToThread(&m_thread);
        QMetaObject::invokeMethod(
            m_server,
            [this, answer] {
                // With m_server as context the handler runs in the server's thread, hence the
                // atomic counter. The stop is queued so that the server is not stopped from inside
                // its own signal.
                QObject::connect(m_server, &sys::CloseRequestServer::closeRequested, m_server, [this, answer] {
                    ++closeRequests;
                    if (answer == Closes)
                        QMetaObject::invokeMethod(m_server, [this] { m_server->stop(); }, Qt::QueuedConnection);
                });
                listening = m_server->listen(updater::kTituloMurva);
            },
            Qt::BlockingQueuedConnection);
    }
    // The server is deleted in its own thread while that thread's event loop still runs, so the
    // blocking call must come before quit. The wait lets the thread finish before m_thread is
    // destroyed; destroying a running QThread aborts the program.
    ~ListeningMainProgram()
    {
        QMetaObject::invokeMethod(m_server, [this] { delete m_server; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    bool listening = false;
    std::atomic<int> closeRequests{0};

private:
    QThread m_thread;
    sys::CloseRequestServer *m_server = nullptr;
};

class Pelmorin : public ::testing::Test {
protected:
    // The database has to exist before the settings file, which is written from its parameters.
    // The version row is left to each test, through setRow.
    void SetUp() override
    {
        tdb = std::make_unique<test::TestDatabase>();
        test::createVersionTable(tdb->db());
        test::writeUpdaterSettings(home, tdb->params());
        // The recorder takes over the whole of runCommand: neither the time limit nor the cancel
        // check reaches it, and its output stays empty. With starterSucceeds false the run counts
        // as never started, which runCheck reports differently from a command that started and
        // failed.
        updater::setCommandRunner([this](const QString &program, const QStringList &arguments) {
            starts.append({program, arguments});
            updater::CommandRun run;
            run.started = starterSucceeds;
            run.succeeded = starterSucceeds;
            return run;
        });
    }
    // The runner is kept in a static that outlives the fixture, and the recorder holds the
    // fixture's "this". Left in place, it would write into a destroyed object at the next command.
    void TearDown() override { updater::setCommandRunner({}); }

    // The form is opened but not shown, so showEvent queues no check and the test decides when
    // runCheck runs. The version row is read by the check itself and may still change after this
    // call.
    std::unique_ptr<TfrmPelmorin> openForm()
    {
        auto form = std::make_unique<TfrmPelmorin>();
        EXPECT_TRUE(form->openDatabase()) << dialogs.last().toStdString();
        return form;
    }
    QString versionFile() const { return home.path() + QStringLiteral("/Bin/versaoMurva.txt"); }
    // Replaces whatever row was there; a null ver leaves the table empty.
    void setRow(const QVariant &ver, const QString &script = QStringLiteral("true"))
    {
        test::setVersionRow(tdb->db(), ver, script);
    }

    test::TempHome home;
    test::FakeDialogs dialogs;
    std::unique_ptr<test::TestDatabase> tdb;
    QList<Start> starts;
    bool starterSucceeds = true;
};

} // namespace

TEST_F(Pelmorin, FormAsTheUserSeesIt)
{
    setRow(12);
    home.write("Bin/versaoMurva.txt", "12");
    auto form = openForm();
    EXPECT_EQ(form->windowTitle(), "Pelmorin MURva- Ver.0.0.002");
    EXPECT_EQ(form->Memo1->toPlainText(), kStartMemo);
    EXPECT_TRUE(form->Memo1->isReadOnly());
    EXPECT_EQ(form->BitBtn1->text(), "Iniciar a Atualização");
    EXPECT_EQ(form->BitBtn2->text(), "&Sair");
    ASSERT_NE(form->StatusBar1->findChild<QLabel *>(), nullptr);
    EXPECT_EQ(form->StatusBar1->findChild<QLabel *>()->text(), "Versão: 2.0.0 de 12/07/2021");
    EXPECT_EQ(form->findChild<QPlainTextEdit *>("Memo1"), form->Memo1);
    EXPECT_EQ(form->findChild<QPushButton *>("BitBtn1"), form->BitBtn1);

    // Showing the form runs the check: the installation is current, so it ends.
    form->show();
    // showEvent queues the check instead of calling it, so nothing has happened when show returns
    // and the event loop must turn first. endProgram sets the ended flag and closes the window in
    // one go, so the window is already hidden once the wait succeeds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->hasEnded(); }, 5000));
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(starts.isEmpty());
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

TEST_F(Pelmorin, SairEndsAtOnce)
{
    // The row is ahead of the file, so a check would start the command. That makes the empty list
    // of starts below proof that "Sair" ends the form without checking.
    setRow(13);
    home.write("Bin/versaoMurva.txt", "12");
    auto form = openForm();
    form->BitBtn2->click();
    EXPECT_TRUE(form->hasEnded());
    EXPECT_TRUE(starts.isEmpty());
    EXPECT_EQ(test::readAll(versionFile()), "12");
}

TEST_F(Pelmorin, CheckComparesTheVersionFileWithTheVersionRow)
{
    struct Case {
        const char *name;
        QVariant ver;                   // null: ControleVer has no row
        QString script;
        std::optional<QByteArray> file; // nullopt: no version file
        Outcome outcome;
        std::optional<QString> command; // the interpreter's command, nullopt: nothing started
        std::optional<QByteArray> after;
        QStringList messages;
        QString memo;
    };
    // The check compares the file's first line with the row's number after cutting characters up
    // to 0x20 from both ends: a tab, 12 and a line end give "12", which equals row 12, and the 13
    // on the second line is not read. For the missing file, the forced command is recorded but
    // creates nothing, so opening the file fails after one start and the window stays. Its memo
    // lacks the notice about the missing file because ExecutaScript clears the memo before writing
    // its own text.
    const Case cases[] = {
        {"blanks around the number", 12, "touch x", QByteArray(" 12 \n"), Outcome::Current, std::nullopt,
         QByteArray(" 12 \n"), {}, kStartMemo},
        {"first line only, control characters trimmed", 12, "touch x", QByteArray("\t12\r\n13\n"),
         Outcome::Current, std::nullopt, QByteArray("\t12\r\n13\n"), {}, kStartMemo},
        {"empty file", 12, "  sh /opt/murva/atualiza.sh 12  ", QByteArray(""), Outcome::Updated,
         QString("sh /opt/murva/atualiza.sh 12"), QByteArray("12"), {kSucesso}, kNovaVersao},
        {"older number", 13, "true", QByteArray("12\n"), Outcome::Updated, QString("true"), QByteArray("13"),
         {kSucesso}, kNovaVersao},
        {"missing file", 12, "touch x", std::nullopt, Outcome::StayOpen, QString("touch x"), std::nullopt, {},
         kNovaVersao + "\n" + kNaoRecuperou},
        {"empty ControleVer", QVariant(), QString(), QByteArray("7"), Outcome::Updated, QString(""),
         QByteArray(""), {kSucesso}, kNovaVersao},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setRow(c.ver, c.script);
        // The cases share one home, so the file written or updated by the case before must go
        // first, or the missing file case would find it.
        QFile::remove(versionFile());
        if (c.file)
            home.write("Bin/versaoMurva.txt", *c.file);
        starts.clear();
        dialogs.clear();

        auto form = openForm();
        EXPECT_EQ(form->runCheck(), c.outcome);
        EXPECT_EQ(form->hasEnded(), c.outcome != Outcome::StayOpen);
        if (c.command) {
            ASSERT_EQ(starts.size(), 1);
            EXPECT_EQ(starts[0].program, "/bin/sh");
            // The script travels as a single argument after "-c", with its outer blanks cut, so
            // the shell does the splitting into words and steps.
            EXPECT_EQ(starts[0].arguments, QStringList({"-e", "-c", *c.command}));
        } else {
            EXPECT_TRUE(starts.isEmpty());
        }
        // readAll gives the same empty result for a missing file and for an empty one, so
        // existence is checked separately.
        EXPECT_EQ(QFileInfo::exists(versionFile()), c.after.has_value());
        if (c.after) {
            EXPECT_EQ(test::readAll(versionFile()), *c.after);
        }
        EXPECT_EQ(dialogs.texts(), c.messages);
        EXPECT_EQ(form->Memo1->toPlainText(), c.memo);
        // gVer is global and outlives the form. The last case therefore also shows that an empty
        // table clears it: the case before left "12" there.
        EXPECT_EQ(updater::gVer, c.ver.isNull() ? QString() : c.ver.toString());
    }
}

TEST_F(Pelmorin, RunningMainProgramIsAskedToClose)
{
    ListeningMainProgram mainProgram;
    ASSERT_TRUE(mainProgram.listening);
    setRow(13, "true");
    home.write("Bin/versaoMurva.txt", "12");

    auto form = openForm();
    EXPECT_EQ(form->runCheck(), Outcome::Updated);
    EXPECT_EQ(form->Memo1->toPlainText(), "Feche o MURVA - Sistema Murva.");
    // The counter is raised in the server's thread, so the test waits for the value instead of
    // reading it once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return mainProgram.closeRequests.load() == 1; }, 5000));
    ASSERT_EQ(starts.size(), 1);
    EXPECT_EQ(test::readAll(versionFile()), "13");
    EXPECT_EQ(dialogs.texts(), QStringList{kSucesso});
}

TEST_F(Pelmorin, MainProgramThatDoesNotCloseInTimeKeepsTheVersionAndRunsNothing)
{
    ListeningMainProgram mainProgram(ListeningMainProgram::StaysOpen);
    ASSERT_TRUE(mainProgram.listening);
    setRow(13, "true");
    home.write("Bin/versaoMurva.txt", "12");

    auto form = openForm();
    // Shortens the wait for the main program, which here lasts its full length because the server
    // goes on listening.
    form->setCloseTimeout(300);
    EXPECT_EQ(form->runCheck(), Outcome::StayOpen);
    EXPECT_EQ(mainProgram.closeRequests.load(), 1);
    EXPECT_TRUE(starts.isEmpty()) << "no command while the main program is open";
    EXPECT_EQ(test::readAll(versionFile()), "12");
    const QString naoFechou = "O MURVA - Sistema Murva continua aberto. Feche o programa e clique em "
                              "\"Iniciar a Atualização\".";
    EXPECT_EQ(dialogs.texts(), QStringList{naoFechou});
    EXPECT_EQ(form->Memo1->toPlainText(), "Feche o MURVA - Sistema Murva.\n" + naoFechou);
    EXPECT_FALSE(form->hasEnded()) << "the window waits for the user";
}

TEST_F(Pelmorin, CommandThatCannotStartLeavesTheVersionAlone)
{
    starterSucceeds = false;
    setRow(13, "true");
    home.write("Bin/versaoMurva.txt", "12");

    auto form = openForm();
    // Called directly, ExecutaScript returns "false" without a dialog and without touching the
    // version file; both are left to runCheck. That is why exactly one dialog is expected below
    // although the command was tried twice, while the starts are cleared to count the check's own
    // attempt.
    EXPECT_EQ(form->ExecutaScript(), "false");
    starts.clear();
    EXPECT_EQ(form->runCheck(), Outcome::NotUpdated);
    EXPECT_EQ(starts.size(), 1);
    EXPECT_EQ(test::readAll(versionFile()), "12");
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.last(), "Não foi possível iniciar o comando de atualização. O MURva não foi atualizado.");
    EXPECT_EQ(dialogs.shown()[0].kind, ui::Kind::Error);
    EXPECT_TRUE(form->hasEnded());
}

// The command runs through the interpreter and is waited for: a step that
// fails, whatever joins it to the others, is said with its own message, and
// the number stays as it was so that the next start tries again. A command
// that ran whole is the only update.
TEST_F(Pelmorin, OnlyACommandThatRanWholeIsAnUpdate)
{
    // An empty runner makes runCommand start a real process, so these scripts run in /bin/sh.
    updater::setCommandRunner({});
    const QString marca = home.path() + "/marca.txt";
    struct Case {
        const char *name;
        QString script;
        Outcome outcome;
        QByteArray after;       // the version file after the check
        QString said;           // the start of the one message; its last line below
        QString cause;          // in the message: what the failing step said
        QByteArray marker;      // the marker file after the check
    };
    // In the second case "-e" stops the shell at the failing cp, although ";" alone would go on to
    // the printf, so no marker is written. In the third the first step has already written "um"
    // when "exit 4" fails the command: what earlier steps did is not undone, but the version stays
    // at 12.
    const Case cases[] = {
        {"ran whole", "printf um > '" + marca + "' && printf ' dois' >> '" + marca + "'", Outcome::Updated, "13",
         kSucesso, "", "um dois"},
        {"first step fails, the next joined by ;", "cp /nao/existe '" + marca + "'; printf depois > '" + marca + "'",
         Outcome::NotUpdated, "12", "O comando de atualização falhou. O MURva não foi atualizado.", "/nao/existe", ""},
        {"last step fails", "printf um > '" + marca + "' && exit 4", Outcome::NotUpdated, "12",
         "O comando de atualização falhou. O MURva não foi atualizado.", "", "um"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(marca);
        setRow(13, c.script);
        home.write("Bin/versaoMurva.txt", "12");
        dialogs.clear();
        auto form = openForm();
        EXPECT_EQ(form->runCheck(), c.outcome);
        EXPECT_TRUE(form->hasEnded());
        EXPECT_EQ(test::readAll(versionFile()), c.after);
        EXPECT_EQ(test::readAll(marca), c.marker);
        ASSERT_EQ(dialogs.shown().size(), 1);
        EXPECT_TRUE(dialogs.last().startsWith(c.said)) << dialogs.last().toStdString();
        // The command's error output is merged into its normal output, whose last ten lines go
        // into the message. The test looks for the path because cp's wording depends on the
        // system's language.
        EXPECT_TRUE(dialogs.last().contains(c.cause)) << dialogs.last().toStdString();
        EXPECT_EQ(dialogs.shown()[0].kind, c.outcome == Outcome::Updated ? ui::Kind::Information : ui::Kind::Error);
        if (c.outcome == Outcome::NotUpdated) {
            EXPECT_TRUE(form->Memo1->toPlainText().contains(c.said));
        }
    }
}

// A command that hangs is ended with whatever it started, past its time or
// at "Sair", which stays pressable while it runs; the update is then said to
// have failed and the version stays.
TEST_F(Pelmorin, ACommandThatHangsIsEndedAndTheUpdateSaidToHaveFailed)
{
    updater::setCommandRunner({});
    const QString pidFile = home.path() + "/pid";
    struct Case {
        const char *name;
        int timeoutMs;
        bool pressSair;
        QString reason;
    };
    // The message rounds the limit up to whole minutes: for 700 ms, (700 + 59999) / 60000 gives 1
    // in integer division, hence "1 minuto". The second case keeps the normal limit, so that the
    // click and not the clock ends the command.
    const Case cases[] = {
        {"past its time", 700, false, "O comando não terminou em 1 minuto e foi interrompido."},
        {"Sair pressed", updater::kCommandTimeoutMs, true, "O comando foi interrompido em \"Sair\"."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(pidFile);
        // The shell puts sleep in the background, notes its process id and waits for it. Ending
        // the shell alone would leave sleep running, so the id lets the test see whether the whole
        // group was ended.
        setRow(13, "sleep 20 & echo $! > '" + pidFile + "'; wait");
        home.write("Bin/versaoMurva.txt", "12");
        dialogs.clear();
        auto form = openForm();
        form->setCommandTimeout(c.timeoutMs);
        bool sairPressable = false;
        // runCheck does not return while the command runs, but its wait loop processes events, and
        // this timer fires from there. The click then finds the command running and asks for its
        // cancellation instead of ending the form; the state is sampled first, while the command
        // is still alive.
        if (c.pressSair)
            QTimer::singleShot(700, form.get(), [&] {
                sairPressable = form->BitBtn2->isEnabled() && form->commandRunning();
                form->BitBtn2->click();
            });
        QElapsedTimer took;
        took.start();
        EXPECT_EQ(form->runCheck(), Outcome::NotUpdated);
        // Far below the 20 seconds of the sleep, so a check that simply waited for the command
        // would fail here.
        EXPECT_LT(took.elapsed(), 8000);
        EXPECT_EQ(sairPressable, c.pressSair);
        EXPECT_TRUE(form->hasEnded());
        EXPECT_EQ(test::readAll(versionFile()), "12");
        ASSERT_EQ(dialogs.shown().size(), 1);
        EXPECT_EQ(dialogs.shown()[0].kind, ui::Kind::Error);
        EXPECT_EQ(dialogs.last(), "O comando de atualização falhou. O MURva não foi atualizado.\n" + c.reason);
        EXPECT_TRUE(form->Memo1->toPlainText().endsWith(c.reason));
        // What the command started is gone with it.
        const qint64 sleeper = test::readAll(pidFile).trimmed().toLongLong();
        // An unreadable id converts to 0, and kill with 0 addresses the test's own process group,
        // which would look like a sleeper that never ends.
        ASSERT_GT(sleeper, 0);
        const auto running = [sleeper] {
            // A process ended but not yet reaped by whoever inherited it runs no more.
            QFile stat(QStringLiteral("/proc/%1/stat").arg(sleeper));
            // Signal 0 delivers nothing and just tells whether the process exists.
            if (::kill(pid_t(sleeper), 0) != 0 || !stat.open(QIODevice::ReadOnly))
                return false;
            const QByteArray line = stat.readAll();
            // The state letter follows the process name, which stands in parentheses and may
            // itself contain blanks or parentheses, so the search starts from the last one. In
            // "4242 (sleep) S 1" two characters past it is "S"; "Z" marks a process that has ended
            // but is not yet reaped.
            return line.mid(line.lastIndexOf(')') + 2, 1) != "Z";
        };
        EXPECT_TRUE(QTest::qWaitFor([&] { return !running(); }, 3000));
    }
}

TEST_F(Pelmorin, IniciarRepeatsTheWholeCheck)
{
    // The forced run leaves the window open until the command has written the file.
    setRow(12, "touch x");
    auto form = openForm();
    EXPECT_EQ(form->runCheck(), Outcome::StayOpen);
    ASSERT_FALSE(form->hasEnded());

    // Meanwhile the version row moved on: the button reads it again.
    setRow(13, "touch y");
    home.write("Bin/versaoMurva.txt", "13");
    starts.clear();
    // The click runs the check directly, so its result can be read on the next line. Row and file
    // now both say 13, so the check ends the form without a command.
    form->BitBtn1->click();
    EXPECT_TRUE(form->hasEnded());
    EXPECT_TRUE(starts.isEmpty());
    EXPECT_EQ(updater::gVer, "13");
    EXPECT_EQ(updater::gScript, "touch y");
}

TEST_F(Pelmorin, DatabaseErrorDuringACheckIsShownAndTheWindowStays)
{
    setRow(13, "true");
    home.write("Bin/versaoMurva.txt", "12");
    auto form = openForm();
    // Dropped after openForm, because openDatabase reads the same table and would already fail.
    // The check then stops at the version row, before it looks at the file or the command.
    db::executeDirect(tdb->db(), "DROP TABLE ControleVer");
    EXPECT_EQ(form->runCheck(), Outcome::StayOpen);
    EXPECT_FALSE(form->hasEnded());
    EXPECT_TRUE(starts.isEmpty());
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_TRUE(dialogs.last().startsWith("Erro ao ler a versão no banco de dados.")) << dialogs.last().toStdString();
}

// Where the updater finds its database, and what it says when it cannot.
class PelmorinDatabase : public ::testing::Test {
protected:
    test::TempHome home;
    test::FakeDialogs dialogs;
};

TEST_F(PelmorinDatabase, WithoutSettingsReadsTheEmbeddedMainDatabase)
{
    {
        db::Connection c("pelmorin_embedded_setup");
        db::ConnectionParams p;
        p.database = home.path() + "/MURva_ZPDR.sqlite";
        c.setParams(p);
        ASSERT_TRUE(c.open());
        test::createVersionTable(c.database());
        test::setVersionRow(c.database(), 21, "echo 21");
    }
    // This fixture installs no recorder, so a number differing from the row's 21 would make the
    // check run the script for real.
    home.write("Bin/versaoMurva.txt", "21");
    EXPECT_EQ(updater::readDatabaseSettings().params.database, home.path() + "/MURva_ZPDR.sqlite");

    TfrmPelmorin form;
    ASSERT_TRUE(form.openDatabase()) << dialogs.last().toStdString();
    EXPECT_EQ(form.runCheck(), Outcome::Current);
    EXPECT_EQ(updater::gScript, "echo 21");
}

TEST_F(PelmorinDatabase, UnreachableDatabaseIsShownAtStart)
{
    struct Case {
        const char *name;
        QByteArray ini; // empty: no settings file
    };
    const Case cases[] = {
        {"no settings and no embedded database", ""},
        {"settings name a missing SQLite file", "[DadosMurva]\nEngine=sqlite\nDatabase=outro/banco.sqlite\n"},
        {"unknown engine", "[DadosMurva]\nEngine=mssql\nDatabase=MURva_ZPDR\n"},
        {"server that does not answer",
         "[DadosMurva]\nEngine=postgres\nDatabase=murva\nHost=/nonexistent-murva-socket\nPort=1\nUser=x\n"},
        {"PostgreSQL without a database name", "[DadosMurva]\nEngine=postgres\nHost=localhost\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one home, so the settings of the case before are removed; the first case
        // needs the file to be absent.
        QFile::remove(home.path() + "/Bin/Pelmorin.ini");
        if (!c.ini.isEmpty())
            home.write("Bin/Pelmorin.ini", c.ini);
        dialogs.clear();
        TfrmPelmorin form;
        EXPECT_FALSE(form.openDatabase());
        ASSERT_EQ(dialogs.shown().size(), 1);
        EXPECT_EQ(dialogs.shown()[0].kind, ui::Kind::Error);
        // The fixed sentence is followed by the cause on a new line, which differs from case to
        // case, so just the start is compared.
        EXPECT_TRUE(dialogs.last().startsWith(kSemConexao)) << dialogs.last().toStdString();
    }
    // The updater never creates the main program's database.
    EXPECT_FALSE(QFileInfo::exists(home.path() + "/MURva_ZPDR.sqlite"));
    EXPECT_FALSE(QFileInfo::exists(home.path() + "/outro/banco.sqlite"));
}

TEST_F(PelmorinDatabase, DatabaseWithoutTheVersionTableIsShownAtStart)
{
    // createVersionTable is left out on purpose: the settings lead to a database that lacks the
    // main program's schema, and openDatabase must refuse it under the same heading as one it
    // cannot reach.
    test::TestDatabase tdb;
    test::writeUpdaterSettings(home, tdb.params());
    TfrmPelmorin form;
    EXPECT_FALSE(form.openDatabase());
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_TRUE(dialogs.last().startsWith(kSemConexao));
}

// Another program's file where the main program keeps its database: said,
// naming it, and read without a byte of it changed.
TEST_F(PelmorinDatabase, AFileAnotherProgramMadeIsShownAndLeftAlone)
{
    const QString path = home.path() + "/MURva_ZPDR.sqlite";
    {
        // Qt wants no QSqlDatabase or QSqlQuery object left on a connection when removeDatabase is
        // called, so both live in this inner block and are gone by then.
        QSqlDatabase d = QSqlDatabase::addDatabase("QSQLITE", "outro_programa");
        d.setDatabaseName(path);
        ASSERT_TRUE(d.open());
        QSqlQuery q(d);
        ASSERT_TRUE(q.exec("CREATE TABLE notas (id INTEGER PRIMARY KEY, texto VARCHAR(40))"));
        for (int i = 1; i <= 50; ++i)
            ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO notas VALUES (%1, 'nota %1')").arg(i)));
        d.close();
    }
    QSqlDatabase::removeDatabase("outro_programa");
    const QByteArray before = test::readAll(path);
    TfrmPelmorin form;
    EXPECT_FALSE(form.openDatabase());
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_TRUE(dialogs.last().startsWith(kSemConexao));
    EXPECT_TRUE(dialogs.last().contains("\"" + path + "\" não é um banco de dados do MURva"))
        << dialogs.last().toStdString();
    // Compared inside EXPECT_TRUE so that a failure does not print the whole binary file.
    // Switching the journal to WAL would already change the file's header, and the next line looks
    // for the side file that mode uses while the form still exists.
    EXPECT_TRUE(test::readAll(path) == before);
    EXPECT_FALSE(QFileInfo::exists(path + "-wal"));
}
