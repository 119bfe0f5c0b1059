#include "app/SingleCopy.h"

#include "app/TForm_DDEServer.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSettings>
#include <QStandardPaths>
#include <QThread>

#include <unistd.h>

namespace taroba::SingleCopy {

namespace {

constexpr int ConnectTimeoutMs = 2000;
constexpr int DecideAttempts = 50;
constexpr int RetryPauseMs = 20;

QSettings linkSettings()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("ZUDAvoziv"),
                     QStringLiteral("iApplication"));
}

bool isCountedName(const QString &fileName)
{
    return fileName.compare(QLatin1String(ExecutableName), Qt::CaseInsensitive) == 0;
}

// The executable file name of a process: its exe link, else the command name the kernel keeps.
QString executableName(const QString &processDir)
{
    QString target = QFile::symLinkTarget(processDir + QLatin1String("/exe"));
    if (!target.isEmpty()) {
        target.remove(QLatin1String(" (deleted)"));
        return QFileInfo(target).fileName();
    }
    QFile comm(processDir + QLatin1String("/comm"));
    if (comm.open(QIODevice::ReadOnly))
        return QString::fromLocal8Bit(comm.readAll()).trimmed();
    return {};
}

} // namespace

QString linkFromArgument(const QString &argument)
{
    return argument.trimmed().replace(QLatin1Char('+'), QLatin1Char(' '));
}

QString absoluteLink(const QString &link, const QString &workingFolder)
{
    if (link.trimmed().isEmpty() || QDir::isAbsolutePath(link))
        return link;
    QString absolute = QDir::cleanPath(QDir(workingFolder).absoluteFilePath(link));
    if (link.endsWith(QLatin1Char('/')) && !absolute.endsWith(QLatin1Char('/')))
        absolute += QLatin1Char('/');
    return absolute;
}

int CountRunningCopies(const QString &procRoot)
{
    const QDir proc(procRoot);
    if (!proc.exists())
        return 0;
    const uint user = ::getuid();
    int count = 0;
    const QStringList entries = proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool numeric = false;
        entry.toUInt(&numeric);
        if (!numeric)
            continue;
        const QString dir = proc.filePath(entry);
        if (QFileInfo(dir).ownerId() != user)
            continue;
        if (isCountedName(executableName(dir)))
            ++count;
    }
    return count;
}

bool runsUnderCountedName()
{
    return isCountedName(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
}

bool writeLinkSlot(const QString &link, QString *error)
{
    QSettings settings = linkSettings();
    settings.setValue(QStringLiteral("linkstr"), link);
    settings.sync();
    if (settings.status() != QSettings::NoError) {
        if (error)
            *error = QStringLiteral("Cannot write the link to %1").arg(settings.fileName());
        return false;
    }
    return true;
}

QString readLinkSlot()
{
    QSettings settings = linkSettings();
    settings.sync(); // another process wrote it a moment ago
    return settings.value(QStringLiteral("linkstr")).toString();
}

QString displayIdentity()
{
    QString x = qEnvironmentVariable("DISPLAY");
    const qsizetype colon = x.lastIndexOf(QLatin1Char(':'));
    if (colon >= 0) {
        const qsizetype dot = x.indexOf(QLatin1Char('.'), colon);
        if (dot >= 0)
            x.truncate(dot);
    }
    const QString wayland = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (wayland.isEmpty())
        return x;
    return QStringLiteral("wayland:") + wayland + (x.isEmpty() ? QString() : QStringLiteral(" x:") + x);
}

QString receiverName()
{
    // The display names and the folder are paths or host names of any length; a digest keeps the
    // socket name short. The link slot lives in the configuration folder: a copy that would read
    // another slot is no copy to hand a link to.
    const QString configFolder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QByteArray display = QCryptographicHash::hash((displayIdentity() + QLatin1Char('\n') + configFolder).toUtf8(),
                                                        QCryptographicHash::Sha1)
                                   .toHex()
                                   .left(16);
    QString name = QStringLiteral("mlf_iApplication_TRBX_%1_%2").arg(::getuid()).arg(QString::fromLatin1(display));
    const QString suffix = qEnvironmentVariable("TAROBA_LINK_SUFFIX");
    if (!suffix.isEmpty())
        name += QLatin1Char('_') + suffix;
    return name;
}

QByteArray linkMessage()
{
    return QByteArrayLiteral("mlf_iApplication_TRBX\n");
}

namespace {

bool connectToReceiver(QLocalSocket &socket)
{
    socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
    socket.connectToServer(receiverName());
    return socket.waitForConnected(ConnectTimeoutMs);
}

// The receiver is reached: store the link, then send the message that makes it read the slot.
bool sendLink(QLocalSocket &socket, const QString &link, QString *error)
{
    if (!writeLinkSlot(link, error)) {
        socket.abort();
        return false;
    }
    socket.write(linkMessage());
    const bool sent = socket.waitForBytesWritten(ConnectTimeoutMs) || socket.bytesToWrite() == 0;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(ConnectTimeoutMs);
    if (!sent && error)
        *error = socket.errorString();
    return sent;
}

} // namespace

bool HandOffLink(const QString &link, QString *error)
{
    QLocalSocket socket;
    if (!connectToReceiver(socket)) {
        if (error)
            *error = socket.errorString();
        return false;
    }
    return sendLink(socket, link, error);
}

Role decide(TForm_DDEServer &receiver, const QString &link, QString *error)
{
    const bool counted = runsUnderCountedName();
    // Another copy is likely running: try to reach it first.
    if (counted && CountRunningCopies() >= 2) {
        QLocalSocket socket;
        if (connectToReceiver(socket))
            return sendLink(socket, link, error) ? Role::HandedOff : Role::HandOffFailed;
    }
    for (int attempt = 0; attempt < DecideAttempts; ++attempt) {
        // Taking the receiver's name is the one atomic test: whoever gets it runs.
        if (receiver.listen())
            return Role::First;
        // Started under another name: never a later copy, so it runs without a receiver.
        if (!counted)
            return Role::First;
        QLocalSocket socket;
        if (connectToReceiver(socket))
            return sendLink(socket, link, error) ? Role::HandedOff : Role::HandOffFailed;
        // The other copy is between taking the name and accepting; give it a moment.
        QThread::msleep(RetryPauseMs);
    }
    qWarning("Runs without a link receiver: %s", qPrintable(receiver.errorString()));
    return Role::First;
}

} // namespace taroba::SingleCopy
