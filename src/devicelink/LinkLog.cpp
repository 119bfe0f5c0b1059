/*
 * Appends timestamped lines to log files, encoded in a given code page. The folder is the one
 * given at construction, else the library's own folder when it is writable, else a "taroba" folder
 * under the XDG state folder, created on first write. settingsFile finds the library's settings
 * file beside it or under an installed share folder.
 */
#include "devicelink/LinkLog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStringEncoder>

#include <dlfcn.h>

namespace pelmex {

QByteArray encodeText(const QString &text, const QString &codePage)
{
    // An unknown code page falls back to Latin-1.
    QStringEncoder encoder(codePage.toLatin1().constData());
    if (!encoder.isValid())
        return text.toLatin1();
    return encoder.encode(text);
}

QString LinkLog::libraryFolder()
{
    Dl_info info{};
    // dladdr finds the shared object that contains this very function, giving the library's path
    // rather than the program's.
    if (dladdr(reinterpret_cast<void *>(&LinkLog::libraryFolder), &info) == 0 || !info.dli_fname)
        return QString();
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath() + QLatin1Char('/');
}

QString LinkLog::stateFolder()
{
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    // A relative path in the variable is to be ignored.
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/state");
    // Example: XDG_STATE_HOME=/x gives "/x/taroba/"; unset gives "~/.local/state/taroba/".
    return QDir::cleanPath(base + QStringLiteral("/taroba")) + QLatin1Char('/');
}

QString LinkLog::defaultFolder(const QString &libraryFolder, const QString &stateFolder)
{
    const QFileInfo library(libraryFolder);
    if (!libraryFolder.isEmpty() && library.isDir() && library.isWritable())
        return libraryFolder.endsWith(QLatin1Char('/')) ? libraryFolder : libraryFolder + QLatin1Char('/');
    return stateFolder;
}

QString LinkLog::settingsFile()
{
    // The file beside the library wins; when neither candidate exists, the beside path is still
    // returned.
    const QString beside = libraryFolder() + QStringLiteral("ini/pelmex.ini");
    if (QFileInfo::exists(beside))
        return beside;
#ifdef PELMEX_SHARE_FROM_LIB
    const QString installed =
        QDir::cleanPath(libraryFolder() + QStringLiteral(PELMEX_SHARE_FROM_LIB "/ini/pelmex.ini"));
    if (QFileInfo::exists(installed))
        return installed;
#endif
    return beside;
}

LinkLog::LinkLog(const QString &folder, const QString &codePage)
    : m_folder(folder)
    , m_codePage(codePage)
{
}

QString LinkLog::folder() const
{
    if (m_folder.isEmpty())
        return defaultFolder(libraryFolder(), stateFolder());
    // A given folder always ends with "/" so file names can be appended.
    return m_folder.endsWith(QLatin1Char('/')) ? m_folder : m_folder + QLatin1Char('/');
}

void LinkLog::write(const QString &fileName, int number, const QString &text) const
{
    const QLocale locale = QLocale::system();
    const QDateTime now = QDateTime::currentDateTime();
    // Lines read "[date time](number):text" ending in CR LF, in the system locale's formats.
    const QString line = QLatin1Char('[') + locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ')
        + locale.toString(now.time(), QLocale::LongFormat) + QLatin1String("](") + QString::number(number)
        + QLatin1String("):") + text + QLatin1String("\r\n");
    const QString dir = folder();
    // The state folder may not exist yet; a host's folder is used as it stands.
    if (m_folder.isEmpty() && !QFileInfo(dir).isDir())
        QDir().mkpath(dir);
    QFile file(dir + fileName);
    // A file that cannot be opened drops the line without notice.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    file.write(encodeText(line, m_codePage));
}

} // namespace pelmex
