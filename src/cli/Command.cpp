#include "cli/Command.h"

#include <cstdio>

namespace taroba::cli {

namespace {

QTextStream &standardOut()
{
    static QTextStream stream(stdout);
    return stream;
}

QTextStream &standardErr()
{
    static QTextStream stream(stderr);
    return stream;
}

} // namespace

Command::Command(const QString &name, const QString &summary)
    : m_name(name)
    , m_summary(summary)
    , m_out(&standardOut())
    , m_err(&standardErr())
{
}

Command::~Command() = default;

void Command::setStreams(QTextStream *out, QTextStream *err)
{
    m_out = out ? out : &standardOut();
    m_err = err ? err : &standardErr();
}

int Command::usageError(const QString &text)
{
    err() << "taroba: " << text << "\nusage: " << usage() << Qt::endl;
    return ExitUsage;
}

} // namespace taroba::cli
