#include "platform/files/ExportText.h"

#include <QDate>
#include <QDateTime>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTime>

namespace murva::files {

namespace {
constexpr const char *kCodePage = "windows-1252";
}

QByteArray toWindows1252(QStringView text)
{
    // Plain ASCII is the common case of a big export; it needs no converter.
    bool ascii = true;
    for (QChar c : text) {
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii)
        return text.toLatin1();
    // Opening an ICU converter costs more than converting a line; one per
    // thread is kept.
    thread_local QStringEncoder encoder(kCodePage);
    encoder.resetState();
    if (!encoder.isValid())
        throw FileError(QStringLiteral("Codificação windows-1252 indisponível."));
    QByteArray bytes = encoder.encode(text);
    // ICU stands 0x1A (SUB) for a character the code page lacks; in a dBase
    // table that byte is the end-of-file mark, so it becomes "?".
    bytes.replace('\x1A', '?');
    return bytes;
}

QString fromWindows1252(QByteArrayView bytes)
{
    bool ascii = true;
    for (char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii)
        return QString::fromLatin1(bytes);
    thread_local QStringDecoder decoder(kCodePage);
    decoder.resetState();
    if (!decoder.isValid())
        throw FileError(QStringLiteral("Codificação windows-1252 indisponível."));
    return decoder.decode(bytes);
}

namespace {
// "dd/mm/yyyy" by hand: an export writes one or two per row.
QString dateText(const QDate &d)
{
    if (!d.isValid() || d.year() < 1 || d.year() > 9999)
        return d.toString(QStringLiteral("dd/MM/yyyy"));
    const int y = d.year();
    const char16_t text[10] = {char16_t(u'0' + d.day() / 10),   char16_t(u'0' + d.day() % 10),  u'/',
                               char16_t(u'0' + d.month() / 10), char16_t(u'0' + d.month() % 10), u'/',
                               char16_t(u'0' + y / 1000),       char16_t(u'0' + y / 100 % 10),
                               char16_t(u'0' + y / 10 % 10),    char16_t(u'0' + y % 10)};
    return QString(reinterpret_cast<const QChar *>(text), 10);
}
} // namespace

QString exportText(const QVariant &value)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDate:
        return dateText(value.toDate());
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        const QTime t = dt.time();
        if (t == QTime(0, 0))
            return dateText(dt.date());
        return dateText(dt.date()) + QStringLiteral(" %1:%2:%3")
                                         .arg(t.hour(), 2, 10, QLatin1Char('0'))
                                         .arg(t.minute(), 2, 10, QLatin1Char('0'))
                                         .arg(t.second(), 2, 10, QLatin1Char('0'));
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        QString s = QString::number(value.toDouble(), 'g', 15);
        s.replace(QLatin1Char('.'), QLatin1Char(','));
        return s;
    }
    default:
        return value.toString();
    }
}

} // namespace murva::files
