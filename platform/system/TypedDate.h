#pragma once
#include <QDate>
#include <QString>
#include <QVariant>

namespace murva::sys {

// A date as typed in a field: nothing typed (an empty text, or only a mask's
// blanks and separators), a day that exists, or text that names no day
// ("31/02/2026", "12/13/2026", a date half typed). The save paths tell the
// last from the first: an impossible date is refused, never stored as empty.
struct TypedDate {
    enum State { Empty, Valid, Invalid };
    State state = Empty;
    QDate date; // valid only when state is Valid
    bool isEmpty() const { return state == Empty; }
    bool isValid() const { return state == Valid; }
    bool isInvalid() const { return state == Invalid; }
};

// Reads the forms that parseDate() takes ("31/03/2023", "31/03/23").
TypedDate readTypedDate(const QString &text);

// A date field's text as a save takes it: null when nothing was typed, the
// day at 00:00, or an invalid date-time when the text names no day, so that
// the save refuses it (isImpossibleDate) rather than store it as empty.
QVariant typedDateValue(const QString &text);
// Whether a value given to a save holds a date or date-time naming no day.
bool isImpossibleDate(const QVariant &value);

// The one rule for a two-digit year, in every date field and picker: the
// century that puts the year within fifty years of today's ("27" is 2027
// and "99" is 1999 in 2026).
int fullYear(int twoDigits, const QDate &today = QDate::currentDate());

// Day, month and a year of two or four digits ("31/12/27", "31/12/2027"),
// the two-digit year through fullYear(); a null date otherwise.
QDate dateOfParts(const QString &day, const QString &month, const QString &year);

// What the user reads when a typed date names no day.
QString invalidDateMessage(); // "Data invalida!"
// What the user reads when a text taken for a date names none, where a
// conversion stops: "'31/02/2026' não é uma data válida.".
QString notADateMessage(const QString &text);

} // namespace murva::sys
