#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>

namespace murva::sys {

// The program's formats, whatever the machine's regional settings say:
// dates "dd/mm/yyyy" with "/", decimals with ",". applyFormats() makes them
// the default locale of the process (Brazilian Portuguese) so that widgets
// and conversions agree with the helpers below.
void applyFormats();

QString formatDate(const QDate &date);                 // "31/03/2023"; empty for a null date
QString formatDateTime(const QDateTime &dateTime);     // "31/03/2023 17:45:10"
QDate parseDate(const QString &text);                  // "31/03/2023" or "31/03/23"; invalid otherwise
QString formatDecimal(double value, int decimals = 2); // "1234,50"
double parseDecimal(const QString &text, bool *ok = nullptr); // "1.234,50" or "1234,5"

} // namespace murva::sys
