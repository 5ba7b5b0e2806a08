/*
 * Turns survey counts into the texts and columns that reports print. Counts are gathered in
 * IndicePredial and UnitTypeCounts and merged with +=, so a percentage for a larger area comes
 * from summed counts, not from averaged percentages. Ratios pass through formatRatio, which
 * handles a zero denominator, and then formatIndex, which rounds.
 */
#include "entomology/SurveyIndices.h"

#include <QLocale>
#include <cmath>

namespace murva::entomology {

// Any code other than 1 or 2 means aegypti; speciesName must keep the same mapping, or titles and
// figures would disagree.
QString positiveColumn(int positivity)
{
    switch (positivity) {
    case 1: return QStringLiteral("nralbexa");
    case 2: return QStringLiteral("nroutexa");
    default: return QStringLiteral("nraegexa");
    }
}

QString speciesName(int positivity)
{
    switch (positivity) {
    case 1: return QStringLiteral("Aedes albopictus");
    case 2: return QStringLiteral("Outros");
    default: return QStringLiteral("Aedes aegypti");
    }
}

QString speciesTitle(const QString &title, int positivity)
{
    return title + QStringLiteral("   -   ") + speciesName(positivity);
}

QString formatIndex(double value)
{
    double v = value;
    // Zero has no logarithm, and infinities or NaN have no digit count.
    if (v != 0 && std::isfinite(v)) {
        const int digits = int(std::floor(std::log10(std::fabs(v)))) + 1;
        const double scale = std::pow(10.0, 5 - digits);
        v = std::round(v * scale) / scale;
    }
    static const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    return br.toString(v, 'f', 2);
}

QString formatRatio(double numerator, double denominator, const QString &fallback)
{
    if (denominator == 0)
        return fallback;
    return formatIndex(numerator / denominator);
}

// The PE counts must already be part of the totals, since ips subtracts them. With 200 surveyed
// (20 PE) and 10 positive (4 PE), ipb is 5,00, ips is 6 of 180 or 3,33, and ipc is 20,00.
QString IndicePredial::ipb(const QString &fallback) const { return formatRatio(positive * 100.0, surveyed, fallback); }
QString IndicePredial::ips(const QString &fallback) const
{
    return formatRatio((positive - positivePE) * 100.0, surveyed - surveyedPE, fallback);
}
QString IndicePredial::ipc(const QString &fallback) const { return formatRatio(positivePE * 100.0, surveyedPE, fallback); }

IndicePredial &IndicePredial::operator+=(const IndicePredial &o)
{
    surveyed += o.surveyed;
    surveyedPE += o.surveyedPE;
    positive += o.positive;
    positivePE += o.positivePE;
    return *this;
}

int unitTypeColumn(const QString &unitType)
{
    // The position of the first letter is the column, so this order must match unitTypeHeads; an
    // unknown letter gives -1, as does a blank type.
    static const QString firsts = QStringLiteral("RCTPO.");
    const QString t = unitType.trimmed();
    return t.isEmpty() ? -1 : int(firsts.indexOf(t.at(0)));
}

QStringList unitTypeHeads(bool wide)
{
    if (wide)
        return {QStringLiteral("Res."), QStringLiteral("Com."), QStringLiteral("TB"), QStringLiteral("PE"),
                QStringLiteral("Out."), QStringLiteral("Sub.")};
    return {QStringLiteral("R"), QStringLiteral("C"), QStringLiteral("TB"), QStringLiteral("PE"), QStringLiteral("Out"),
            QStringLiteral("Sub")};
}

void UnitTypeCounts::add(const QString &unitType, long long count)
{
    const int c = unitTypeColumn(unitType);
    if (c >= 0)
        cells[c] += count;
    // Types without a column still count here, so total can exceed the sum of the cells.
    total += count;
    if (!unitType.trimmed().startsWith(QLatin1Char('P')))
        withoutPE += count;
}

UnitTypeCounts &UnitTypeCounts::operator+=(const UnitTypeCounts &o)
{
    for (int i = 0; i < unitTypeColumnCount; ++i)
        cells[i] += o.cells[i];
    total += o.total;
    withoutPE += o.withoutPE;
    return *this;
}

} // namespace murva::entomology
