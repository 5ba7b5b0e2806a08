#pragma once
// While a save waits for another user's writer to let go of the database,
// the window says so: the wait cursor, and a line in the main window's
// status bar. The save runs on the window's thread, so this is all the
// window can do until the wait ends (at most the configured lock wait).
#include <QString>

namespace murva::ui {

inline const QString kAguardandoBanco = QStringLiteral("Aguardando outro usuário liberar o banco de dados...");

// Called once by the program at start.
void installSaveWaitNotice();

} // namespace murva::ui
