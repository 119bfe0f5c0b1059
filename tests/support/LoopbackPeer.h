#pragma once

// A small exchange on the loopback interface for driving the mtc control: it answers logins,
// serves one download, collects uploads, and lets a test bend any answer.

#include "devicelink/mtc.h"
#include "devicelink/wire/Wire.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <functional>

class LoopbackPeer : public QObject
{
    Q_OBJECT
public:
    explicit LoopbackPeer(QObject *parent = nullptr);

    quint16 port() const { return m_server.serverPort(); }

    // What the exchange holds and answers.
    QByteArray download;            // served for every "6000"
    std::size_t blockSize = taroba::wire::kMaxDataBlockBytes;
    QHash<int, int> answer;         // request code (16 for the login) -> status/result to answer instead
    bool splitReplies = false;      // every reply in two writes, 20 ms apart
    // Runs before the default answer; returns true when it has answered (or chosen silence) itself.
    std::function<bool(const taroba::wire::Request &)> hook;

    // What the exchange saw.
    QList<taroba::wire::Request> requests;
    QList<QByteArray> frames;
    QByteArray uploaded;
    QList<int> blockSizes;
    int connections = 0;

    QList<int> requestCodes() const; // command frames' codes, 16 for a login, 5 for a reboot
    void send(const QByteArray &bytes);
    void reply(const taroba::wire::Bytes &frame);
    void dropConnection();

signals:
    void requestSeen();

private:
    void onNewConnection();
    void onReadyRead();
    void answerRequest(const taroba::wire::Request &request);
    int status(int requestCode, int fallback) const { return answer.value(requestCode, fallback); }

    QTcpServer m_server;
    QPointer<QTcpSocket> m_socket;
    taroba::wire::FrameScanner m_scanner{taroba::wire::FrameScanner::Framing::RequestLayout};
    qsizetype m_served = 0;
};

// Logs control in to peer (user admin, password s3cret) with its logs in logFolder; fails the
// running test when no loginOK comes.
inline void loginThrough(mtc &control, LoopbackPeer &peer, const QString &logFolder)
{
    control.setLogFolder(logFolder);
    control.setRemoteHostIP(QStringLiteral("127.0.0.1"));
    control.setRemotePort(peer.port());
    QSignalSpy ok(&control, &mtc::loginOK);
    control.login(QStringLiteral("admin"), QStringLiteral("s3cret"));
    QVERIFY(ok.wait(5000));
}
