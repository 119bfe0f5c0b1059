/*
 * A Qt TCP server for the simulated exchange. Each pending connection becomes a SimSession, which
 * is started at once and tracked in m_sessions through QPointer, so destroyed sessions read as
 * null. Alongside the listener it keeps the user/password table, the data block size and an
 * ordered fault list that statusFor() and faultCount() answer from. close() stops listening and
 * aborts every live session.
 */
#include "exchange-sim/ExchangeSim.h"

#include "devicelink/wire/Frames.h"
#include "exchange-sim/SimSession.h"

#include <QTcpServer>
#include <QTcpSocket>

namespace exchangesim {

ExchangeSim::ExchangeSim(QObject *parent)
    : QObject(parent)
    , m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &ExchangeSim::acceptConnections);
}

ExchangeSim::~ExchangeSim()
{
    // Closing here aborts live sessions before the server object goes away.
    close();
}

void ExchangeSim::setUser(const QString &name, const QString &password)
{
    m_users.insert(name, password);
}

void ExchangeSim::clearUsers()
{
    m_users.clear();
}

bool ExchangeSim::hasUser(const QString &name) const
{
    return m_users.contains(name);
}

bool ExchangeSim::passwordMatches(const QString &name, const QString &password) const
{
    const auto it = m_users.constFind(name);
    // An unknown name never matches, whatever the password.
    return it != m_users.constEnd() && *it == password;
}

int ExchangeSim::maxBlockSize()
{
    // 1201 − 45 = 1156, the most data one block reply can hold.
    return int(taroba::wire::kMaxDataBlockBytes);
}

bool ExchangeSim::setBlockSize(int bytes)
{
    // A size out of range leaves the old value unchanged.
    if (bytes < 1 || bytes > maxBlockSize())
        return false;
    m_blockSize = bytes;
    return true;
}

void ExchangeSim::addFault(const SimFault &fault)
{
    m_faults.append(fault);
}

void ExchangeSim::clearFaults()
{
    m_faults.clear();
}

int ExchangeSim::statusFor(int requestCode, const QString &remoteName, int step, int normalStatus) const
{
    // Faults are tried in the order they were added; the first match wins.
    for (const SimFault &fault : m_faults) {
        if (fault.matches(requestCode, remoteName, step))
            return fault.code;
    }
    return normalStatus;
}

int ExchangeSim::faultCount(SimFault::Kind kind) const
{
    // The count of the first fault of that kind is returned, or -1 when there is none.
    for (const SimFault &fault : m_faults) {
        if (fault.kind == kind)
            return fault.count;
    }
    return -1;
}

bool ExchangeSim::listen(const QHostAddress &address, quint16 port, QString *error)
{
    // Listening again closes the old listener only; sessions already running stay.
    if (m_server->isListening())
        m_server->close();
    if (!m_server->listen(address, port)) {
        if (error)
            *error = m_server->errorString();
        return false;
    }
    return true;
}

void ExchangeSim::close()
{
    m_server->close();
    // The loop runs over a copy, so changes to m_sessions while sessions abort do not disturb it.
    const auto sessions = m_sessions;
    for (const QPointer<SimSession> &session : sessions) {
        if (session)
            session->abort();
    }
    m_sessions.clear();
}

QHostAddress ExchangeSim::serverAddress() const
{
    return m_server->serverAddress();
}

quint16 ExchangeSim::serverPort() const
{
    return m_server->serverPort();
}

int ExchangeSim::sessionCount() const
{
    int live = 0;
    for (const QPointer<SimSession> &session : m_sessions)
        live += session ? 1 : 0;
    return live;
}

void ExchangeSim::acceptConnections()
{
    // One newConnection signal may stand for several connections, so all pending ones are taken.
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        // Entries of sessions that were destroyed are dropped before a new one is added.
        m_sessions.removeAll(nullptr);
        auto *session = new SimSession(socket, this);
        m_sessions.append(session);
        // The destroyed signal lets the simulator react when a session ends.
        connect(session, &QObject::destroyed, this, &ExchangeSim::sessionClosed);
        session->start();
    }
}

} // namespace exchangesim
