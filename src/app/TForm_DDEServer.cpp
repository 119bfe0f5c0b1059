#include "app/TForm_DDEServer.h"

#include "app/SingleCopy.h"

#include <QLocalServer>
#include <QLocalSocket>

#include <sys/socket.h>
#include <unistd.h>

namespace taroba {

namespace {

// A later copy sends one short line; anything longer is not ours.
constexpr qint64 MaxMessageLength = 256;

// An abstract socket name has no file permissions, so anyone on the machine can connect: only this
// user's own processes may hand over a link.
bool peerIsThisUser(const QLocalSocket *socket)
{
    ucred peer{};
    socklen_t length = sizeof(peer);
    if (::getsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0)
        return false;
    return peer.uid == ::getuid();
}

} // namespace

TForm_DDEServer::TForm_DDEServer(QObject *parent)
    : QObject(parent), m_server(new QLocalServer(this))
{
    setObjectName(QStringLiteral("TForm_DDEServer"));
    // The abstract name dies with the process and refuses a second listener, so no stale socket file
    // can keep a new copy from starting.
    m_server->setSocketOptions(QLocalServer::AbstractNamespaceOption);
    connect(m_server, &QLocalServer::newConnection, this, &TForm_DDEServer::acceptConnections);
}

bool TForm_DDEServer::listen()
{
    if (m_server->isListening())
        return true;
    return m_server->listen(SingleCopy::receiverName());
}

bool TForm_DDEServer::isListening() const { return m_server->isListening(); }
QString TForm_DDEServer::errorString() const { return m_server->errorString(); }
bool TForm_DDEServer::addressInUse() const { return m_server->serverError() == QAbstractSocket::AddressInUseError; }

void TForm_DDEServer::acceptConnections()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        if (!peerIsThisUser(socket)) {
            qWarning("Link receiver: refused a connection from another user");
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readMessage(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (socket->bytesAvailable() > 0)
            readMessage(socket);
    }
}

void TForm_DDEServer::readMessage(QLocalSocket *socket)
{
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > MaxMessageLength)
            socket->abort();
        return;
    }
    const QByteArray line = socket->readLine(MaxMessageLength);
    socket->disconnectFromServer();
    if (line != SingleCopy::linkMessage())
        return;
    // The message carries nothing; the link is whatever the slot holds now.
    const QString link = SingleCopy::readLinkSlot();
    const QString entry = QStringLiteral("recev link Msg:") + link;
    m_log << entry;
    qInfo("%s", qUtf8Printable(entry));
    // Handled from the event loop, away from the socket: opening the link may show a modal box.
    QMetaObject::invokeMethod(this, [this, link] { Q_EMIT linkReceived(link); }, Qt::QueuedConnection);
}

} // namespace taroba
