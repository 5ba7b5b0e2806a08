#pragma once

namespace murva::spraying {

// Registers this subsystem's screens with the shell by class name, so that
// the menu and the catalogue open them.
void registerSprayingScreens();

} // namespace murva::spraying
