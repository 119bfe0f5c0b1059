#pragma once

#include <QStringList>
#include <QTextStream>

namespace taroba::cli {

// The command-line tool: picks the command named by the first argument and runs it.
//   taroba --help | --version
//   taroba [--home DIR] get|put|reboot ...
class CommandLine
{
public:
    // Null streams: standard output and standard error.
    explicit CommandLine(QTextStream *out = nullptr, QTextStream *err = nullptr);

    // args[0] is the program name. Returns the exit code.
    int run(QStringList args);

private:
    QString helpText() const;

    QTextStream *m_out;
    QTextStream *m_err;
};

} // namespace taroba::cli
