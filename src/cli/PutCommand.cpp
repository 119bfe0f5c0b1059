#include "cli/PutCommand.h"

#include "devicelink/mtc.h"

#include <QFileInfo>

namespace taroba::cli {

PutCommand::PutCommand()
    : DeviceCommand(QStringLiteral("put"), QStringLiteral("send a file to the exchange"),
                    {QStringLiteral("LOCAL"), QStringLiteral("REMOTE")})
{
}

QString PutCommand::prepare(const QStringList &arguments)
{
    const QFileInfo local(arguments.at(0));
    m_local = local.absoluteFilePath();
    m_remote = arguments.at(1);
    // Checked here so that a wrong name does not cost a login.
    if (!local.isFile() || !local.isReadable())
        return QStringLiteral("cannot read %1").arg(arguments.at(0));
    if (m_remote.isEmpty())
        return QStringLiteral("no remote file named");
    m_size = local.size();
    return {};
}

void PutCommand::start(mtc &control)
{
    control.putFile(m_local, m_remote);
}

QString PutCommand::activity() const
{
    return QStringLiteral("put %1 (%2 bytes)").arg(m_remote).arg(m_size);
}

} // namespace taroba::cli
