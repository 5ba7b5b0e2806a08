#pragma once
#include <QHash>
#include <QPair>
// What the sample-quality screen counts: for one laboratory month of a
// survey, per unit, the confirmed samples whose material was heterogeneous,
// mouldy or corrected, the returned ones, the ones typed without a sample,
// and the unit's total. Also the counts of its two analysis pages by
// collection date.
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

namespace murva::statistics {

struct UnitQuality {
    int heterogeneous = 0;
    int mouldy = 0;
    int corrected = 0;
    int returned = 0;
    int withoutSample = 0;
    int total = 0; // the denominator; stored as 1 when no sample counted
};

struct QualityTally {
    int month = 0;      // the month number of the update
    QString monthCode;  // its laboratory month code; empty for a number outside 1..12
    QString monthText;  // the month combo's text at the update
    // Per unit, in the order of unitsCentralFirst().
    std::array<UnitQuality, 10> units{};
    int grandTotal() const;
};

// "n (p%)": p = n × 100 / total, "%8.2f" with the decimal comma, leading
// blanks trimmed.
QString qualityFigure(int n, int total);
// "%8.2f" with the decimal comma, kept with its leading blanks.
QString percentText(double value);

// The four grouped queries of the quality update, distributed over the ten
// units. `progress` is told 0..100 as the queries run. Throws db::DbError.
QualityTally qualityTally(const QSqlDatabase &db, int numinca, int month, const QString &monthText = {},
                          const std::function<void(int)> &progress = {});

// The four statements of the quality update (values :inca and :code).
QStringList qualityStatements(const QSqlDatabase &db);

// The typed-without-sample counts of the report (no name condition), per
// unit in the order of unitsCentralFirst().
std::array<int, 10> withoutSampleForReport(const QSqlDatabase &db, int numinca, const QString &monthCode);

// A district's counts of the monthly and yearly analysis pages, by
// collection month and year.
struct PeriodQuality {
    int heterogeneous = 0;
    int mouldy = 0;
    int corrected = 0;
    int total = 0;
};
// Monthly page: confirmed samples typed with a sample and not returned; a
// quality text counts only when it is exactly one letter. The total is 1
// when no sample counted.
PeriodQuality monthlyQuality(const QSqlDatabase &db, int district, int month, int year);
// Yearly page: the total over the confirmed samples (1 when none), the
// letters of those typed with a sample and not returned.
PeriodQuality yearlyQuality(const QSqlDatabase &db, int district, int month, int year);
// Monthly report: every sample of the district collected in the month, no
// confirmation, typing or return condition; a total of 0 stays 0.
PeriodQuality reportQuality(const QSqlDatabase &db, int district, int month, int year);

// The same figures for many districts and months at once, one statement
// rather than two per district and month: `kind` names the page whose rules
// apply, `month` 0 takes every month of the year, `district` -1 every
// district. A district and month without samples is absent (of()
// answers it with the page's empty figures).
enum class QualityKind { Monthly, Yearly, Report };
class QualityGrid {
public:
    QualityGrid(const QSqlDatabase &db, QualityKind kind, int year, int month = 0, int district = -1);
    PeriodQuality of(int district, int month) const;

private:
    QualityKind m_kind;
    QHash<QPair<int, int>, PeriodQuality> m_cells;
};

// The quota months of a survey (monthly report) and of every survey (yearly
// page), as (month, year), in the order the server gives them.
QList<QPair<int, int>> quotaMonths(const QSqlDatabase &db, int numinca);
QList<QPair<int, int>> allQuotaMonths(const QSqlDatabase &db);

} // namespace murva::statistics
