/*
 * Lets one program ask another on the same machine to close, over a local socket whose name both
 * sides derive through closeSocketName(). The listening side answers the close message with "OK"
 * and emits closeRequested(). The asking side calls requestClose() and then waitUntilClosed(),
 * since the answer comes before the actual exit.
 */
#include "platform/system/CloseRequest.h"
#include "platform/system/DataFolder.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

namespace murva::sys {

namespace {
const QByteArray kCloseMessage = QByteArrayLiteral("CLOSE\n");
}

QString closeSocketName(const QString &title)
{
    const QByteArray folder = dataFolder().toUtf8();
    // Ten hex digits of the hash keep the tag short whatever the path's length; both programs must
    // get the same dataFolder(), or their names differ and they never meet.
    const QString tag = QString::fromLatin1(
        QCryptographicHash::hash(folder, QCryptographicHash::Sha1).toHex().left(10));
    return title + QLatin1Char('-') + tag;
}

CloseRequestServer::CloseRequestServer(QObject *parent) : QObject(parent) {}

CloseRequestServer::~CloseRequestServer() { stop(); }

bool CloseRequestServer::listen(const QString &title)
{
    stop();
    const QString name = closeSocketName(title);
    // stop() comes before this probe, or the object would find its own server and refuse. The
    // probe comes before removeServer(), which on Unix deletes the socket file even while another
    // program listens on it.
    if (isRunning(title, 200))
        return false;
    QLocalServer::removeServer(name);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(name)) {
        delete m_server;
        m_server = nullptr;
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *s = m_server->nextPendingConnection()) {
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            connect(s, &QLocalSocket::readyRead, this, [this, s] {
                const QByteArray line = s->readLine();
                if (line == kCloseMessage) {
                    // Flushed before the signal, because a slot that ends the program could
                    // otherwise take the answer with it.
                    s->write("OK\n");
                    s->flush();
                    Q_EMIT closeRequested();
                }
            });
        }
    });
    return true;
}

void CloseRequestServer::stop()
{
    if (m_server) {
        m_server->close();
        delete m_server;
        m_server = nullptr;
    }
}

bool CloseRequestServer::isListening() const
{
    return m_server && m_server->isListening();
}

bool isRunning(const QString &title, int timeoutMs)
{
    QLocalSocket s;
    s.connectToServer(closeSocketName(title));
    const bool ok = s.waitForConnected(timeoutMs);
    if (ok)
        s.disconnectFromServer();
    return ok;
}

bool requestClose(const QString &title, int timeoutMs)
{
    QLocalSocket s;
    s.connectToServer(closeSocketName(title));
    // Each of the three waits gets the whole timeout: with 2000 the call can block for nearly 6000
    // ms.
    if (!s.waitForConnected(timeoutMs))
        return false;
    s.write(kCloseMessage);
    if (!s.waitForBytesWritten(timeoutMs))
        return false;
    // The answer says the message arrived; the program then closes on its own.
    const bool answered = s.waitForReadyRead(timeoutMs) && s.readLine().startsWith("OK");
    s.disconnectFromServer();
    return answered;
}

bool waitUntilClosed(const QString &title, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        // Only a socket that is gone or refuses says the program has closed;
        // one that does not answer in time belongs to a program still there.
        QLocalSocket s;
        s.connectToServer(closeSocketName(title));
        // With 50 ms left the probe waits 50, and with none left 1, so even a timeout of 0 probes
        // once.
        if (s.waitForConnected(int(qBound(qint64(1), deadline.remainingTime(), qint64(200)))))
            s.disconnectFromServer();
        else if (s.error() == QLocalSocket::ServerNotFoundError
                 || s.error() == QLocalSocket::ConnectionRefusedError)
            return true;
        if (deadline.hasExpired())
            return false;
        QEventLoop pause;
        QTimer::singleShot(100, &pause, &QEventLoop::quit);
        pause.exec();
    }
}

} // namespace murva::sys
