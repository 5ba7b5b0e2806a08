/*
 * Checks that a value and a print mask give the text a Brazilian reader expects, with a comma for
 * decimals, dots for thousands and the day first. Each case is a value, a mask and the exact text,
 * and one parameterized test runs them all. The cases come in three suites: numbers, dates, and
 * values with no mask, where the value's own type decides the form.
 */
#include "platform/report/Format.h"

#include <QDateTime>
#include <gtest/gtest.h>

using murva::report::formatValue;

namespace {
struct Case {
    QVariant value;
    const char *mask;
    const char *expected;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of Case; without it a
// failing parameter would be listed as raw bytes.
void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.value.toString().toStdString() << " \"" << c.mask << "\"";
}

class ReportMask : public ::testing::TestWithParam<Case> {};
} // namespace

TEST_P(ReportMask, PrintsTheBrazilianWay)
{
    const Case &c = GetParam();
    EXPECT_EQ(formatValue(c.value, QString::fromUtf8(c.mask)).toStdString(), c.expected)
        << c.value.toString().toStdString() << " with \"" << c.mask << "\"";
}

// Rounding comes before grouping, so 999.999 becomes "1.000,00", and a value that rounds to zero
// loses its minus. Semicolons split a mask into positive, negative and zero parts, "#" prints a
// digit only when there is one, and "%" is plain text that does not multiply by 100.
INSTANTIATE_TEST_SUITE_P(
    Numbers, ReportMask,
    ::testing::Values(Case{1234567.891, "#,##0.00", "1.234.567,89"}, Case{0.5, "#,##0.00", "0,50"},
                      Case{-1234.5, "#,##0.00", "-1.234,50"}, Case{999.999, "#,##0.00", "1.000,00"},
                      Case{3.14159, "##0.00", "3,14"}, Case{0.5, "##0.000", "0,500"},
                      Case{2.6, "0", "3"}, Case{1234, "#,##0", "1.234"}, Case{12, "#,##0", "12"},
                      Case{12.5, "0.00 %", "12,50 %"}, Case{1.5, "0.0#", "1,5"}, Case{1.25, "0.0#", "1,25"},
                      Case{-0.001, "0.00", "0,00"}, Case{-3.0, "0.00;(0.00)", "(3,00)"},
                      Case{0.0, "#,##0.00;-#,##0.00;'zero'", "zero"},
                      // a server's numeric text, and an integer column
                      Case{QStringLiteral("1234.5"), "#,##0.00", "1.234,50"}, Case{qlonglong(7), "0.00", "7,00"},
                      Case{QVariant(), "#,##0.00", ""}));

// "mm" is the month, except after the hours, where it means minutes: "hh:mm" gives "14:07". Text
// in ISO form is read as a date first.
INSTANTIATE_TEST_SUITE_P(
    Dates, ReportMask,
    ::testing::Values(Case{QDate(2024, 3, 5), "dd/mm/yyyy", "05/03/2024"},
                      Case{QStringLiteral("2024-03-05"), "dd/mm/yyyy", "05/03/2024"},
                      Case{QStringLiteral("2024-03-05 14:07:09"), "dd/mm/yy", "05/03/24"},
                      Case{QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)), "dd/mm/yyyy hh:nn", "05/03/2024 14:07"},
                      Case{QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)), "hh:mm", "14:07"},
                      Case{QDate(2024, 3, 5), "dd 'de' mmmm 'de' yyyy", "05 de março de 2024"}));

// A time of exactly midnight is left out, whether the value is a date-time or text; any other time
// prints with its seconds.
INSTANTIATE_TEST_SUITE_P(
    NoMask, ReportMask,
    ::testing::Values(Case{2.5, "", "2,5"}, Case{42, "", "42"}, Case{QStringLiteral("abc"), "", "abc"},
                      Case{QVariant(), "", ""}, Case{QDateTime(QDate(2024, 3, 5), QTime(0, 0)), "", "05/03/2024"},
                      Case{QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)), "", "05/03/2024 14:07:09"},
                      Case{QStringLiteral("2024-03-05T14:07:09"), "", "05/03/2024 14:07:09"},
                      Case{QStringLiteral("2024-03-05 00:00:00"), "", "05/03/2024"}));
