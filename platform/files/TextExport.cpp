#include "platform/files/TextExport.h"
#include "platform/system/ErrorLog.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>

namespace murva::files {

TextExport::TextExport(const QString &path)
    : m_path(path), m_file(path)
{
}

TextExport::~TextExport()
{
    if (m_file.isOpen())
        m_file.cancelWriting();
}

bool TextExport::open()
{
    return m_file.open(QIODevice::WriteOnly);
}

bool TextExport::writeLine(const QStringList &values, bool trailingSeparator)
{
    QString line = values.join(QLatin1Char(';'));
    if (trailingSeparator)
        line.append(QLatin1Char(';'));
    line.append(QLatin1String("\r\n"));
    // A failed write is remembered by QSaveFile, which refuses every later
    // one and fails commit(); the lines reach the disk a buffer at a time.
    const QByteArray bytes = toWindows1252(line);
    errno = 0;
    if (m_file.write(bytes) == bytes.size())
        return true;
    // The system's reason of the failed write, which the file device words
    // only as an unknown error once it failed.
    if (!m_errno)
        m_errno = errno;
    return false;
}

bool TextExport::writeValues(const QVariantList &values, bool trailingSeparator)
{
    QStringList texts;
    texts.reserve(values.size());
    for (const QVariant &v : values)
        texts.append(exportText(v));
    return writeLine(texts, trailingSeparator);
}

QString TextExport::failureWords() const
{
    if (sys::isDiskFull(m_errno) || m_file.errorString() == qt_error_string(ENOSPC)
        || m_file.errorString() == qt_error_string(EDQUOT))
        return sys::diskWords(true, QFileInfo(m_path).absolutePath());
    return QStringLiteral("Não foi possível gravar o arquivo %1.\r%2")
        .arg(QDir::toNativeSeparators(m_path), m_file.errorString());
}

bool TextExport::commit()
{
    if (!m_file.isOpen())
        return false;
    errno = 0;
    if (m_file.commit())
        return true;
    if (!m_errno)
        m_errno = errno;
    return false;
}

} // namespace murva::files
