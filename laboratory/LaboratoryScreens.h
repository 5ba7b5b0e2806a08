#pragma once

namespace murva::laboratory {

// Registers this subsystem's screens with the shell by class name, so that
// the menu and the catalogue open them.
void registerLaboratoryScreens();

} // namespace murva::laboratory
