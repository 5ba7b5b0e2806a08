#pragma once

namespace murva::entomology {
// Positive blocks (360, 365), surveyed and positive properties with their
// building indices (361, 3612) and the addresses of the positive properties
// (362).
void registerPositiveBlockReports();
} // namespace murva::entomology
