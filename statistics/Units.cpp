/*
 * Holds the fixed list of units and answers lookups by district code. Position carries meaning:
 * index 0 is the central level and index n is district n × 1000, so a code divided by 1000 is its
 * index.
 */
#include "statistics/Units.h"

namespace murva::statistics {

const QList<Unit> &unitsCentralFirst()
{
    static const QList<Unit> units = {
        {0, QStringLiteral("CCZ"), QStringLiteral("cotaCCZ")},
        {1000, QStringLiteral("Quinelo"), QStringLiteral("cota1000")},
        {2000, QStringLiteral("Valdorel"), QStringLiteral("cota2000")},
        {3000, QStringLiteral("Leste"), QStringLiteral("cota3000")},
        {4000, QStringLiteral("Nordeste"), QStringLiteral("cota4000")},
        {5000, QStringLiteral("Noroeste"), QStringLiteral("cota5000")},
        {6000, QStringLiteral("Norte"), QStringLiteral("cota6000")},
        {7000, QStringLiteral("Oeste"), QStringLiteral("cota7000")},
        {8000, QStringLiteral("Lirandel"), QStringLiteral("cota8000")},
        {9000, QStringLiteral("Campo Duriel"), QStringLiteral("cota9000")},
    };
    return units;
}

const QList<Unit> &unitsCentralLast()
{
    // Built once, on the first call: the districts without the leading central row, then that row
    // at the end.
    static const QList<Unit> units = [] {
        QList<Unit> list = unitsCentralFirst().mid(1);
        list.append(unitsCentralFirst().first());
        return list;
    }();
    return units;
}

const Unit &unitOf(int districtCode)
{
    const auto &units = unitsCentralFirst();
    // 3000 gives index 3, "Leste"; 3500 or 10000 falls through to the central level.
    if (districtCode >= 1000 && districtCode <= 9000 && districtCode % 1000 == 0)
        return units.at(districtCode / 1000);
    return units.first();
}

bool isUnit(int districtCode)
{
    return districtCode == 0 || (districtCode >= 1000 && districtCode <= 9000 && districtCode % 1000 == 0);
}

int unitIndex(int districtCode)
{
    // 9000 gives 9, 3500 gives -1.
    return isUnit(districtCode) ? districtCode / 1000 : -1;
}

} // namespace murva::statistics
