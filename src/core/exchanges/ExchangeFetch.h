#pragma once

#include "core/exchanges/ExchangeList.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <memory>

class mtc;
class QTemporaryDir;

namespace taroba {

// The fetch of one exchange's four slots over one device-link session of its own: one login, then
// the ten files of slot A, of B, of C and of D, one after the other, into memory. It runs in the
// caller's event loop and tells its end with finished(), so that many exchanges can be fetched side
// by side from one loop. A slot that cannot be fetched is left and the next one goes on.
class ExchangeFetch : public QObject
{
    Q_OBJECT
public:
    struct Slot
    {
        bool fetched = false;             // all its files arrived
        QString reason;                   // why not (fetched false)
        QMap<QString, QByteArray> files;  // name -> bytes (fetched true)
    };

    // replyTimeoutMs: how long the exchange may stay silent before the session ends.
    ExchangeFetch(const ExchangeEntry &exchange, const QString &password, int replyTimeoutMs,
                  const QString &codePage, QObject *parent = nullptr);
    ~ExchangeFetch() override;

    const ExchangeEntry &exchange() const { return m_exchange; }
    // Where the link writes its logs (the program folder in use); before start().
    void setLogFolder(const QString &folder);
    // Logs in and starts; finished() follows, also when nothing could start.
    void start();
    // Ends the session at once; every slot not yet fetched fails with reason. finished() follows
    // from the event loop. Nothing happens once finished.
    void abort(const QString &reason);
    bool isFinished() const { return m_finished; }
    // The four slots, A to D; complete once finished.
    const QList<Slot> &fetchedSlots() const { return m_slots; }

Q_SIGNALS:
    // One file of slot (0 .. 3) is under way: file of count.
    void progress(int slot, int file, int count);
    void finished();

private:
    void requestNext();
    void failSlot(const QString &reason);
    void slotDone();
    void endAll(const QString &reason);

    ExchangeEntry m_exchange;
    std::unique_ptr<QTemporaryDir> m_work;
    mtc *m_control = nullptr;
    QList<Slot> m_slots;
    int m_slot = 0;
    int m_position = 0;
    QStringList m_files;
    QString m_localFile;
    QString m_refusal;
    bool m_finished = false;
};

} // namespace taroba
