#include "platform/files/TextExport.h"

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

void TextExport::writeLine(const QStringList &values, bool trailingSeparator)
{
    QString line = values.join(QLatin1Char(';'));
    if (trailingSeparator)
        line.append(QLatin1Char(';'));
    line.append(QLatin1String("\r\n"));
    // A failed write is remembered by QSaveFile and makes commit() fail.
    m_file.write(toWindows1252(line));
}

void TextExport::writeValues(const QVariantList &values, bool trailingSeparator)
{
    QStringList texts;
    texts.reserve(values.size());
    for (const QVariant &v : values)
        texts.append(exportText(v));
    writeLine(texts, trailingSeparator);
}

bool TextExport::commit()
{
    if (!m_file.isOpen())
        return false;
    return m_file.commit();
}

} // namespace murva::files
