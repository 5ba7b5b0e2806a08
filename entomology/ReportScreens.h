#pragma once

namespace murva::entomology {

// Registers the numbered reports: their factories (by number) and the
// screens that open them (the two parameter dialogs and the directly
// previewed lists).
void registerNumberedReportScreens();

} // namespace murva::entomology
