#include "cli/BackupCommand.h"

#include "cli/PasswordReader.h"
#include "core/base/ProfileIni.h"
#include "core/exchanges/CredentialSources.h"
#include "core/exchanges/ExchangeBackup.h"
#include "core/exchanges/ExchangeList.h"
#include "core/exchanges/PasswordStore.h"
#include "core/history/HistoryRepository.h"

#include <QCommandLineParser>
#include <QDir>

namespace taroba::cli {

BackupCommand::BackupCommand()
    : Command(QStringLiteral("backup"),
              QStringLiteral("Back up every slot of the named exchanges into the history. The exchanges are "
                             "those of 'taroba exchanges'; one version per exchange when something changed. Prints one line per exchange and "
                             "slot; exits 1 when any failed. Each password comes from the service's systemd credentials "
                             "($CREDENTIALS_DIRECTORY/NAME) or the keyring, else from ~/.config/taroba/credentials "
                             "(NAME PASSWORD a line; refused when others may read it), else from TAROBA_PASSWORD "
                             "when one exchange is backed up, else the terminal."),
              {{QStringLiteral("NAME..."), QStringLiteral("Exchanges to back up."), true}})
    , m_allOption(QStringLiteral("all"), QStringLiteral("Back up every exchange of the list."))
    , m_timeoutOption(QStringLiteral("timeout"),
                      QStringLiteral("Seconds an exchange may stay silent before it counts as failed (default: 30)."),
                      QStringLiteral("s"), QStringLiteral("30"))
{
}

void BackupCommand::addOptions(QCommandLineParser &parser)
{
    parser.addOption(m_allOption);
    parser.addOption(m_timeoutOption);
}

QString BackupCommand::checkOptions(const QCommandLineParser &parser)
{
    bool ok = false;
    m_timeoutSeconds = parser.value(m_timeoutOption).toInt(&ok);
    if (!ok || m_timeoutSeconds < 1 || m_timeoutSeconds > 3600)
        return say("bad value for --%1: %2").arg(QStringLiteral("timeout"), parser.value(m_timeoutOption));
    if (parser.isSet(m_allOption) == !parser.positionalArguments().isEmpty())
        return say("name the exchanges to back up, or give --all");
    return {};
}

bool BackupCommand::passwordFor(const ExchangeEntry &exchange, bool single, PasswordStore &store, bool *keyringMissing,
                                QString *password, QString *error)
{
    // The service's own credentials, then the keyring, then the credentials file; a file that
    // others may read is refused, not passed over. TAROBA_PASSWORD is one value: it serves when
    // one exchange is backed up. Then the terminal.
    CredentialSources::Result found = CredentialSources::fromSystemd(exchange.name, password, error);
    if (found != CredentialSources::Result::NotFound)
        return found == CredentialSources::Result::Ok;
    QString reason;
    const PasswordStore::Result kept =
        *keyringMissing ? PasswordStore::Result::NoKeyring : store.read(exchange.name, password, &reason);
    *keyringMissing = *keyringMissing || kept == PasswordStore::Result::NoKeyring;
    if (kept == PasswordStore::Result::Ok)
        return true;
    found = CredentialSources::fromFile(exchange.name, password, error);
    if (found != CredentialSources::Result::NotFound)
        return found == CredentialSources::Result::Ok;
    if (!single && qEnvironmentVariableIsSet(PasswordReader::EnvironmentVariable)) {
        *error = say("%1 serves a single exchange; keep the password of %2 in the keyring or in %3")
                     .arg(QLatin1String(PasswordReader::EnvironmentVariable), exchange.name,
                          QDir::toNativeSeparators(CredentialSources::defaultFilePath()));
        return false;
    }
    return PasswordReader::read(say("Password for %1@%2: ").arg(exchange.user, exchange.host), password, error,
                                languageId());
}

int BackupCommand::execute(const QCommandLineParser &parser)
{
    ExchangeList exchanges;
    QString error;
    if (!exchanges.load(&error))
        return failure(error);
    QList<ExchangeEntry> chosen;
    if (parser.isSet(m_allOption)) {
        chosen = exchanges.entries();
    } else {
        for (const QString &name : parser.positionalArguments()) {
            const ExchangeEntry *entry = exchanges.find(name);
            if (!entry)
                return failure(say("no exchange named %1").arg(name));
            chosen << *entry;
        }
    }
    if (chosen.isEmpty())
        return failure(say("no exchange to back up; add one with 'taroba exchanges add'"));

    const ProfileIni settings(programFiles().writableFile(QStringLiteral("ini/sys.ini")));
    const QString codePage = settings.readString(QStringLiteral("Sys"), QStringLiteral("codePage"), QStringLiteral("GBK"));
    KeyringPasswordStore keyring;
    PasswordStore &store = m_store ? *m_store : keyring;
    bool keyringMissing = false;
    int exitCode = ExitOk;
    for (const ExchangeEntry &exchange : std::as_const(chosen)) {
        QString password;
        error.clear();
        if (!passwordFor(exchange, chosen.size() == 1, store, &keyringMissing, &password, &error)) {
            for (const QChar slot : QStringLiteral("ABCD"))
                out() << say("%1 slot %2: failed: %3").arg(exchange.name, slot, error) << '\n';
            exitCode = ExitFailed;
            continue;
        }
        ExchangeBackup backup(HistoryRepository::folderOf(programFolder()), m_timeoutSeconds * 1000, codePage);
        backup.setLogFolder(programFiles().linkLogFolder());
        QString hash;
        const QList<ExchangeBackup::SlotResult> results = backup.run(exchange, password, &hash);
        password.fill(QLatin1Char('\0'));
        for (int slot = 0; slot < results.size(); ++slot) {
            const ExchangeBackup::SlotResult &result = results.at(slot);
            const QString letter(QChar(QLatin1Char('A').unicode() + slot));
            switch (result.kind) {
            case ExchangeBackup::SlotResult::Kind::Unchanged:
                out() << say("%1 slot %2: unchanged").arg(exchange.name, letter) << '\n';
                break;
            case ExchangeBackup::SlotResult::Kind::Changed:
                out() << say("%1 slot %2: changed, %3 changes").arg(exchange.name, letter).arg(result.changes) << '\n';
                break;
            case ExchangeBackup::SlotResult::Kind::Failed:
                out() << say("%1 slot %2: failed: %3").arg(exchange.name, letter, result.reason) << '\n';
                exitCode = ExitFailed;
                break;
            }
        }
        out().flush();
    }
    return exitCode;
}

} // namespace taroba::cli
