#pragma once

namespace murva::entomology {
// The typed bulletins by district and area, with their properties by unit
// type: 395 (survey, samples collected) and 396 (treatment, pendencies and
// insecticides).
void registerTypedBulletinReports();
} // namespace murva::entomology
