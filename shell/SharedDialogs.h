#pragma once
// Registers the shell's shared screens (report chooser, about box, system
// utility) with the screen catalogue, so that the menu opens them by name.
// A screen that already has an opener keeps it.

namespace murva::shell {

void registerSharedScreens();

} // namespace murva::shell
