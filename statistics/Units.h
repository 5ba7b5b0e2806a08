#pragma once
// The ten units that the management statistics count: the central level
// (district code 0) and the nine districts 1000 to 9000.
#include <QList>
#include <QString>

namespace murva::statistics {

struct Unit {
    int code;             // 0 for the central level, 1000 to 9000
    QString name;         // short label: "CCZ", "Quinelo", ... "Campo Duriel"
    QString quotaColumn;  // the unit's column in qe701047: cotaCCZ, cota1000 ...
};

// Central level first, then the districts in code order (the order of the
// quality series and of the reports' unit rows).
const QList<Unit> &unitsCentralFirst();
// The districts in code order, then the central level (the bar order of the
// performance charts).
const QList<Unit> &unitsCentralLast();
// The unit of a district code; the central level for a code outside 1000..9000.
const Unit &unitOf(int districtCode);
// Whether a district code is one of the ten units (0, 1000, 2000 ... 9000).
bool isUnit(int districtCode);
// The place of a unit in unitsCentralFirst(); -1 for a code that is none.
int unitIndex(int districtCode);

} // namespace murva::statistics
