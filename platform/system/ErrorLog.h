#pragma once
// The error log of the data folder and the owner-only keeping of that
// folder: people's records pass through the databases, the exports and the
// log, so none of them is ever readable by another user of the machine.
#include <QString>
#include <QtGlobal>
#include <stdexcept>

class QProcess;

namespace murva::sys {

// The file of the data folder that keeps what the user read in plain words
// (the error's kind, code, table, constraint and statement); past
// kLimiteLog bytes it moves to kArquivoErrosAnterior (one previous file
// kept) and starts again.
inline const QString kArquivoErros = QStringLiteral("murva-erros.log");
inline const QString kArquivoErrosAnterior = QStringLiteral("murva-erros.log.1");
inline constexpr qint64 kLimiteLog = 2 * 1024 * 1024;

// Adds one line to the error log, time first, moving a full log aside
// first. The file is created readable by its owner only. Never throws:
// the log never hides the error it records.
void appendErrorLog(const QString &line);

// What the user reads when a disk refused a write, naming the folder whose
// disk it is (`folder` empty: the database server's own data folder, which
// the program cannot name): out of room (`full`), or failing (an I/O error).
// Never a pointer to the log, which that disk may not have taken either.
QString diskWords(bool full, const QString &folder);
// Whether a system call's error number says the disk is out of room (a full
// file system, a user's quota).
bool isDiskFull(int errorNumber);

// Every file and folder the process creates from now on is its owner's
// alone from its first byte (files 0600, folders 0700), and what an older
// installation left open in the data folder is closed: group and other
// lose every right, an owner's program keeps its execute bit. Called first
// thing at the program's start.
void keepDataFolderPrivate();

// A program or command started for the user (the updater's update command)
// gets the umask this process was started with, before
// keepDataFolderPrivate() closed it (or the one the program that started this
// one was started with, which it hands down as MURVA_UMASK): what it installs
// in a shared folder is then the user's as any of the user's commands would
// make it. The modifier
// also puts it in a process group of its own, so that stopping it
// (stopProcessGroup) stops whatever it started too.
void startAsTheUser(QProcess &process);
// Ends a process started by startAsTheUser and every process of its group:
// asked first, killed after `graceMs`.
void stopProcessGroup(QProcess &process, int graceMs = 2000);

// An exception whose text is the program's own, fixed in its code and never
// built from typed text or a row's values: the last guard of the event loop
// may write its text to the log. Of any other exception the log keeps only
// its type.
class FixedTextError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace murva::sys
