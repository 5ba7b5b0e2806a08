#pragma once
// The rules of the fields that hold a number, one per kind, set on the field
// as a validator so that they act before any handler of the screen sees the
// text (typed or pasted): what the field shows is what is stored.
#include <QString>

#include <optional>

class QLineEdit;

namespace murva::ui {

// A field of digits only (a whole number, a code of digits). A key that is
// no digit is refused; pasted text loses its blanks and the dots of whole
// groups of three ("1.234" shows "1234"), and text holding anything else
// ("2.5", "1,5") is refused whole. `maxLength` above 0 caps the digits.
// Returns `edit`.
QLineEdit *digitsOnly(QLineEdit *edit, int maxLength = 0);
bool isDigitsField(const QLineEdit *edit);

// A field of a decimal written with the program's comma ("1,5", "1.234,5"):
// it takes digits, "," and "." and, where `signAllowed`, a leading "-";
// every other key is refused. Whether the text is a number is for the one
// reader to say when it is read (sys::readDecimal). Returns `edit`.
QLineEdit *decimalField(QLineEdit *edit, bool signAllowed = false);
bool isDecimalField(const QLineEdit *edit);

// The number typed in a field, read by the one reader (sys::readWholeNumber,
// sys::readDecimal); text it cannot read throws ConversionError with its
// words ("'2.5' não é um valor numérico válido."). Blank text is no number
// either: callers that allow a blank field test for it first.
qint64 wholeNumberOf(const QString &text, bool signAllowed = false);
double decimalOf(const QString &text);

// The same, for a field that may be left blank: nothing for a blank text.
std::optional<qint64> optionalWholeNumberOf(const QString &text, bool signAllowed = false);
std::optional<double> optionalDecimalOf(const QString &text);

} // namespace murva::ui
