/*
 * Sorts a typed date into empty, valid or invalid and carries that difference through a QVariant
 * to the save. Formats.cpp takes the text apart in parseDate() and comes back here to
 * dateOfParts() for the year's century.
 */
#include "platform/system/TypedDate.h"
#include "platform/system/Formats.h"

#include <QDateTime>

namespace murva::sys {

TypedDate readTypedDate(const QString &text)
{
    // An untouched mask "__/__/____" leaves nothing and counts as empty; "1_/__/____" leaves "1"
    // and goes on to be invalid.
    QString rest = text;
    rest.remove(QLatin1Char('/'));
    rest.remove(QLatin1Char('_'));
    if (rest.trimmed().isEmpty())
        return {};
    const QDate d = parseDate(text);
    if (!d.isValid())
        return {TypedDate::Invalid, {}};
    return {TypedDate::Valid, d};
}

QVariant typedDateValue(const QString &text)
{
    const TypedDate t = readTypedDate(text);
    if (t.isEmpty())
        return {};
    return QVariant(t.isValid() ? QDateTime(t.date, QTime(0, 0)) : QDateTime());
}

bool isImpossibleDate(const QVariant &value)
{
    // A null read from a date column is no date at all.
    if (value.isNull())
        return false;
    // In Qt 6 a QVariant holding an invalid QDateTime is not itself null, so the one
    // typedDateValue() makes gets past the test above.
    if (value.typeId() == QMetaType::QDateTime)
        return !value.toDateTime().isValid();
    if (value.typeId() == QMetaType::QDate)
        return !value.toDate().isValid();
    return false;
}

int fullYear(int twoDigits, const QDate &today)
{
    // In 2026 the base is 1976 and its century 1900: 76 stays 1976, while 75 gives 1975, below the
    // base, and becomes 2075.
    const int base = today.year() - 50;
    int year = base - base % 100 + twoDigits % 100;
    if (year < base)
        year += 100;
    return year;
}

QDate dateOfParts(const QString &day, const QString &month, const QString &year)
{
    bool okDay = false, okMonth = false, okYear = false;
    const int d = day.toInt(&okDay), m = month.toInt(&okMonth), y = year.toInt(&okYear);
    if (!okDay || !okMonth || !okYear || day.size() > 2 || month.size() > 2 || (year.size() != 2 && year.size() != 4))
        return {};
    return QDate(year.size() == 2 ? fullYear(y) : y, m, d);
}

QString invalidDateMessage()
{
    return QStringLiteral("Data invalida!");
}

QString notADateMessage(const QString &text)
{
    return QStringLiteral("'") + text + QStringLiteral("' não é uma data válida.");
}

} // namespace murva::sys
