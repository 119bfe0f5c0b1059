#pragma once

#include "devicelink/wire/FrameScanner.h"
#include "devicelink/wire/Request.h"

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QSaveFile;
class QTcpSocket;

namespace exchangesim {

class ExchangeSim;

// One connection to the simulated exchange: login, session start, downloads in data blocks,
// uploads stored atomically, reboot; and the faults the exchange was asked to play.
// Deletes itself when the connection ends.
class SimSession : public QObject
{
    Q_OBJECT
public:
    // Status the exchange answers a session start with before any login was accepted.
    static constexpr int StatusNoLogin = 1119;

    SimSession(QTcpSocket *socket, ExchangeSim *sim);
    ~SimSession() override;

    void start();
    // Drops the connection at once (the simulator is shutting down).
    void abort();

private:
    enum class State { Fresh, LoggedIn, Ready };

    void readArrival();
    void handleHeldFrame();
    bool handleFrame(const taroba::wire::Bytes &frame);
    void handleLogin(const taroba::wire::Request &request);
    void handleSessionStart();
    void handleUploadStart(const QString &name);
    void handleUploadBlock(const taroba::wire::Bytes &block);
    void handleUploadEnd(const QString &name);
    void handleDownloadStart(const QString &name);
    void handleDownloadNext(const QString &name);
    void handleReboot();
    void resetConnection();

    int nextStep(int requestCode);
    void dropUpload();
    void reply(int requestCode, int status);
    void send(taroba::wire::Bytes frame);
    void writeOut(const QByteArray &bytes);
    void writeDelayed();
    void log(const QString &text);
    static QString decode(const std::string &text);

    QPointer<QTcpSocket> m_socket;
    ExchangeSim *m_sim;
    taroba::wire::FrameScanner m_scanner{taroba::wire::FrameScanner::Framing::RequestLayout};
    State m_state = State::Fresh;
    QString m_user;
    QString m_peer;

    QFile m_download;
    QString m_downloadName;
    std::unique_ptr<QSaveFile> m_upload;
    QString m_uploadName;
    qint64 m_uploadBytes = 0;

    QHash<int, int> m_steps;  // requests seen per request code, per transfer for blocks
    int m_framesSent = 0;
    bool m_silent = false;
    bool m_closeAfterWrite = false;
    QByteArray m_delayed;     // second half of a split reply, and whatever follows it
    bool m_delayPending = false;
    QList<taroba::wire::Bytes> m_held; // requests waiting out the reply delay, in order
    bool m_heldPending = false;
};

} // namespace exchangesim
