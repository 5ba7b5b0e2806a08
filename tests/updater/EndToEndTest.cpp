// The real programs, each in a process of its own.
#include "updater/UPelmorin.h"
#include "platform/system/CloseRequest.h"
#include "tests/updater/UpdaterTestSupport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QTemporaryDir>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace murva;

namespace {

const QString kSucesso = QStringLiteral("O MURva foi atualizado com sucesso.");

// The database the updater reads: the embedded main database of the data
// folder, or on PostgreSQL a server database named in the updater's settings.
class VersionDatabase {
public:
    explicit VersionDatabase(const test::TempHome &home)
    {
        if (test::onPostgres()) {
            m_server = std::make_unique<test::TestDatabase>();
            test::writeUpdaterSettings(home, m_server->params());
            m_db = m_server->db();
        } else {
            m_embedded = std::make_unique<db::Connection>(QStringLiteral("pelmorin_e2e_embedded"));
            db::ConnectionParams p;
            p.database = home.path() + QStringLiteral("/MURva_ZPDR.sqlite");
            m_embedded->setParams(p);
            if (!m_embedded->open())
                throw std::runtime_error("embedded database did not open");
            m_db = m_embedded->database();
        }
        test::createVersionTable(m_db);
    }
    ~VersionDatabase() { m_db = QSqlDatabase(); }
    QSqlDatabase db() const { return m_db; }

private:
    std::unique_ptr<test::TestDatabase> m_server;
    std::unique_ptr<db::Connection> m_embedded;
    QSqlDatabase m_db;
};

QProcessEnvironment environmentFor(const test::TempHome &home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MURVA_HOME"), home.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

struct ProgramRun {
    int exitCode = -1;
    QString output;
};

// `umask`: the one the updater is started with; the test's own when -1.
// `handedDown`: the umask a main program that starts it hands down.
ProgramRun runPelmorinUnattended(const test::TempHome &home, int umask = -1, const QString &handedDown = {})
{
    QProcess p;
    if (umask >= 0)
        p.setChildProcessModifier([umask] { ::umask(mode_t(umask)); });
    QProcessEnvironment env = environmentFor(home);
    if (!handedDown.isEmpty())
        env.insert(QStringLiteral("MURVA_UMASK"), handedDown);
    else
        env.remove(QStringLiteral("MURVA_UMASK"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(MURVA_PELMORIN_BINARY), {QStringLiteral("--auto")});
    ProgramRun run;
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        run.output = QStringLiteral("pelmorin did not end: ") + QString::fromUtf8(p.readAll());
        return run;
    }
    run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.output = QString::fromUtf8(p.readAll());
    return run;
}

// The command runs on its own; its file appears when it is done.
bool appears(const QString &path)
{
    QDeadlineTimer deadline(20000);
    while (!QFileInfo::exists(path) && !deadline.hasExpired())
        QThread::msleep(50);
    return QFileInfo::exists(path);
}

QString markerCommand(const QString &marker)
{
    return QStringLiteral("printf atualizado > '%1'").arg(marker);
}

} // namespace

TEST(PelmorinProgram, UnattendedUpdateRunsTheCommandAndRecordsTheVersion)
{
    test::TempHome home;
    VersionDatabase vdb(home);
    const QString marker = home.path() + QStringLiteral("/atualizado.txt");
    test::setVersionRow(vdb.db(), 13, QStringLiteral("  ") + markerCommand(marker) + QStringLiteral("  "));
    home.write(QStringLiteral("Bin/versaoMurva.txt"), "12\n");

    const ProgramRun run = runPelmorinUnattended(home);
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(kSucesso)) << run.output.toStdString();
    EXPECT_TRUE(appears(marker));
    EXPECT_EQ(test::readAll(marker), "atualizado");
    EXPECT_EQ(test::readAll(home.path() + QStringLiteral("/Bin/versaoMurva.txt")), "13");
}

// The updater keeps its own files private, but what its command installs in
// the shared program folder is made with the umask the updater was started
// with, as the user's own commands make it.
TEST(PelmorinProgram, TheUpdateCommandRunsWithTheUmaskTheUpdaterWasStartedWith)
{
    const auto modeOf = [](const QString &path) {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    };
    struct Case {
        const char *name;
        int umask;
        QString handedDown;
    };
    const Case cases[] = {
        {"started from a shell", 022, {}},
        // The main program runs with its files closed and hands its own
        // starting umask down.
        {"started by the main program", 077, QStringLiteral("22")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::TempHome home;
        VersionDatabase vdb(home);
        QTemporaryDir programas;
        ASSERT_TRUE(programas.isValid());
        const QString pasta = programas.path() + QStringLiteral("/19");
        test::setVersionRow(vdb.db(), 13, QStringLiteral("mkdir '%1' && printf x > '%1/qe701'").arg(pasta));
        home.write(QStringLiteral("Bin/versaoMurva.txt"), "12\n");

        const ProgramRun run = runPelmorinUnattended(home, c.umask, c.handedDown);
        EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
        EXPECT_EQ(modeOf(pasta), 0755);
        EXPECT_EQ(modeOf(pasta + QStringLiteral("/qe701")), 0644);
        EXPECT_EQ(modeOf(home.path() + QStringLiteral("/Bin/versaoMurva.txt")) & 077, 0);
        EXPECT_EQ(test::readAll(home.path() + QStringLiteral("/Bin/versaoMurva.txt")), "13");
    }
}

TEST(PelmorinProgram, UnattendedRunEndsWhereTheWindowWouldWait)
{
    test::TempHome home;
    VersionDatabase vdb(home);
    test::setVersionRow(vdb.db(), 13, QStringLiteral("true"));

    // No version file: the forced run, then the window would wait for the user.
    const ProgramRun run = runPelmorinUnattended(home);
    EXPECT_EQ(run.exitCode, 2) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(
        QStringLiteral("O sistema não conseguiu se recuperar do erro, tente novamente daqui alguns minutos.")))
        << run.output.toStdString();
}

TEST(PelmorinProgram, MissingDatabaseIsReportedAndNothingIsUpdated)
{
    test::TempHome home;
    home.write(QStringLiteral("Bin/versaoMurva.txt"), "12");
    const ProgramRun run = runPelmorinUnattended(home);
    EXPECT_EQ(run.exitCode, 1) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("Não foi possível conectar ao banco de dados do MURva.")))
        << run.output.toStdString();
    EXPECT_EQ(test::readAll(home.path() + QStringLiteral("/Bin/versaoMurva.txt")), "12");
}

TEST(PelmorinEndToEnd, ClosesTheRunningMainProgramAndUpdates)
{
#ifndef MURVA_QE701_BINARY
    GTEST_SKIP() << "qe701 is not built here";
#else
    test::TempHome home;
    VersionDatabase vdb(home);
    const QString marker = home.path() + QStringLiteral("/atualizado.txt");
    test::setVersionRow(vdb.db(), 13, markerCommand(marker));
    home.write(QStringLiteral("Bin/versaoMurva.txt"), "12\n");

    QProcess qe701;
    qe701.setProcessEnvironment(environmentFor(home));
    // Its output goes to a file, so that a full pipe never stalls it.
    const QString log = home.path() + QStringLiteral("/qe701.log");
    qe701.setProcessChannelMode(QProcess::MergedChannels);
    qe701.setStandardOutputFile(log);
    qe701.start(QStringLiteral(MURVA_QE701_BINARY));
    ASSERT_TRUE(qe701.waitForStarted(30000)) << qe701.errorString().toStdString();
    struct KillOnExit {
        QProcess &p;
        ~KillOnExit()
        {
            if (p.state() != QProcess::NotRunning) {
                p.kill();
                p.waitForFinished(10000);
            }
        }
    } guard{qe701};

    // The updater is started once the main program listens, as a user would
    // start it by hand; the start-up race of the two programs is left out.
    QDeadlineTimer deadline(60000);
    while (!sys::isRunning(updater::kTituloMurva, 200) && !deadline.hasExpired()
           && qe701.state() == QProcess::Running)
        qe701.waitForFinished(100);
    ASSERT_TRUE(sys::isRunning(updater::kTituloMurva)) << "qe701 never listened: "
                                                       << test::readAll(log).toStdString();

    const ProgramRun run = runPelmorinUnattended(home);
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(kSucesso)) << run.output.toStdString();

    EXPECT_TRUE(qe701.waitForFinished(30000)) << "qe701 did not close: " << test::readAll(log).toStdString();
    EXPECT_EQ(qe701.exitStatus(), QProcess::NormalExit);
    EXPECT_FALSE(sys::isRunning(updater::kTituloMurva));
    EXPECT_TRUE(appears(marker));
    EXPECT_EQ(test::readAll(home.path() + QStringLiteral("/Bin/versaoMurva.txt")), "13");
#endif
}

namespace {

// The upgrade command of the README's "Upgrade" section, as the shell hands
// it to the database: the text of the `script` literal of its INSERT.
QString readmeUpgradeCommand()
{
    QFile f(QStringLiteral(MURVA_SOURCE_DIR "/README.md"));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    const QString text = QString::fromUtf8(f.readAll());
    const qsizetype insert = text.indexOf(QStringLiteral("INSERT INTO ControleVer"));
    const qsizetype values = text.indexOf(QStringLiteral("VALUES (1, 19"), insert);
    const qsizetype begin = text.indexOf(QStringLiteral("\n      '"), values);
    const qsizetype end = text.indexOf(QStringLiteral("')\""), begin);
    if (insert < 0 || values < 0 || begin < 0 || end < 0)
        return {};
    QString script = text.mid(begin + 8, end - begin - 8);
    return script.replace(QStringLiteral("\\\""), QStringLiteral("\"")).replace(QStringLiteral("\\$"), QStringLiteral("$"));
}

bool copyExecutable(const QString &from, const QString &to)
{
    QFile::remove(to);
    return QFile::copy(from, to)
        && QFile::setPermissions(to, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

} // namespace

// A workstation installed as the README says: the programs in an installed
// folder, the user's Bin/Pelmorin2 linked to its pelmorin by murva-estacao,
// the version written in contoleVer.txt. The updater that runs is that very
// file. The README's upgrade command replaces it and records the version;
// a command that writes into the running file fails, and that failure is
// said, with nothing recorded.
TEST(PelmorinEndToEnd, TheReadmesUpgradeReplacesTheRunningUpdater)
{
    const QString readme = readmeUpgradeCommand();
    ASSERT_FALSE(readme.isEmpty()) << "no upgrade command in the README";
    ASSERT_TRUE(readme.contains("/srv/murva/19") && readme.contains("/opt/murva/bin")) << readme.toStdString();
    struct Case {
        const char *name;
        QString command;  // /srv/murva/19 and /opt/murva/bin stand for the test's folders
        bool updated;
    };
    const Case cases[] = {
        {"the README's command", readme, true},
        {"a copy into the running file",
         "cp /srv/murva/19/qe701 /srv/murva/19/pelmorin /opt/murva/bin/ && echo 19 > \"$MURVA_HOME/contoleVer.txt\"",
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::TempHome home;
        QTemporaryDir place;
        const QString installed = place.path() + "/opt/murva/bin";
        const QString published = place.path() + "/srv/murva/19";
        ASSERT_TRUE(QDir().mkpath(installed) && QDir().mkpath(published));
        ASSERT_TRUE(copyExecutable(MURVA_PELMORIN_BINARY, installed + "/pelmorin"));
        ASSERT_TRUE(copyExecutable(MURVA_SOURCE_DIR "/scripts/install-local.sh", installed + "/murva-estacao"));
        const auto write = [](const QString &path, const QByteArray &bytes) {
            QFile f(path);
            return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
        };
        ASSERT_TRUE(write(installed + "/qe701", "qe701 18"));
        ASSERT_TRUE(write(published + "/qe701", "qe701 19"));
        ASSERT_TRUE(write(published + "/pelmorin", "pelmorin 19"));

        // The README's steps for each user: the link, then the version.
        QProcess estacao;
        estacao.setProcessEnvironment(environmentFor(home));
        estacao.start(installed + "/murva-estacao", {});
        ASSERT_TRUE(estacao.waitForFinished(30000));
        ASSERT_EQ(estacao.exitCode(), 0) << estacao.readAllStandardError().toStdString();
        const QString pelmorin2 = home.path() + "/Bin/Pelmorin2";
        ASSERT_EQ(QFileInfo(pelmorin2).canonicalFilePath(), QFileInfo(installed + "/pelmorin").canonicalFilePath());
        home.write("contoleVer.txt", "18\n");
        home.write("Bin/versaoMurva.txt", "");  // as the main program's first start leaves it

        VersionDatabase vdb(home);
        QString command = c.command;
        command.replace("/srv/murva/19", published).replace("/opt/murva/bin", installed);
        test::setVersionRow(vdb.db(), 19, command);

        QProcess p;
        p.setProcessEnvironment(environmentFor(home));
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(pelmorin2, {QStringLiteral("--auto")});
        ASSERT_TRUE(p.waitForFinished(120000));
        const QString output = QString::fromUtf8(p.readAll());
        if (c.updated) {
            EXPECT_EQ(p.exitCode(), 0) << output.toStdString();
            EXPECT_TRUE(output.contains(kSucesso)) << output.toStdString();
            EXPECT_EQ(test::readAll(installed + "/pelmorin"), "pelmorin 19");
            EXPECT_EQ(test::readAll(installed + "/qe701"), "qe701 19");
            EXPECT_EQ(test::readAll(home.path() + "/contoleVer.txt"), "19\n");
            EXPECT_EQ(test::readAll(home.path() + "/Bin/versaoMurva.txt"), "19");
        } else {
            EXPECT_EQ(p.exitCode(), 3) << output.toStdString();
            EXPECT_FALSE(output.contains(kSucesso)) << output.toStdString();
            EXPECT_TRUE(output.contains("O comando de atualização falhou. O MURva não foi atualizado."))
                << output.toStdString();
            EXPECT_EQ(test::readAll(installed + "/pelmorin"), test::readAll(MURVA_PELMORIN_BINARY));
            EXPECT_EQ(test::readAll(home.path() + "/contoleVer.txt"), "18\n");
            EXPECT_EQ(test::readAll(home.path() + "/Bin/versaoMurva.txt"), "");
        }
    }
}
