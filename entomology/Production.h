#pragma once

namespace murva::entomology {
// Properties surveyed (341) or treated (351) by agent with the yield per
// day, and the bulletins typed by each typist (397 survey, 367 treatment).
void registerProductionReports();
} // namespace murva::entomology
