/*
 * Runs the "backup" command line: it checks the options, picks the named exchanges or all of them,
 * finds a password for each, and hands the rest to a FleetBackup as jobs. A report row exists per
 * exchange, sorted by name. Rows end in any order, either at once on a missing password or when
 * the fleet signals an exchange. Text lines are printed only for the leading run of ended rows, so
 * output keeps name order. A summary or the JSON report follows, then an optional notify command.
 */
#include "cli/BackupCommand.h"

#include "cli/PasswordReader.h"
#include "core/base/ProfileIni.h"
#include "core/exchanges/BackupReport.h"
#include "core/exchanges/CredentialSources.h"
#include "core/exchanges/ExchangeBackup.h"
#include "core/exchanges/ExchangeList.h"
#include "core/exchanges/FleetBackup.h"
#include "core/exchanges/PasswordStore.h"
#include "core/history/HistoryRepository.h"
#include "core/i18n/TLanguage_Pack.h"

#include <QCommandLineParser>
#include <QDir>
#include <QEventLoop>
#include <QProcess>

namespace taroba::cli {

namespace {

// How long a notify command may take before it is stopped.
constexpr int NotifyTimeoutMs = 120000;
// The upper bound that checkOptions accepts for --jobs; the lower bound is 1.
constexpr int MaxJobs = 256;

} // namespace

BackupCommand::BackupCommand()
    : Command(QStringLiteral("backup"),
              QStringLiteral("Back up every slot of the named exchanges into the history. The exchanges are "
                             "those of 'taroba exchanges'; up to --jobs of them at once, one version per exchange "
                             "when something changed. Prints one line per exchange and slot in the order of the "
                             "exchanges' names and a summary; exits 1 when any failed. Each password comes from "
                             "the service's systemd credentials ($CREDENTIALS_DIRECTORY/NAME) or the keyring, else "
                             "from ~/.config/taroba/credentials (NAME PASSWORD a line; refused when others may read "
                             "it), else from TAROBA_PASSWORD when one exchange is backed up, else the terminal."),
              {{QStringLiteral("NAME..."), QStringLiteral("Exchanges to back up."), true}})
    , m_allOption(QStringLiteral("all"), QStringLiteral("Back up every exchange of the list."))
    , m_timeoutOption(QStringLiteral("timeout"),
                      QStringLiteral("Seconds an exchange may stay silent before it counts as failed (default: 30)."),
                      QStringLiteral("s"), QStringLiteral("30"))
    , m_jobsOption(QStringLiteral("jobs"),
                   QStringLiteral("Exchanges backed up at once (default: 4; 1: one after the other, as listed)."),
                   QStringLiteral("n"), QString::number(FleetBackup::DefaultJobs))
    , m_exchangeTimeoutOption(QStringLiteral("exchange-timeout"),
                              QStringLiteral("Seconds the whole backup of one exchange may take before it is ended "
                                             "and counts as failed, nothing of it recorded (default: 600)."),
                              QStringLiteral("s"), QString::number(FleetBackup::DefaultExchangeTimeoutSeconds))
    , m_formatOption(QStringLiteral("format"),
                     QStringLiteral("Output: text (lines and a summary, default) or json (the same with each slot's "
                                    "changes)."),
                     QStringLiteral("format"), QStringLiteral("text"))
    , m_notifyOption(QStringLiteral("notify"),
                     QStringLiteral("When something changed or failed, run <command> once: the JSON report on its "
                                    "standard input, the exit status as its first argument, its output to the log. "
                                    "A program and its arguments, not a shell line."),
                     QStringLiteral("command"))
{
}

void BackupCommand::addOptions(QCommandLineParser &parser)
{
    parser.addOption(m_allOption);
    parser.addOption(m_timeoutOption);
    parser.addOption(m_jobsOption);
    parser.addOption(m_exchangeTimeoutOption);
    parser.addOption(m_formatOption);
    parser.addOption(m_notifyOption);
}

// Returns an empty string when every option is usable, else the message to show. The values it
// reads are kept in members for execute. They are set in turn, so a refusal can leave earlier ones
// already updated. Accepted ranges: --timeout 1 to 3600, --jobs 1 to MaxJobs, --exchange-timeout 1
// to 86400 seconds.
QString BackupCommand::checkOptions(const QCommandLineParser &parser)
{
    bool ok = false;
    m_timeoutSeconds = parser.value(m_timeoutOption).toInt(&ok);
    if (!ok || m_timeoutSeconds < 1 || m_timeoutSeconds > 3600)
        return say("bad value for --%1: %2").arg(QStringLiteral("timeout"), parser.value(m_timeoutOption));
    m_jobs = parser.value(m_jobsOption).toInt(&ok);
    if (!ok || m_jobs < 1 || m_jobs > MaxJobs)
        return say("bad value for --%1: %2").arg(QStringLiteral("jobs"), parser.value(m_jobsOption));
    m_exchangeTimeoutSeconds = parser.value(m_exchangeTimeoutOption).toInt(&ok);
    if (!ok || m_exchangeTimeoutSeconds < 1 || m_exchangeTimeoutSeconds > 24 * 3600)
        return say("bad value for --%1: %2")
            .arg(QStringLiteral("exchange-timeout"), parser.value(m_exchangeTimeoutOption));
    const QString format = parser.value(m_formatOption);
    if (format != QLatin1String("text") && format != QLatin1String("json"))
        return say("--format takes text or json, not %1").arg(format);
    m_json = format == QLatin1String("json");
    // Cleared first so that a later check without --notify does not keep a command from an earlier
    // one.
    m_notify.clear();
    if (parser.isSet(m_notifyOption)) {
        // Split like a quoted argument list; a value that yields no words, such as a blank one, is
        // refused below.
        m_notify = QProcess::splitCommand(parser.value(m_notifyOption));
        if (m_notify.isEmpty())
            return say("bad value for --%1: %2").arg(QStringLiteral("notify"), parser.value(m_notifyOption));
    }
    // Exactly one of --all and names is required: "--all north" gives true == true and is refused,
    // and neither gives false == false and is also refused.
    if (parser.isSet(m_allOption) == !parser.positionalArguments().isEmpty())
        return say("name the exchanges to back up, or give --all");
    return {};
}

// True with *password set, or false with *error set. *keyringMissing is shared across the calls of
// one run. Once the keyring is found absent, later exchanges skip it and go straight to the
// credentials file.
bool BackupCommand::passwordFor(const ExchangeEntry &exchange, bool single, PasswordStore &store, bool *keyringMissing,
                                QString *password, QString *error)
{
    // The service's own credentials, then the keyring, then the credentials file; a file that
    // others may read is refused, not passed over. TAROBA_PASSWORD is one value: it serves when
    // one exchange is backed up. Then the terminal.
    CredentialSources::Result found = CredentialSources::fromSystemd(exchange.name, password, error);
    // Only NotFound moves on to the next source; any other result ends the search, and the source
    // has already filled *error on failure.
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
    // With several exchanges and the variable set, the search stops with an error instead of
    // falling through to the terminal prompt.
    if (!single && qEnvironmentVariableIsSet(PasswordReader::EnvironmentVariable)) {
        *error = say("%1 serves a single exchange; keep the password of %2 in the keyring or in %3")
                     .arg(QLatin1String(PasswordReader::EnvironmentVariable), exchange.name,
                          QDir::toNativeSeparators(CredentialSources::defaultFilePath()));
        return false;
    }
    return PasswordReader::read(say("Password for %1@%2: ").arg(exchange.user, exchange.host), password, error,
                                languageId());
}

// Builds the report, runs the fleet inside a local event loop until it finishes, then prints and
// notifies. Returns ExitFailed when any slot failed or any name was unknown.
int BackupCommand::execute(const QCommandLineParser &parser)
{
    ExchangeList exchanges;
    QString error;
    if (!exchanges.load(&error))
        return failure(error);
    QList<ExchangeEntry> chosen;
    BackupReport report;
    if (parser.isSet(m_allOption)) {
        chosen = exchanges.entries();
    } else {
        // A name that is no exchange is told, and the others still run.
        for (const QString &name : parser.positionalArguments()) {
            // An unknown name is printed and recorded once, and a repeated known name is added to
            // chosen once, so "a a b" backs up a and b a single time each.
            const ExchangeEntry *entry = exchanges.find(name);
            if (!entry) {
                err() << "taroba: " << say("no exchange named %1").arg(name) << Qt::endl;
                if (!report.unknown.contains(name))
                    report.unknown << name;
                continue;
            }
            if (std::none_of(chosen.cbegin(), chosen.cend(), [&](const ExchangeEntry &e) { return e.name == name; }))
                chosen << *entry;
        }
    }
    // Only the case of no names at all fails here. A run whose names were all unknown goes on with
    // an empty fleet and exits with ExitFailed through the unknown count.
    if (chosen.isEmpty() && report.unknown.isEmpty())
        return failure(say("no exchange to back up; add one with 'taroba exchanges add'"));

    // The report lists the exchanges by name, whatever order they run and end in.
    for (const ExchangeEntry &exchange : std::as_const(chosen))
        report.exchanges << BackupReport::Exchange{exchange, {}, {}, {}};
    // A stable sort, so rows that nameOrder ranks equal keep the order they were chosen in.
    std::stable_sort(report.exchanges.begin(), report.exchanges.end(),
                     [](const BackupReport::Exchange &a, const BackupReport::Exchange &b) {
                         return BackupReport::nameOrder(a.entry.name, b.entry.name);
                     });
    // Linear search by name; names in chosen are distinct, so each name has one row.
    auto rowOf = [&](const QString &name) {
        for (int i = 0; i < report.exchanges.size(); ++i)
            if (report.exchanges.at(i).entry.name == name)
                return i;
        return -1;
    };
    // One flag per report row, set once that row holds its final result; printReady reads these
    // flags.
    QList<bool> ended(report.exchanges.size(), false);

    const ProfileIni settings(programFiles().writableFile(QStringLiteral("ini/sys.ini")));
    const QString codePage = settings.readString(QStringLiteral("Sys"), QStringLiteral("codePage"), QStringLiteral("GBK"));
    KeyringPasswordStore keyring;
    PasswordStore &store = m_store ? *m_store : keyring;
    bool keyringMissing = false;
    QList<FleetBackup::Job> jobs;
    QList<int> rows; // the report's row of each job
    for (const ExchangeEntry &exchange : std::as_const(chosen)) {
        QString password;
        error.clear();
        // A single chosen exchange counts as "single" for the TAROBA_PASSWORD rule. When no
        // password is found, the row gets the error, four default slot results and its ended flag,
        // and it never becomes a job.
        if (!passwordFor(exchange, chosen.size() == 1, store, &keyringMissing, &password, &error)) {
            const int row = rowOf(exchange.name);
            report.exchanges[row].failure = error;
            report.exchanges[row].slotResults = QList<ExchangeBackup::SlotResult>(4);
            ended[row] = true;
            continue;
        }
        jobs << FleetBackup::Job{exchange, password};
        // rows[i] is the report row of jobs[i], so the fleet's job index can be mapped back to the
        // name-ordered report.
        rows << rowOf(exchange.name);
        password.fill(QLatin1Char('\0'));
    }

    // The per-exchange silence limit is passed in milliseconds: the default 30 s becomes 30000.
    FleetBackup fleet(HistoryRepository::folderOf(programFolder()), m_timeoutSeconds * 1000, codePage);
    fleet.setJobs(m_jobs);
    fleet.setLogFolder(programFiles().linkLogFolder());
    // The changes are told in the run's language, whatever the window was last left in.
    auto pack = std::make_shared<TLanguage_Pack>();
    loadLanguagePack(*pack, nullptr, false);
    fleet.setLanguage(programFiles(), pack);
    fleet.setExchangeTimeoutMs(m_exchangeTimeoutSeconds * 1000);
    int printed = 0;
    // Prints each ended row from the first not yet printed, stopping at the first row still
    // running. With rows a, b and c, c ending first prints nothing. Then a prints a, and b prints
    // b and c. In JSON mode it only advances the counter.
    auto printReady = [&] {
        for (; printed < report.exchanges.size() && ended.at(printed); ++printed)
            if (!m_json)
                printExchange(report, printed);
    };
    // index is the job index, not the report row. A TimedOut, Cancelled or Busy end becomes the
    // row's failure text; Done and Pending leave any failure empty and keep the fleet's slot
    // results.
    QObject::connect(&fleet, &FleetBackup::exchangeFinished, &fleet, [&](int index) {
        const FleetBackup::Outcome &outcome = fleet.outcomes().at(index);
        BackupReport::Exchange &row = report.exchanges[rows.at(index)];
        row.slotResults = outcome.slotResults;
        row.version = outcome.commitHash;
        switch (outcome.end) {
        case FleetBackup::Outcome::End::TimedOut:
            row.failure = say("the backup of the exchange took longer than %1 s").arg(m_exchangeTimeoutSeconds);
            break;
        case FleetBackup::Outcome::End::Cancelled:
            row.failure = say("cancelled");
            break;
        case FleetBackup::Outcome::End::Busy:
            row.failure = say("another operation with the exchange is running");
            break;
        case FleetBackup::Outcome::End::Pending:
        case FleetBackup::Outcome::End::Done:
            break;
        }
        ended[rows.at(index)] = true;
        printReady();
    });
    // Called before the start so that rows already ended by a missing password at the head of the
    // name order print at once.
    printReady();
    QEventLoop loop;
    QObject::connect(&fleet, &FleetBackup::finished, &loop, &QEventLoop::quit);
    fleet.start(jobs);
    // The job passwords are overwritten once start has taken the jobs, so they do not stay in this
    // list while the loop runs.
    for (FleetBackup::Job &job : jobs)
        job.password.fill(QLatin1Char('\0'));
    loop.exec();
    // A last pass after the loop ends, for any rows still left unprinted.
    printReady();

    const BackupReport::Summary counts = report.summary();
    const int exitCode = counts.failed > 0 || counts.unknown > 0 ? ExitFailed : ExitOk;
    if (m_json)
        out() << QString::fromUtf8(report.toJson(exitCode));
    else
        printSummary(report);
    out().flush();
    // The notify command runs only when one was given and the report says something changed or
    // failed.
    if (!m_notify.isEmpty() && report.worthTelling())
        notify(report, exitCode);
    return exitCode;
}

// Prints one line per slot result, naming slots by letter from 'A' by index, so index 2 is slot C.
// A failed slot shows the exchange's failure when there is one, else its own reason.
void BackupCommand::printExchange(const BackupReport &report, int index)
{
    const BackupReport::Exchange &exchange = report.exchanges.at(index);
    for (int slot = 0; slot < exchange.slotResults.size(); ++slot) {
        const ExchangeBackup::SlotResult &result = exchange.slotResults.at(slot);
        // The letter is 'A' plus the slot index.
        const QString letter(QChar(QLatin1Char('A').unicode() + slot));
        const QString name = exchange.entry.name;
        switch (result.kind) {
        case ExchangeBackup::SlotResult::Kind::Unchanged:
            out() << say("%1 slot %2: unchanged").arg(name, letter) << '\n';
            break;
        case ExchangeBackup::SlotResult::Kind::Changed:
            out() << say("%1 slot %2: changed, %3 changes").arg(name, letter).arg(result.changes);
            if (result.drift)
                out() << "; "
                      << say("changed on the exchange since the upload of %1 by %2")
                             .arg(result.uploadWhen.toString(QStringLiteral("yyyy-MM-dd HH:mm")), result.uploadUser);
            out() << '\n';
            break;
        case ExchangeBackup::SlotResult::Kind::Failed:
            out() << say("%1 slot %2: failed: %3")
                         .arg(name, letter, exchange.failure.isEmpty() ? result.reason : exchange.failure)
                  << '\n';
            break;
        }
    }
    out().flush();
}

void BackupCommand::printSummary(const BackupReport &report)
{
    const BackupReport::Summary counts = report.summary();
    out() << say("%1 exchanges: %2 slots unchanged, %3 changed, %4 failed")
                 .arg(counts.exchanges)
                 .arg(counts.unchanged)
                 .arg(counts.changed)
                 .arg(counts.failed);
    if (counts.drift > 0)
        out() << "; " << say("%1 changed on the exchange since their upload").arg(counts.drift);
    if (counts.unknown > 0)
        out() << "; " << say("%1 names are no exchange: %2").arg(counts.unknown).arg(report.unknown.join(QStringLiteral(", ")));
    out() << '\n';
}

// The child gets the exit status followed by the rest of the split command. For example,
// "mail-report -q" with status 1 runs mail-report with the arguments "1" and "-q". Its standard
// output and error are merged and copied line by line to standard error with a "notify: " prefix.
void BackupCommand::notify(const BackupReport &report, int exitStatus)
{
    // An argument vector, never a shell line: nothing of the report can become a command.
    const QString program = m_notify.first();
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, QStringList{QString::number(exitStatus)} + m_notify.mid(1));
    // Waits up to 10 s for the start; a command that cannot start is reported and nothing is
    // written to it.
    if (!process.waitForStarted(10000)) {
        err() << "taroba: " << say("the notify command %1 could not start: %2").arg(program, process.errorString())
              << Qt::endl;
        return;
    }
    process.write(report.toJson(exitStatus));
    // Closing the input marks the end of the JSON for a reader that reads to the end of its input.
    process.closeWriteChannel();
    const bool ended = process.waitForFinished(NotifyTimeoutMs);
    // After 120 s the child is killed and given up to 5 s to end before its output is read.
    if (!ended) {
        process.kill();
        process.waitForFinished(5000);
    }
    const QString output = QString::fromLocal8Bit(process.readAll());
    for (const QString &line : output.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        err() << "notify: " << line << '\n';
    if (!ended)
        err() << "taroba: " << say("the notify command %1 did not end within %2 s and was stopped").arg(program).arg(NotifyTimeoutMs / 1000)
              << Qt::endl;
    else if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        err() << "taroba: " << say("the notify command %1 failed with exit status %2").arg(program).arg(process.exitCode())
              << Qt::endl;
    err().flush();
}

} // namespace taroba::cli
