/*
 * Picks one command from the tool's command line and runs it. run() first resolves the program
 * folder, then parses only the tool's own options up to the command name, copies --lang and --yes
 * into the command's arguments, and answers --version and help itself. Otherwise it finds the
 * named command in a fresh list from commands(), gives it its streams, folder, link guard and
 * terminal, and runs it. helpText() lists the same list, so the help names exactly the commands
 * that commands() creates.
 */
#include "cli/CommandLine.h"

#include "cli/BackupCommand.h"
#include "cli/CheckCommand.h"
#include "cli/DialCommand.h"
#include "cli/DiffCommand.h"
#include "cli/ExchangesCommand.h"
#include "cli/HistoryCommand.h"
#include "cli/ExportCommand.h"
#include "cli/GetCommand.h"
#include "cli/MusicCommand.h"
#include "cli/ImportCommand.h"
#include "cli/TransferCommand.h"
#include "cli/PutCommand.h"
#include "cli/RebootCommand.h"
#include "cli/ResaveCommand.h"
#include "core/base/ProgramFolder.h"
#include "core/base/TemporaryFolder.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace taroba::cli {

// Builds new instances on each call; helpText() and run() each take their own list, so nothing set
// on a command for the help listing reaches the one that runs. TransferCommand is built twice,
// once per direction. The order here is the order of the help listing.
std::vector<std::unique_ptr<Command>> CommandLine::commands()
{
    std::vector<std::unique_ptr<Command>> list;
    list.push_back(std::make_unique<GetCommand>());
    list.push_back(std::make_unique<PutCommand>());
    list.push_back(std::make_unique<RebootCommand>());
    list.push_back(std::make_unique<MusicCommand>());
    list.push_back(std::make_unique<CheckCommand>());
    list.push_back(std::make_unique<DialCommand>());
    list.push_back(std::make_unique<ResaveCommand>());
    list.push_back(std::make_unique<ExportCommand>());
    list.push_back(std::make_unique<ImportCommand>());
    list.push_back(std::make_unique<TransferCommand>(TransferCommand::Direction::Download));
    list.push_back(std::make_unique<TransferCommand>(TransferCommand::Direction::Upload));
    list.push_back(std::make_unique<DiffCommand>());
    list.push_back(std::make_unique<HistoryCommand>());
    list.push_back(std::make_unique<ShowCommand>());
    list.push_back(std::make_unique<RestoreCommand>());
    list.push_back(std::make_unique<ExchangesCommand>());
    list.push_back(std::make_unique<BackupCommand>());
    return list;
}

CommandLine::CommandLine(QTextStream *out, QTextStream *err)
    : m_out(out)
    , m_err(err)
{
}

QString CommandLine::helpText() const
{
    QString text = QStringLiteral("Usage: taroba [--home DIR] [--lang N] COMMAND [options] ARGS\n"
                                  "Administration of the exchange from the command line.\n\n"
                                  "Commands:\n");
    // arg(name, -7) left-aligns the name in a field at least seven characters wide, so "get"
    // becomes "get    " and the summaries line up; a longer name pushes its summary right.
    for (const auto &command : commands())
        text += QStringLiteral("  %1  %2\n").arg(command->name(), -7).arg(command->summary());
    text += QStringLiteral("\n"
                           "Options:\n"
                           "  -h, --help     Show this help; 'taroba COMMAND --help' shows a command's own.\n"
                           "  -v, --version  Show the version.\n"
                           "  --home DIR     Program folder holding ini/ (default: the folder of taroba, or "
                           "TAROBA_HOME).\n"
                           "  --lang N       Language of the messages, as the commands take it.\n"
                           "  --yes          Go on where a question is asked, for the commands that take it.\n"
                           "These three go before or after the command.\n"
                           "\n"
                           "The commands that talk to the exchange take --host, --port, --user and --timeout; the "
                           "password is taken from TAROBA_PASSWORD, else asked on the terminal.\n"
                           "The library commands (check, resave, export, import) work on library folders of this "
                           "computer.\n"
                           "Every command takes --lang N for the language of its messages (0 Simplified Chinese, "
                           "1 English, 2 Traditional Chinese; default: the language last chosen in TarobaMgr).\n"
                           "A command that meets a question (resave, import, upload) asks it on the terminal; "
                           "without one it stops with exit 1 and names --yes, which goes on.\n");
    return text;
}

// args is taken by value because resolve() below edits the list.
int CommandLine::run(QStringList args)
{
    QTextStream stdOut(stdout);
    QTextStream stdErr(stderr);
    QTextStream &out = m_out ? *m_out : stdOut;
    QTextStream &err = m_err ? *m_err : stdErr;

    // A --home with no value is a usage error, caught before the folder is resolved.
    if (ProgramFolder::homeWithoutFolder(args)) {
        err << "taroba: no value given for --home\n\n" << helpText() << Qt::flush;
        return Command::ExitUsage;
    }
    // resolve() gets the list by pointer and may change it; the parser below declares no --home
    // option and would refuse it as unknown.
    const ProgramFolder programFolder = ProgramFolder::resolve(&args);

    // The tool's own options come before the command; everything after the command is its own.
    QCommandLineParser parser;
    // Once the first positional argument (the command name) is met, every later item, options
    // included, is kept as positional. So "get --host x" gives ["get", "--host", "x"], not an
    // unknown-option error, and the command parses its own options.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help"), QStringLiteral("?")}, QString());
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")}, QString());
    // Options of every command, also taken before the command and handed on to it.
    const QCommandLineOption lang(QStringLiteral("lang"), QString(), QStringLiteral("N"));
    const QCommandLineOption yes(QStringLiteral("yes"), QString());
    parser.addOptions({help, version, lang, yes});
    // Fails on an unknown option before the command, or on a --lang with no value.
    if (!parser.parse(args)) {
        err << "taroba: " << parser.errorText() << "\n\n" << helpText() << Qt::flush;
        return Command::ExitUsage;
    }
    QStringList rest = parser.positionalArguments();
    QStringList handedOn;
    // Each --lang given before the command is handed on in order, inserted right after the command
    // name. For example, "--lang 0 --yes get x" becomes ["get", "--lang", "0", "--yes", "x"].
    // "help" takes none of them.
    for (const QString &value : parser.values(lang))
        handedOn << QStringLiteral("--lang") << value;
    if (parser.isSet(yes))
        handedOn << QStringLiteral("--yes");
    if (!rest.isEmpty() && rest.constFirst() != QLatin1String("help"))
        for (qsizetype i = 0; i < handedOn.size(); ++i)
            rest.insert(1 + i, handedOn.at(i));
    // --version wins over --help when both are given.
    if (parser.isSet(version)) {
        out << "taroba " << QCoreApplication::applicationVersion() << Qt::endl;
        return Command::ExitOk;
    }
    // "help get" is "get --help".
    if (rest.value(0) == QLatin1String("help") && rest.size() > 1)
        rest = QStringList{rest.at(1), QStringLiteral("--help")};
    if (parser.isSet(help) || rest.value(0) == QLatin1String("help")) {
        out << helpText() << Qt::flush;
        return Command::ExitOk;
    }
    // Empty when no command was given; no command matches it, and the error below says so.
    const QString name = rest.value(0);
    for (const auto &command : commands()) {
        if (command->name() != name)
            continue;
        // Without a caller's error stream the command gets null rather than the local stderr
        // wrapper, so it picks standard error itself. Its output stream is handed on only when a
        // caller gave one.
        if (m_err)
            command->setStreams(&out, &err);
        else
            command->setStreams(m_out ? &out : nullptr, nullptr);
        // First start of an installed program; asking for help touches no folder.
        const bool helpOnly = rest.contains(QStringLiteral("--help")) || rest.contains(QStringLiteral("-h"));
        QString seedError;
        // A failed prepare is reported, but the command still runs.
        if (!helpOnly && !programFolder.prepare(&seedError))
            err << "taroba: " << seedError << '\n';
        // What killed runs left in the temporary folder holds fetched slots, passwords included.
        if (!helpOnly)
            TemporaryFolder::removeStale();
        command->setProgramFolder(programFolder);
        command->setLinkGuard(m_linkGuard);
        // The terminal is passed on only when one was set, so the command otherwise keeps its own
        // default.
        if (m_terminalSet)
            command->setTerminal(m_terminal);
        const int code = command->run(rest);
        // Flushed before returning so everything buffered is written in order; stdOut and stdErr
        // are local to this call.
        out.flush();
        err.flush();
        return code;
    }
    err << "taroba: " << (name.isEmpty() ? QStringLiteral("no command given") : QStringLiteral("unknown command %1").arg(name))
        << "\n\n" << helpText() << Qt::flush;
    return Command::ExitUsage;
}

} // namespace taroba::cli
