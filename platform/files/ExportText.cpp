#include "platform/files/ExportText.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace murva::files {

namespace {

// Windows-1252: byte to character. 0x00-0x7F and 0xA0-0xFF are the same
// code points; 0x80-0x9F hold the typographic marks, and the five bytes the
// code page leaves free stand for the control characters of their number,
// as Windows and ICU read them.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

struct CodePage {
    char16_t toUnicode[256];
    // Characters from U+0080 to U+2122 to bytes; 0 where the code page lacks one.
    unsigned char fromUnicode[0x2123];
    constexpr CodePage() : toUnicode(), fromUnicode()
    {
        for (int b = 0; b < 256; ++b)
            toUnicode[b] = b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : char16_t(b);
        for (int b = 0x80; b < 256; ++b)
            fromUnicode[toUnicode[b]] = (unsigned char)b;
    }
};
constexpr CodePage kCp1252;

// Characters that show nothing (zero-width spaces and joiners, direction
// marks, variation selectors, the byte-order mark, tags): dropped, as the
// system's converters drop them, rather than written as "?".
bool invisible(char32_t c)
{
    return c == 0x34F || c == 0x61C || (c >= 0x115F && c <= 0x1160) || (c >= 0x17B4 && c <= 0x17B5)
        || (c >= 0x180B && c <= 0x180F) || (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E)
        || (c >= 0x2060 && c <= 0x206F) || c == 0x3164 || (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF
        || c == 0xFFA0 || (c >= 0xFFF0 && c <= 0xFFF8) || (c >= 0x1BCA0 && c <= 0x1BCA3)
        || (c >= 0x1D173 && c <= 0x1D17A) || (c >= 0xE0000 && c <= 0xE0FFF);
}

char encode1252(char16_t c)
{
    if (c < 0x80)
        return char(c);
    const unsigned char b = c < sizeof kCp1252.fromUnicode ? kCp1252.fromUnicode[c] : 0;
    return b ? char(b) : '?';
}

} // namespace

qsizetype putWindows1252(QStringView text, char *to, qsizetype room)
{
    const char16_t *from = text.utf16();
    const qsizetype size = text.size();
    qsizetype n = 0;
    for (qsizetype i = 0; i < size && n < room; ++i) {
        const char16_t c = from[i];
        if (c < 0x80) {
            to[n++] = char(c);
            continue;
        }
        // A character outside the BMP is one "?", not one per half.
        char32_t whole = c;
        if (QChar::isHighSurrogate(c) && i + 1 < size && QChar::isLowSurrogate(from[i + 1]))
            whole = QChar::surrogateToUcs4(c, from[++i]);
        if (invisible(whole))
            continue;
        to[n++] = whole > 0xFFFF ? '?' : encode1252(char16_t(whole));
    }
    return n;
}

void appendWindows1252(QStringView text, QByteArray &out, qsizetype maxBytes)
{
    const qsizetype room = maxBytes < 0 ? text.size() : std::min(text.size(), maxBytes);
    const qsizetype start = out.size();
    out.resize(start + room);
    out.resize(start + putWindows1252(text, out.data() + start, room));
}

QByteArray toWindows1252(QStringView text)
{
    QByteArray bytes;
    appendWindows1252(text, bytes);
    return bytes;
}

QString fromWindows1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t *to = reinterpret_cast<char16_t *>(text.data());
    for (qsizetype i = 0; i < bytes.size(); ++i)
        to[i] = kCp1252.toUnicode[static_cast<unsigned char>(bytes[i])];
    return text;
}

namespace {
// "dd/mm/yyyy" and " hh:mm:ss" into a buffer of either character type.
template <typename Char>
Char *putTwo(Char *at, int n)
{
    at[0] = Char('0' + n / 10 % 10);
    at[1] = Char('0' + n % 10);
    return at + 2;
}

template <typename Char>
Char *putDate(Char *at, const QDate &date)
{
    // Rows in a row mostly share their day: the calendar is reckoned once
    // for each day met.
    thread_local qint64 lastDay = std::numeric_limits<qint64>::min();
    thread_local int y, m, d;
    if (date.toJulianDay() != lastDay) {
        date.getDate(&y, &m, &d);  // one calendar reckoning, not three
        lastDay = date.toJulianDay();
    }
    at = putTwo(at, d);
    *at++ = Char('/');
    at = putTwo(at, m);
    *at++ = Char('/');
    at = putTwo(at, y / 100);
    return putTwo(at, y % 100);
}

template <typename Char>
Char *putTime(Char *at, const QTime &t)
{
    *at++ = Char(' ');
    at = putTwo(at, t.hour());
    *at++ = Char(':');
    at = putTwo(at, t.minute());
    *at++ = Char(':');
    return putTwo(at, t.second());
}

bool plainDate(const QDate &d)
{
    return d.isValid() && d.year() >= 1 && d.year() <= 9999;
}

QString dateText(const QDate &d)
{
    if (!plainDate(d))
        return d.toString(QStringLiteral("dd/MM/yyyy"));
    char16_t text[10];
    putDate(text, d);
    return QString(reinterpret_cast<const QChar *>(text), 10);
}

// A number with up to 15 significant digits and "," as the point; what
// coordinates are. Plain notation is written straight from the shortest
// exact digits (the usual way through the locale takes a slow path for
// many coordinates); an exponent, zero, infinity and NaN go the usual way.
QString decimalText(double d)
{
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::general, 15);
    if (r.ec != std::errc() || d == 0 || !std::isfinite(d) || std::find(buf, r.ptr, 'e') != r.ptr) {
        QString s = QString::number(d, 'g', 15);
        s.replace(QLatin1Char('.'), QLatin1Char(','));
        return s;
    }
    QString s(qsizetype(r.ptr - buf), Qt::Uninitialized);
    QChar *o = s.data();
    for (const char *c = buf; c != r.ptr; ++c)
        *o++ = QLatin1Char(*c == '.' ? ',' : *c);
    return s;
}

} // namespace

qsizetype putExportBytes(const QVariant &value, char *out, qsizetype room)
{
    if (value.isNull() || room <= 0)
        return 0;
    const auto put = [out, room](const char *bytes, qsizetype size) {
        const qsizetype n = std::min(size, room);
        std::memcpy(out, bytes, size_t(n));
        return n;
    };
    switch (value.typeId()) {
    case QMetaType::QString:
        return putWindows1252(*static_cast<const QString *>(value.constData()), out, room);
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt: {
        char buf[24];
        const auto r = std::to_chars(buf, buf + sizeof buf, value.toLongLong());
        return put(buf, qsizetype(r.ptr - buf));
    }
    case QMetaType::QDate:
    case QMetaType::QDateTime: {
        const bool whole = value.typeId() == QMetaType::QDateTime;
        const QDateTime *dt = whole ? static_cast<const QDateTime *>(value.constData()) : nullptr;
        const QDate d = whole ? dt->date() : *static_cast<const QDate *>(value.constData());
        if (!plainDate(d))
            break;
        char buf[19];
        char *end = putDate(buf, d);
        if (whole) {
            const QTime t = dt->time();
            if (t != QTime(0, 0))
                end = putTime(end, t);
        }
        return put(buf, qsizetype(end - buf));
    }
    default:
        break;
    }
    return putWindows1252(exportText(value), out, room);
}

void appendExportBytes(const QVariant &value, QByteArray &out, qsizetype maxBytes)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        appendWindows1252(*static_cast<const QString *>(value.constData()), out, maxBytes);
        return;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::QDate:
    case QMetaType::QDateTime: {
        // Short whatever the value: a number or a date and time.
        char buf[32];
        const qsizetype room = maxBytes < 0 ? qsizetype(sizeof buf) : std::min(qsizetype(sizeof buf), maxBytes);
        out.append(buf, putExportBytes(value, buf, room));
        return;
    }
    default:
        if (!value.isNull())
            appendWindows1252(exportText(value), out, maxBytes);
    }
}

QString exportText(const QVariant &value)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDate:
        return dateText(value.toDate());
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        if (dt.time() == QTime(0, 0))
            return dateText(dt.date());
        if (!plainDate(dt.date()))
            return dateText(dt.date()) + dt.time().toString(QStringLiteral(" hh:mm:ss"));
        char16_t text[19];
        putTime(putDate(text, dt.date()), dt.time());
        return QString(reinterpret_cast<const QChar *>(text), 19);
    }
    case QMetaType::Double:
    case QMetaType::Float:
        return decimalText(value.toDouble());
    default:
        return value.toString();
    }
}

} // namespace murva::files
