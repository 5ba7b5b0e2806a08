#pragma once

namespace murva::statistics {

// Registers this subsystem's screens with the shell by class name, so that
// the menu and the catalogue open them.
void registerChartScreens();

} // namespace murva::statistics
