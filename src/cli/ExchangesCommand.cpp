/*
 * Manages the named exchanges of exchanges.ini. execute dispatches on ACTION together with the
 * exact count of positional arguments, and each action loads the ExchangeList, changes it and
 * saves it. add checks the name, the address and the whole entry before the file is touched, then
 * reads a password and hands it to the password store; remove drops the entry and then its stored
 * password. m_store, when set, replaces the desktop keyring for both actions. Trouble with the
 * password never makes add fail once the entry is saved.
 */
#include "cli/ExchangesCommand.h"

#include "cli/PasswordReader.h"
#include "core/exchanges/ExchangeList.h"
#include "core/exchanges/PasswordStore.h"

#include <QCommandLineParser>
#include <QDir>

namespace taroba::cli {

ExchangesCommand::ExchangesCommand()
    : Command(QStringLiteral("exchanges"),
              QStringLiteral("Name the exchanges of the site. For 'taroba backup' and the login dialog: 'add NAME HOST[:PORT] [--user "
                             "USER]', 'remove NAME', 'list'; HOST may be an IPv6 address in brackets ([::1]:5003). The "
                             "list is exchanges.ini in the per-user configuration folder; each password is kept in "
                             "the desktop's keyring, never in that file (without a keyring, see 'taroba backup "
                             "--help')."),
              {{QStringLiteral("ACTION"), QStringLiteral("add, remove or list.")},
               {QStringLiteral("ARGS..."), QStringLiteral("NAME HOST[:PORT] for add, NAME for remove."), true}})
    , m_userOption(QStringLiteral("user"), QStringLiteral("Login name on the exchange (default: admin)."),
                   QStringLiteral("name"), QStringLiteral("admin"))
{
}

void ExchangesCommand::addOptions(QCommandLineParser &parser)
{
    parser.addOption(m_userOption);
}

int ExchangesCommand::execute(const QCommandLineParser &parser)
{
    const QStringList arguments = parser.positionalArguments();
    const QString action = arguments.at(0);
    // The counts include ACTION itself: "add NAME HOST" is 3 arguments. Any other shape, such as
    // "remove" with no name, falls through to the usage error.
    if (action == QLatin1String("add") && arguments.size() == 3)
        return add(arguments.mid(1), parser.value(m_userOption));
    if (action == QLatin1String("remove") && arguments.size() == 2)
        return remove(arguments.at(1));
    if (action == QLatin1String("list") && arguments.size() == 1)
        return list();
    return usageError(say("expected add NAME HOST[:PORT], remove NAME or list"));
}

int ExchangesCommand::add(const QStringList &arguments, const QString &user)
{
    ExchangeEntry entry;
    entry.name = arguments.at(0);
    if (!ExchangeList::validName(entry.name))
        return usageError(say("%1 cannot name an exchange: use letters, digits, '.', '-' and '_'").arg(entry.name));
    const QString address = arguments.at(1);
    // parseAddress fills both host and port from HOST, HOST:PORT or [IPv6]:PORT. The port used
    // when none is written comes from there, not from here.
    if (!ExchangeList::parseAddress(address, &entry.host, &entry.port))
        return usageError(say("bad address %1: expected HOST, HOST:PORT or [IPv6]:PORT").arg(address));
    entry.user = user;
    // Nothing the file could not hold: a line break in a value would add lines of its own.
    if (const QString why = ExchangeList::entryProblem(entry); !why.isEmpty())
        return usageError(say("cannot keep exchange %1: %2").arg(entry.name, why));

    ExchangeList exchanges;
    QString error;
    // The file is loaded first so the entries already in it are kept. A load or save error ends
    // add before any password is asked for.
    if (!exchanges.load(&error))
        return failure(error);
    exchanges.put(entry);
    if (!exchanges.save(&error))
        return failure(error);
    out() << say("exchange %1 is %2:%3, user %4").arg(entry.name, ExchangeList::hostText(entry.host)).arg(entry.port).arg(entry.user)
          << Qt::endl;

    // The password goes to the keyring only; without one it is asked for at each backup.
    QString password;
    // When no password can be read, the entry stays saved and add still exits with ExitOk, telling
    // the user where the password will come from later.
    if (!PasswordReader::read(say("Password for %1@%2: ").arg(entry.user, entry.host), &password, &error, languageId())) {
        err() << "taroba: " << error << Qt::endl;
        out() << say("no password kept; it will be taken from %1 or asked for").arg(QLatin1String(PasswordReader::EnvironmentVariable))
              << Qt::endl;
        return ExitOk;
    }
    KeyringPasswordStore keyring;
    // A store handed in by tests takes the place of the keyring. Otherwise the local keyring
    // object serves this one call.
    PasswordStore &store = m_store ? *m_store : keyring;
    QString reason;
    const PasswordStore::Result result = store.write(entry.name, password, &reason);
    // The password is overwritten with NULs as soon as the store has seen it, whatever the result,
    // so the plain text does not stay in this string.
    password.fill(QLatin1Char('\0'));
    // Any result other than Ok is reported as no keyring service, with the store's reason.
    if (result == PasswordStore::Result::Ok)
        out() << say("the password of %1 is kept in the keyring").arg(entry.name) << Qt::endl;
    else
        out() << say("no keyring service (%1); the password is not kept and will be taken from %2 or asked for")
                     .arg(reason, QLatin1String(PasswordReader::EnvironmentVariable))
              << Qt::endl;
    return ExitOk;
}

int ExchangesCommand::remove(const QString &name)
{
    ExchangeList exchanges;
    QString error;
    if (!exchanges.load(&error))
        return failure(error);
    if (!exchanges.remove(name))
        return failure(say("no exchange named %1").arg(name));
    if (!exchanges.save(&error))
        return failure(error);
    KeyringPasswordStore keyring;
    PasswordStore &store = m_store ? *m_store : keyring;
    QString reason;
    // The store is touched only after the file has been saved, so a failed save leaves both the
    // entry and its password in place.
    store.remove(name, &reason); // nothing kept, nothing to remove
    out() << say("exchange %1 removed").arg(name) << Qt::endl;
    return ExitOk;
}

int ExchangesCommand::list()
{
    ExchangeList exchanges;
    QString error;
    if (!exchanges.load(&error))
        return failure(error);
    for (const ExchangeEntry &entry : exchanges.entries())
        out() << entry.name << "  " << ExchangeList::addressText(entry.host, entry.port) << "  " << entry.user << '\n';
    out().flush();
    return ExitOk;
}

} // namespace taroba::cli
