/*
 * Counts samples by the quality letters of the laboratory along two routes. qualityTally picks
 * them by the month code inside codlab and spreads the grouped counts over ten unit slots, where a
 * text of several letters counts more than once. QualityGrid picks them by collection date, sums
 * the groups per district and month in a hash when it is built, and then answers of() without
 * another query. On both routes a zero total may be raised to 1 so that it can serve as a divisor,
 * and that happens only after the real counts have been added up.
 */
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
    db::Query q(db, sql);
    q.bind(binds).exec();
    return q;
}

// A dog's name that is no "S/" (no name), whatever its case, as the central
// server compared it.
QString named(const db::Dialect &d)
{
    // The pattern finds "S/" at any place in the name, not just at its start.
    return QStringLiteral("NOT ") + d.likeAnyCase(QStringLiteral("qe701042.nomecao"), QStringLiteral("'%S/%'"));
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
    // 12.5 becomes "12,50" with three blanks before it; asprintf writes a point whatever the
    // locale, so the replacement finds it.
    return QString::asprintf("%8.2f", value).replace(QLatin1Char('.'), QLatin1Char(','));
}

QString qualityFigure(int n, int total)
{
    const double p = total == 0 ? 0.0 : double(n) * 100 / total;
    // 1 of 8 gives "1 (12,50%)", and a total of 0 gives 0,00% rather than a division by zero.
    return QStringLiteral("%1 (%2%)").arg(n).arg(percentText(p).trimmed());
}

QStringList qualityStatements(const QSqlDatabase &db)
{
    // The four tallies in one pass over the month's samples: each is a count
    // under its own condition, so the join is read once, not four times.
    const QString comNome = named(db::Dialect::of(db));
    // A CASE without ELSE yields null, which count() passes over, so a sample counts only where
    // its condition holds. The total has no name condition: a sample of a dog without a name
    // enlarges the denominator but not the letters. qualityTally reads these columns by position,
    // so their order must stay as it is.
    const QString sql =
        QStringLiteral("SELECT qe701042.numdistrito, qe701042.labqualiamostra, count(CASE WHEN ") + comNome
        + QStringLiteral(" AND qe701042.labsemcomamostra = '1'"
                         " AND qe701042.labamostradevolvida = '0' THEN qe701042.codamostra END) AS qualidade,"
                         " count(CASE WHEN ")
        + comNome
        + QStringLiteral(" AND ltrim(qe701042.labamostradevolvida) = '1'"
                         " THEN qe701042.codamostra END) AS devolvidas,"
                         " count(CASE WHEN qe701042.labsemcomamostra = '1' AND qe701042.labamostradevolvida = '0'"
                         " THEN qe701042.codamostra END) AS total,"
                         " count(CASE WHEN ")
        + comNome
        + QStringLiteral(" AND qe701042.labsemcomamostra = '0'"
                         " THEN qe701042.codamostra END) AS semamostra")
        + kSurveyMonth
        + QStringLiteral(" GROUP BY qe701042.numdistrito, qe701042.labqualiamostra"
                         " ORDER BY qe701042.numdistrito, qe701042.labqualiamostra");
    return {sql};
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
        // A district number that is none of the ten units gives a negative index, and its row is
        // left out.
        const int i = unitIndex(q.value(0).toInt());
        if (i < 0)
            continue;
        // A unit comes back in one row per quality text, hence the additions rather than
        // assignments.
        UnitQuality &u = t.units[size_t(i)];
        // A text of several letters counts for each of them.
        const QString letters = q.value(1).toString();
        // With the text "HM" and 3 samples, both heterogeneous and mouldy grow by 3, so the letter
        // counts of a unit can add up to more than its samples.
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
    // Done after the last row, since a 1 set earlier would be added to the real count. It also
    // means that a unit without samples brings 1 to grandTotal().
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
        // The grouping gives a district a single row, so its count is assigned; a unit without a
        // row keeps the 0 it was initialised with.
        if (i >= 0)
            out[size_t(i)] = q.value(1).toInt();
    }
    return out;
}

namespace {

const QString kTypedKept = QStringLiteral(" AND qe701042.labsemcomamostra = '1' AND qe701042.labamostradevolvida = '0'");
const QString kConfirmed = QStringLiteral(" AND qe701042.confamostra = 'OK'");

// What a page counts: the samples of its total, and those whose quality
// letter it counts.
struct PageRules {
    QString total;
    QString letters;
    bool totalAtLeastOne;
};
// The monthly page takes letters and total from the same samples. The yearly page divides the
// letters of the kept samples by the confirmed ones, returned ones included. The report has empty
// conditions, so both counts take in the samples that the WHERE clause lets through, and its total
// may stay 0.
PageRules rulesOf(QualityKind kind)
{
    switch (kind) {
    case QualityKind::Monthly:
        return {kTypedKept + kConfirmed, kTypedKept + kConfirmed, true};
    case QualityKind::Yearly:
        return {kConfirmed, kConfirmed + kTypedKept, true};
    case QualityKind::Report:
        break;
    }
    return {{}, {}, false};
}

} // namespace

// Reads the wanted districts and months in one statement and adds the groups into cells keyed by
// (district, month). The conditions of the page sit inside the counts and not in the WHERE clause,
// because total and letters may follow different ones.
QualityGrid::QualityGrid(const QSqlDatabase &db, QualityKind kind, int year, int month, int district) : m_kind(kind)
{
    const db::Dialect d = db::Dialect::of(db);
    const PageRules rules = rulesOf(kind);
    const QString mes = d.month(QStringLiteral("qe701041.dtcoleta"));
    // A condition list starts with " AND ": "1 = 1" takes it in a CASE.
    QString sql = QStringLiteral("SELECT qe701042.numdistrito, ") + mes
        + QStringLiteral(", qe701042.labqualiamostra, count(CASE WHEN 1 = 1") + rules.total
        + QStringLiteral(" THEN qe701042.codamostra END), count(CASE WHEN 1 = 1") + rules.letters
        + QStringLiteral(" THEN qe701042.codamostra END)"
                         " FROM qe701041 JOIN qe701042 ON qe701042.numboletim = qe701041.numboletim"
                         " AND qe701042.numinca = qe701041.numinca AND qe701042.numdistrito = qe701041.numdistrito"
                         " WHERE ")
        + d.year(QStringLiteral("qe701041.dtcoleta")) + QStringLiteral(" = :ano AND ") + named(d);
    QVariantMap binds{{QStringLiteral("ano"), year}};
    if (month > 0) {
        sql += QStringLiteral(" AND ") + mes + QStringLiteral(" = :mes");
        binds.insert(QStringLiteral("mes"), month);
    }
    // District 0 is a real value here, so "every district" needs a negative number, while for the
    // month 0 is free to mean the whole year.
    if (district >= 0) {
        sql += QStringLiteral(" AND qe701042.numdistrito = :dist");
        binds.insert(QStringLiteral("dist"), district);
    }
    sql += QStringLiteral(" GROUP BY qe701042.numdistrito, ") + mes + QStringLiteral(", qe701042.labqualiamostra");
    db::Query q = open(db, sql, binds);
    while (q.next()) {
        // The first row of a district and month creates a cell of zeros; rows with other quality
        // texts then add to it.
        PeriodQuality &p = m_cells[{q.value(0).toInt(), q.value(1).toInt()}];
        // Added before the letter is looked at: samples with the text "HM" or with none raise the
        // total but no letter count.
        p.total += q.value(3).toInt();
        // Only a quality text of exactly one letter, as read, counts.
        const QString text = q.value(2).toString();
        const int n = q.value(4).toInt();
        if (text == QLatin1String("H"))
            p.heterogeneous += n;
        else if (text == QLatin1String("M"))
            p.mouldy += n;
        else if (text == QLatin1String("C"))
            p.corrected += n;
    }
}

PeriodQuality QualityGrid::of(int district, int month) const
{
    // value() gives zeros for a missing cell and a copy of a stored one, so raising the total to 1
    // leaves the grid's own figures as they were counted.
    PeriodQuality p = m_cells.value({district, month});
    if (p.total == 0 && rulesOf(m_kind).totalAtLeastOne)
        p.total = 1;
    return p;
}

// Builds a grid narrowed to one cell and throws it away, which costs a query per call. A loop over
// districts or months should hold one QualityGrid and ask it with of().
PeriodQuality monthlyQuality(const QSqlDatabase &db, int district, int month, int year)
{
    return QualityGrid(db, QualityKind::Monthly, year, month, district).of(district, month);
}

PeriodQuality yearlyQuality(const QSqlDatabase &db, int district, int month, int year)
{
    return QualityGrid(db, QualityKind::Yearly, year, month, district).of(district, month);
}

PeriodQuality reportQuality(const QSqlDatabase &db, int district, int month, int year)
{
    return QualityGrid(db, QualityKind::Report, year, month, district).of(district, month);
}

QList<QPair<int, int>> quotaMonths(const QSqlDatabase &db, int numinca)
{
    db::Query q(db, QStringLiteral("SELECT cotaano, cotames FROM qe701047 WHERE numinca = :inca"));
    q.bind(QStringLiteral("inca"), numinca).exec();
    QList<QPair<int, int>> out;
    // The statement gives the year first, the pair holds the month first. The month is read as
    // text, and one that is not a number becomes 0.
    while (q.next())
        out.append({q.value(1).toString().trimmed().toInt(), q.value(0).toInt()});
    return out;
}

// Nothing removes duplicates, so a month that several quota rows share appears once for each of
// them.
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
