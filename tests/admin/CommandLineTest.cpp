// qe701 at a terminal with no display: its help, and the configuration
// table it writes for a workstation, which holds the server's password.
#include "shell/ConfigBDE.h"
#include "tests/support/TempHome.h"

#include <QDirIterator>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>

using namespace murva;

namespace {

// A run that hits the time limit is returned with these defaults, so it shows as exit code -1 with
// empty output and not as a crash.
struct ProgramRun {
    int exitCode = -1;
    bool crashed = false;
    QString out;
    QString err;
};

// The program as a terminal with no display starts it: no DISPLAY, no Qt
// platform chosen.
// `input` goes to its standard input, after `whileRunning` has looked at the
// running process.
ProgramRun qe701(const QStringList &args, const QString &home, const QByteArray &input = {},
                 const std::function<void(qint64 pid)> &whileRunning = {})
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Removed from a copy of the environment, so a desktop session or a platform chosen for the
    // test run does not reach the program.
    for (const char *v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(v));
    env.insert(QStringLiteral("MURVA_HOME"), home);
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(MURVA_QE701_BINARY), args);
    // The process id is only valid once the program has started, and whileRunning needs it.
    p.waitForStarted();
    // Must come before the write: a program waiting for its input stays alive to be looked at, and
    // would go on and end once it got it.
    if (whileRunning)
        whileRunning(p.processId());
    p.write(input);
    // Sends end of input. With an empty `input` the program reads nothing at all, which the case
    // without a password relies on.
    p.closeWriteChannel();
    ProgramRun r;
    if (!p.waitForFinished(60000)) {
        // After the kill a second wait lets the process end before QProcess is destroyed.
        p.kill();
        p.waitForFinished();
        return r;
    }
    // The exit code means something only after a normal exit, so the tests assert on `crashed`
    // first.
    r.crashed = p.exitStatus() != QProcess::NormalExit;
    r.exitCode = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// Every permission bit of group and others. Masking with it leaves the owner's bits out, so an
// empty result means that nobody else has access.
constexpr auto kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
    | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

} // namespace

TEST(CommandLine, HelpIsAnsweredOnTheTerminalWithNoDisplay)
{
    test::TempHome home;
    for (const char *option : {"--help", "-h"}) {
        SCOPED_TRACE(option);
        // Each option is tried alone and after a real configuration command, where help must win
        // and the command must not be carried out.
        for (const QStringList &args : {QStringList{QString::fromLatin1(option)},
                                        QStringList{QStringLiteral("--configurar-banco"), QStringLiteral("MURva_ZPDR"),
                                                    QString::fromLatin1(option)}}) {
            const ProgramRun r = qe701(args, home.path());
            ASSERT_FALSE(r.crashed) << r.err.toStdString();
            EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
            // Where the configuration goes, and what each isolation means.
            EXPECT_TRUE(r.out.contains(home.path() + QStringLiteral("/Bin/BANCO.dbf"))) << r.out.toStdString();
            // The labels have accented letters, so they are decoded as UTF-8 before the
            // comparison.
            for (const char *level : {"0  leitura não confirmada", "1  leitura confirmada", "2  leitura repetível"})
                EXPECT_TRUE(r.out.contains(QString::fromUtf8(level))) << level;
            EXPECT_TRUE(r.out.contains(QStringLiteral("--configurar-banco")));
            // Help writes nothing.
            EXPECT_FALSE(QFile::exists(home.path() + QStringLiteral("/Bin/MURva_ZPDR.dbf")));
        }
    }
}

// The table holds the password in plain text: the user's own, from its
// first write, and its folder too, even where both were open before.
TEST(CommandLine, TheConfigurationTableIsReadableByItsOwnerOnly)
{
    test::TempHome home;
    const QString folder = home.path() + QStringLiteral("/Bin");
    const QString table = folder + QStringLiteral("/MURva_ZPDR.dbf");
    // Both passes share one home, and their order matters: the second pass opens up the folder and
    // the table that the first one wrote, then writes over them.
    for (bool openBefore : {false, true}) {
        SCOPED_TRACE(openBefore ? "folder and table readable by all before" : "new folder");
        if (openBefore) {
            // Adds to the present bits instead of replacing them, so the owner keeps access and
            // the program can still write.
            QFile::setPermissions(folder, QFile::permissions(folder) | QFileDevice::ReadOther
                                              | QFileDevice::ExeOther | QFileDevice::ReadGroup);
            QFile::setPermissions(table, QFile::permissions(table) | QFileDevice::ReadOther | QFileDevice::ReadGroup);
        }
        // The single dash after --senha makes the program read the password from standard input,
        // here the line "segredo".
        const ProgramRun r = qe701({QStringLiteral("--configurar-banco"), QStringLiteral("MURva_ZPDR"), QStringLiteral("--servidor"),
                             QStringLiteral("127.0.0.1:5432"), QStringLiteral("--banco"), QStringLiteral("murva"),
                             QStringLiteral("--usuario"), QStringLiteral("murva"), QStringLiteral("--senha"),
                             QStringLiteral("-")},
                            home.path(), "segredo\n");
        ASSERT_FALSE(r.crashed) << r.err.toStdString();
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        // The summary names alias, server, database and user.
        EXPECT_TRUE(r.out.contains(QStringLiteral("MURva_ZPDR: 127.0.0.1:5432 / murva / murva"))) << r.out.toStdString();
        ASSERT_TRUE(QFile::exists(table));
        EXPECT_EQ(QFile::permissions(table) & kOthers, QFileDevice::Permissions{});
        // An owner without read access would also pass the check above, so the owner's own bit is
        // asked for too.
        EXPECT_TRUE(QFile::permissions(table) & QFileDevice::ReadOwner);
        EXPECT_EQ(QFile::permissions(folder) & kOthers, QFileDevice::Permissions{});
        // No temporary table may stay beside the real one, since it would be a second place for
        // the password.
        EXPECT_FALSE(QFile::exists(table + QStringLiteral(".tmp")));
    }
}

namespace {
// The command line another user of the machine reads in ps, once the
// program runs (it waits for its standard input meanwhile).
QByteArray commandLineOf(qint64 pid)
{
    // Up to 200 tries 10 ms apart, so about two seconds of waiting in all.
    for (int i = 0; i < 200; ++i) {
        QFile f(QStringLiteral("/proc/%1/cmdline").arg(pid));
        // The arguments in /proc are separated by NUL bytes; turning these into spaces lets the
        // test search for "--senha -" as one piece of text.
        const QByteArray line = f.open(QIODevice::ReadOnly) ? f.readAll().replace('\0', ' ') : QByteArray();
        // A line without the option is not accepted and is read again, as is a file that cannot be
        // opened.
        if (line.contains("--configurar-banco"))
            return line;
        QThread::msleep(10);
    }
    // Empty when the time runs out, which fails the caller's check for "--senha -" instead of
    // passing unnoticed.
    return {};
}

// Reads the saved row back with the application's own table class, so the test compares the
// password as the program would load it.
shell::ConfigRow rowOf(const QString &home)
{
    shell::TNAVUConfigBDE config;
    config.Path = QStringLiteral("C:\\MURVA\\Bin");
    config.Table = QStringLiteral("MURva_ZPDR.dbf");
    QList<shell::ConfigRow> rows;
    QString message;
    // Set in the test's own process, because the table is read here and not in qe701, and before
    // AbrirArquivo needs it.
    test::EnvVar at("MURVA_HOME", home.toLocal8Bit());
    // A table that cannot be read or has no rows gives a default row, so the comparison with an
    // expected password fails.
    if (!config.AbrirArquivo(rows, message) || rows.isEmpty())
        return {};
    return rows.first();
}
} // namespace

// The server's password comes from standard input, never from the command
// line, where ps and the shell's history keep it.
TEST(CommandLine, TheServersPasswordNeverGoesOnTheCommandLine)
{
    const QStringList base = {QStringLiteral("--configurar-banco"), QStringLiteral("MURva_ZPDR"), QStringLiteral("--servidor"),
                              QStringLiteral("127.0.0.1:5432"), QStringLiteral("--usuario"), QStringLiteral("murva")};
    // One way of giving the password: the arguments added to the base command, the bytes for
    // standard input, and the exit code and stored password expected.
    struct Caso {
        const char *nome;
        QStringList senha;
        QByteArray entrada;
        int exitCode;
        QString gravada; // empty: nothing written
    };
    // The accepted cases show that one final line break is dropped while inner spaces stay:
    // "Segr3do com espaco\n" is stored as "Segr3do com espaco". The refused ones end with code 2.
    const Caso casos[] = {
        {"read from standard input", {QStringLiteral("--senha"), QStringLiteral("-")}, "Segr3do com espaco\n", 0,
         QStringLiteral("Segr3do com espaco")},
        {"standard input without a final line break", {QStringLiteral("--senha"), QStringLiteral("-")}, "s3nha", 0,
         QStringLiteral("s3nha")},
        {"typed on the command line", {QStringLiteral("--senha"), QStringLiteral("segredo")}, {}, 2, {}},
        {"typed on the command line after an equals sign", {QStringLiteral("--senha=segredo")}, {}, 2, {}},
        {"nothing on standard input", {QStringLiteral("--senha"), QStringLiteral("-")}, {}, 2, {}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // A new home for each case; otherwise a table written by an accepted case would still be
        // there when a refused case checks that none exists.
        test::TempHome home;
        QByteArray seenInPs;
        const ProgramRun r = qe701(base + c.senha, home.path(), c.entrada,
                                   [&seenInPs](qint64 pid) { seenInPs = commandLineOf(pid); });
        ASSERT_FALSE(r.crashed) << r.err.toStdString();
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
        // This compares whole list items: {"--senha", "-"} has the item "-", while
        // "--senha=segredo" does not. Other cases are left out because a refused program may end
        // before its command line is read.
        if (c.senha.contains(QStringLiteral("-"))) {
            EXPECT_TRUE(seenInPs.contains("--senha -")) << seenInPs.toStdString();
            // An empty text is found in any text, so the case without input is skipped. The input
            // is trimmed because its line break would keep a leaked password from matching.
            if (!c.entrada.isEmpty())
                EXPECT_FALSE(seenInPs.contains(c.entrada.trimmed())) << seenInPs.toStdString();
        }
        const QString table = home.path() + QStringLiteral("/Bin/MURva_ZPDR.dbf");
        if (c.gravada.isEmpty()) {
            EXPECT_FALSE(QFile::exists(table)) << "a refused password writes nothing";
            EXPECT_TRUE(r.err.contains(QStringLiteral("--senha -")) || r.err.contains(QStringLiteral("senha")))
                << r.err.toStdString();
        } else {
            // The stored text must equal the typed one exactly.
            EXPECT_EQ(rowOf(home.path()).password, c.gravada);
        }
    }
    // Its help says so.
    test::TempHome home;
    const ProgramRun help = qe701({QStringLiteral("--help")}, home.path());
    EXPECT_TRUE(help.out.contains(QStringLiteral("--senha -"))) << help.out.toStdString();
    EXPECT_TRUE(help.out.contains(QStringLiteral("entrada padrão"))) << help.out.toStdString();
}

// The program's first start on a new data folder, killed once its databases
// are made: nothing in it is readable by another user.
TEST(CommandLine, AFirstStartLeavesEveryFileOfTheDataFolderToItsOwner)
{
    test::TempHome home;
    // A folder made open by hand, as an older installation left it.
    QFile::setPermissions(home.path(), QFile::permissions(home.path()) | QFileDevice::ReadOther | QFileDevice::ExeOther
                                           | QFileDevice::ReadGroup | QFileDevice::ExeGroup);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MURVA_HOME"), home.path());
    // This start opens the real program, which needs a Qt platform; offscreen serves where there
    // is no display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // An engine chosen for the test run must not reach the program, since the test waits for the
    // embedded database file.
    env.remove(QStringLiteral("MURVA_TEST_ENGINE"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(MURVA_QE701_BINARY), {});
    ASSERT_TRUE(p.waitForStarted());
    const QString made = home.path() + QStringLiteral("/MURva_ZPDR.sqlite");
    // Waits at most 600 times 100 ms, about a minute, for the database file. Waiting on the
    // process keeps it served meanwhile.
    for (int i = 0; i < 600 && !QFile::exists(made); ++i)
        p.waitForFinished(100);
    // One more second for files made after the database; a program left running does not end by
    // itself, so it is then killed.
    p.waitForFinished(1000);
    p.kill();
    p.waitForFinished();
    ASSERT_TRUE(QFile::exists(made)) << "the first start made its embedded database";
    QStringList open;
    // Hidden and system entries and all subfolders are included, so files with a leading dot are
    // checked as well.
    QDirIterator it(home.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    int seen = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        ++seen;
        // Gathers the paths instead of failing at the first, so one run names every file left
        // open.
        if (QFile::permissions(path) & kOthers)
            open << path;
    }
    // Guards against passing on an almost empty folder, where there would be nothing to find open.
    EXPECT_GT(seen, 1);
    EXPECT_TRUE(open.isEmpty()) << open.join(QLatin1Char(' ')).toStdString();
    // The iterator lists only what is inside the folder, so the folder itself is checked here,
    // after having been opened to others above.
    EXPECT_EQ(QFile::permissions(home.path()) & kOthers, QFileDevice::Permissions{});
}
