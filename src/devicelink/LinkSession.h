#pragma once

// The link machinery behind the mtc control: the one TCP socket to the exchange, the frame
// scanner over what arrives, the reply timer, the watch over a restart request on its way, the
// reply handlers and the state of the transfer in progress (the download file, the upload blocks,
// the wire form of the remote path).
//
// The control keeps the facade: its properties, the argument checks and refusals of its methods,
// and its signals. The session reads the control's stored values through a LinkSettings the
// control owns and writes the link log the control owns; it reports every outcome to a
// LinkListener, which the control turns into its signals. A report is made once the session's
// state is up to date, and the listener may call the session again from inside it (a host starts
// the next transfer from inside getFileOK), or close the link.
//
// A QObject so that the socket and timers, its children, follow the control to another thread,
// and as the receiver of their signals; it has no signals of its own.

#include "devicelink/LinkSettings.h"
#include "devicelink/wire/FrameScanner.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

namespace taroba::fileio {
class DurableFile;
}

namespace taroba::wire {
struct Reply;
}

namespace pelmex {

class LinkLog;

// Where the session reports. Every call but fileHandAssigned ends an operation or is a message
// for the user.
class LinkListener
{
public:
    virtual ~LinkListener() = default;

    virtual void loginOK() = 0;
    virtual void loginErr(const QString &errCode, const QString &errDesc) = 0;
    virtual void getFileOK(const QString &remoteFile) = 0;
    virtual void getFileErr(const QString &remoteFile, const QString &errCode, const QString &errDesc) = 0;
    virtual void putFileOK(const QString &localFile) = 0;
    virtual void putFileErr(const QString &localFile, const QString &errCode, const QString &errDesc) = 0;
    virtual void rebootOK() = 0;
    virtual void rebootErr(const QString &errCode, const QString &errDesc) = 0;
    virtual void notice(const QString &title, const QString &text) = 0;
    // A download opened its local file under this handle number.
    virtual void fileHandAssigned(short handle) = 0;
};

class LinkSession : public QObject
{
public:
    // Socket error number reported when the exchange stops answering.
    static constexpr int kTimeoutErrorNumber = int(QAbstractSocket::SocketTimeoutError);

    enum class RebootStart {
        Sent,    // the restart request left; rebootOK or rebootErr follows
        Refused, // no link, or the exchange had closed it: the control's refusal
        Failed,  // the write failed and a socket error was reported
    };

    LinkSession(const LinkSettings &settings, LinkLog &log, LinkListener &listener, QObject *parent);
    ~LinkSession() override;

    // Whether a remote path fits the path field of a request in this code page.
    static bool fitsPathField(const QString &remotePath, const QString &codePage);

    bool isConnected() const;
    // Connects (or, on a link already open, logs in again) with the stored user and password.
    void login();
    // The first request of a download of getRemoteFile, of an upload to putRemoteFile.
    void startDownload();
    void startUpload();
    RebootStart startReboot();
    // Closes the link: ends any wait and a download in progress; a restart request on its way
    // ends with rebootErr.
    void close();
    // The operation has ended: no reply is awaited any more.
    void endWait();
    // The reply time-out changed: a wait in progress keeps measuring from the last frame sent.
    void replyTimeoutChanged();

private:
    // Link (LinkSession.cpp)
    bool closedByExchange();
    bool sendFrame(taroba::wire::Bytes frame, bool awaitReply);
    bool sendPathRequest(const char *requestCode, const QString &remotePath, bool awaitReply);
    void sendLoginRequest();
    void onConnected();
    void onReadyRead();
    bool discardArrival(qint64 size);
    void onSocketError(QAbstractSocket::SocketError error);
    void onReplyTimeout();
    void reportLinkError(int number, const QString &description);
    void followReboot();
    void endReboot(bool reached, int number, const QString &description);

    // Replies (LinkReplies.cpp)
    bool dispatchFrame(const taroba::wire::Bytes &frame);
    bool handleLoginReply(int resultCode);
    bool handleCommandReply(const taroba::wire::Reply &reply);
    bool handleSessionReply(int status);
    bool handleDownloadStartReply(int status);
    bool handleDataBlock(const taroba::wire::Reply &reply);
    bool handleDownloadNextReply(int status);
    bool handleUploadStartReply(int status);
    bool handleUploadBlockReply(int status);
    bool handleUploadEndReply(int status);
    bool handlingFailed(const QString &description);
    bool openDownload();
    void discardDownload();
    bool sendBlock(int index);

    const LinkSettings &m_settings;
    LinkLog &m_log;
    LinkListener &m_listener;

    QTcpSocket m_socket;
    QTimer m_replyTimer;
    QElapsedTimer m_lastSend;
    // A restart request on its way: watched until the exchange has taken it or the link failed.
    bool m_rebootPending = false;
    QTimer m_rebootTimer;
    QElapsedTimer m_rebootClock;
    qint64 m_rebootTakenAt = -1; // when the exchange had acknowledged every byte; -1: not yet
    bool m_awaitingReply = false;
    bool m_scanning = false;
    bool m_readPending = false;
    QByteArray m_arrival;
    taroba::wire::FrameScanner m_scanner;
    std::unique_ptr<taroba::fileio::DurableFile> m_download;
    short m_lastHandle = 0;
    QString m_wirePathSource;
    QString m_wirePathCodePage;
    QByteArray m_wirePath;
    QList<QByteArray> m_blocks;
    int m_blockIndex = 0;
};

} // namespace pelmex
