#include "platform/system/TypedDate.h"
#include "platform/system/Formats.h"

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

QString invalidDateMessage()
{
    return QStringLiteral("Data invalida!");
}

} // namespace murva::sys
