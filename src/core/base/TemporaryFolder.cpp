/*
 * Builds the name template for this program's temporary folders and removes folders left by runs
 * that have ended. Both depend on one name shape: Prefix, the process id, a dash, then the rest.
 * That shape lets removeStale read the owning process back out of a folder's name.
 */
#include "core/base/TemporaryFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace taroba::TemporaryFolder {

namespace {

const QString Prefix = QStringLiteral("taroba-");

} // namespace

QString pattern(const QString &purpose)
{
    return QDir::tempPath() + QLatin1Char('/') + Prefix + QString::number(::getpid()) + QLatin1Char('-') + purpose
           + QStringLiteral("-XXXXXX");
}

int removeStale(const QString &tempFolder)
{
    const QDir folder(tempFolder.isEmpty() ? QDir::tempPath() : tempFolder);
    int removed = 0;
    for (const QString &name : folder.entryList({Prefix + QLatin1Char('*')}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        bool isNumber = false;
        // From "taroba-4711-diff-a1b2c3" the text after the prefix is cut at its first dash,
        // giving 4711; a name without a number there is skipped.
        const qint64 pid = name.mid(Prefix.size()).section(QLatin1Char('-'), 0, 0).toLongLong(&isNumber);
        if (!isNumber || pid <= 0 || pid == ::getpid())
            continue;
        // Only a real folder of this user; a process that still runs (or that this user may not see)
        // keeps its folder.
        const QString path = folder.filePath(name);
        struct stat st;
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
            continue;
        // Signal 0 sends nothing; only ESRCH proves the owner is gone, so success or a permission
        // error keeps the folder.
        if (::kill(pid_t(pid), 0) == 0 || errno != ESRCH)
            continue;
        if (QDir(path).removeRecursively())
            ++removed;
    }
    return removed;
}

} // namespace taroba::TemporaryFolder
