#pragma once

#include "cli/Command.h"

#include <QStringList>
#include <QTextStream>

#include <memory>
#include <vector>

namespace taroba {
class LinkGuard;
}

namespace taroba::cli {

// The command-line tool: picks the command named by the first argument and runs it.
//   taroba --help | --version | help [COMMAND]
//   taroba [--home DIR] [--lang N] [--yes] COMMAND [options] ARGS   (COMMAND --help: the command's own help)
class CommandLine
{
public:
    // Null streams: standard output and standard error (progress lines then only on a terminal).
    explicit CommandLine(QTextStream *out = nullptr, QTextStream *err = nullptr);

    // The process's operation guard of the link, handed to the command that runs (may be null).
    void setLinkGuard(LinkGuard *guard) { m_linkGuard = guard; }
    // Where the command asks its questions (a test's terminal); by default standard input when it
    // is a terminal, none when the streams were replaced.
    void setTerminal(Questions::Terminal terminal) { m_terminal = std::move(terminal); m_terminalSet = true; }

    // args[0] is the program name. Returns the exit code.
    int run(QStringList args);

    // Every command of the tool, in the order the help lists them.
    static std::vector<std::unique_ptr<Command>> commands();

private:
    QString helpText() const;

    QTextStream *m_out;
    QTextStream *m_err;
    LinkGuard *m_linkGuard = nullptr;
    Questions::Terminal m_terminal;
    bool m_terminalSet = false;
};

} // namespace taroba::cli
