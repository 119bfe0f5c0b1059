#include "cli/CommandLine.h"

#include "cli/GetCommand.h"
#include "cli/PutCommand.h"
#include "cli/RebootCommand.h"
#include "core/base/ProgramFolder.h"

#include <QCoreApplication>

#include <memory>
#include <vector>

namespace taroba::cli {

namespace {

std::vector<std::unique_ptr<Command>> makeCommands()
{
    std::vector<std::unique_ptr<Command>> commands;
    commands.push_back(std::make_unique<GetCommand>());
    commands.push_back(std::make_unique<PutCommand>());
    commands.push_back(std::make_unique<RebootCommand>());
    return commands;
}

} // namespace

CommandLine::CommandLine(QTextStream *out, QTextStream *err)
    : m_out(out)
    , m_err(err)
{
}

QString CommandLine::helpText() const
{
    QString text = QStringLiteral("usage: taroba [--home DIR] COMMAND [options] ARGS\n\ncommands:\n");
    for (const auto &command : makeCommands())
        text += QStringLiteral("  %1  %2\n").arg(command->name(), -7).arg(command->summary());
    text += QStringLiteral(
        "\n"
        "  --host ADDR   exchange address (default: [loginParam] hostIP of ini/sys.ini, else %1)\n"
        "  --port N      exchange port (default %2)\n"
        "  --user NAME   login name (default %3)\n"
        "  --timeout S   give up after S seconds without an answer (default %4)\n"
        "  --home DIR    program folder holding ini/ (default: the folder of taroba, or TAROBA_HOME)\n"
        "\n"
        "The password is taken from TAROBA_PASSWORD, else asked on the terminal.\n"
        "\n")
                .arg(QLatin1String(DeviceCommand::DefaultHost))
                .arg(DeviceCommand::DefaultPort)
                .arg(QLatin1String(DeviceCommand::DefaultUser))
                .arg(DeviceCommand::DefaultTimeoutSeconds);
    for (const auto &command : makeCommands())
        text += command->usage() + QLatin1Char('\n');
    return text;
}

int CommandLine::run(QStringList args)
{
    QTextStream stdOut(stdout);
    QTextStream stdErr(stderr);
    QTextStream &out = m_out ? *m_out : stdOut;
    QTextStream &err = m_err ? *m_err : stdErr;

    const ProgramFolder programFolder = ProgramFolder::resolve(&args);
    const QString first = args.value(1);
    if (first == QLatin1String("--help") || first == QLatin1String("-h") || first == QLatin1String("help")) {
        out << helpText() << Qt::flush;
        return Command::ExitOk;
    }
    if (first == QLatin1String("--version")) {
        out << "taroba " << QCoreApplication::applicationVersion() << Qt::endl;
        return Command::ExitOk;
    }
    for (const auto &command : makeCommands()) {
        if (command->name() != first)
            continue;
        command->setStreams(&out, &err);
        // First start of an installed program; help and version above touch no folder.
        QString seedError;
        if (!programFolder.prepare(&seedError))
            err << "taroba: " << seedError << '\n';
        command->setProgramFolder(programFolder);
        const int code = command->execute(args.mid(2));
        out.flush();
        err.flush();
        return code;
    }
    err << "taroba: " << (first.isEmpty() ? QStringLiteral("no command given") : QStringLiteral("unknown command %1").arg(first))
        << "\n\n" << helpText() << Qt::flush;
    return Command::ExitUsage;
}

} // namespace taroba::cli
