// A workstation gets the programs by `cmake --install`, not by `make run`:
// both programs and the step that links the updater into a user's data
// folder, in a prefix of the administrator's choice.
#include "tests/support/TempHome.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace murva;

namespace {

struct Outcome {
    bool finished = false;
    int exitCode = -1;
    QString output;
};

Outcome run(const QString &program, const QStringList &args, const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    Outcome r;
    r.finished = p.waitForFinished(120000);
    if (!r.finished) {
        p.kill();
        p.waitForFinished();
    }
    r.exitCode = p.exitCode();
    r.output = QString::fromUtf8(p.readAll());
    return r;
}

} // namespace

TEST(Install, CmakeInstallPutsBothProgramsAndTheWorkstationStepInThePrefix)
{
    QTemporaryDir prefix;
    ASSERT_TRUE(prefix.isValid());
    const Outcome install = run(QStringLiteral(MURVA_CMAKE_COMMAND),
                            {QStringLiteral("--install"), QStringLiteral(MURVA_BUILD_DIR), QStringLiteral("--prefix"),
                             prefix.path()});
    ASSERT_TRUE(install.finished);
    ASSERT_EQ(install.exitCode, 0) << install.output.toStdString();

    const QDir bin(prefix.path() + QStringLiteral("/bin"));
    for (const char *name : {"qe701", "pelmorin", "murva-estacao"}) {
        SCOPED_TRACE(name);
        const QFileInfo f(bin.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(f.isFile());
        EXPECT_TRUE(f.isExecutable());
    }
    // Nothing of the build's own comes along: no test, no library.
    EXPECT_EQ(QDir(prefix.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"bin"});
    EXPECT_EQ(bin.entryList(QDir::Files).size(), 3);

    // The installed program answers at a terminal.
    test::TempHome home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MURVA_HOME"), home.path());
    for (const char *v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(v));
    const Outcome help = run(bin.filePath(QStringLiteral("qe701")), {QStringLiteral("--help")}, env);
    ASSERT_TRUE(help.finished);
    EXPECT_EQ(help.exitCode, 0) << help.output.toStdString();
    EXPECT_TRUE(help.output.contains(QStringLiteral("Uso: qe701"))) << help.output.toStdString();

    // The workstation step, as the user who runs the program: Bin/Pelmorin2
    // of the data folder leads to the installed updater.
    const Outcome step = run(bin.filePath(QStringLiteral("murva-estacao")), {}, env);
    ASSERT_TRUE(step.finished);
    EXPECT_EQ(step.exitCode, 0) << step.output.toStdString();
    const QFileInfo link(home.path() + QStringLiteral("/Bin/Pelmorin2"));
    EXPECT_TRUE(link.isSymLink());
    EXPECT_EQ(link.canonicalFilePath(), QFileInfo(bin.filePath(QStringLiteral("pelmorin"))).canonicalFilePath());
}
