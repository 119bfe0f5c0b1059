/*
 * Listens on a loopback port, takes each new connection as the current one, cuts incoming bytes
 * into request frames, and records each parsed request before answering it. A test's hook sees a
 * request first and can answer or stay silent; otherwise answerRequest replies with fixed status
 * codes, which answer can override per request code. Every reply goes out through send, which can
 * split it into two writes to exercise partial reads.
 */
#include "support/LoopbackPeer.h"

#include <QTimer>

using namespace taroba::wire;

LoopbackPeer::LoopbackPeer(QObject *parent)
    : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &LoopbackPeer::onNewConnection);
    // Port 0 lets the system choose a free port; port() reads it back after listen.
    m_server.listen(QHostAddress::LocalHost, 0);
}

QList<int> LoopbackPeer::requestCodes() const
{
    QList<int> codes;
    for (const Request &r : requests)
        codes << (r.frameType == CommandFrame ? r.requestCode : int(r.frameType));
    return codes;
}

void LoopbackPeer::onNewConnection()
{
    while (QTcpSocket *s = m_server.nextPendingConnection()) {
        ++connections;
        // A later connection replaces the earlier socket and restarts frame scanning, so a
        // reconnect never inherits half a frame from the old one.
        if (m_socket)
            m_socket->deleteLater();
        m_socket = s;
        m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        m_scanner.reset();
        connect(s, &QTcpSocket::readyRead, this, &LoopbackPeer::onReadyRead);
    }
}

void LoopbackPeer::onReadyRead()
{
    if (!m_socket)
        return;
    const QByteArray arrival = m_socket->readAll();
    m_scanner.feed(reinterpret_cast<const std::uint8_t *>(arrival.constData()), size_t(arrival.size()),
                   [this](const Bytes &frame) {
                       Request request;
                       // A frame that does not parse as a request is dropped without being
                       // recorded or answered.
                       if (parseRequest(frame, request) != RequestError::None)
                           return true;
                       frames << QByteArray(reinterpret_cast<const char *>(frame.data()), qsizetype(frame.size()));
                       requests << request;
                       if (!hook || !hook(request))
                           answerRequest(request);
                       emit requestSeen();
                       return true;
                   });
}

void LoopbackPeer::send(const QByteArray &bytes)
{
    if (!m_socket)
        return;
    if (!splitReplies || bytes.size() < 2) {
        m_socket->write(bytes);
        return;
    }
    const qsizetype half = bytes.size() / 2;
    m_socket->write(bytes.left(half));
    m_socket->flush();
    // The tail is written 20 ms later through a guarded pointer, so a socket deleted meanwhile
    // receives nothing.
    QPointer<QTcpSocket> socket = m_socket;
    const QByteArray rest = bytes.mid(half);
    QTimer::singleShot(20, this, [socket, rest] {
        if (socket)
            socket->write(rest);
    });
}

void LoopbackPeer::reply(const Bytes &frame)
{
    send(QByteArray(reinterpret_cast<const char *>(frame.data()), qsizetype(frame.size())));
}

void LoopbackPeer::dropConnection()
{
    if (m_socket)
        m_socket->abort();
}

void LoopbackPeer::answerRequest(const Request &request)
{
    if (request.frameType == LoginFrame) {
        reply(buildLoginReply(status(LoginFrame, 1000)));
        return;
    }
    if (request.frameType != CommandFrame)
        return;
    switch (request.requestCode) {
    case code::SessionStart:
        reply(buildCommandReply(code::SessionStart, status(code::SessionStart, 1110)));
        break;
    case code::DownloadStart:
        m_served = 0;
        reply(buildCommandReply(code::DownloadStart, status(code::DownloadStart, 6008)));
        break;
    case code::DownloadNext:
        // Once the whole download has gone out in blocks of blockSize bytes, or when answer
        // overrides this code, the request gets a status reply instead of data; for example, 10
        // bytes with blockSize 4 go out as 4, 4, 2 and then a status.
        if (answer.contains(code::DownloadNext) || m_served >= download.size()) {
            reply(buildCommandReply(code::DownloadNext, status(code::DownloadNext, 6018)));
        } else {
            const qsizetype n = std::min<qsizetype>(qsizetype(blockSize), download.size() - m_served);
            reply(buildDataBlockReply(reinterpret_cast<const std::uint8_t *>(download.constData() + m_served), size_t(n)));
            m_served += n;
        }
        break;
    case code::UploadStart:
        uploaded.clear();
        blockSizes.clear();
        reply(buildCommandReply(code::UploadStart, status(code::UploadStart, 4010)));
        break;
    case code::UploadBlock:
        uploaded += QByteArray(reinterpret_cast<const char *>(request.block.data()), qsizetype(request.block.size()));
        blockSizes << int(request.block.size());
        reply(buildCommandReply(code::UploadBlock, status(code::UploadBlock, 4110)));
        break;
    case code::UploadEnd:
        reply(buildCommandReply(code::UploadEnd, status(code::UploadEnd, 4210)));
        break;
    case code::UploadAbort:
        reply(buildCommandReply(code::UploadAbort, -1));
        break;
    default:
        break;
    }
}
