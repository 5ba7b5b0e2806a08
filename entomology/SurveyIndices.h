#pragma once
// What the analytic reports of the larval survey share: the positive-tube
// test by the dialog's species, the building indices and their number
// format, and the unit-type columns.
#include <QString>
#include <QStringList>

namespace murva::entomology {

// The tube's larvae column of the species chosen in rdgPositiv (0 Aedes
// aegypti, 1 Aedes albopictus, 2 Outros).
QString positiveColumn(int positivity);
// "Aedes aegypti", "Aedes albopictus" or "Outros".
QString speciesName(int positivity);
// title + "   -   " + the species.
QString speciesTitle(const QString &title, int positivity);

// At most five significant digits, then exactly two decimals with "." for
// thousands and "," for decimals: 1234.3 prints "1.234,30".
QString formatIndex(double value);
// numerator / denominator in that format (times 100 for a percentage is the caller's), or `fallback` when the division
// fails (zero denominator, 0/0).
QString formatRatio(double numerator, double denominator, const QString &fallback);

// The three building indices of four counts.
struct IndicePredial {
    long long surveyed = 0, surveyedPE = 0, positive = 0, positivePE = 0;
    // IPB, IPS and IPC as printed; `fallback` where a division fails
    // ("0,00" on a row, "0" on a total).
    QString ipb(const QString &fallback) const;
    QString ips(const QString &fallback) const;
    QString ipc(const QString &fallback) const;
    IndicePredial &operator+=(const IndicePredial &o);
};

// The six unit-type columns by the unit type's first character (R, C, T, P,
// O, "."); -1 for a type that falls in none.
int unitTypeColumn(const QString &unitType);
constexpr int unitTypeColumnCount = 6;
// The column heads: "Res.", "Com.", "TB", "PE", "Out.", "Sub." (wide) or
// "R", "C", "TB", "PE", "Out", "Sub".
QStringList unitTypeHeads(bool wide);

// The counts of one line by unit-type column. Types sharing a column (PE, PC
// and PR) add up in it, so the cells always sum to the total of the known
// types; a type of no column still counts in the total.
struct UnitTypeCounts {
    long long cells[unitTypeColumnCount] = {};
    long long total = 0;
    long long withoutPE = 0; // types not beginning with "P"
    void add(const QString &unitType, long long count);
    UnitTypeCounts &operator+=(const UnitTypeCounts &o);
};

} // namespace murva::entomology
