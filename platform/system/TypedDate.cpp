#include "platform/system/TypedDate.h"
#include "platform/system/Formats.h"

#include <QDateTime>

namespace murva::sys {

TypedDate readTypedDate(const QString &text)
{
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
    if (value.typeId() == QMetaType::QDateTime)
        return !value.toDateTime().isValid();
    if (value.typeId() == QMetaType::QDate)
        return !value.toDate().isValid();
    return false;
}

QString invalidDateMessage()
{
    return QStringLiteral("Data invalida!");
}

} // namespace murva::sys
