#pragma once
#include "volume/VolumeGenerator.h"

#include <QSqlDatabase>

namespace murva::volume {

// The collar stock of the city's year, on top of fillYear(): a stock row per
// district, `teamsPerDistrict` teams with their balance rows (the first
// staff members of each district), and `movements` team movements spread
// over the year (releases, losses, returns and adjustments, a tenth of them
// undone). Returns the rows written per table.
struct CollarVolume {
    int teamsPerDistrict = 30;
    int movements = 100000;
};
Filled fillCollars(const QSqlDatabase &main, const CollarVolume &volume = {});

} // namespace murva::volume
