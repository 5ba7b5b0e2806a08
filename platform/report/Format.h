#pragma once
#include <QString>
#include <QVariant>

namespace murva::report {

// Display masks of report fields, in the notation the reports were written
// with, printed the Brazilian way ("," decimals, "." thousands):
//   numbers  "#,##0.00" (1234.5 -> "1.234,50"), "##0.000", "0", with an
//            optional "positive;negative;zero" split and literal text around
//            the digits ("0.00 %", "'R$ '#,##0.00");
//   dates    "dd/mm/yyyy", "dd/mm/yy", "hh:nn", "dd/mm/yyyy hh:nn:ss"
//            ("mm" right after an hour means minutes, "nn" always does).
// Without a mask: dates "dd/mm/yyyy" with " hh:mm:ss" when a time of day is
// stored; decimals with ","; text as it is; a database's ISO date text
// ("2024-03-05", "2024-03-05 10:20:00") counts as a date, so that both
// engines print a date column alike.
QString formatValue(const QVariant &value, const QString &mask = {});
QString formatNumber(double value, const QString &mask);
QString formatDateTime(const QDateTime &value, const QString &mask);

// The value as a date and time, also from ISO text; invalid when it is none.
QDateTime toDateTime(const QVariant &value, bool *hasTime = nullptr);
// The value as a number, also from text with "." or "," decimals.
bool toNumber(const QVariant &value, double *out);

} // namespace murva::report
