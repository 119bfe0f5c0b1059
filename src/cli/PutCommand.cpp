/*
 * Checks a put command's local file and remote name before any login, then hands the pair to the
 * device control to send. prepare runs first and stores the absolute local path, the remote path
 * and the size; start takes the file-transfer guard and calls putFile; activity describes the
 * transfer from those stored values.
 */
#include "cli/PutCommand.h"

#include "devicelink/mtc.h"

#include <QFileInfo>

namespace taroba::cli {

PutCommand::PutCommand()
    : DeviceCommand(QStringLiteral("put"), QStringLiteral("Send one local file to the exchange."),
                    {{QStringLiteral("LOCAL"), QStringLiteral("Local file to send; it may not be empty.")},
                     {QStringLiteral("REMOTE"),
                      QStringLiteral("File of the exchange to replace, e.g. lib_b/Pwd.csv; its name up to %1 "
                                     "characters.")
                          .arg(DeviceOptions::UploadNameCharacters)}})
{
}

// Each check returns a message and an empty string means go on; m_local and m_remote are set
// before the checks, so they hold the arguments even when one fails.
QString PutCommand::prepare(const QStringList &arguments)
{
    const QFileInfo local(arguments.at(0));
    m_local = local.absoluteFilePath();
    m_remote = arguments.at(1);
    // Checked here so that a wrong name does not cost a login.
    if (!local.exists())
        return say("no file %1").arg(arguments.at(0));
    if (!local.isFile() || !local.isReadable())
        return say("cannot read %1").arg(arguments.at(0));
    // An exchange that has opened the remote file for an upload would be left with it empty.
    if (local.size() == 0)
        return say("%1 is empty; the exchange's file would be left empty, so nothing is sent")
            .arg(arguments.at(0));
    const QString remoteError = options().checkRemotePath(m_remote);
    if (!remoteError.isEmpty())
        return remoteError;
    // Only the last path component counts against the limit: a backslash becomes a slash first, so
    // lib_b\Pwd.csv and lib_b/Pwd.csv both give Pwd.csv, seven characters.
    const QString remoteName = QString(m_remote).replace(QLatin1Char('\\'), QLatin1Char('/')).section(QLatin1Char('/'), -1);
    if (remoteName.size() > DeviceOptions::UploadNameCharacters)
        return say("remote file name %3 has %1 characters; the exchange takes at most %2")
            .arg(remoteName.size())
            .arg(DeviceOptions::UploadNameCharacters)
            .arg(remoteName);
    m_size = local.size();
    return {};
}

void PutCommand::start(mtc &control)
{
    // Without the guard nothing is sent: start returns before the control is called.
    if (!takeGuard(LinkGuard::Operation::FileTransfer))
        return;
    control.putFile(m_local, m_remote);
}

QString PutCommand::activity() const
{
    return QStringLiteral("put %1 (%2 bytes)").arg(m_remote).arg(m_size);
}

} // namespace taroba::cli
