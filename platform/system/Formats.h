#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

namespace murva::sys {

// The program's formats, whatever the machine's regional settings say:
// dates "dd/mm/yyyy" with "/", decimals with ",". applyFormats() makes them
// the default locale of the process (Brazilian Portuguese) so that widgets
// and conversions agree with the helpers below.
void applyFormats();

QString formatDate(const QDate &date);                 // "31/03/2023"; empty for a null date
QString formatDateTime(const QDateTime &dateTime);     // "31/03/2023 17:45:10"
QDate parseDate(const QString &text);                  // "31/03/2023" or "31/03/23"; invalid otherwise

// The one writer of a number for the screen: "," before the decimals, no
// group separator, never an exponent. `decimals` fixes how many are shown
// ("1234,50"); kEveryDigit shows every digit the number has and no more
// ("1,5", "10", "7800998,25").
constexpr int kEveryDigit = -1;
QString formatDecimal(double value, int decimals = 2);

// The one reader of a number typed by the user; blanks around it are
// ignored, and any other text it cannot read is refused (no value), never
// read as another number.
//
// A whole number is digits alone; a leading "-" only where the field takes
// a sign ("1.234", "1,5", "12a" are refused).
std::optional<qint64> readWholeNumber(const QString &text, bool signAllowed = false);
// A decimal is written as the program shows it: "," before the decimals,
// and "." only as the separator of whole groups of three digits; a leading
// "-" gives its sign. So "1,5" is 1.5, "1.234,5" is 1234.5 and "1234" 1234;
// "1.234" is 1234 as well, a group being a group with or without decimals
// after it (as the program's locale reads it). "2.5" or "1.23,4" follow no
// rule of either separator and are refused: a dot is never taken for the
// decimal comma, nor dropped to give a number ten times larger.
std::optional<double> readDecimal(const QString &text);
// readWholeNumber() and readDecimal() for callers that test a flag: 0 and
// false when refused.
qint64 parseWholeNumber(const QString &text, bool *ok, bool signAllowed = false);
// The same for an int: a number beyond its range is refused too.
int parseInt(const QString &text, bool *ok, bool signAllowed = false);
double parseDecimal(const QString &text, bool *ok = nullptr);

} // namespace murva::sys
