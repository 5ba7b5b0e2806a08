#pragma once
#include <QString>

namespace murva::sys {
class CloseRequestServer;
}

namespace murva::shell {

// The application's title, by which the updater finds the running program.
// Setting it starts listening for the updater's close request, which ends
// the program as its exit command does.
void setApplicationTitle(const QString &title);
QString applicationTitle();

// The program's start, in its fixed order: data module, splash with the
// version check, title, main form. Returns the process's exit code once the
// message loop ends (1 when the databases could not be configured).
int runProgram();

} // namespace murva::shell
