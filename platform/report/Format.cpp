/*
 * Turns field values into display text under a mask, or under defaults chosen by the value's type.
 * formatValue is the main entry: it drops null values, takes a mask with a digit placeholder as
 * numeric and other masks as date masks, then converts the value with toNumber or toDateTime and
 * passes it to formatNumber or formatDateTime. A value that does not convert falls back to its
 * plain text, so a mismatched mask does not blank a field. Numeric masks are cut into sections
 * first and rendered by formatSection, which sees only magnitudes; the sign is settled in
 * formatNumber. No state is kept between calls apart from one compiled pattern.
 */
#include "platform/report/Format.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <cmath>
#include <utility>

namespace murva::report {

namespace {

// The first and last digit placeholder ("0" or "#") outside quoted text;
// -1 and -1 when there is none.
std::pair<int, int> placeholderSpan(const QString &mask)
{
    int first = -1, last = -1;
    bool quoted = false;
    QChar quote;
    for (int i = 0; i < mask.size(); ++i) {
        const QChar c = mask.at(i);
        if (quoted) {
            if (c == quote)
                quoted = false;
            continue;
        }
        if (c == u'\'' || c == u'"') {
            quoted = true;
            quote = c;
        } else if (c == u'0' || c == u'#') {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    return {first, last};
}

// A single unquoted "0" or "#" makes a mask numeric: "0.00 %" is, "dd/mm/yyyy" is not, and a digit
// inside quotes does not count.
bool isNumericMask(const QString &mask)
{
    return placeholderSpan(mask).first >= 0;
}

// Splits "pos;neg;zero" outside quotes.
QStringList sections(const QString &mask)
{
    QStringList out;
    QString cur;
    bool quoted = false;
    QChar quote;
    for (QChar c : mask) {
        if (quoted) {
            if (c == quote)
                quoted = false;
        } else if (c == u'\'' || c == u'"') {
            quoted = true;
            quote = c;
        } else if (c == u';') {
            out << cur;
            cur.clear();
            continue;
        }
        // Quote marks stay in the section, because placeholderSpan and unquote still need them to
        // tell literal text from placeholders.
        cur += c;
    }
    // The last section is added even when empty, so the list has at least one entry and
    // formatNumber can read secs.at(0) without checking.
    out << cur;
    return out;
}

// Drops the quote marks and keeps what they enclose. Only the kind that opened a quote closes it,
// so an apostrophe inside double quotes is printed.
QString unquote(const QString &s)
{
    QString out;
    bool quoted = false;
    QChar quote;
    for (QChar c : s) {
        if (quoted) {
            if (c == quote)
                quoted = false;
            else
                out += c;
        } else if (c == u'\'' || c == u'"') {
            quoted = true;
            quote = c;
        } else {
            out += c;
        }
    }
    return out;
}

// One section of a number mask, applied to a value that is not negative.
QString formatSection(double value, const QString &section)
{
    // The digits run from the first placeholder to the last; what stands
    // before and after is printed as it is.
    const auto [first, last] = placeholderSpan(section);
    // A section without placeholders is pure text: with "0.00;;'-'" a zero prints as "-".
    if (first < 0)
        return unquote(section);
    // A decimal point or thousands comma right after the last digit still
    // belongs to the number.
    QString body = section.mid(first, last - first + 1);
    const QString prefix = unquote(section.left(first));
    const QString suffix = unquote(section.mid(last + 1));

    // In the mask "." marks the decimals and "," the thousands; the output swaps them. For 1234.5
    // under "#,##0.00": intPart "#,##0", minInt 1, maxFrac 2 and minFrac 2, digits "1234.50", then
    // "1.234" and "50", giving "1.234,50".
    const int dot = body.indexOf(u'.');
    const QString intPart = dot < 0 ? body : body.left(dot);
    const QString fracPart = dot < 0 ? QString() : body.mid(dot + 1);
    const bool thousands = intPart.contains(u',');
    const int minInt = int(intPart.count(u'0'));
    const int maxFrac = int(fracPart.count(u'0') + fracPart.count(u'#'));
    // Fraction digits are required up to the last '0'; '#' after it only
    // when they are not zero.
    int minFrac = 0;
    // n counts placeholders so far, so minFrac ends as the position of the last "0": "0#" gives 1
    // required digit out of at most 2, and 2.5 prints as "2,5".
    for (int i = 0, n = 0; i < fracPart.size(); ++i) {
        if (fracPart.at(i) == u'0' || fracPart.at(i) == u'#')
            ++n;
        if (fracPart.at(i) == u'0')
            minFrac = n;
    }

    // Rounds to the mask's decimals and writes "." as the decimal point whatever the machine's
    // locale, which the split below relies on.
    QString digits = QString::number(value, 'f', maxFrac);
    QString ip = digits, fp;
    if (const int p = digits.indexOf(u'.'); p >= 0) {
        ip = digits.left(p);
        fp = digits.mid(p + 1);
    }
    while (fp.size() > minFrac && fp.endsWith(u'0'))
        fp.chop(1);
    // Without a "0" before the point the lone zero is dropped: 0.5 under "#.##" prints ",5".
    if (ip == u"0" && minInt == 0)
        ip.clear();
    while (ip.size() < minInt)
        ip.prepend(u'0');
    if (thousands) {
        // Counts from the right, and each insertion leaves the positions further left unchanged:
        // "1234567" gets a dot at 4, then at 1, giving "1.234.567". Stopping at 0 avoids a leading
        // dot.
        for (int i = int(ip.size()) - 3; i > 0; i -= 3)
            ip.insert(i, u'.');
    }
    QString number = ip;
    if (!fp.isEmpty())
        number += u',' + fp;
    // Under "#.##" a zero loses both its integer and its fraction digits; this keeps it from
    // printing as nothing.
    if (number.isEmpty())
        number = QStringLiteral("0");
    return prefix + number + suffix;
}

} // namespace

QString formatNumber(double value, const QString &mask)
{
    if (mask.isEmpty()) {
        // The size limit keeps the cast within qint64's range. Whole numbers from 1e15 up take the
        // general form below, which may use an exponent.
        if (value == std::floor(value) && std::fabs(value) < 1e15)
            return QString::number(qint64(value));
        // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 prints as "0,3".
        QString s = QString::number(value, 'g', 15);
        s.replace(u'.', u',');
        return s;
    }
    const QStringList secs = sections(mask);
    if (value == 0.0 && secs.size() > 2 && !secs.at(2).isEmpty())
        return formatSection(0.0, secs.at(2));
    // The negative section gets the magnitude and no automatic minus, so it must carry its own
    // mark: -5 under "0.00;(0.00)" prints "(5,00)". An empty section falls through to the first
    // one, where the minus is added.
    if (value < 0 && secs.size() > 1 && !secs.at(1).isEmpty())
        return formatSection(-value, secs.at(1));
    const QString s = formatSection(std::fabs(value), secs.at(0));
    // No minus sign on a value that rounds to zero.
    const bool allZero = !s.contains(QRegularExpression(QStringLiteral("[1-9]")));
    // The minus goes before any literal prefix: -5 under "'R$ '0.00" prints "-R$ 5,00".
    return (value < 0 && !allZero) ? QStringLiteral("-") + s : s;
}

QString formatDateTime(const QDateTime &value, const QString &mask)
{
    if (!value.isValid())
        return {};
    if (mask.isEmpty()) {
        const QString d = value.date().toString(QStringLiteral("dd/MM/yyyy"));
        // A time of exactly midnight is taken as no time stored, so only the date is printed.
        if (value.time() == QTime(0, 0))
            return d;
        return d + value.time().toString(QStringLiteral(" hh:mm:ss"));
    }
    // Translate the mask into Qt's notation, letter run by letter run.
    QString fmt;
    bool afterHour = false;
    for (int i = 0; i < mask.size();) {
        const QChar c = mask.at(i);
        // Quoted text is re-quoted in Qt's style, with inner apostrophes doubled; an unclosed
        // quote runs to the end of the mask. It leaves afterHour alone, so in "hh'h'mm" the "mm"
        // still means minutes.
        if (c == u'\'' || c == u'"') {
            const int end = mask.indexOf(c, i + 1);
            const QString lit = mask.mid(i + 1, end < 0 ? -1 : end - i - 1);
            fmt += u'\'' + QString(lit).replace(u'\'', QStringLiteral("''")) + u'\'';
            i = end < 0 ? int(mask.size()) : end + 1;
            continue;
        }
        int n = 1;
        while (i + n < mask.size() && mask.at(i + n).toLower() == c.toLower())
            ++n;
        const QChar l = c.toLower();
        if (l == u'd') {
            fmt += QString(qMin(n, 4), u'd');
        } else if (l == u'm') {
            // Qt writes months as "M" and minutes as "m". In "dd/mm/yyyy hh:mm" the first "mm"
            // becomes "MM"; the second follows the hour and stays "mm". Three or more letters are
            // a month name even after an hour.
            if (afterHour && n <= 2)
                fmt += QString(n, u'm');
            else
                fmt += QString(qMin(n, 4), u'M');
        } else if (l == u'y') {
            fmt += n <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy");
        } else if (l == u'h') {
            fmt += QString(qMin(n, 2), u'h');
        } else if (l == u'n') {
            fmt += QString(qMin(n, 2), u'm');
        } else if (l == u's') {
            fmt += QString(qMin(n, 2), u's');
        } else if (l == u'z') {
            fmt += n >= 3 ? QStringLiteral("zzz") : QStringLiteral("z");
        } else if (c.isLetter()) {
            fmt += u'\'' + QString(n, c) + u'\'';
        } else {
            fmt += QString(n, c);
        }
        // Separators such as ":" leave the flag set, while any letter run other than the hour
        // clears it, so only the first run after an hour can mean minutes.
        if (l == u'h')
            afterHour = true;
        else if (c.isLetter())
            afterHour = false;
        i += n;
    }
    // The fixed locale gives Portuguese day and month names on every machine.
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(value, fmt);
}

QDateTime toDateTime(const QVariant &value, bool *hasTime)
{
    QDateTime dt;
    switch (value.typeId()) {
    case QMetaType::QDate:
        dt = QDateTime(value.toDate(), QTime(0, 0));
        break;
    case QMetaType::QDateTime:
        dt = value.toDateTime();
        break;
    case QMetaType::QString: {
        // Anchored at both ends: text with anything besides the date and optional time is not a
        // date and leaves dt invalid.
        static const QRegularExpression iso(QStringLiteral(
            R"(^(\d{4})-(\d{2})-(\d{2})(?:[ T](\d{2}):(\d{2})(?::(\d{2})(?:\.(\d+))?)?)?$)"));
        const auto m = iso.match(value.toString().trimmed());
        if (m.hasMatch()) {
            // An impossible day such as 2024-02-30 matches the pattern but makes an invalid QDate,
            // and so an invalid result.
            const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
            QTime t(0, 0);
            if (m.capturedLength(4))
                t = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(),
                          m.capturedLength(7) ? m.captured(7).left(3).leftJustified(3, u'0').toInt() : 0);
            dt = QDateTime(d, t);
        }
        break;
    }
    default:
        break;
    }
    // A stored midnight reports no time, the same as a plain date.
    if (hasTime)
        *hasTime = dt.isValid() && dt.time() != QTime(0, 0);
    return dt;
}

bool toNumber(const QVariant &value, double *out)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        *out = value.toDouble();
        return true;
    case QMetaType::QString: {
        QString s = value.toString().trimmed();
        // A lone comma is read as the decimal sign: "1234,5" gives 1234.5. Text with both signs,
        // such as "1.234,50", is left as it is and fails to convert. On failure *out is not
        // written.
        if (s.contains(u',') && !s.contains(u'.'))
            s.replace(u',', u'.');
        bool ok = false;
        const double d = s.toDouble(&ok);
        if (ok)
            *out = d;
        return ok;
    }
    default:
        return false;
    }
}

QString formatValue(const QVariant &value, const QString &mask)
{
    if (!value.isValid() || value.isNull())
        return {};
    if (!mask.isEmpty()) {
        if (isNumericMask(mask)) {
            double d = 0;
            if (toNumber(value, &d))
                return formatNumber(d, mask);
            return value.toString();
        }
        const QDateTime dt = toDateTime(value);
        if (dt.isValid())
            return formatDateTime(dt, mask);
        // toDateTime does not accept a bare time, so it is put on an arbitrary day to let the
        // mask's time letters work.
        if (value.typeId() == QMetaType::QTime)
            return formatDateTime(QDateTime(QDate(2000, 1, 1), value.toTime()), mask);
        return value.toString();
    }
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return formatNumber(value.toDouble(), {});
    case QMetaType::QDate:
    case QMetaType::QDateTime:
    case QMetaType::QString: {
        // Text that is not a valid ISO date comes back unchanged.
        const QDateTime dt = toDateTime(value);
        if (dt.isValid())
            return formatDateTime(dt, {});
        return value.toString();
    }
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("hh:mm:ss"));
    // Binary data prints as nothing rather than as raw bytes.
    case QMetaType::QByteArray:
        return {};
    default:
        return value.toString();
    }
}

} // namespace murva::report
