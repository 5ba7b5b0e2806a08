// qe701 at a terminal with no display: its help, and the configuration
// table it writes for a workstation, which holds the server's password.
#include "tests/support/TempHome.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

using namespace murva;

namespace {

struct ProgramRun {
    int exitCode = -1;
    bool crashed = false;
    QString out;
    QString err;
};

// The program as a terminal with no display starts it: no DISPLAY, no Qt
// platform chosen.
ProgramRun qe701(const QStringList &args, const QString &home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(v));
    env.insert(QStringLiteral("MURVA_HOME"), home);
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(MURVA_QE701_BINARY), args);
    ProgramRun r;
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.crashed = p.exitStatus() != QProcess::NormalExit;
    r.exitCode = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

constexpr auto kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
    | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

} // namespace

TEST(CommandLine, HelpIsAnsweredOnTheTerminalWithNoDisplay)
{
    test::TempHome home;
    for (const char *option : {"--help", "-h"}) {
        SCOPED_TRACE(option);
        for (const QStringList &args : {QStringList{QString::fromLatin1(option)},
                                        QStringList{QStringLiteral("--configurar-banco"), QStringLiteral("MURva_ZPDR"),
                                                    QString::fromLatin1(option)}}) {
            const ProgramRun r = qe701(args, home.path());
            ASSERT_FALSE(r.crashed) << r.err.toStdString();
            EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
            // Where the configuration goes, and what each isolation means.
            EXPECT_TRUE(r.out.contains(home.path() + QStringLiteral("/Bin/BANCO.dbf"))) << r.out.toStdString();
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
    for (bool openBefore : {false, true}) {
        SCOPED_TRACE(openBefore ? "folder and table readable by all before" : "new folder");
        if (openBefore) {
            QFile::setPermissions(folder, QFile::permissions(folder) | QFileDevice::ReadOther
                                              | QFileDevice::ExeOther | QFileDevice::ReadGroup);
            QFile::setPermissions(table, QFile::permissions(table) | QFileDevice::ReadOther | QFileDevice::ReadGroup);
        }
        const ProgramRun r = qe701({QStringLiteral("--configurar-banco"), QStringLiteral("MURva_ZPDR"), QStringLiteral("--servidor"),
                             QStringLiteral("127.0.0.1:5432"), QStringLiteral("--banco"), QStringLiteral("murva"),
                             QStringLiteral("--usuario"), QStringLiteral("murva"), QStringLiteral("--senha"),
                             QStringLiteral("segredo")},
                            home.path());
        ASSERT_FALSE(r.crashed) << r.err.toStdString();
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_TRUE(r.out.contains(QStringLiteral("MURva_ZPDR: 127.0.0.1:5432 / murva / murva"))) << r.out.toStdString();
        ASSERT_TRUE(QFile::exists(table));
        EXPECT_EQ(QFile::permissions(table) & kOthers, QFileDevice::Permissions{});
        EXPECT_TRUE(QFile::permissions(table) & QFileDevice::ReadOwner);
        EXPECT_EQ(QFile::permissions(folder) & kOthers, QFileDevice::Permissions{});
        EXPECT_FALSE(QFile::exists(table + QStringLiteral(".tmp")));
    }
}
