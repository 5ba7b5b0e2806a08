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

void setProcessStarter(ProcessStarter s)
{
    starter() = std::move(s);
}

} // namespace murva::sys
