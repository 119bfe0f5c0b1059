#pragma once

#include "cli/Command.h"

#include <QCommandLineOption>

namespace taroba {
class PasswordStore;
}

namespace taroba::cli {

// taroba exchanges add NAME HOST[:PORT] [--user USER] | remove NAME | list: the named exchanges of
// exchanges.ini. "add" keeps the password (TAROBA_PASSWORD, else asked on the terminal) in the
// keyring under the exchange's name; where no keyring service runs it is not kept anywhere and is
// asked for each time.
class ExchangesCommand : public Command
{
public:
    ExchangesCommand();
    // Tests hand in a store of their own; null: the desktop's keyring.
    void setPasswordStore(PasswordStore *store) { m_store = store; }

protected:
    void addOptions(QCommandLineParser &parser) override;
    int execute(const QCommandLineParser &parser) override;

private:
    int add(const QStringList &arguments, const QString &user);
    int remove(const QString &name);
    int list();

    QCommandLineOption m_userOption;
    PasswordStore *m_store = nullptr;
};

} // namespace taroba::cli
