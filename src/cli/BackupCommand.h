#pragma once

#include "cli/Command.h"

#include <QCommandLineOption>

namespace taroba {
class PasswordStore;
struct ExchangeEntry;
}

namespace taroba::cli {

// taroba backup [NAME... | --all]: each named exchange in turn, its four slots into the history,
// one commit per exchange when something changed. One line per exchange and slot; exit 1 when any
// slot failed. A failing exchange does not stop the others.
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
    // The password of exchange; single: the only exchange of this run.
    bool passwordFor(const ExchangeEntry &exchange, bool single, PasswordStore &store, bool *keyringMissing,
                     QString *password, QString *error);

    QCommandLineOption m_allOption;
    QCommandLineOption m_timeoutOption;
    int m_timeoutSeconds = 30;
    PasswordStore *m_store = nullptr;
};

} // namespace taroba::cli
