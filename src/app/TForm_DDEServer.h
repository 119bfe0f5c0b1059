#pragma once

#include <QObject>
#include <QStringList>

class QLocalServer;
class QLocalSocket;

namespace taroba {

// The link receiver of the running copy: a local server that later copies connect to. A connection
// that brings the link message makes it read the link slot and hand the link on.
class TForm_DDEServer : public QObject
{
    Q_OBJECT
public:
    explicit TForm_DDEServer(QObject *parent = nullptr);

    // Becomes the receiver. False when another copy already is (or the name cannot be taken).
    bool listen();
    bool isListening() const;
    QString errorString() const;
    bool addressInUse() const;

    // "recev link Msg:" lines, one per link message received.
    QStringList messageLog() const { return m_log; }

Q_SIGNALS:
    void linkReceived(const QString &link);

private:
    void acceptConnections();
    void readMessage(QLocalSocket *socket);

    QLocalServer *m_server;
    QStringList m_log;
};

} // namespace taroba
