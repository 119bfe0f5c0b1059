#include "devicelink/LinkSession.h"

#include "devicelink/LinkHelpers.h"
#include "devicelink/LinkLog.h"
#include "devicelink/wire/Frames.h"
#include "fileio/DurableFile.h"

#include <QCoreApplication>

#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

using namespace taroba;

namespace pelmex {

namespace {

// Pace at which a restart request on its way is looked after.
constexpr int kRebootWatchMs = 10;

// The link's own descriptions are texts of the control.
QString text(const char *source)
{
    return QCoreApplication::translate("mtc", source);
}

} // namespace

LinkSession::LinkSession(const LinkSettings &settings, LinkLog &log, LinkListener &listener, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_log(log)
    , m_listener(listener)
    , m_socket(this)
    , m_replyTimer(this)
    , m_rebootTimer(this)
{
    m_rebootTimer.setInterval(kRebootWatchMs);
    connect(&m_rebootTimer, &QTimer::timeout, this, &LinkSession::followReboot);
    m_replyTimer.setSingleShot(true);
    connect(&m_replyTimer, &QTimer::timeout, this, &LinkSession::onReplyTimeout);
    connect(&m_socket, &QTcpSocket::connected, this, &LinkSession::onConnected);
    connect(&m_socket, &QTcpSocket::readyRead, this, &LinkSession::onReadyRead);
    connect(&m_socket, &QTcpSocket::errorOccurred, this, &LinkSession::onSocketError);
    connect(&m_socket, &QTcpSocket::disconnected, this, &LinkSession::close);
}

LinkSession::~LinkSession()
{
    m_socket.disconnect(this);
    m_socket.abort();
    discardDownload();
}

bool LinkSession::fitsPathField(const QString &remotePath, const QString &codePage)
{
    return pelmex::encodeText(toRemotePath(remotePath), codePage).size() <= qsizetype(wire::kPathFieldSize);
}

void LinkSession::replyTimeoutChanged()
{
    if (m_settings.replyTimeout == 0)
        m_replyTimer.stop();
    else if (m_awaitingReply)
        m_replyTimer.start(int(qMax<qint64>(1, m_settings.replyTimeout - m_lastSend.elapsed())));
}

void LinkSession::login()
{
    if (isConnected()) {
        sendLoginRequest();
        return;
    }
    close();
    m_awaitingReply = true;
    m_lastSend.start();
    if (m_settings.replyTimeout > 0)
        m_replyTimer.start(m_settings.replyTimeout);
    // Unbuffered: a frame goes out with one write and an arrival comes in with one read, instead
    // of a pass of the event loop for each.
    m_socket.connectToHost(m_settings.remoteHostIP, quint16(m_settings.remotePort),
                           QIODevice::ReadWrite | QIODevice::Unbuffered);
}

void LinkSession::startDownload()
{
    sendPathRequest("6000", m_settings.getRemoteFile, true);
}

void LinkSession::startUpload()
{
    sendPathRequest("4000", m_settings.putRemoteFile, true);
}

LinkSession::RebootStart LinkSession::startReboot()
{
    // A link the exchange has closed is closed, whether or not its close has been handled yet: the
    // frame would go nowhere.
    if (isConnected() && closedByExchange())
        close();
    if (!isConnected())
        return RebootStart::Refused;
    if (sendFrame(wire::buildRebootRequest(), false)) {
        m_rebootPending = true;
        m_rebootTakenAt = -1;
        m_rebootClock.start();
        m_rebootTimer.start();
        return RebootStart::Sent;
    }
    // The write failed. A socket error has been reported as loginErr; a close by the exchange
    // found only by the write is a refusal.
    return m_socket.error() == QAbstractSocket::RemoteHostClosedError ? RebootStart::Refused : RebootStart::Failed;
}

bool LinkSession::isConnected() const
{
    return m_socket.state() == QAbstractSocket::ConnectedState;
}

void LinkSession::endWait()
{
    m_replyTimer.stop();
    m_awaitingReply = false;
}

void LinkSession::close()
{
    if (m_rebootPending) {
        // The link goes before the exchange was seen to take the request (a logout, a new login).
        endReboot(false, ECANCELED, text("The link was closed before the exchange took the restart request"));
        return; // endReboot closed it
    }
    endWait();
    m_socket.abort();
    m_scanner.reset();
    discardDownload();
}

bool LinkSession::closedByExchange()
{
    // The socket is unbuffered and read only when the event loop reports an arrival, so a close by
    // the exchange that came in behind the last reply is not seen yet. A look at the system socket
    // without taking anything from it tells: end of stream or a reset means the exchange is gone.
    const qintptr fd = m_socket.socketDescriptor();
    if (fd < 0)
        return true;
    char byte = 0;
    for (;;) {
        const ssize_t n = ::recv(int(fd), &byte, 1, MSG_PEEK | MSG_DONTWAIT);
        if (n > 0)
            return false;
        if (n == 0)
            return true;
        if (errno == EINTR)
            continue;
        return errno != EAGAIN && errno != EWOULDBLOCK;
    }
}

bool LinkSession::sendFrame(wire::Bytes frame, bool awaitReply)
{
    wire::setFrameChecksum(frame);
    if (frame.empty() || !wire::frameChecksumOk(frame) || !isConnected())
        return false;
    m_awaitingReply = awaitReply;
    if (m_socket.write(reinterpret_cast<const char *>(frame.data()), qint64(frame.size())) < 0) {
        // As with a failed read, an unbuffered socket reports a failed write only here.
        onSocketError(m_socket.error());
        return false;
    }
    if (!awaitReply) {
        m_replyTimer.stop();
    } else {
        // The timer is armed once per operation and measures from the last frame sent; re-arming
        // it for every block would cost more than the block.
        m_lastSend.start();
        if (m_settings.replyTimeout > 0 && !m_replyTimer.isActive())
            m_replyTimer.start(m_settings.replyTimeout);
    }
    return true;
}

bool LinkSession::sendPathRequest(const char *requestCode, const QString &remotePath, bool awaitReply)
{
    // A download repeats the same path for every block: convert it once.
    if (remotePath != m_wirePathSource || m_settings.codePage != m_wirePathCodePage) {
        m_wirePathSource = remotePath;
        m_wirePathCodePage = m_settings.codePage;
        m_wirePath = pelmex::encodeText(toRemotePath(remotePath), m_settings.codePage);
    }
    const QByteArray &path = m_wirePath;
    if (path.size() > qsizetype(wire::kPathFieldSize))
        return false;
    return sendFrame(wire::buildPathRequest(requestCode, std::string_view(path.constData(), size_t(path.size()))),
                     awaitReply);
}

void LinkSession::sendLoginRequest()
{
    const QByteArray user = pelmex::encodeText(m_settings.userName, m_settings.codePage);
    const QByteArray password = pelmex::encodeText(m_settings.password, m_settings.codePage);
    sendFrame(wire::buildLoginRequest(std::string_view(user.constData(), size_t(user.size())),
                                      std::string_view(password.constData(), size_t(password.size()))),
              true);
}

void LinkSession::onConnected()
{
    m_socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    sendLoginRequest();
}

void LinkSession::onReadyRead()
{
    // While a restart request is on its way, what arrives is its outcome (the exchange's close or a
    // reset). Reading it would make the socket close itself and lose what the system knows of it.
    if (m_rebootPending) {
        followReboot();
        if (!m_rebootPending || closedByExchange())
            return;
        // Bytes from the exchange: read below as ever.
    }
    // A host may show a modal box from inside a signal; bytes that arrive meanwhile are read once
    // the frame being handled is done.
    if (m_scanning) {
        m_readPending = true;
        return;
    }
    m_scanning = true;
    do {
        m_readPending = false;
        if (!isConnected())
            break; // a handler closed the link
        // The bytes of this arrival: the socket is unbuffered, so this is one read of the system
        // socket. An arrival that fills the buffer is larger than any the scanner takes.
        if (m_arrival.isEmpty())
            m_arrival.resize(qsizetype(wire::FrameScanner::kMaxArrivalSize) + 1);
        // The arrival is what is waiting now. One larger than any reply is read and thrown away
        // whole, so that no frame is taken from its tail.
        const qint64 waiting = m_socket.bytesAvailable();
        if (waiting > qint64(wire::FrameScanner::kMaxArrivalSize)) {
            if (!discardArrival(waiting)) {
                m_scanning = false;
                onSocketError(m_socket.error());
                return;
            }
            continue;
        }
        const qint64 got = m_socket.read(m_arrival.data(), waiting > 0 ? waiting : m_arrival.size());
        if (got < 0) {
            // An unbuffered socket reports a failed read (the exchange went away) only here.
            m_scanning = false;
            onSocketError(m_socket.error());
            return;
        }
        if (got == 0)
            break;
        if (got == m_arrival.size())
            m_readPending = true; // more may wait behind it
        const wire::ScanResult result = m_scanner.feed(
            reinterpret_cast<const std::uint8_t *>(m_arrival.constData()), size_t(got),
            [this](const wire::Bytes &frame) { return dispatchFrame(frame); });
        if (result.status == wire::ScanStatus::FrameTooLong || result.status == wire::ScanStatus::ArrivalTooLarge)
            m_log.error(int(result.status), result.step,
                        QString::fromStdString(wire::scanStatusText(result.status)));
    } while (m_readPending);
    m_scanning = false;
}

bool LinkSession::discardArrival(qint64 size)
{
    const int step = m_scanner.state();
    m_scanner.reset();
    for (qint64 left = size; left > 0;) {
        const qint64 got = m_socket.read(m_arrival.data(), qMin(left, qint64(m_arrival.size())));
        if (got < 0)
            return false;
        if (got == 0)
            break;
        left -= got;
    }
    m_log.error(int(wire::ScanStatus::ArrivalTooLarge), step,
                QString::fromStdString(wire::scanStatusText(wire::ScanStatus::ArrivalTooLarge)));
    return true;
}

void LinkSession::reportLinkError(int number, const QString &description)
{
    close();
    m_log.link(number, description);
    m_listener.loginErr(QString::number(number), description);
}

void LinkSession::onSocketError(QAbstractSocket::SocketError error)
{
    if (m_rebootPending) {
        // The request had been taken when the exchange closed in order after acknowledging it.
        if (error == QAbstractSocket::RemoteHostClosedError && m_rebootTakenAt >= 0)
            endReboot(true, 0, QString());
        else
            endReboot(false, int(error), m_socket.errorString());
        return;
    }
    // The exchange closing the link is no error while nobody waits for it; while a reply is
    // awaited it is the end of that operation.
    if (error == QAbstractSocket::RemoteHostClosedError && !m_awaitingReply) {
        close();
        return;
    }
    reportLinkError(int(error), m_socket.errorString());
}

void LinkSession::onReplyTimeout()
{
    if (!m_awaitingReply)
        return;
    const qint64 left = m_settings.replyTimeout - m_lastSend.elapsed();
    if (left > 0) {
        m_replyTimer.start(int(left));
        return;
    }
    reportLinkError(kTimeoutErrorNumber, text("No reply from the exchange within %1 ms").arg(m_settings.replyTimeout));
}

void LinkSession::followReboot()
{
    if (!m_rebootPending)
        return;
    const qintptr fd = m_socket.socketDescriptor();
    if (fd < 0 || !isConnected()) {
        endReboot(false, ENOTCONN, QString::fromLocal8Bit(std::strerror(ENOTCONN)));
        return;
    }
    // A reset from the exchange: it dropped the link with the request unread, or never let it in.
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(int(fd), SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error != 0) {
        endReboot(false, error, QString::fromLocal8Bit(std::strerror(error)));
        return;
    }
    tcp_info info{};
    length = sizeof info;
    if (::getsockopt(int(fd), IPPROTO_TCP, TCP_INFO, &info, &length) != 0) {
        endReboot(false, errno, QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    if (info.tcpi_state == TCP_CLOSE) {
        endReboot(false, ECONNRESET, QString::fromLocal8Bit(std::strerror(ECONNRESET)));
        return;
    }
    // Bytes the exchange's side has not acknowledged yet, whether still here or on their way.
    int unacknowledged = 0;
    if (::ioctl(int(fd), TIOCOUTQ, &unacknowledged) != 0)
        unacknowledged = 1;
    const bool taken = m_socket.bytesToWrite() == 0 && unacknowledged == 0;
    if (info.tcpi_state == TCP_CLOSE_WAIT) {
        // The exchange has closed its side. Its close acknowledges all it had received: a close
        // that leaves the request unacknowledged came before the request arrived.
        if (taken)
            endReboot(true, 0, QString());
        else
            endReboot(false, ECONNRESET, text("The exchange closed the link before it took the restart request"));
        return;
    }
    if (taken && m_rebootTakenAt < 0)
        m_rebootTakenAt = m_rebootClock.elapsed();
    if (m_rebootTakenAt >= 0) {
        // An exchange that drops the request unread resets the link at once; one that restarts
        // does not. A link still whole after the grace took the request.
        if (m_rebootClock.elapsed() - m_rebootTakenAt >= m_settings.rebootGrace)
            endReboot(true, 0, QString());
        return;
    }
    if (m_settings.replyTimeout > 0 && m_rebootClock.elapsed() >= m_settings.replyTimeout)
        endReboot(false, kTimeoutErrorNumber,
                  text("The exchange did not acknowledge the restart request within %1 ms")
                      .arg(m_settings.replyTimeout));
}

void LinkSession::endReboot(bool reached, int number, const QString &description)
{
    m_rebootPending = false;
    m_rebootTimer.stop();
    // The exchange restarts, or the link is gone: either way the session is over.
    close();
    if (reached) {
        m_log.link(0, QStringLiteral("远程重启请求已送达"));
        m_listener.rebootOK();
    } else {
        m_log.link(number, description);
        m_listener.rebootErr(QString::number(number), description);
    }
}

} // namespace pelmex
