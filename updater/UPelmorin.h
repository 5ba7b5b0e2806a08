#pragma once
#include "platform/db/Connection.h"

#include <QString>
#include <QWidget>
#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;

namespace murva::updater {

// The main program's application title: it listens for the close request
// under this name.
inline const QString kTituloMurva = QStringLiteral("MURVA - Sistema Murva");

// The update command runs through the command interpreter.
inline const QString kInterpretador = QStringLiteral("/bin/sh");

// Texts of the last check: the version row's number and command.
extern QString gVer;
extern QString gScript;

// Trims blanks and control characters at both ends, as the version file and
// the version row are compared.
QString trimBlanks(const QString &text);

// How an update command ended.
struct CommandRun {
    enum class Stop { None, TimedOut, Cancelled };
    bool started = false;
    bool succeeded = false;  // ended by itself with exit code 0
    Stop stopped = Stop::None; // ended by the updater: past its time, or "Sair" pressed
    QString output;          // what it wrote (its error messages among it)
};
// Runs the command and waits for it, the window working meanwhile; a command
// still running after `timeoutMs`, or when `cancelled` answers yes, is ended
// with whatever it started. Tests install one of their own; empty restores
// the interpreter.
using CommandRunner = std::function<CommandRun(const QString &program, const QStringList &arguments)>;
void setCommandRunner(CommandRunner runner);

// How long an update command may run (10 minutes unless set).
inline constexpr int kCommandTimeoutMs = 10 * 60 * 1000;

class TfrmPelmorin : public QWidget {
    Q_OBJECT
public:
    // How a check ended.
    enum class Outcome {
        Current,     // the installation is current: ended without a word
        Updated,     // command ran whole, version file rewritten, success shown, ended
        NotUpdated,  // the command could not be started or failed: said so, ended, file unchanged
        StayOpen,    // the window stays open with the memo's message
    };
    Q_ENUM(Outcome)

    explicit TfrmPelmorin(QWidget *parent = nullptr);
    ~TfrmPelmorin() override;

    // Opens DadosMurva and reads the version table once, as the form's
    // creation did. A failure is shown to the user; false then.
    bool openDatabase();

    // The check, from reading the version row to the end of the program.
    Outcome runCheck();
    // Asks a running main program to close, waits until it has closed, runs
    // the update command and waits for it. "OK" when the command ran whole;
    // "false" when it could not start, a step of it failed (the interpreter
    // stops at the first, see failure()) or the main program did not close
    // in time (then nothing is started).
    QString ExecutaScript();
    // Why the last command did not run whole: its own messages; empty when
    // it did, or when it never started.
    QString failure() const { return m_failure; }
    // How long the main program is given to close (30 s unless set).
    void setCloseTimeout(int ms) { m_closeTimeoutMs = ms; }
    // How long the update command may run (kCommandTimeoutMs unless set).
    void setCommandTimeout(int ms) { m_commandTimeoutMs = ms; }
    // Whether an update command is running: "Sair" and closing the window
    // then end it first.
    bool commandRunning() const { return m_commandRunning; }

    // Whether the program was ended (by the check or by "Sair").
    bool hasEnded() const { return m_ended; }
    QString versionFile() const;

    QPlainTextEdit *Memo1 = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;
    QStatusBar *StatusBar1 = nullptr;

Q_SIGNALS:
    void checkFinished(murva::updater::TfrmPelmorin::Outcome outcome);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void addLine(const QString &line);
    bool readVersionRow();
    void endProgram();

    db::Connection m_dadosMurva;
    int m_closeTimeoutMs = 30000;
    int m_commandTimeoutMs = kCommandTimeoutMs;
    bool m_commandRunning = false;
    bool m_cancelRequested = false;
    bool m_mainProgramOpen = false;
    bool m_commandStarted = false;
    QString m_failure;
    bool m_ended = false;
    bool m_centred = false;
};

// The form's instance in the program.
extern TfrmPelmorin *frmPelmorin;

} // namespace murva::updater
