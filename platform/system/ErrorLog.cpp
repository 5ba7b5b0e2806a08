#include "platform/system/ErrorLog.h"
#include "platform/system/DataFolder.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMutex>
#include <QProcess>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <unistd.h>

#include <sys/stat.h>

namespace murva::sys {

namespace {
QMutex logLock;

// The umask before keepDataFolderPrivate() first closed it; -1 while it never
// did.
int g_startingUmask = -1;
constexpr const char *kUmaskVariable = "MURVA_UMASK";

constexpr auto kOwnerFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
    | QFileDevice::WriteUser;
constexpr auto kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
    | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

// Group and other lose every right; the owner keeps what it had, and a
// folder stays one its owner can enter and write.
void closeToOthers(const QString &path, bool folder)
{
    QFileDevice::Permissions p = QFile::permissions(path);
    QFileDevice::Permissions wanted = p & ~kOthers;
    if (folder)
        wanted |= QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadUser
            | QFileDevice::WriteUser | QFileDevice::ExeUser;
    if (wanted != p)
        QFile::setPermissions(path, wanted);
}
} // namespace

namespace {
// A line the log could not keep (its disk full, its folder gone): it goes to
// the standard error instead, so that the technician still finds it there.
void tellStandardError(const QString &path, const QString &why, const QString &text)
{
    const QByteArray out = QStringLiteral("murva: não foi possível gravar em %1 (%2): %3")
                               .arg(QDir::toNativeSeparators(path), why, text)
                               .toUtf8();
    std::fwrite(out.constData(), 1, size_t(out.size()), stderr);
    std::fflush(stderr);
}
} // namespace

void appendErrorLog(const QString &line)
{
    const QMutexLocker lock(&logLock);
    const QString folder = dataFolder() + QLatin1Char('/');
    QFile f(folder + kArquivoErros);
    // A full log moves aside, over the one before it: the log never takes
    // more than twice its limit of the data folder.
    if (f.size() >= kLimiteLog) {
        QFile::remove(folder + kArquivoErrosAnterior);
        f.rename(folder + kArquivoErrosAnterior);
        f.setFileName(folder + kArquivoErros);
    }
    const QString text = QDateTime::currentDateTime().toString(Qt::ISODate) + QLatin1Char(' ') + line.simplified()
        + QLatin1Char('\n');
    // Created owner-only, whatever the process's umask; a log an older
    // installation left open is closed before anything more is added.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text, kOwnerFile)) {
        tellStandardError(f.fileName(), f.errorString(), text);
        return;
    }
    if (f.permissions() & kOthers)
        f.setPermissions(kOwnerFile);
    const QByteArray bytes = text.toUtf8();
    // The line reaches the disk at the flush: a full disk refuses it there.
    if (f.write(bytes) != bytes.size() || !f.flush())
        tellStandardError(f.fileName(), f.errorString(), text);
}

QString diskWords(bool full, const QString &folder)
{
    const QString where = folder.isEmpty()
        ? QStringLiteral("da pasta de dados do servidor de banco de dados")
        : QStringLiteral("da pasta %1").arg(QDir::toNativeSeparators(folder));
    return full ? QStringLiteral("Não há espaço livre no disco %1; a operação não foi feita.").arg(where)
                : QStringLiteral("Erro de gravação no disco %1; a operação não foi feita.").arg(where);
}

bool isDiskFull(int errorNumber)
{
    return errorNumber == ENOSPC || errorNumber == EDQUOT;
}

void keepDataFolderPrivate()
{
    const mode_t before = ::umask(S_IRWXG | S_IRWXO);
    if (g_startingUmask < 0) {
        // A program of the system started by another (the updater by the
        // main program) inherits the closed umask: the first one's is handed
        // down in the environment.
        bool ok = false;
        const int inherited = qEnvironmentVariable(kUmaskVariable).toInt(&ok, 8);
        g_startingUmask = ok && inherited >= 0 && inherited <= 0777 ? inherited : int(before);
        qputenv(kUmaskVariable, QByteArray::number(g_startingUmask, 8));
    }
    // The folder itself closes everything under it; its own files (the
    // embedded databases, the log) and the folders that hold the server's
    // password and the temporaries close too, whatever the folder's mode
    // becomes later. The exports a user keeps elsewhere are the user's.
    const QString root = dataFolder();
    closeToOthers(root, true);
    const QDir::Filters entries = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System
        | QDir::NoSymLinks;
    for (const QFileInfo &f : QDir(root).entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks))
        closeToOthers(f.filePath(), false);
    for (const QString &folder : {QStringLiteral("Bin"), QStringLiteral("TEMP")}) {
        const QString path = root + QLatin1Char('/') + folder;
        if (!QFileInfo(path).isDir())
            continue;
        closeToOthers(path, true);
        QDirIterator it(path, entries, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString p = it.next();
            closeToOthers(p, it.fileInfo().isDir());
        }
    }
}

void startAsTheUser(QProcess &process)
{
    const int mask = g_startingUmask;
    process.setChildProcessModifier([mask] {
        // In the child, between fork and exec: async-signal-safe calls only.
        if (mask >= 0)
            ::umask(mode_t(mask));
        ::setpgid(0, 0);
    });
}

void stopProcessGroup(QProcess &process, int graceMs)
{
    const qint64 pid = process.processId();
    if (pid <= 0 || process.state() == QProcess::NotRunning)
        return;
    ::kill(-pid_t(pid), SIGTERM);
    if (!process.waitForFinished(graceMs)) {
        ::kill(-pid_t(pid), SIGKILL);
        process.waitForFinished(graceMs);
    }
}

} // namespace murva::sys
