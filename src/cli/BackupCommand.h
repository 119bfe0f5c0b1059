#pragma once

#include "cli/Command.h"

#include <QCommandLineOption>

namespace taroba {
class PasswordStore;
struct BackupReport;
struct ExchangeEntry;
}

namespace taroba::cli {

// taroba backup [NAME... | --all]: the named exchanges, up to --jobs at once, their four slots into
// the history, one version per exchange when something changed. One line per exchange and slot in
// the order of the exchanges' names, then a summary, or the same as JSON; exit 1 when any slot
// failed. A failing exchange does not stop the others; a notify command hears of changes and
// failures.
class BackupCommand : public Command
{
public:
    BackupCommand();
    // Tests hand in a store of their own; null: the desktop's keyring.
    void setPasswordStore(PasswordStore *store) { m_store = store; }

protected:
    void addOptions(QCommandLineParser &parser) override;
    QString checkOptions(const QCommandLineParser &parser) override;
    int execute(const QCommandLineParser &parser) override;

private:
    void printExchange(const BackupReport &report, int index);
    void printSummary(const BackupReport &report);
    void notify(const BackupReport &report, int exitStatus);
    // The password of exchange; single: the only exchange of this run.
    bool passwordFor(const ExchangeEntry &exchange, bool single, PasswordStore &store, bool *keyringMissing,
                     QString *password, QString *error);

    QCommandLineOption m_allOption;
    QCommandLineOption m_timeoutOption;
    QCommandLineOption m_jobsOption;
    QCommandLineOption m_exchangeTimeoutOption;
    QCommandLineOption m_formatOption;
    QCommandLineOption m_notifyOption;
    int m_timeoutSeconds = 30;
    int m_jobs = 4;
    int m_exchangeTimeoutSeconds = 600;
    bool m_json = false;
    QStringList m_notify;
    PasswordStore *m_store = nullptr;
};

} // namespace taroba::cli
