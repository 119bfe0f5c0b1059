/*
 * Picks the writable program folder and the install's share folder, and seeds the per-user folder
 * on first start. resolve tries, in order: a folder named by argument or environment, the
 * executable's folder when it holds ini, and the per-user folder. It attaches the install folder
 * in every case. readOnlyFile looks in the writable folder before the install folder. writableFile
 * only ever looks in the writable folder. prepare acts only on a per-user folder, which only
 * resolve marks as such, and is meant to run before its files are used.
 */
#include "core/base/ProgramFolder.h"

#include "core/base/FileLookup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>

#ifndef TAROBA_SHARE_FROM_BIN
// The install's share folder relative to the executable's folder: "/opt/t/bin/" +
// "../share/taroba" becomes "/opt/t/share/taroba" once cleaned.
#define TAROBA_SHARE_FROM_BIN "../share/taroba"
#endif

namespace taroba {

namespace {

// A relative folder is taken against the current working folder.
QString absoluteFolder(const QString &dir)
{
    return ProgramFolder::withSlash(QFileInfo(dir).absoluteFilePath());
}

QString executableFolder()
{
    // Without an application object there is no executable path, so the current folder stands in.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

// The home folder named on the command line or in the environment; empty when none.
QString namedHome(QStringList *args)
{
    if (args) {
        for (int i = 0; i < args->size(); ++i) {
            const QString &a = args->at(i);
            // Only the first "--home" counts. A "--home" with nothing after it is not taken here
            // and falls through to the environment.
            if (a == QLatin1String("--home") && i + 1 < args->size()) {
                const QString dir = args->at(i + 1);
                args->remove(i, 2);
                return absoluteFolder(dir);
            }
            // mid(7) drops the seven characters of "--home=".
            if (a.startsWith(QLatin1String("--home="))) {
                const QString dir = a.mid(7);
                args->removeAt(i);
                return absoluteFolder(dir);
            }
        }
    }
    // The environment is read only when no argument named a folder.
    const QByteArray env = qgetenv("TAROBA_HOME");
    if (!env.isEmpty())
        return absoluteFolder(QString::fromLocal8Bit(env));
    return {};
}

bool makeFolder(const QString &folder, QString *error)
{
    if (QFileInfo(folder).isDir() || QDir().mkpath(folder))
        return true;
    if (error)
        *error = QCoreApplication::translate("ProgramFolder", "Cannot create the folder %1")
                     .arg(QDir::toNativeSeparators(folder));
    return false;
}

// Copies source to target unless target exists; never replaces a file. A copy that lost the race
// against another first start finds the file there and is content.
bool copyOnce(const QString &source, const QString &target, QString *error)
{
    if (QFileInfo::exists(target))
        return true;
    QFile in(source);
    if (!in.exists()) {
        if (error)
            *error = QCoreApplication::translate("ProgramFolder", "The installed file %1 is missing")
                         .arg(QDir::toNativeSeparators(source));
        return false;
    }
    if (!in.copy(target)) {
        // The copy does not overwrite, so a target present after a failure means another start
        // made it first.
        if (QFileInfo::exists(target))
            return true;
        if (error)
            *error = QCoreApplication::translate("ProgramFolder", "Cannot copy %1 to %2: %3")
                         .arg(QDir::toNativeSeparators(source), QDir::toNativeSeparators(target), in.errorString());
        return false;
    }
    // The installed file is read-only for the user; the copy is the user's to change.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    return true;
}

} // namespace

ProgramFolder::ProgramFolder(const QString &folder, const QString &installFolder)
    : m_path(withSlash(folder))
    , m_installFolder(installFolder.isEmpty() ? QString() : withSlash(installFolder))
{
}

QString ProgramFolder::withSlash(const QString &dir)
{
    QString d = QDir::fromNativeSeparators(dir);
    if (!d.endsWith(QLatin1Char('/')))
        d += QLatin1Char('/');
    return d;
}

QString ProgramFolder::readOnlyFile(const QString &relative) const
{
    // Without an install folder, every file is looked up below the writable folder.
    if (m_installFolder.isEmpty() || existsCaseBlind(m_path, relative))
        return findCaseBlind(m_path, relative);
    if (existsCaseBlind(m_installFolder, relative))
        return findCaseBlind(m_installFolder, relative);
    return findCaseBlind(m_path, relative);
}

QString ProgramFolder::writableFile(const QString &relative) const
{
    return findCaseBlind(m_path, relative);
}

bool ProgramFolder::prepare(QString *error) const
{
    // A folder chosen by argument, environment or the executable's location is used as it stands.
    if (!m_perUser)
        return true;
    // The user's libraries hold the exchange's passwords and codes (Pwd.csv, sys.cfg): the folder is
    // the user's alone, also when an earlier version made it open to all.
    if (!makeFolder(m_path, error))
        return false;
    struct stat st;
    // Any group or other permission bit makes the folder be narrowed to its owner bits, e.g. 0755
    // becomes 0700. A failed stat skips this silently.
    if (::stat(QFile::encodeName(m_path).constData(), &st) == 0 && (st.st_mode & 077) != 0
        && ::chmod(QFile::encodeName(m_path).constData(), st.st_mode & 0700) != 0) {
        if (error)
            *error = QCoreApplication::translate("ProgramFolder", "Cannot make the folder %1 private")
                         .arg(QDir::toNativeSeparators(m_path));
        return false;
    }
    // ini/ must exist before sys.ini is copied into it.
    if (!makeFolder(writableFile(QStringLiteral("ini")), error))
        return false;
    // The install folder ends with '/' and is never empty here, because resolve marks a folder
    // per-user only when an install was found.
    if (!copyOnce(m_installFolder + QStringLiteral("ini/sys.ini"), writableFile(QStringLiteral("ini/sys.ini")), error))
        return false;
    const QString data = writableFile(QStringLiteral("data"));
    if (!makeFolder(data, error))
        return false;
    for (const QString &name : libraryFolders()) {
        // A library folder already present in another letter case is reused rather than
        // duplicated.
        if (!makeFolder(findCaseBlind(data, name), error))
            return false;
    }
    return true;
}

bool ProgramFolder::homeWithoutFolder(const QStringList &args)
{
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        // Looks at the first "--home" only, as namedHome does. A following argument of blanks
        // alone counts as missing.
        if (a == QLatin1String("--home"))
            return i + 1 >= args.size() || args.at(i + 1).trimmed().isEmpty();
        if (a.startsWith(QLatin1String("--home=")))
            return a.mid(7).trimmed().isEmpty();
    }
    return false;
}

ProgramFolder ProgramFolder::resolve(QStringList *args)
{
    return resolve(args, executableFolder());
}

ProgramFolder ProgramFolder::resolve(QStringList *args, const QString &executableFolder)
{
    // The install is found even when a home is named, so a named folder still borrows read-only
    // files from it.
    const QString install = installFolderOf(executableFolder);
    const QString home = namedHome(args);
    if (!home.isEmpty())
        return ProgramFolder(home, install);
    const QString beside = withSlash(executableFolder);
    // With no install, the executable's folder is used even without ini/.
    if (install.isEmpty() || existsCaseBlind(beside, QStringLiteral("ini")))
        return ProgramFolder(beside, install);
    ProgramFolder perUser(perUserFolder(), install);
    perUser.m_perUser = true;
    return perUser;
}

QString ProgramFolder::perUserFolder()
{
    return withSlash(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/taroba"));
}

QString ProgramFolder::installFolderOf(const QString &executableFolder)
{
    if (executableFolder.isEmpty())
        return {};
    // cleanPath collapses the "..", giving an absolute share path without a trailing slash.
    const QString share = QDir::cleanPath(withSlash(executableFolder) + QStringLiteral(TAROBA_SHARE_FROM_BIN));
    // An install ships its packs there; a folder of that name without them is not one.
    if (!QFileInfo(share + QStringLiteral("/ini")).isDir())
        return {};
    return withSlash(share);
}

const QStringList &ProgramFolder::libraryFolders()
{
    // Built once, on first call.
    static const QStringList names{
        QStringLiteral("lib_a"),       QStringLiteral("lib_b"),       QStringLiteral("lib_c"),
        QStringLiteral("lib_d"),       QStringLiteral("local_libA"),  QStringLiteral("local_libB"),
        QStringLiteral("local_libC"),  QStringLiteral("local_libD"),  QStringLiteral("lib_ZipTemp")};
    return names;
}

} // namespace taroba
