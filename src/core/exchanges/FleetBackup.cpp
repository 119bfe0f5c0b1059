/*
 * Runs many ExchangeFetch sessions from one event loop, up to m_jobs at a time. start() queues
 * every job, and startMore() starts waiting jobs whose link guard is free, each with its own
 * deadline timer. Every session's finished() comes to fetched(), which records its slots through
 * m_backup or marks it ended, releases its guard and calls startMore() again. Time-outs and
 * cancel() only abort sessions, so their endings still pass through fetched(). Once nothing waits
 * or runs, finish() writes the backup log and queues finished().
 */
#include "core/exchanges/FleetBackup.h"

#include "core/exchanges/BackupLog.h"
#include "core/exchanges/ExchangeFetch.h"
#include "core/ops/LinkGuards.h"

#include <algorithm>

#include <QTimer>

namespace taroba {

// One started job. It is held by m_running_jobs and also by its deadline's lambda, so that lambda
// can still reach it.
struct FleetBackup::Running
{
    int index = -1;
    ExchangeFetch *fetch = nullptr;
    QTimer *deadline = nullptr;
    LinkGuard *guard = nullptr;
    // The deadline or cancel() sets this before aborting; fetched() reads it to decide whether to
    // record the slots.
    Outcome::End end = Outcome::End::Done; // how it ends once its session has closed
};

FleetBackup::FleetBackup(const QString &historyFolder, int replyTimeoutMs, const QString &codePage, QObject *parent)
    : QObject(parent)
    , m_historyFolder(historyFolder)
    , m_backup(historyFolder, replyTimeoutMs, codePage)
    , m_replyTimeoutMs(replyTimeoutMs)
    , m_codePage(codePage)
{
}

FleetBackup::~FleetBackup()
{
    for (const std::shared_ptr<Running> &running : std::as_const(m_running_jobs)) {
        // The deadline timer is a child of the fetch and goes with it; the guards are given back
        // because no finished() will come.
        delete running->fetch;
        if (running->guard)
            running->guard->release(LinkGuard::Operation::LibraryTransfer);
    }
    for (Job &job : m_pending)
        job.password.fill(QLatin1Char('\0'));
}

LinkGuard &FleetBackup::guardOf(int index)
{
    // Without setLinkGuards(), a LinkGuards of its own is made on first use.
    if (!m_guards) {
        m_ownGuards = std::make_unique<LinkGuards>();
        m_guards = m_ownGuards.get();
    }
    const ExchangeEntry &exchange = m_pending.at(index).exchange;
    // Guards are per host and port, so two names for the same address share one guard.
    return m_guards->forExchange(exchange.host, exchange.port);
}

void FleetBackup::start(const QList<Job> &jobs)
{
    // A second start() while a run is under way is ignored.
    if (m_running)
        return;
    m_pending = jobs;
    // Each outcome starts as Pending; with an empty job list, startMore() finishes at once.
    m_outcomes = QList<Outcome>(jobs.size());
    m_waiting.clear();
    for (int i = 0; i < jobs.size(); ++i)
        m_waiting << i;
    m_running = true;
    m_cancelled = false;
    startMore();
}

void FleetBackup::startMore()
{
    // w moves on only when a job is skipped, because removeAt() brings the next job to position w.
    for (int w = 0; w < m_waiting.size() && m_running_jobs.size() < m_jobs;) {
        const int index = m_waiting.at(w);
        LinkGuard &guard = guardOf(index);
        if (!guard.isFree()) {
            // With jobs pbx and pbx-alias at the same address, pbx takes the guard and pbx-alias
            // stays waiting until fetched() releases it. A guard held by some other operation ends
            // the job as Busy at once.
            const bool ours = std::any_of(m_running_jobs.cbegin(), m_running_jobs.cend(),
                                          [&](const std::shared_ptr<Running> &r) { return r->guard == &guard; });
            if (ours) {
                ++w; // another name of an exchange already under way: its turn comes after
                continue;
            }
            m_waiting.removeAt(w);
            end(index, Outcome::End::Busy);
            continue;
        }
        m_waiting.removeAt(w);
        guard.acquire(LinkGuard::Operation::LibraryTransfer);
        auto running = std::make_shared<Running>();
        running->index = index;
        running->guard = &guard;
        Job &job = m_pending[index];
        running->fetch = new ExchangeFetch(job.exchange, job.password, m_replyTimeoutMs, m_codePage, this);
        running->fetch->setLogFolder(m_logFolder);
        // The password in m_pending is wiped as soon as it has been handed to the fetch.
        job.password.fill(QLatin1Char('\0'));
        job.password.clear();
        // The timer is parented to the fetch, so it is deleted with it.
        running->deadline = new QTimer(running->fetch);
        running->deadline->setSingleShot(true);
        connect(running->deadline, &QTimer::timeout, this, [this, running] {
            // TimedOut is set before the abort, so fetched() takes the path that records nothing.
            running->end = Outcome::End::TimedOut;
            running->fetch->abort(QString());
        });
        connect(running->fetch, &ExchangeFetch::progress, this,
                [this, index](int slot, int file, int count) { Q_EMIT exchangeProgress(index, slot, file, count); });
        connect(running->fetch, &ExchangeFetch::finished, this, [this, index] { fetched(index); });
        m_running_jobs << running;
        Q_EMIT exchangeStarted(index);
        running->deadline->start(m_exchangeTimeoutMs);
        running->fetch->start();
    }
    // The m_running test keeps a finished run from finishing twice.
    if (m_running && m_waiting.isEmpty() && m_running_jobs.isEmpty())
        finish();
}

void FleetBackup::finish()
{
    m_running = false;
    QHash<QString, BackupLog::Entry> entries;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (int i = 0; i < m_outcomes.size(); ++i) {
        const Outcome &outcome = m_outcomes.at(i);
        // The result starts as "unchanged". Any failed slot makes it "failed", which a changed
        // slot cannot undo, and a changed slot otherwise makes it "changed".
        BackupLog::Entry entry{now, QStringLiteral("unchanged"), {}, {}};
        switch (outcome.end) {
        case Outcome::End::TimedOut:
            // The default 600000 ms gives "took longer than 600 s".
            entry.reason = QStringLiteral("took longer than %1 s").arg(m_exchangeTimeoutMs / 1000);
            break;
        case Outcome::End::Cancelled:
            entry.reason = QStringLiteral("cancelled");
            break;
        case Outcome::End::Busy:
            entry.reason = QStringLiteral("another operation with the exchange was running");
            break;
        case Outcome::End::Pending:
        case Outcome::End::Done:
            break;
        }
        for (int s = 0; s < outcome.slotResults.size(); ++s) {
            const ExchangeBackup::SlotResult &slot = outcome.slotResults.at(s);
            if (slot.kind == ExchangeBackup::SlotResult::Kind::Failed) {
                entry.result = QStringLiteral("failed");
                // A reason from how the exchange ended comes first; otherwise the first failed
                // slot gives it.
                if (entry.reason.isEmpty())
                    entry.reason = slot.reason;
            } else if (slot.kind == ExchangeBackup::SlotResult::Kind::Changed && entry.result != QLatin1String("failed")) {
                entry.result = QStringLiteral("changed");
            }
            if (slot.drift)
                entry.drift += QChar(QLatin1Char('A').unicode() + s);
        }
        entries.insert(m_pending.at(i).exchange.name, entry);
    }
    QString error;
    if (!entries.isEmpty())
        BackupLog(m_historyFolder).update(entries, &error); // the versions are what counts; the log only tells
    // Queued, so finished() comes from the event loop after the current call has returned.
    QMetaObject::invokeMethod(this, &FleetBackup::finished, Qt::QueuedConnection);
}

void FleetBackup::fetched(int index)
{
    const auto it = std::find_if(m_running_jobs.begin(), m_running_jobs.end(),
                                 [index](const std::shared_ptr<Running> &r) { return r->index == index; });
    // An index that is no longer among the running jobs is ignored.
    if (it == m_running_jobs.end())
        return;
    const std::shared_ptr<Running> running = *it;
    m_running_jobs.erase(it);
    running->deadline->stop();
    // The guard is released before startMore() below, so a waiting job for the same exchange can
    // start in the same pass.
    running->guard->release(LinkGuard::Operation::LibraryTransfer);
    Outcome &outcome = m_outcomes[index];
    if (running->end == Outcome::End::Done) {
        // One writer at a time: this loop records one exchange after the other.
        outcome.slotResults = m_backup.record(m_pending.at(index).exchange, running->fetch->fetchedSlots(), &outcome.commitHash);
        outcome.end = Outcome::End::Done;
        // deleteLater(), because this runs inside the fetch's own finished() signal.
        running->fetch->deleteLater();
        Q_EMIT exchangeFinished(index);
    } else {
        running->fetch->deleteLater();
        end(index, running->end);
    }
    startMore();
}

void FleetBackup::end(int index, Outcome::End how)
{
    // An exchange that did not end on its own records nothing: every slot failed.
    Outcome &outcome = m_outcomes[index];
    outcome.end = how;
    // Four SlotResults, one per slot A to D, as finish() expects.
    outcome.slotResults = QList<ExchangeBackup::SlotResult>(4);
    m_pending[index].password.fill(QLatin1Char('\0'));
    Q_EMIT exchangeFinished(index);
}

void FleetBackup::cancel()
{
    if (!m_running || m_cancelled)
        return;
    m_cancelled = true;
    // The waiting list is copied and cleared before each job is ended, so startMore() starts none
    // of them.
    const QList<int> waiting = m_waiting;
    m_waiting.clear();
    for (int index : waiting)
        end(index, Outcome::End::Cancelled);
    for (const std::shared_ptr<Running> &running : std::as_const(m_running_jobs)) {
        running->end = Outcome::End::Cancelled;
        // Sessions already running end later through fetched(), which sees Cancelled and records
        // nothing.
        running->fetch->abort(QString());
    }
    startMore(); // ends the run when nothing was under way
}

} // namespace taroba
