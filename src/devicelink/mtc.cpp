#include "devicelink/mtc.h"

#include "devicelink/LinkHelpers.h"
#include "devicelink/wire/Frames.h"
#include "fileio/DurableFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

using namespace taroba;
using pelmex::directoryPart;
using pelmex::fileNamePart;
using pelmex::toLocalPath;
using pelmex::toRemotePath;

namespace {

const QString kDefaultHost = QStringLiteral("876.052.5.742");
const QString kDefaultUser = QStringLiteral("admin");
const QString kDefaultCodePage = QStringLiteral("GBK");

// Pace at which a restart request on its way is looked after.
constexpr int kRebootWatchMs = 10;

// A remote path that does not fit the 16-byte path field is an invalid argument.
QString invalidArgumentText()
{
    return QString::fromLocal8Bit(std::strerror(EINVAL));
}

} // namespace

mtc::mtc(QObject *parent)
    : QObject(parent)
    , m_userName(kDefaultUser)
    , m_password(defaultPassword())
    , m_remoteHostIP(kDefaultHost)
    , m_codePage(kDefaultCodePage)
    , m_log(QString(), kDefaultCodePage)
    , m_socket(this)
    , m_replyTimer(this)
    , m_rebootTimer(this)
{
    m_rebootTimer.setInterval(kRebootWatchMs);
    connect(&m_rebootTimer, &QTimer::timeout, this, &mtc::followReboot);
    m_replyTimer.setSingleShot(true);
    connect(&m_replyTimer, &QTimer::timeout, this, &mtc::onReplyTimeout);
    connect(&m_socket, &QTcpSocket::connected, this, &mtc::onConnected);
    connect(&m_socket, &QTcpSocket::readyRead, this, &mtc::onReadyRead);
    connect(&m_socket, &QTcpSocket::errorOccurred, this, &mtc::onSocketError);
    connect(&m_socket, &QTcpSocket::disconnected, this, &mtc::closeLink);
    // An operation ends with its event. Connected first, so a host that starts the next operation
    // from inside the event finds the wait already over.
    connect(this, &mtc::loginOK, this, &mtc::endWait);
    connect(this, &mtc::loginErr, this, &mtc::endWait);
    connect(this, &mtc::getFileOK, this, &mtc::endWait);
    connect(this, &mtc::getFileErr, this, &mtc::endWait);
    connect(this, &mtc::putFileOK, this, &mtc::endWait);
    connect(this, &mtc::putFileErr, this, &mtc::endWait);
}

mtc::~mtc()
{
    m_socket.disconnect(this);
    m_socket.abort();
    discardDownload();
}

QString mtc::defaultPassword()
{
    const QSettings settings(pelmex::LinkLog::settingsFile(), QSettings::IniFormat);
    return settings.value(QStringLiteral("mtc/password")).toString();
}

// --- properties ---

void mtc::store(QString &member, const QString &value, const char *name)
{
    member = value;
    emit propertyChanged(QLatin1String(name));
}

void mtc::setBackColor(int v) { m_backColor = v; emit propertyChanged(QStringLiteral("BackColor")); }
void mtc::setForeColor(int v) { m_foreColor = v; emit propertyChanged(QStringLiteral("ForeColor")); }
void mtc::setEnabled(bool v) { m_enabled = v; emit propertyChanged(QStringLiteral("Enabled")); }
void mtc::setFont(const QString &v) { store(m_font, v, "Font"); }
void mtc::setBackStyle(short v) { m_backStyle = v; emit propertyChanged(QStringLiteral("BackStyle")); }
void mtc::setBorderStyle(short v) { m_borderStyle = v; emit propertyChanged(QStringLiteral("BorderStyle")); }
void mtc::setUserName(const QString &v) { store(m_userName, v, "userName"); }
void mtc::setPassword(const QString &v) { store(m_password, v, "password"); }
void mtc::setFileHand(short v) { m_fileHand = v; emit propertyChanged(QStringLiteral("fileHand")); }
void mtc::setRemoteHostIP(const QString &v) { store(m_remoteHostIP, v, "remoteHostIP"); }
void mtc::setRemotePort(int v) { m_remotePort = v; emit propertyChanged(QStringLiteral("remotePort")); }
void mtc::setGetRemoteFile(const QString &v) { store(m_getRemoteFile, v, "getRemoteFile"); }
void mtc::setGetLocalFile(const QString &v) { store(m_getLocalFile, v, "getLocalFile"); }
void mtc::setPutlocalFile(const QString &v) { store(m_putlocalFile, v, "putlocalFile"); }
void mtc::setPutRemoteFile(const QString &v) { store(m_putRemoteFile, v, "putRemoteFile"); }

void mtc::setReplyTimeout(int ms)
{
    m_replyTimeout = ms < 0 ? 0 : ms;
    if (m_replyTimeout == 0)
        m_replyTimer.stop();
    else if (m_awaitingReply)
        m_replyTimer.start(int(qMax<qint64>(1, m_replyTimeout - m_lastSend.elapsed())));
}

void mtc::setCodePage(const QString &codePage)
{
    m_codePage = codePage;
    m_log.setCodePage(codePage);
}

QVariantMap mtc::saveProperties() const
{
    return {
        {QStringLiteral("BackColor"), m_backColor},
        {QStringLiteral("ForeColor"), m_foreColor},
        {QStringLiteral("Enabled"), m_enabled},
        {QStringLiteral("Font"), m_font},
        {QStringLiteral("BackStyle"), m_backStyle},
        {QStringLiteral("BorderStyle"), m_borderStyle},
        {QStringLiteral("userName"), m_userName},
        {QStringLiteral("fileHand"), m_fileHand},
        {QStringLiteral("remoteHostIP"), m_remoteHostIP},
        {QStringLiteral("remotePort"), m_remotePort},
        {QStringLiteral("getRemoteFile"), m_getRemoteFile},
        {QStringLiteral("getLocalFile"), m_getLocalFile},
        {QStringLiteral("putlocalFile"), m_putlocalFile},
        {QStringLiteral("putRemoteFile"), m_putRemoteFile},
    };
}

void mtc::loadProperties(const QVariantMap &bag)
{
    auto text = [&](const char *key, const QString &fallback) {
        return bag.value(QLatin1String(key), fallback).toString();
    };
    auto number = [&](const char *key, int fallback) { return bag.value(QLatin1String(key), fallback).toInt(); };
    m_backColor = number("BackColor", 0);
    m_foreColor = number("ForeColor", 0);
    m_enabled = bag.value(QStringLiteral("Enabled"), false).toBool();
    m_font = text("Font", QString());
    m_backStyle = short(number("BackStyle", 0));
    m_borderStyle = short(number("BorderStyle", 0));
    m_userName = text("userName", kDefaultUser);
    m_password = text("password", defaultPassword());
    m_fileHand = short(number("fileHand", 0));
    m_remoteHostIP = text("remoteHostIP", kDefaultHost);
    m_remotePort = number("remotePort", kDefaultPort);
    m_getRemoteFile = text("getRemoteFile", QString());
    m_getLocalFile = text("getLocalFile", QString());
    m_putlocalFile = text("putlocalFile", QString());
    m_putRemoteFile = text("putRemoteFile", QString());
}

// --- the link ---

bool mtc::isConnected() const
{
    return m_socket.state() == QAbstractSocket::ConnectedState;
}

void mtc::endWait()
{
    m_replyTimer.stop();
    m_awaitingReply = false;
}

void mtc::closeLink()
{
    if (m_rebootPending) {
        // The link goes before the exchange was seen to take the request (a logout, a new login).
        endReboot(false, ECANCELED, tr("The link was closed before the exchange took the restart request"));
        return; // endReboot closed it
    }
    endWait();
    m_socket.abort();
    m_scanner.reset();
    discardDownload();
}

bool mtc::closedByExchange()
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

bool mtc::sendFrame(wire::Bytes frame, bool awaitReply)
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
        if (m_replyTimeout > 0 && !m_replyTimer.isActive())
            m_replyTimer.start(m_replyTimeout);
    }
    return true;
}

bool mtc::sendPathRequest(const char *requestCode, const QString &remotePath, bool awaitReply)
{
    // A download repeats the same path for every block: convert it once.
    if (remotePath != m_wirePathSource || m_codePage != m_wirePathCodePage) {
        m_wirePathSource = remotePath;
        m_wirePathCodePage = m_codePage;
        m_wirePath = pelmex::encodeText(toRemotePath(remotePath), m_codePage);
    }
    const QByteArray &path = m_wirePath;
    if (path.size() > qsizetype(wire::kPathFieldSize))
        return false;
    return sendFrame(wire::buildPathRequest(requestCode, std::string_view(path.constData(), size_t(path.size()))),
                     awaitReply);
}

void mtc::sendLoginRequest()
{
    const QByteArray user = pelmex::encodeText(m_userName, m_codePage);
    const QByteArray password = pelmex::encodeText(m_password, m_codePage);
    sendFrame(wire::buildLoginRequest(std::string_view(user.constData(), size_t(user.size())),
                                      std::string_view(password.constData(), size_t(password.size()))),
              true);
}

void mtc::onConnected()
{
    m_socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    sendLoginRequest();
}

void mtc::onReadyRead()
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

bool mtc::discardArrival(qint64 size)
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

void mtc::reportLinkError(int number, const QString &description)
{
    closeLink();
    m_log.link(number, description);
    emit loginErr(QString::number(number), description);
}

void mtc::onSocketError(QAbstractSocket::SocketError error)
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
        closeLink();
        return;
    }
    reportLinkError(int(error), m_socket.errorString());
}

void mtc::onReplyTimeout()
{
    if (!m_awaitingReply)
        return;
    const qint64 left = m_replyTimeout - m_lastSend.elapsed();
    if (left > 0) {
        m_replyTimer.start(int(left));
        return;
    }
    reportLinkError(kTimeoutErrorNumber, tr("No reply from the exchange within %1 ms").arg(m_replyTimeout));
}

// --- methods ---

void mtc::login(const QString &sUserName, const QString &sPassword)
{
    if (!sUserName.isEmpty())
        setUserName(sUserName);
    if (!sPassword.isEmpty())
        setPassword(sPassword);
    if (isConnected()) {
        sendLoginRequest();
        return;
    }
    closeLink();
    m_awaitingReply = true;
    m_lastSend.start();
    if (m_replyTimeout > 0)
        m_replyTimer.start(m_replyTimeout);
    // Unbuffered: a frame goes out with one write and an arrival comes in with one read, instead
    // of a pass of the event loop for each.
    m_socket.connectToHost(m_remoteHostIP, quint16(m_remotePort), QIODevice::ReadWrite | QIODevice::Unbuffered);
}

void mtc::getFile(const QString &remoteFileName, const QString &localFileName)
{
    const QString title = QStringLiteral("文件下载");
    if (!remoteFileName.isEmpty())
        setGetRemoteFile(remoteFileName);
    if (!localFileName.isEmpty())
        setGetLocalFile(localFileName);

    if (fileNamePart(m_getLocalFile).isEmpty()) {
        emit notice(title, QStringLiteral("下载目标文件不能为空"));
        return;
    }
    if (fileNamePart(m_getRemoteFile).isEmpty()) {
        emit notice(title, QStringLiteral("下载源文件不能为空"));
        return;
    }
    const QString folder = directoryPart(m_getLocalFile);
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        emit notice(title, QStringLiteral("路径") + folder + QStringLiteral("不存在："));
        return;
    }
    if (!isConnected()) {
        closeLink();
        emit notice(title, QStringLiteral("未登录远程交换机，不能下载文件!"));
        return;
    }
    if (pelmex::encodeText(toRemotePath(m_getRemoteFile), m_codePage).size() > qsizetype(wire::kPathFieldSize)) {
        emit getFileErr(m_getRemoteFile, QString::number(EINVAL), invalidArgumentText());
        return;
    }
    m_log.link(0, QStringLiteral("开始文件下载") + m_getRemoteFile);
    sendPathRequest("6000", m_getRemoteFile, true);
}

void mtc::putFile(const QString &localFileName, const QString &remoteFileName)
{
    const QString title = QStringLiteral("文件上传");
    if (!localFileName.isEmpty())
        setPutlocalFile(localFileName);
    if (!remoteFileName.isEmpty())
        setPutRemoteFile(remoteFileName);

    if (!QFileInfo(toLocalPath(m_putlocalFile)).isFile()) {
        m_log.link(0, QStringLiteral("开始上传文件错误") + m_putlocalFile);
        emit putFileErr(m_putlocalFile, QStringLiteral("0"), QString());
        return;
    }
    if (fileNamePart(m_putlocalFile).isEmpty()) {
        emit notice(title, QStringLiteral("上传文件不允许为空"));
        return;
    }
    if (directoryPart(m_putlocalFile).isEmpty()) {
        emit notice(title, QStringLiteral("目录") + QStringLiteral("不存在!"));
        return;
    }
    const QString remoteName = fileNamePart(m_putRemoteFile);
    if (remoteName.isEmpty()) {
        emit notice(title, QStringLiteral("远程文件不允许为空"));
        return;
    }
    if (remoteName.size() >= 13) {
        emit notice(title, QStringLiteral("上传文件名太长"));
        return;
    }
    if (!isConnected()) {
        closeLink();
        emit notice(title, QStringLiteral("未登录远程交换机，不能上送文件!"));
        return;
    }
    if (pelmex::encodeText(toRemotePath(m_putRemoteFile), m_codePage).size() > qsizetype(wire::kPathFieldSize)) {
        emit putFileErr(m_putlocalFile, QString::number(EINVAL), invalidArgumentText());
        return;
    }
    m_log.link(0, QStringLiteral("开始上传文件") + m_putlocalFile);
    sendPathRequest("4000", m_putRemoteFile, true);
}

void mtc::logout()
{
    closeLink();
}

bool mtc::reboot()
{
    const QString title = QStringLiteral("远程重启");
    const QString notConnected = QStringLiteral("未登录远程交换机，不能重新启动");
    // A link the exchange has closed is closed, whether or not its close has been handled yet: the
    // frame would go nowhere.
    if (isConnected() && closedByExchange())
        closeLink();
    if (!isConnected()) {
        emit notice(title, notConnected);
        return false;
    }
    if (sendFrame(wire::buildRebootRequest(), false)) {
        m_rebootPending = true;
        m_rebootTakenAt = -1;
        m_rebootClock.start();
        m_rebootTimer.start();
        return true;
    }
    // The write failed. A socket error has been reported as loginErr; a close by the exchange
    // found only by the write is the refusal above.
    if (m_socket.error() == QAbstractSocket::RemoteHostClosedError)
        emit notice(title, notConnected);
    return false;
}

void mtc::followReboot()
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
            endReboot(false, ECONNRESET, tr("The exchange closed the link before it took the restart request"));
        return;
    }
    if (taken && m_rebootTakenAt < 0)
        m_rebootTakenAt = m_rebootClock.elapsed();
    if (m_rebootTakenAt >= 0) {
        // An exchange that drops the request unread resets the link at once; one that restarts
        // does not. A link still whole after the grace took the request.
        if (m_rebootClock.elapsed() - m_rebootTakenAt >= m_rebootGrace)
            endReboot(true, 0, QString());
        return;
    }
    if (m_replyTimeout > 0 && m_rebootClock.elapsed() >= m_replyTimeout)
        endReboot(false, kTimeoutErrorNumber,
                  tr("The exchange did not acknowledge the restart request within %1 ms").arg(m_replyTimeout));
}

void mtc::endReboot(bool reached, int number, const QString &description)
{
    m_rebootPending = false;
    m_rebootTimer.stop();
    // The exchange restarts, or the link is gone: either way the session is over.
    closeLink();
    if (reached) {
        m_log.link(0, QStringLiteral("远程重启请求已送达"));
        emit rebootOK();
    } else {
        m_log.link(number, description);
        emit rebootErr(QString::number(number), description);
    }
}
