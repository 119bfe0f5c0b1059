#include "cli/GetCommand.h"

#include "devicelink/mtc.h"

#include <QFileInfo>

namespace taroba::cli {

GetCommand::GetCommand()
    : DeviceCommand(QStringLiteral("get"), QStringLiteral("fetch a file of the exchange"),
                    {QStringLiteral("REMOTE"), QStringLiteral("LOCAL")})
{
}

QString GetCommand::prepare(const QStringList &arguments)
{
    m_remote = arguments.at(0);
    // The control wants a full local path: it checks the folder part before anything is sent.
    m_local = QFileInfo(arguments.at(1)).absoluteFilePath();
    if (m_remote.isEmpty())
        return QStringLiteral("no remote file named");
    if (QFileInfo(m_local).isDir())
        return QStringLiteral("%1 is a folder; name the local file").arg(m_local);
    return {};
}

void GetCommand::start(mtc &control)
{
    control.getFile(m_remote, m_local);
}

QString GetCommand::activity() const
{
    return QStringLiteral("get %1").arg(m_remote);
}

} // namespace taroba::cli
