/*
 * Runs the queries behind the performance charts and returns plain values: a quota row, or a hash
 * from district code to sample count. The count functions assemble SQL around a shared join of
 * qe701041 and qe701042 and pass it to one runner that executes it and fills the hash. A caller
 * that charts a survey fetches the quota row first, because its codigoCota is the key the quota
 * counts filter on. The month functions need no quota row and filter on the month number alone. A
 * district without matching rows has no entry.
 */
#include "statistics/DesempenhoDados.h"

#include "platform/db/Query.h"
#include "statistics/Units.h"

namespace murva::statistics {

namespace {

const QString kQuotaColumns = QStringLiteral(
    "SELECT codigocota, cotames, cota1000, cota2000, cota3000, cota4000, cota5000, cota6000, cota7000,"
    " cota8000, cota9000, cotaccz, cotatotal, cotaano FROM qe701047");

// Takes only the first row of an executed query, so the caller's ORDER BY decides which quota row
// wins when several match.
std::optional<QuotaRow> firstQuota(db::Query &q)
{
    if (!q.next())
        return std::nullopt;
    QuotaRow r;
    r.codigoCota = q.value(QStringLiteral("codigocota")).toInt();
    // The month is text: " 03 " becomes 3, while text that is no number becomes 0.
    r.month = q.value(QStringLiteral("cotames")).toString().trimmed().toInt();
    r.year = q.value(QStringLiteral("cotaano")).toInt();
    r.total = q.value(QStringLiteral("cotatotal")).toInt();
    // The unit table supplies the column of each code, so a unit's column must also be in
    // kQuotaColumns, which lists the names in lower case.
    for (const Unit &u : unitsCentralFirst())
        r.quota.insert(u.code, q.value(u.quotaColumn.toLower()).toInt());
    return r;
}

// The SQL must select the district first and the count second, grouped by district: insert()
// replaces an earlier value, so a repeated district would keep only its last count.
DistrictCounts counts(const QSqlDatabase &db, const QString &sql, const QVariantMap &binds)
{
    db::Query q(db, sql);
    q.bind(binds).exec();
    DistrictCounts out;
    while (q.next())
        out.insert(q.value(0).toInt(), q.value(1).toInt());
    return out;
}

// The calendar screen's "sent": the bulletin went out in a protocol,
// counted by its delivery date.
const QString kSentDate = QStringLiteral("qe701041.dtentrega");
const QString kSent = QStringLiteral(" AND qe701041.numproto IS NOT NULL");

// Begins without AND, so the text before it must end in WHERE or AND; the conditions added after
// it bring their own AND.
const QString kJoin = QStringLiteral(
    " qe701041.numboletim = qe701042.numboletim AND qe701041.numdistrito = qe701042.numdistrito"
    " AND qe701041.numinca = qe701042.numinca");

// Holds the replacement clock for the whole process. It starts as an empty function, which
// serverClock takes as "ask the server".
Clock &clock()
{
    static Clock c;
    return c;
}

} // namespace

std::optional<QuotaRow> quotaOfSurvey(const QSqlDatabase &db, int numinca, int month)
{
    // cotames holds the month as text: compared as a number.
    db::Query q(db, kQuotaColumns + QStringLiteral(" WHERE CAST(cotames AS INTEGER) = :mes AND numinca = :inca"
                                                   " ORDER BY codigocota"));
    q.bind(QStringLiteral("mes"), month).bind(QStringLiteral("inca"), numinca).exec();
    return firstQuota(q);
}

std::optional<QuotaRow> quotaOfMonth(const QSqlDatabase &db, int year, int month)
{
    db::Query q(db, kQuotaColumns + QStringLiteral(" WHERE cotaano = :ano AND CAST(cotames AS INTEGER) = :mes"
                                                   " ORDER BY numinca, codigocota"));
    q.bind(QStringLiteral("ano"), year).bind(QStringLiteral("mes"), month).exec();
    return firstQuota(q);
}

// The period is half open: for March, from 1 March 00:00 to 1 April 00:00, a sample typed on 31
// March at 23:59 counts and one stamped exactly 1 April 00:00 does not.
DistrictCounts typedBetween(const QSqlDatabase &db, int numinca, const QDateTime &from, const QDateTime &to)
{
    const db::Dialect d = db::Dialect::of(db);
    return counts(db,
                  QStringLiteral("SELECT numdistrito, count(*) AS totalamostra FROM qe701042"
                                 " WHERE dtdigsequencia >= :ini AND dtdigsequencia < :fim AND numinca = :inca"
                                 " GROUP BY numdistrito ORDER BY numdistrito"),
                  {{QStringLiteral("ini"), d.bindable(from)}, {QStringLiteral("fim"), d.bindable(to)},
                   {QStringLiteral("inca"), numinca}});
}

namespace {
// The bulletin reaches the quota through its codlab, so one with a null codlab matches nothing.
// :inca is bound here but not used in the shared text, so extra has to contain it.
DistrictCounts underQuota(const QSqlDatabase &db, int numinca, int codigoCota, const QString &extra)
{
    return counts(db,
                  QStringLiteral("SELECT qe701041.numdistrito, count(qe701042.codamostra) AS totalamostra"
                                 " FROM qe701041, qe701042, qe701045"
                                 " WHERE qe701045.codigocota = :cota AND qe701045.codlab = qe701041.codlab AND")
                      + kJoin + extra
                      + QStringLiteral(" GROUP BY qe701041.numdistrito ORDER BY qe701041.numdistrito"),
                  {{QStringLiteral("cota"), codigoCota}, {QStringLiteral("inca"), numinca}});
}
} // namespace

DistrictCounts sentUnderQuota(const QSqlDatabase &db, int numinca, int codigoCota)
{
    return underQuota(db, numinca, codigoCota, QStringLiteral(" AND qe701041.numinca = :inca"));
}

DistrictCounts receivedUnderQuota(const QSqlDatabase &db, int numinca, int codigoCota)
{
    return underQuota(db, numinca, codigoCota,
                      QStringLiteral(" AND qe701042.numinca = :inca AND qe701041.codlab IS NOT NULL"));
}

// Here a non-null confamostra is enough, whereas analysedInMonth asks for 'OK'.
DistrictCounts analysedUnderQuota(const QSqlDatabase &db, int numinca, int codigoCota)
{
    return underQuota(db, numinca, codigoCota,
                      QStringLiteral(" AND qe701042.numinca = :inca AND qe701041.codlab IS NOT NULL"
                                     " AND qe701042.confamostra IS NOT NULL"));
}

namespace {
// Compares only the month number, so March of two different years adds up in one count. dateColumn
// and extra are pasted into the SQL and must stay fixed text from this code; only the month is
// bound.
DistrictCounts inMonth(const QSqlDatabase &db, const QString &dateColumn, const QString &extra, int month)
{
    const db::Dialect d = db::Dialect::of(db);
    return counts(db,
                  QStringLiteral("SELECT qe701042.numdistrito, count(qe701042.numdistrito) AS totalamostra"
                                 " FROM qe701042, qe701041 WHERE ")
                      + d.month(dateColumn) + QStringLiteral(" = :mes AND") + kJoin + extra
                      + QStringLiteral(" GROUP BY qe701042.numdistrito ORDER BY qe701042.numdistrito"),
                  {{QStringLiteral("mes"), month}});
}
} // namespace

// Even with no extra condition the join applies, so a sample without its bulletin is left out,
// unlike in typedBetween, which reads qe701042 alone.
DistrictCounts typedInMonth(const QSqlDatabase &db, int month)
{
    return inMonth(db, QStringLiteral("qe701042.dtdigsequencia"), {}, month);
}

DistrictCounts sentInMonth(const QSqlDatabase &db, int month)
{
    return inMonth(db, kSentDate, kSent, month);
}

DistrictCounts receivedInMonth(const QSqlDatabase &db, int month)
{
    return inMonth(db, kSentDate, kSent + QStringLiteral(" AND qe701041.codlab IS NOT NULL"), month);
}

// Dated by typing, not by delivery: a sample typed in March and delivered in April counts as
// analysed in March but as received in April.
DistrictCounts analysedInMonth(const QSqlDatabase &db, int month)
{
    return inMonth(db, QStringLiteral("qe701042.dtdigsequencia"),
                   QStringLiteral(" AND qe701041.numproto IS NOT NULL AND qe701041.codlab IS NOT NULL"
                                  " AND qe701042.confamostra = 'OK'"),
                   month);
}

QDateTime serverClock(const QSqlDatabase &db)
{
    return clock() ? clock()(db) : db::serverNow(db);
}

void setClock(Clock c)
{
    clock() = std::move(c);
}

} // namespace murva::statistics
