#pragma once
#include <QObject>
#include <QString>
#include <functional>

class QLocalServer;

namespace murva::sys {

// The old programs found each other by window title: the updater looked for
// the window titled "MURVA - Sistema Murva" and posted it a close message.
// Here the main program listens on a local socket named after its title (and
// its data folder, so that two installations on one machine stay apart).
QString closeSocketName(const QString &title);

class CloseRequestServer : public QObject {
    Q_OBJECT
public:
    explicit CloseRequestServer(QObject *parent = nullptr);
    ~CloseRequestServer() override;

    // Starts listening under the title's socket name; a stale socket left by a
    // crashed program is removed first. False when another program listens.
    bool listen(const QString &title);
    void stop();
    bool isListening() const;

Q_SIGNALS:
    void closeRequested();

private:
    QLocalServer *m_server = nullptr;
};

// True when a program listens under the title (the old FindWindow).
bool isRunning(const QString &title, int timeoutMs = 500);

// Asks the program listening under the title to close. False when none
// listens or the request could not be delivered.
bool requestClose(const QString &title, int timeoutMs = 2000);

// Waits until no program listens under the title any more, that is until
// the program asked to close has closed, keeping the caller's windows
// painted meanwhile. False when it still listens after the timeout.
bool waitUntilClosed(const QString &title, int timeoutMs);

} // namespace murva::sys
