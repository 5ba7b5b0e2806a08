#pragma once
// Every screen of the shell, registered with the screen catalogue by its
// class name so that the menu opens it. The one place of the shell that
// knows its screens: a new screen of the shell adds its line here and
// touches no base (register pattern, record template, dialogs).
// A screen that already has an opener keeps it (a test's stub, say).

namespace murva::shell {

void registerShellScreens();

} // namespace murva::shell
