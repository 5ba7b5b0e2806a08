/*
 * Mounts a tmpfs of limited size on a folder inside a temporary one, and uses up its room with a
 * filler file on request. A failed step in the constructor records its reason and returns with
 * m_mounted still false, so the destructor unmounts only what was mounted.
 */
#include "tests/support/SmallDisk.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace murva::test {

namespace {
const char kFiller[] = "/.enche";
}

SmallDisk::SmallDisk(int kilobytes, int owner)
{
    if (!m_dir.isValid()) {
        m_refusal = QStringLiteral("no temporary folder");
        return;
    }
    m_path = m_dir.path() + QStringLiteral("/disco");
    if (::mkdir(QFile::encodeName(m_path).constData(), 0700) != 0) {
        m_refusal = QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    QByteArray options = "size=" + QByteArray::number(kilobytes) + "k,mode=0700";
    // Mode 0711 lets another user pass through the folder without listing it.
    if (owner >= 0) {
        // The other user reaches it through the test's folders.
        ::chmod(QFile::encodeName(m_dir.path()).constData(), 0711);
        options += ",uid=" + QByteArray::number(owner);
    }
    if (::mount("murva-teste", QFile::encodeName(m_path).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                options.constData())
        != 0) {
        m_refusal = QStringLiteral("mounting a small tmpfs was refused: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    m_mounted = true;
}

SmallDisk::~SmallDisk()
{
    // The lazy unmount works even with files still open, and comes before m_dir removes its
    // folder.
    if (m_mounted)
        ::umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
}

void SmallDisk::fill()
{
    // Appending lets a second fill() go on from the end of the filler instead of overwriting it.
    const int fd = ::open(QFile::encodeName(m_path + QLatin1String(kFiller)).constData(),
                          O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    static const char block[4096] = {};
    // A size of 64 leaves room for at most sixteen of these blocks.
    while (::write(fd, block, sizeof block) > 0) {
    }
    // The last bytes a page could not take.
    while (::write(fd, block, 1) > 0) {
    }
    ::close(fd);
}

void SmallDisk::free()
{
    QFile::remove(m_path + QLatin1String(kFiller));
}

} // namespace murva::test
