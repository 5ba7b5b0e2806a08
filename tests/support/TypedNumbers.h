#pragma once
// What a user types into the number fields of the forms that save one, and
// what the field must show and the row store (the field, read back, shows
// the stored number as the program writes it): the same table for every
// form, so that a field that reads a number its own way stands out.
#include "platform/system/Formats.h"

#include <QList>
#include <QLocale>
#include <QString>

#include <optional>

namespace murva::test {

// The program's formats for a test's time, as the program runs under them
// (Brazilian Portuguese, where "." groups digits); the locale the tests run
// under comes back after.
class ProgramFormats {
public:
    ProgramFormats() { sys::applyFormats(); }
    ~ProgramFormats() { QLocale::setDefault(m_before); }
    ProgramFormats(const ProgramFormats &) = delete;
    ProgramFormats &operator=(const ProgramFormats &) = delete;

private:
    QLocale m_before;
};

struct TypedNumber {
    QString typed;                 // key by key, as a user types it
    QString shows;                 // the field's text, once typed
    std::optional<double> stored;  // the row's value; none: the save is refused
    QString refusal;               // the box of a refused save
};

// A whole number (a field of digits): a key that is no digit is refused, so
// the field shows the digits it stores.
inline const QList<TypedNumber> &typedIntoAWholeNumber()
{
    static const QList<TypedNumber> cases{
        {QStringLiteral("1.234"), QStringLiteral("1234"), 1234, {}},
        {QStringLiteral("2.5"), QStringLiteral("25"), 25, {}},
        {QStringLiteral("1,5"), QStringLiteral("15"), 15, {}},
        {QStringLiteral("010326"), QStringLiteral("010326"), 10326, {}},
    };
    return cases;
}

// A decimal written with the comma: a dot is only the separator of whole
// groups of three, and text that follows neither rule is refused in the
// conversion's words, never read as another number.
inline const QList<TypedNumber> &typedIntoADecimal()
{
    static const QList<TypedNumber> cases{
        {QStringLiteral("1.234"), QStringLiteral("1.234"), 1234, {}},
        {QStringLiteral("2.5"), QStringLiteral("2.5"), std::nullopt,
         QString::fromUtf8("'2.5' não é um valor numérico válido.")},
        {QStringLiteral("1,5"), QStringLiteral("1,5"), 1.5, {}},
        {QStringLiteral("010326"), QStringLiteral("010326"), 10326, {}},
    };
    return cases;
}

} // namespace murva::test
