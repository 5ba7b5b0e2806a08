/*
 * Gives the machine's short name and starts other programs, either detached, through a replaceable
 * starter, or waited for, where the starter plays no part.
 */
#include "platform/system/SystemInfo.h"

#include <QProcess>
#include <QSysInfo>

namespace murva::sys {

namespace {
ProcessStarter &starter()
{
    static ProcessStarter s;
    return s;
}
} // namespace

QString computerName()
{
    return QSysInfo::machineHostName().left(15);
}

bool startDetached(const QString &program, const QStringList &arguments)
{
    if (starter())
        return starter()(program, arguments);
    return QProcess::startDetached(program, arguments);
}

int runAndWait(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted(-1))
        return -1;
    process.waitForFinished(-1);
    // A program that crashed also gives -1, so a caller cannot tell it from one that never
    // started.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

void setProcessStarter(ProcessStarter s)
{
    starter() = std::move(s);
}

} // namespace murva::sys
