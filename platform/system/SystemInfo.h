#pragma once
#include <QString>
#include <QStringList>
#include <functional>

namespace murva::sys {

// The computer's name as sent to the database server: at most 15 characters.
QString computerName();

// Starts a program without waiting for it. Returns false when it could not be
// started. Tests replace the starter to see what would run.
using ProcessStarter = std::function<bool(const QString &program, const QStringList &arguments)>;
bool startDetached(const QString &program, const QStringList &arguments = {});
void setProcessStarter(ProcessStarter starter); // empty restores the real one

// Starts a program and waits, without a time limit, until it ends; the
// caller's screens do not respond meanwhile. Returns the program's exit code,
// or -1 when it could not be started.
int runAndWait(const QString &program, const QStringList &arguments = {});

} // namespace murva::sys
