#include "statistics/QualidadeAmostraDados.h"

#include "platform/db/Query.h"
#include "statistics/Months.h"
#include "statistics/Units.h"

namespace murva::statistics {

namespace {

// Bulletin and sample of one survey and laboratory month.
const QString kSurveyMonth = QStringLiteral(
    " FROM qe701041 JOIN qe701042 ON qe701042.numinca = qe701041.numinca"
    " AND qe701042.numdistrito = qe701041.numdistrito AND qe701042.numboletim = qe701041.numboletim"
    " WHERE qe701041.numinca = :inca AND substr(qe701041.codlab, 2, 2) = :code AND qe701042.confamostra = 'OK'");

db::Query open(const QSqlDatabase &db, const QString &sql, const QVariantMap &binds)
{
    db::Query q(db, db::Dialect::of(db).insensitiveLike(sql));
    q.bind(binds).exec();
    return q;
}

} // namespace

int QualityTally::grandTotal() const
{
    int sum = 0;
    for (const UnitQuality &u : units)
        sum += u.total;
    return sum;
}

QString percentText(double value)
{
    return QString::asprintf("%8.2f", value).replace(QLatin1Char('.'), QLatin1Char(','));
}

QString qualityFigure(int n, int total)
{
    const double p = total == 0 ? 0.0 : double(n) * 100 / total;
    return QStringLiteral("%1 (%2%)").arg(n).arg(percentText(p).trimmed());
}

QStringList qualityStatements(const QSqlDatabase &db)
{
    // The four tallies in one pass over the month's samples: each is a count
    // under its own condition, so the join is read once, not four times.
    const QString sql =
        QStringLiteral("SELECT qe701042.numdistrito, qe701042.labqualiamostra,"
                       " count(CASE WHEN qe701042.nomecao NOT LIKE '%S/%' AND qe701042.labsemcomamostra = '1'"
                       " AND qe701042.labamostradevolvida = '0' THEN qe701042.codamostra END) AS qualidade,"
                       " count(CASE WHEN qe701042.nomecao NOT LIKE '%S/%' AND ltrim(qe701042.labamostradevolvida) = '1'"
                       " THEN qe701042.codamostra END) AS devolvidas,"
                       " count(CASE WHEN qe701042.labsemcomamostra = '1' AND qe701042.labamostradevolvida = '0'"
                       " THEN qe701042.codamostra END) AS total,"
                       " count(CASE WHEN qe701042.nomecao NOT LIKE '%S/%' AND qe701042.labsemcomamostra = '0'"
                       " THEN qe701042.codamostra END) AS semamostra")
        + kSurveyMonth
        + QStringLiteral(" GROUP BY qe701042.numdistrito, qe701042.labqualiamostra"
                         " ORDER BY qe701042.numdistrito, qe701042.labqualiamostra");
    return {db::Dialect::of(db).insensitiveLike(sql)};
}

QualityTally qualityTally(const QSqlDatabase &db, int numinca, int month, const QString &monthText,
                          const std::function<void(int)> &progress)
{
    QualityTally t;
    t.month = month;
    t.monthCode = monthCode(month);
    t.monthText = monthText;
    const QVariantMap binds{{QStringLiteral("inca"), numinca}, {QStringLiteral("code"), t.monthCode}};
    if (progress)
        progress(0);
    db::Query q(db, qualityStatements(db).first());
    q.bind(binds).exec();
    if (progress)
        progress(50);
    while (q.next()) {
        const int i = unitIndex(q.value(0).toInt());
        if (i < 0)
            continue;
        UnitQuality &u = t.units[size_t(i)];
        // A text of several letters counts for each of them.
        const QString letters = q.value(1).toString();
        const int n = q.value(2).toInt();
        if (letters.contains(QLatin1Char('H')))
            u.heterogeneous += n;
        if (letters.contains(QLatin1Char('C')))
            u.corrected += n;
        if (letters.contains(QLatin1Char('M')))
            u.mouldy += n;
        u.returned += q.value(3).toInt();
        u.total += q.value(4).toInt();
        u.withoutSample += q.value(5).toInt();
    }
    for (UnitQuality &u : t.units)
        if (u.total == 0)
            u.total = 1;
    if (progress)
        progress(100);
    return t;
}

std::array<int, 10> withoutSampleForReport(const QSqlDatabase &db, int numinca, const QString &code)
{
    std::array<int, 10> out{};
    db::Query q = open(db,
                       QStringLiteral("SELECT qe701042.numdistrito, count(qe701042.codamostra) AS valor") + kSurveyMonth
                           + QStringLiteral(" AND qe701042.labsemcomamostra = '0'"
                                            " GROUP BY qe701042.numdistrito ORDER BY qe701042.numdistrito"),
                       {{QStringLiteral("inca"), numinca}, {QStringLiteral("code"), code}});
    while (q.next()) {
        const int i = unitIndex(q.value(0).toInt());
        if (i >= 0)
            out[size_t(i)] = q.value(1).toInt();
    }
    return out;
}

namespace {

// A district's samples collected in a month of a year, under extra conditions.
QString collected(const QSqlDatabase &db)
{
    const db::Dialect d = db::Dialect::of(db);
    return QStringLiteral(" FROM qe701041 JOIN qe701042 ON qe701042.numboletim = qe701041.numboletim"
                          " AND qe701042.numinca = qe701041.numinca AND qe701042.numdistrito = qe701041.numdistrito"
                          " WHERE ")
        + d.month(QStringLiteral("qe701041.dtcoleta")) + QStringLiteral(" = :mes AND ")
        + d.year(QStringLiteral("qe701041.dtcoleta"))
        + QStringLiteral(" = :ano AND qe701042.numdistrito = :dist AND qe701042.nomecao NOT LIKE '%S/%'");
}

int countOf(const QSqlDatabase &db, const QString &where, const QVariantMap &binds)
{
    db::Query q = open(db, QStringLiteral("SELECT count(qe701042.codamostra)") + collected(db) + where, binds);
    return q.next() ? q.value(0).toInt() : 0;
}

// Counts the rows whose quality text, as read, is exactly one letter.
void exactLetters(const QSqlDatabase &db, const QString &where, const QVariantMap &binds, PeriodQuality &p)
{
    db::Query q = open(db,
                       QStringLiteral("SELECT qe701042.labqualiamostra, count(qe701042.codamostra)") + collected(db) + where
                           + QStringLiteral(" AND qe701042.labqualiamostra <> '' GROUP BY qe701042.labqualiamostra"),
                       binds);
    while (q.next()) {
        const QString text = q.value(0).toString();
        const int n = q.value(1).toInt();
        if (text == QLatin1String("H"))
            p.heterogeneous += n;
        else if (text == QLatin1String("M"))
            p.mouldy += n;
        else if (text == QLatin1String("C"))
            p.corrected += n;
    }
}

QVariantMap periodBinds(int district, int month, int year)
{
    return {{QStringLiteral("dist"), district}, {QStringLiteral("mes"), month}, {QStringLiteral("ano"), year}};
}

const QString kTypedKept = QStringLiteral(" AND qe701042.labsemcomamostra = '1' AND qe701042.labamostradevolvida = '0'");
const QString kConfirmed = QStringLiteral(" AND qe701042.confamostra = 'OK'");

} // namespace

PeriodQuality monthlyQuality(const QSqlDatabase &db, int district, int month, int year)
{
    const QVariantMap b = periodBinds(district, month, year);
    PeriodQuality p;
    p.total = countOf(db, kTypedKept + kConfirmed, b);
    if (p.total == 0)
        p.total = 1;
    exactLetters(db, kTypedKept + kConfirmed, b, p);
    return p;
}

PeriodQuality yearlyQuality(const QSqlDatabase &db, int district, int month, int year)
{
    const QVariantMap b = periodBinds(district, month, year);
    PeriodQuality p;
    p.total = countOf(db, kConfirmed, b);
    if (p.total == 0)
        p.total = 1;
    exactLetters(db, kConfirmed + kTypedKept, b, p);
    return p;
}

PeriodQuality reportQuality(const QSqlDatabase &db, int district, int month, int year)
{
    const QVariantMap b = periodBinds(district, month, year);
    PeriodQuality p;
    p.total = countOf(db, {}, b);
    exactLetters(db, {}, b, p);
    return p;
}

QList<QPair<int, int>> quotaMonths(const QSqlDatabase &db, int numinca)
{
    db::Query q(db, QStringLiteral("SELECT cotaano, cotames FROM qe701047 WHERE numinca = :inca"));
    q.bind(QStringLiteral("inca"), numinca).exec();
    QList<QPair<int, int>> out;
    while (q.next())
        out.append({q.value(1).toString().trimmed().toInt(), q.value(0).toInt()});
    return out;
}

QList<QPair<int, int>> allQuotaMonths(const QSqlDatabase &db)
{
    db::Query q(db, QStringLiteral("SELECT codigocota, cotames, cotaano FROM qe701047"));
    q.exec();
    QList<QPair<int, int>> out;
    while (q.next())
        out.append({q.value(1).toString().trimmed().toInt(), q.value(2).toInt()});
    return out;
}

} // namespace murva::statistics
