/*
 * The get command checks both arguments before any link is made, then hands the fetch to the
 * device control. prepare keeps the remote path and an absolute local path. It refuses an empty
 * name, a trailing slash, a folder, or a local file whose parent folder is missing. start takes
 * the file-transfer guard and requests the file, and activity names the remote file while the
 * fetch runs.
 */
#include "cli/GetCommand.h"

#include "devicelink/mtc.h"

#include <QDir>
#include <QFileInfo>

namespace taroba::cli {

GetCommand::GetCommand()
    : DeviceCommand(QStringLiteral("get"), QStringLiteral("Fetch one file of the exchange into a local file."),
                    {{QStringLiteral("REMOTE"), QStringLiteral("File of the exchange, e.g. lib_a/TP.csv.")},
                     {QStringLiteral("LOCAL"), QStringLiteral("Local file to write; an existing one is replaced.")}})
{
}

QString GetCommand::prepare(const QStringList &arguments)
{
    m_remote = arguments.at(0);
    const QString remoteError = options().checkRemotePath(m_remote);
    if (!remoteError.isEmpty())
        return remoteError;
    const QString local = arguments.at(1);
    // A trailing slash names a folder rather than a file, so it is refused before the path is made
    // absolute.
    if (local.isEmpty() || local.endsWith(QLatin1Char('/')))
        return say("name the local file");
    // The control wants a full local path: it checks the folder part before anything is sent.
    const QFileInfo info(local);
    m_local = info.absoluteFilePath();
    if (info.isDir())
        return say("%1 is a folder; name the local file").arg(QDir::toNativeSeparators(m_local));
    if (!QFileInfo(info.absolutePath()).isDir())
        return say("folder %1 does not exist").arg(QDir::toNativeSeparators(info.absolutePath()));
    return {};
}

void GetCommand::start(mtc &control)
{
    // Without the file-transfer guard, no request is sent to the control.
    if (!takeGuard(LinkGuard::Operation::FileTransfer))
        return;
    control.getFile(m_remote, m_local);
}

QString GetCommand::activity() const
{
    return QStringLiteral("get %1").arg(m_remote);
}

} // namespace taroba::cli
