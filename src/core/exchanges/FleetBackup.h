#pragma once

#include "core/exchanges/ExchangeBackup.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>

namespace taroba {

class ExchangeFetch;
class LinkGuard;
class LinkGuards;

// The backup of many exchanges from one event loop: up to jobs() exchanges at once, each over a
// device-link session of its own (ExchangeFetch) with its four slotResults one after the other, and each
// under the guard of its exchange. The history takes the results in turn as the exchanges end: one
// version per exchange that changed. An exchange whose whole backup takes longer than the exchange
// time-out is ended and fails; nothing of it is recorded. How each exchange ended goes to the
// backup log beside the history.
class FleetBackup : public QObject
{
    Q_OBJECT
public:
    struct Job
    {
        ExchangeEntry exchange;
        QString password;
    };
    struct Outcome
    {
        enum class End { Pending, Done, TimedOut, Cancelled, Busy };
        End end = End::Pending;
        QList<ExchangeBackup::SlotResult> slotResults; // A to D once ended
        QString commitHash;                      // the version made, or empty
    };

    FleetBackup(const QString &historyFolder, int replyTimeoutMs, const QString &codePage, QObject *parent = nullptr);
    ~FleetBackup() override;

    static constexpr int DefaultJobs = 4;
    static constexpr int DefaultExchangeTimeoutSeconds = 600;

    void setJobs(int jobs) { m_jobs = jobs < 1 ? 1 : jobs; }
    int jobs() const { return m_jobs; }
    void setExchangeTimeoutMs(int ms) { m_exchangeTimeoutMs = ms; }
    // Where the links write their logs (the program folder in use).
    void setLogFolder(const QString &folder) { m_logFolder = folder; }
    // The words the changes are told in (see ExchangeBackup::setLanguage).
    void setLanguage(const ProgramFolder &programFiles, std::shared_ptr<const TLanguage_Pack> pack)
    {
        m_backup.setLanguage(programFiles, std::move(pack));
    }
    // The guards of the exchanges; without, the backup keeps guards of its own.
    void setLinkGuards(LinkGuards &guards) { m_guards = &guards; }

    // Starts the exchanges in the order given (with one job, one after the other as listed);
    // finished() follows once every one has ended. Passwords are wiped as each session starts.
    void start(const QList<Job> &jobs);
    // Ends every running session and starts no more: their exchanges count as cancelled, nothing
    // of them recorded. finished() follows.
    void cancel();
    bool isRunning() const { return m_running; }

    // One per job, in the order given.
    const QList<Outcome> &outcomes() const { return m_outcomes; }

Q_SIGNALS:
    void exchangeStarted(int index);
    // A file of slot (0 .. 3) of the exchange is under way: file of count.
    void exchangeProgress(int index, int slot, int file, int count);
    void exchangeFinished(int index);
    void finished();

private:
    struct Running;
    void startMore();
    void fetched(int index);
    void end(int index, Outcome::End how);
    void finish();
    LinkGuard &guardOf(int index);

    QString m_historyFolder;
    ExchangeBackup m_backup;
    int m_jobs = DefaultJobs;
    int m_exchangeTimeoutMs = DefaultExchangeTimeoutSeconds * 1000;
    int m_replyTimeoutMs;
    QString m_codePage;
    QString m_logFolder;
    LinkGuards *m_guards = nullptr;
    std::unique_ptr<LinkGuards> m_ownGuards;
    QList<Job> m_pending;   // index-aligned with m_outcomes; a started job's password is wiped
    QList<Outcome> m_outcomes;
    QList<int> m_waiting;   // not started yet, in order
    QList<std::shared_ptr<Running>> m_running_jobs;
    bool m_running = false;
    bool m_cancelled = false;
};

} // namespace taroba
