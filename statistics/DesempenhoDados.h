#pragma once
// What the performance charts count: a month's sample quotas of each unit
// beside the samples typed, sent, received and analysed.
#include <QDateTime>
#include <QHash>
#include <QSqlDatabase>
#include <functional>
#include <optional>

namespace murva::statistics {

// A row of qe701047: its key, month, year and the quota of each unit.
struct QuotaRow {
    int codigoCota = 0;
    int month = 0; // cotames as a number; 0 when it is none
    int year = 0;
    QHash<int, int> quota; // district code (0 the central level) -> quota
    int total = 0;
    int of(int district) const { return quota.value(district); }
};

// Counts per district code.
using DistrictCounts = QHash<int, int>;

// The quota row of a month of a survey (the performance screen); none when
// the survey has no quota that month.
std::optional<QuotaRow> quotaOfSurvey(const QSqlDatabase &db, int numinca, int month);
// The first quota row of a month and year, of whatever survey (the charts of
// the calendar and the printed tables).
std::optional<QuotaRow> quotaOfMonth(const QSqlDatabase &db, int year, int month);

// Performance screen, by survey and quota:
// samples of the survey typed in [from, to) per sample district;
DistrictCounts typedBetween(const QSqlDatabase &db, int numinca, const QDateTime &from, const QDateTime &to);
// samples of the survey sent under the quota: their bulletin's laboratory
// code is registered under the quota row;
DistrictCounts sentUnderQuota(const QSqlDatabase &db, int numinca, int codigoCota);
// the laboratory page: samples of the survey whose bulletin's laboratory
// code was received under the quota, and those of them analysed (a
// laboratory confirmation set).
DistrictCounts receivedUnderQuota(const QSqlDatabase &db, int numinca, int codigoCota);
DistrictCounts analysedUnderQuota(const QSqlDatabase &db, int numinca, int codigoCota);

// By calendar month of any year and any survey:
// samples typed in the month;
DistrictCounts typedInMonth(const QSqlDatabase &db, int month);
// samples whose bulletin went out in a protocol and was delivered in the month;
DistrictCounts sentInMonth(const QSqlDatabase &db, int month);
// the same with a laboratory code;
DistrictCounts receivedInMonth(const QSqlDatabase &db, int month);
// samples typed in the month, of bulletins with protocol and laboratory
// code, confirmed by the laboratory ("OK").
DistrictCounts analysedInMonth(const QSqlDatabase &db, int month);

// The server's clock as the printed tables read it; a test may set another.
using Clock = std::function<QDateTime(const QSqlDatabase &)>;
QDateTime serverClock(const QSqlDatabase &db);
void setClock(Clock clock); // empty restores the server's

} // namespace murva::statistics
