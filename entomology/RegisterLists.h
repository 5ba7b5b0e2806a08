#pragma once
// The register lists of the larval module: districts (300), coverage areas
// (301), blocks of an area (302), streets (303), container types (304),
// agents (320), surveys (321), treatments (322) and epidemiological weeks (323).
namespace murva::entomology {

void registerRegisterListReports();

} // namespace murva::entomology
