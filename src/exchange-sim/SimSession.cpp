/*
 * Serves one client connection of the simulated exchange. Socket bytes pass through a frame
 * scanner, and each complete frame is parsed as a request and handed to a handler. The handler
 * picks a normal status, lets ExchangeSim::statusFor replace it with a configured fault, updates
 * the login, upload and download state, and answers with one reply frame. Replies go through send,
 * which counts frames and plays the checksum, noise, split, silence and close faults, then
 * writeOut, which keeps byte order across split replies. The session is a child of the
 * ExchangeSim, owns its socket, and is deleted after the socket disconnects.
 */
#include "exchange-sim/SimSession.h"

#include "devicelink/wire/Frames.h"
#include "exchange-sim/ExchangeSim.h"

#include <QSaveFile>
#include <QStringDecoder>
#include <QTcpSocket>
#include <QTimer>

#include <sys/socket.h>

namespace exchangesim {

namespace wire = taroba::wire;

namespace {

// Pause between the two writes of a split reply, long enough for them to arrive apart.
constexpr int SplitPauseMs = 40;

// Noise sent before frames on request; it never holds the first marker byte, so it cannot start a
// false frame.
QByteArray noise(int size)
{
    // The pattern repeats as needed: a count of 10 sends its eight bytes, then the first two
    // again.
    static const char pattern[] = {'\xA5', '\x00', 'x', '\xFF', '\x39', '\x10', '\x19', '~'};
    QByteArray bytes;
    bytes.reserve(size);
    for (int i = 0; i < size; ++i)
        bytes.append(pattern[i % int(sizeof pattern)]);
    return bytes;
}

} // namespace

SimSession::SimSession(QTcpSocket *socket, ExchangeSim *sim)
    : QObject(sim)
    , m_socket(socket)
    , m_sim(sim)
{
    // As a child of the session, the socket is deleted together with it.
    socket->setParent(this);
    // Replies are small and strictly one per request: send each at once.
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    m_peer = QStringLiteral("%1:%2").arg(socket->peerAddress().toString()).arg(socket->peerPort());
    connect(socket, &QTcpSocket::readyRead, this, &SimSession::readArrival);
    // A disconnect from either side, including a close played as a fault, deletes the session
    // through the event loop. The destructor then discards any unfinished upload.
    connect(socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
}

SimSession::~SimSession()
{
    // An upload that did not finish leaves the exchange's previous file as it was.
    dropUpload();
}

// A count of 0 means the fault acts before any reply. silence=0 keeps the connection open but
// answers nothing, and close=0 ends it at once. Counts above 0 are handled in send as frames go
// out.
void SimSession::start()
{
    log(QStringLiteral("connected"));
    const int closeAt = m_sim->faultCount(SimFault::Kind::CloseAfter);
    const int silentAt = m_sim->faultCount(SimFault::Kind::SilenceAfter);
    if (silentAt == 0)
        m_silent = true;
    if (closeAt == 0) {
        log(QStringLiteral("closing the connection (fault)"));
        m_socket->disconnectFromHost();
    }
}

// Deletes at once rather than through the event loop, so the caller must not touch the session
// afterwards; the socket goes with it as a child.
void SimSession::abort()
{
    if (m_socket)
        m_socket->abort();
    delete this;
}

void SimSession::readArrival()
{
    if (!m_socket)
        return;
    const QByteArray bytes = m_socket->readAll();
    // The delay is read once per arrival. With a delay, frames queue in m_held behind a single
    // timer, so three frames arriving together are answered after one, two and three delays.
    const int delay = m_sim->replyDelay();
    const auto result = m_scanner.feed(reinterpret_cast<const std::uint8_t *>(bytes.constData()),
                                       std::size_t(bytes.size()), [this, delay](const wire::Bytes &frame) {
                                           if (delay <= 0)
                                               return handleFrame(frame);
                                           // Each request is handled, and so answered, only after the
                                           // delay, one after the other.
                                           m_held.append(frame);
                                           if (!m_heldPending) {
                                               m_heldPending = true;
                                               QTimer::singleShot(delay, Qt::PreciseTimer, this,
                                                                  &SimSession::handleHeldFrame);
                                           }
                                           return true;
                                       });
    // Ok and Stopped are not logged; any other scan status is logged with its text.
    if (result.status != wire::ScanStatus::Ok && result.status != wire::ScanStatus::Stopped)
        log(QStringLiteral("arrival dropped: %1").arg(QString::fromStdString(wire::scanStatusText(result.status))));
}

// Handles one queued frame per timer shot, then re-arms for the next with the delay as it is now.
void SimSession::handleHeldFrame()
{
    m_heldPending = false;
    if (m_held.isEmpty())
        return;
    const wire::Bytes frame = m_held.takeFirst();
    if (!handleFrame(frame))
        m_held.clear(); // the connection ends here: what followed stays unread
    if (!m_held.isEmpty()) {
        m_heldPending = true;
        QTimer::singleShot(m_sim->replyDelay(), Qt::PreciseTimer, this, &SimSession::handleHeldFrame);
    }
}

// Returns false when the connection ends here: the socket is gone or not connected, a reset fault
// fires, or a reboot arrives. That stops the scan or clears the held queue. A dropped or silent
// frame still returns true.
bool SimSession::handleFrame(const wire::Bytes &frame)
{
    if (!m_socket || m_socket->state() != QAbstractSocket::ConnectedState)
        return false;
    // With reset=2, the first two reply frames go out and the next request resets the connection.
    // That request is never reported through frameReceived.
    const int resetAt = m_sim->faultCount(SimFault::Kind::ResetAfter);
    if (resetAt >= 0 && m_framesSent >= resetAt) {
        // The request stays unread: the exchange drops the connection with a reset.
        log(QStringLiteral("request left unread, resetting the connection (fault)"));
        resetConnection();
        return false;
    }
    // Reported before parsing, so malformed frames are seen by listeners too.
    emit m_sim->frameReceived(QByteArray(reinterpret_cast<const char *>(frame.data()), int(frame.size())));
    wire::Request request;
    const wire::RequestError error = wire::parseRequest(frame, request);
    if (error != wire::RequestError::None) {
        log(QStringLiteral("frame dropped: %1").arg(QString::fromStdString(wire::requestErrorText(error))));
        return true;
    }
    // A silent session still reports and parses requests, but no handler runs, so its state stops
    // changing.
    if (m_silent)
        return true;
    // Login and reboot are told apart by frame type before the request code is consulted. A reboot
    // returns false so nothing after it in the same arrival is handled.
    switch (request.frameType) {
    case wire::LoginFrame:
        handleLogin(request);
        return true;
    case wire::RebootFrame:
        handleReboot();
        return false;
    default:
        break;
    }
    const QString name = decode(request.remotePath);
    switch (request.requestCode) {
    case wire::code::SessionStart:
        handleSessionStart();
        break;
    case wire::code::UploadStart:
        handleUploadStart(name);
        break;
    case wire::code::UploadBlock:
        handleUploadBlock(request.block);
        break;
    case wire::code::UploadEnd:
        handleUploadEnd(name);
        break;
    case wire::code::UploadAbort:
        // The control gave up after a failed create; nothing waits for an answer.
        dropUpload();
        break;
    case wire::code::DownloadStart:
        handleDownloadStart(name);
        break;
    case wire::code::DownloadNext:
        handleDownloadNext(name);
        break;
    default:
        log(QStringLiteral("request %1 ignored").arg(request.requestCode));
        break;
    }
    return true;
}

// The normal result is 1000 for a known user with the right password, 1001 for an unknown user and
// 1002 for a wrong password. statusFor may then replace it, with file= matched against the user
// name. Any result but 1000, even one played as a fault, leaves the session logged out. The reply
// uses code -1 to select the login reply frame.
void SimSession::handleLogin(const wire::Request &request)
{
    const QString user = decode(request.userName);
    int result = 1000;
    if (!m_sim->hasUser(user))
        result = 1001;
    else if (!m_sim->passwordMatches(user, decode(request.password)))
        result = 1002;
    result = m_sim->statusFor(1, user, nextStep(1), result);
    if (result == 1000) {
        m_state = State::LoggedIn;
        m_user = user;
    } else {
        m_state = State::Fresh;
        m_user.clear();
    }
    log(QStringLiteral("login \"%1\": %2").arg(user).arg(result));
    reply(-1, result);
}

// Without a login the answer is StatusNoLogin and no fault applies. After a login, 1110 may be
// replaced by a fault, which leaves the state LoggedIn so a retry can still succeed. Only the
// first 1110 emits loggedIn.
void SimSession::handleSessionStart()
{
    int status = m_state == State::Fresh ? StatusNoLogin : 1110;
    if (m_state != State::Fresh)
        status = m_sim->statusFor(wire::code::SessionStart, {}, nextStep(wire::code::SessionStart), status);
    if (status == 1110 && m_state != State::Ready) {
        m_state = State::Ready;
        emit m_sim->loggedIn(m_user);
    }
    log(QStringLiteral("session start: %1").arg(status));
    reply(wire::code::SessionStart, status);
}

// Starts a fresh transfer by discarding any unfinished upload and restarting the block counter, so
// step=N on a block fault counts blocks within this upload. The normal status is 4010 only when
// the session is Ready, the name is not refused and the save file opens; otherwise it is 4011. A
// fault turning failure into 4010 leaves no open file, so each block then gets 4111.
void SimSession::handleUploadStart(const QString &name)
{
    dropUpload();
    m_steps.remove(wire::code::UploadBlock);
    int status = 4011;
    QString path;
    if (m_state == State::Ready) {
        const SimFileStore::Lookup found = m_sim->store().resolve(name, &path);
        if (found != SimFileStore::Lookup::Refused) {
            // Written beside the target and renamed over it only when the upload completes.
            m_upload = std::make_unique<QSaveFile>(path);
            if (m_upload->open(QIODevice::WriteOnly))
                status = 4010;
        }
    }
    status = m_sim->statusFor(wire::code::UploadStart, name, nextStep(wire::code::UploadStart), status);
    if (status == 4010) {
        m_uploadName = name;
        m_uploadBytes = 0;
    } else {
        dropUpload();
    }
    log(QStringLiteral("upload %1: %2").arg(name).arg(status));
    reply(wire::code::UploadStart, status);
}

// The step is taken before the write, so every block advances it: with code=4111,step=3 the third
// block fails. Any status but 4110 drops the upload, so later blocks get 4111 and the end gets
// 4211.
void SimSession::handleUploadBlock(const wire::Bytes &block)
{
    const int step = nextStep(wire::code::UploadBlock);
    int status = 4111;
    if (m_upload) {
        const qint64 size = qint64(block.size());
        if (m_upload->write(reinterpret_cast<const char *>(block.data()), size) == size) {
            status = 4110;
            m_uploadBytes += size;
        }
    }
    status = m_sim->statusFor(wire::code::UploadBlock, m_uploadName, step, status);
    if (status != 4110) {
        log(QStringLiteral("upload %1 block %2: %3").arg(m_uploadName).arg(step).arg(status));
        dropUpload();
    }
    reply(wire::code::UploadBlock, status);
}

// The status is settled before commit. A fault can refuse the end, in which case the reset below
// discards the new file and the old one stays. A failed commit turns 4210 into 4211. The name
// logged and reported is the one from the upload start, and fileStored is emitted only after the
// reply is sent.
void SimSession::handleUploadEnd(const QString &name)
{
    int status = m_upload ? 4210 : 4211;
    status = m_sim->statusFor(wire::code::UploadEnd, name, nextStep(wire::code::UploadEnd), status);
    if (status == 4210 && m_upload && !m_upload->commit())
        status = 4211;
    const QString stored = m_uploadName;
    const qint64 bytes = m_uploadBytes;
    m_upload.reset(); // an uncommitted file is discarded here
    m_uploadName.clear();
    log(QStringLiteral("upload %1 end (%2 bytes): %3").arg(stored).arg(bytes).arg(status));
    reply(wire::code::UploadEnd, status);
    if (status == 4210)
        emit m_sim->fileStored(stored);
}

// Closes any earlier download and restarts the block counter. The normal status is 6001 when
// nothing has that name, 6008 when the file opens, and 6002 otherwise, which covers not Ready, a
// refused name and a failed open. Only 6008 keeps the file open for the next-block requests.
void SimSession::handleDownloadStart(const QString &name)
{
    m_download.close();
    m_downloadName.clear();
    m_steps.remove(wire::code::DownloadNext);
    int status = 6002;
    if (m_state == State::Ready) {
        QString path;
        const SimFileStore::Lookup found = m_sim->store().resolve(name, &path);
        if (found == SimFileStore::Lookup::Missing) {
            status = 6001;
        } else if (found == SimFileStore::Lookup::Found) {
            m_download.setFileName(path);
            if (m_download.open(QIODevice::ReadOnly))
                status = 6008;
        }
    }
    status = m_sim->statusFor(wire::code::DownloadStart, name, nextStep(wire::code::DownloadStart), status);
    if (status == 6008)
        m_downloadName = name;
    else
        m_download.close();
    log(QStringLiteral("download %1: %2").arg(name).arg(status));
    reply(wire::code::DownloadStart, status);
}

// Each request reads up to blockSize bytes. A 2500-byte file with block size 1024 gives data
// blocks of 1024, 1024 and 452, then 6018 on the fourth request, which closes the transfer.
// Without an open download the answer is 6012. Data blocks are not logged, and a fault status put
// in place of one ends the download.
void SimSession::handleDownloadNext(const QString &name)
{
    const int step = nextStep(wire::code::DownloadNext);
    // While a file is open, faults match the name from the download start; otherwise they match
    // the name in this request.
    const QString current = m_download.isOpen() ? m_downloadName : name;
    QByteArray block;
    int status = 6012;
    if (m_download.isOpen()) {
        block = m_download.read(m_sim->blockSize());
        if (m_download.error() == QFileDevice::NoError)
            status = block.isEmpty() ? 6018 : wire::code::DataBlock;
    }
    status = m_sim->statusFor(wire::code::DownloadNext, current, step, status);
    if (status == wire::code::DataBlock) {
        send(wire::buildDataBlockReply(reinterpret_cast<const std::uint8_t *>(block.constData()),
                                       std::size_t(block.size())));
        return;
    }
    m_download.close();
    m_downloadName.clear();
    log(QStringLiteral("download %1 end: %2").arg(current).arg(status));
    reply(wire::code::DownloadNext, status);
    if (status == 6018)
        emit m_sim->fileSent(current);
}

// SO_LINGER with a zero timeout makes the close send a reset and drop unsent data, and abort then
// closes the descriptor at once.
void SimSession::resetConnection()
{
    // No lingering: the close sends a reset instead of an orderly end.
    const linger abortive{1, 0};
    if (m_socket->socketDescriptor() >= 0)
        ::setsockopt(int(m_socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
    m_socket->abort();
}

// No reply is sent, whether the reboot is refused or accepted. If a split half is still waiting,
// the close is left to writeDelayed.
void SimSession::handleReboot()
{
    if (m_state != State::Ready) {
        log(QStringLiteral("reboot refused: not logged in"));
        return;
    }
    log(QStringLiteral("reboot"));
    emit m_sim->rebootRequested();
    // Whatever is still to be written goes out first; the connection then ends.
    m_closeAfterWrite = true;
    if (!m_delayPending && m_socket)
        m_socket->disconnectFromHost();
}

// A code absent from the hash starts at 0, so its first request is step 1. Start requests restart
// only the block counters; the start, end and login counters keep counting for the whole
// connection.
int SimSession::nextStep(int requestCode)
{
    return ++m_steps[requestCode];
}

void SimSession::dropUpload()
{
    if (m_upload)
        m_upload->cancelWriting();
    m_upload.reset();
    m_uploadName.clear();
}

void SimSession::reply(int requestCode, int status)
{
    if (requestCode < 0)
        send(wire::buildLoginReply(status));
    else
        send(wire::buildCommandReply(requestCode, status));
}

// Frames are counted here, before any fault, so every "after N frames" count refers to reply
// frames sent on this connection.
void SimSession::send(wire::Bytes frame)
{
    if (m_silent || !m_socket || frame.empty())
        return;
    ++m_framesSent;
    // The fifth byte gets 0x5A added modulo 256, which always changes it. The noise is prepended
    // afterwards, so the spoiled frame itself is unchanged in length.
    if (m_sim->faultCount(SimFault::Kind::BadChecksum) == m_framesSent)
        frame[4] = std::uint8_t(frame[4] + 0x5A);
    QByteArray bytes(reinterpret_cast<const char *>(frame.data()), int(frame.size()));
    const int garbage = m_sim->faultCount(SimFault::Kind::Garbage);
    if (garbage > 0)
        bytes.prepend(noise(garbage));
    const int split = m_sim->faultCount(SimFault::Kind::Split);
    if (split >= 0 && bytes.size() > 1) {
        // The split point stays inside the bytes, noise included. With split=100 on a 30-byte
        // reply the writes are 29 and 1 bytes; split with no count gives 15 and 15.
        const int first = split > 0 ? qBound(1, split, int(bytes.size()) - 1) : int(bytes.size()) / 2;
        writeOut(bytes.left(first));
        m_socket->flush();
        m_delayed += bytes.mid(first);
        if (!m_delayPending) {
            m_delayPending = true;
            QTimer::singleShot(SplitPauseMs, this, &SimSession::writeDelayed);
        }
    } else {
        writeOut(bytes);
    }
    // Checked after the frame is written or queued, so the N-th frame still goes out: silence=2
    // answers two frames, then nothing.
    if (m_sim->faultCount(SimFault::Kind::SilenceAfter) == m_framesSent) {
        log(QStringLiteral("falling silent (fault)"));
        m_silent = true;
    }
    // If a split half is still waiting, the close is left to writeDelayed so that half goes out
    // first.
    if (m_sim->faultCount(SimFault::Kind::CloseAfter) == m_framesSent) {
        log(QStringLiteral("closing the connection (fault)"));
        m_closeAfterWrite = true;
        if (!m_delayPending)
            m_socket->disconnectFromHost();
    }
}

void SimSession::writeOut(const QByteArray &bytes)
{
    // Keeps the order when the second half of a split reply is still waiting.
    if (m_delayPending) {
        m_delayed += bytes;
        return;
    }
    if (!m_socket)
        return;
    // An exchange answers at once. With nothing queued, the reply goes straight to the socket
    // instead of waiting for the write notifier's turn of the event loop; whatever the kernel
    // does not take at once is queued behind it in order.
    qint64 sent = 0;
    // The descriptor is written directly only when Qt's own buffer is empty; otherwise these bytes
    // would overtake queued ones. MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE, and
    // MSG_DONTWAIT keeps the call from blocking. An error (-1) counts as nothing sent, so every
    // byte then goes to the Qt buffer.
    if (m_socket->bytesToWrite() == 0 && m_socket->socketDescriptor() >= 0) {
        const ssize_t n = ::send(int(m_socket->socketDescriptor()), bytes.constData(), size_t(bytes.size()),
                                 MSG_NOSIGNAL | MSG_DONTWAIT);
        sent = n > 0 ? qint64(n) : 0;
    }
    if (sent < bytes.size())
        m_socket->write(bytes.constData() + sent, bytes.size() - sent);
}

// Sends everything gathered during the split pause in the order it was added, including whole
// replies that writeOut queued behind the held half.
void SimSession::writeDelayed()
{
    m_delayPending = false;
    if (!m_socket)
        return;
    m_socket->write(m_delayed);
    m_delayed.clear();
    if (m_closeAfterWrite)
        m_socket->disconnectFromHost();
}

void SimSession::log(const QString &text)
{
    emit m_sim->logLine(QStringLiteral("[%1] %2").arg(m_peer, text));
}

// A fresh stateless decoder per call keeps names independent of each other.
QString SimSession::decode(const std::string &text)
{
    // The control writes names in its 8-bit code page.
    QStringDecoder decoder("GBK", QStringDecoder::Flag::Stateless);
    QString decoded = decoder.decode(QByteArrayView(text.data(), qsizetype(text.size())));
    // If the code page is unavailable or the bytes do not decode, Latin-1 maps every byte to a
    // character, so a name is never lost.
    if (!decoder.isValid() || decoder.hasError())
        decoded = QString::fromLatin1(text.data(), qsizetype(text.size()));
    return decoded;
}

} // namespace exchangesim
