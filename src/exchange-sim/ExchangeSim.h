#pragma once

#include "exchange-sim/SimFault.h"
#include "exchange-sim/SimFileStore.h"

#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>

class QTcpServer;

namespace exchangesim {

class SimSession;

// A simulated exchange: the server side of the device link on a TCP port, with its users, its
// library slots on disk and faults played on request. Each connection is one SimSession.
class ExchangeSim : public QObject
{
    Q_OBJECT
public:
    static constexpr int DefaultBlockSize = 1024;

    explicit ExchangeSim(QObject *parent = nullptr);
    ~ExchangeSim() override;

    SimFileStore &store() { return m_store; }
    const SimFileStore &store() const { return m_store; }

    // Users are looked up by exact name, as the exchange does.
    void setUser(const QString &name, const QString &password);
    void clearUsers();
    bool hasUser(const QString &name) const;
    bool passwordMatches(const QString &name, const QString &password) const;

    // Data bytes per download block reply, 1 .. the largest that keeps a frame within 1201 bytes.
    static int maxBlockSize();
    bool setBlockSize(int bytes);
    int blockSize() const { return m_blockSize; }

    // A wait before each reply, as over a slow network (0: none).
    void setReplyDelay(int ms) { m_replyDelayMs = ms < 0 ? 0 : ms; }
    int replyDelay() const { return m_replyDelayMs; }

    void addFault(const SimFault &fault);
    void clearFaults();
    const QList<SimFault> &faults() const { return m_faults; }
    // The status answering a request: the first matching status fault, else normalStatus.
    int statusFor(int requestCode, const QString &remoteName, int step, int normalStatus) const;
    // The count of the first fault of that kind, or -1 when there is none.
    int faultCount(SimFault::Kind kind) const;

    bool listen(const QHostAddress &address, quint16 port, QString *error = nullptr);
    void close();
    QHostAddress serverAddress() const;
    quint16 serverPort() const;
    int sessionCount() const;

signals:
    // One line of what happened, for the console; passwords never appear in it.
    void logLine(const QString &text);
    // Every checked frame a client sent, as received.
    void frameReceived(const QByteArray &frame);
    void loggedIn(const QString &userName);
    void fileSent(const QString &remoteName);
    void fileStored(const QString &remoteName);
    void rebootRequested();
    void sessionClosed();

private:
    void acceptConnections();

    SimFileStore m_store;
    QHash<QString, QString> m_users;
    QList<SimFault> m_faults;
    int m_blockSize = DefaultBlockSize;
    int m_replyDelayMs = 0;
    QTcpServer *m_server = nullptr;
    QList<QPointer<SimSession>> m_sessions;
};

} // namespace exchangesim
