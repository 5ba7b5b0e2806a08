#pragma once

namespace murva::collars {

// Registers this subsystem's screens with the shell by class name, so that
// the menu and the catalogue open them.
void registerCollarScreens();

} // namespace murva::collars
