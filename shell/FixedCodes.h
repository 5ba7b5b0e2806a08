#pragma once
// Codes the canine, laboratory and statistics screens fix in the same way,
// defined once: the laboratory's month codes and the month names.
#include <QString>
#include <QStringList>

namespace murva::shell {

// "JA", "FV", "MR", "AB", "MA", "JN", "JL", "AG", "ST", "OT", "NV", "DZ":
// January to December, characters 2 and 3 of a laboratory code (the rows
// of mes_codLab).
const QStringList &labMonthCodes();
// 1..12 to its code; empty outside.
QString labMonthCode(int month);
// The month of a code ("AB" 4); 0 when it is none.
int monthOfLabCode(const QString &code);

// "Janeiro" to "Dezembro".
const QStringList &monthNames();
// 1..12 to its name; empty outside.
QString monthName(int month);

// A result that counts as positive: "PO" or "RE" (trimmed text).
bool isPositiveLike(const QString &result);
// The same rule as an SQL condition over a column expression taken from
// the code: "(<column> in ('PO', 'RE'))".
QString positiveLikeCondition(const QString &column);

} // namespace murva::shell
