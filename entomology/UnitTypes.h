#pragma once

namespace murva::entomology {
// Properties by unit type (363), properties, samples, tubes and larvae (364)
// and positive containers by unit type (366), area by area.
void registerUnitTypeReports();
} // namespace murva::entomology
