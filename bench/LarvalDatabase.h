#pragma once
// The generated city with a larval survey over it and, when asked, an
// antivector treatment, for the benchmarks of the larval module's reports.
#include <QSqlDatabase>

namespace murva::bench {

struct LarvalFigures {
    qint64 properties = 0; // inspected properties of the survey
    qint64 treated = 0;    // treated properties of the treatment
};

// The survey and treatment of volume/LarvalVolume.h over the city of the
// benchmark's scale. Built once per program; the numbered reports are
// registered and the work context points at both.
QSqlDatabase larvalDatabase(bool withTreatment, LarvalFigures *figures = nullptr);

} // namespace murva::bench
