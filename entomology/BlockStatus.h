#pragma once
// The block status reports of the current survey (340, 343, 344) and the
// current treatment (350, 353, 354): completed blocks, blocks worked but not
// completed, blocks never worked, district by district and area by area.
namespace murva::entomology {

void registerBlockStatusReports();

} // namespace murva::entomology
