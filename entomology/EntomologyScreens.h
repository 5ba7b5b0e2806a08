#pragma once

namespace murva::entomology {

// Registers this subsystem's screens with the shell by class name, so that
// the menu and the catalogue open them.
void registerEntomologyScreens();

} // namespace murva::entomology
