#pragma once
// The generated city with a larval survey over it and, when asked, an
// antivector treatment, for the benchmarks of the larval module's reports.
#include <QSqlDatabase>

namespace murva::bench {

struct LarvalFigures {
    qint64 properties = 0; // inspected properties of the survey
    qint64 treated = 0;    // treated properties of the treatment
};

// Survey 1 ("LIRA GERADO", 10 to 20/01/2011): ten bulletins an area, twenty
// properties each on two blocks of three (a third of the blocks stays
// unsurveyed), one in five "PE", a tube for every other property, positive
// for one in four. Treatment 1 (01 to 28/02/2011), when asked: ten bulletins
// an area of treatment types "F" and "FR", twenty treated properties each
// over the unit types, one in five closed or refused, half of those rescued.
// Built once per program; the numbered reports are registered and the work
// context points at both.
QSqlDatabase larvalDatabase(bool withTreatment, LarvalFigures *figures = nullptr);

} // namespace murva::bench
