#pragma once

namespace murva::territory {

// Registers this subsystem's screens with the shell by class name, so that
// the menu and the catalogue open them.
void registerTerritoryScreens();

} // namespace murva::territory
