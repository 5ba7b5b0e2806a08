#pragma once

namespace murva::canine {

// Registers this subsystem's screens with the shell by class name, so that
// the menu and the catalogue open them.
void registerCanineScreens();

} // namespace murva::canine
