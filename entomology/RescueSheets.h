#pragma once
// The rescue field sheets of the current treatment: the pending (closed or
// refused, not rescued) addresses of a coverage area, one per line (392) or
// four houses a line grouped by street (393).
namespace murva::entomology {

void registerRescueSheetReports();

} // namespace murva::entomology
