#include "platform/system/Formats.h"
#include "platform/system/TypedDate.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>

#include <ctime>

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
    QString s = QString::number(value, 'f', decimals);
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
}

double parseDecimal(const QString &text, bool *ok)
{
    QString t = text.trimmed();
    t.remove(QLatin1Char('.'));
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return t.toDouble(ok);
}

} // namespace murva::sys
