#include "platform/system/Formats.h"
#include "platform/system/TypedDate.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>

#include <ctime>
#include <limits>

namespace murva::sys {

void applyFormats()
{
    QLocale br(QLocale::Portuguese, QLocale::Brazil);
    br.setNumberOptions(QLocale::OmitGroupSeparator);
    QLocale::setDefault(br);
    // Every local date-time (each one read from the database, shown or
    // exported) asks the C library for the zone, which without TZ looks at
    // the zone file again each time: a large export spent a third of its
    // time there. Naming the system's own zone file reads it once.
    if (qEnvironmentVariableIsEmpty("TZ") && QFile::exists(QStringLiteral("/etc/localtime"))) {
        qputenv("TZ", ":/etc/localtime");
        tzset();
    }
}

QString formatDate(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString formatDateTime(const QDateTime &dateTime)
{
    return dateTime.isValid() ? dateTime.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : QString();
}

QDate parseDate(const QString &text)
{
    // "dd/mm/yyyy", or a two-digit year (the older screens' masks, a date
    // typed short) read by the one rule of every date field.
    static const QRegularExpression re(QStringLiteral("^(\\d{2})/(\\d{2})/(\\d{2}|\\d{4})$"));
    const auto m = re.match(text.trimmed());
    return m.hasMatch() ? dateOfParts(m.captured(1), m.captured(2), m.captured(3)) : QDate();
}

QString formatDecimal(double value, int decimals)
{
    QString s;
    if (decimals >= 0) {
        s = QString::number(value, 'f', decimals);
    } else {
        // Ten decimals hold every digit a typed or stored value has; the
        // zeros that only fill them are dropped.
        s = QString::number(value, 'f', 10);
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
        if (s == QLatin1String("-0"))
            s = QStringLiteral("0");
    }
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
}

std::optional<qint64> readWholeNumber(const QString &text, bool signAllowed)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    static const QRegularExpression signedDigits(QStringLiteral("^-?[0-9]+$"));
    const QString t = text.trimmed();
    if (!(signAllowed ? signedDigits : digits).match(t).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

std::optional<double> readDecimal(const QString &text)
{
    // Whole part: plain digits, or groups of three after the first one to
    // three digits; then, after a comma, the decimals. At least one digit.
    static const QRegularExpression re(
        QStringLiteral("^(-?)([0-9]*|[0-9]{1,3}(?:\\.[0-9]{3})+)(?:,([0-9]*))?$"));
    const QString t = text.trimmed();
    const auto m = re.match(t);
    if (!m.hasMatch() || (m.capturedLength(2) == 0 && m.capturedLength(3) == 0))
        return std::nullopt;
    QString plain = m.captured(1) + m.captured(2).remove(QLatin1Char('.'));
    if (plain.isEmpty() || plain == QLatin1String("-"))
        plain += QLatin1Char('0');
    if (m.capturedLength(3) > 0)
        plain += QLatin1Char('.') + m.captured(3);
    bool ok = false;
    const double d = plain.toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

qint64 parseWholeNumber(const QString &text, bool *ok, bool signAllowed)
{
    const std::optional<qint64> n = readWholeNumber(text, signAllowed);
    if (ok)
        *ok = n.has_value();
    return n.value_or(0);
}

int parseInt(const QString &text, bool *ok, bool signAllowed)
{
    const std::optional<qint64> n = readWholeNumber(text, signAllowed);
    const bool fits = n && *n >= std::numeric_limits<int>::min() && *n <= std::numeric_limits<int>::max();
    if (ok)
        *ok = fits;
    return fits ? int(*n) : 0;
}

double parseDecimal(const QString &text, bool *ok)
{
    const std::optional<double> d = readDecimal(text);
    if (ok)
        *ok = d.has_value();
    return d.value_or(0.0);
}

} // namespace murva::sys
