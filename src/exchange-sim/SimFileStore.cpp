/*
 * Keeps the simulated exchange's files under one root folder and maps remote names onto it.
 * setRoot records an absolute, cleaned path. prepare creates the root and the slot folders, and
 * seed fills empty slots from a sample folder. resolve turns each remote name into a local path
 * for a download or an upload. Names are matched part by part through findEntry, which prefers the
 * exact spelling and falls back to a case-blind match. insideRoot checks real paths after links
 * are followed, so nothing resolves outside the root.
 */
#include "exchange-sim/SimFileStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace exchangesim {

const QStringList &SimFileStore::slotFolders()
{
    static const QStringList names{QStringLiteral("lib_a"), QStringLiteral("lib_b"), QStringLiteral("lib_c"),
                                   QStringLiteral("lib_d")};
    return names;
}

const QStringList &SimFileStore::slotFiles()
{
    static const QStringList names{QStringLiteral("TP.csv"),  QStringLiteral("Fun.csv"), QStringLiteral("Rtn.csv"),
                                   QStringLiteral("Srv.csv"), QStringLiteral("OFC.csv"), QStringLiteral("Pwd.csv")};
    return names;
}

const QStringList &SimFileStore::sharedFiles()
{
    static const QStringList names{QStringLiteral("sys.cfg"), QStringLiteral("hivr.cfg"), QStringLiteral("RADR.csv"),
                                   QStringLiteral("Skip.csv")};
    return names;
}

SimFileStore::SimFileStore(const QString &root)
{
    setRoot(root);
}

void SimFileStore::setRoot(const QString &root)
{
    // An empty root stays empty so that prepare and resolve refuse it. Otherwise a relative path
    // is made absolute against the current folder, and cleanPath removes "." and ".." parts.
    m_root = root.isEmpty() ? QString() : QDir::cleanPath(QDir(root).absolutePath());
}

bool SimFileStore::prepare(QString *error)
{
    if (m_root.isEmpty()) {
        if (error)
            *error = QStringLiteral("no root folder given");
        return false;
    }
    QDir dir(m_root);
    // mkpath(".") creates the root with any missing parents and also succeeds when the root
    // already exists.
    if (!dir.mkpath(QStringLiteral("."))) {
        if (error)
            *error = QStringLiteral("cannot create %1").arg(m_root);
        return false;
    }
    for (const QString &slot : slotFolders()) {
        // A slot folder already present under another letter case, such as "LIB_A", is kept and
        // not created again.
        if (!findEntry(m_root, slot, true).isEmpty())
            continue;
        if (!dir.mkdir(slot)) {
            if (error)
                *error = QStringLiteral("cannot create %1").arg(dir.filePath(slot));
            return false;
        }
    }
    return true;
}

int SimFileStore::seed(const QString &sampleDir, QString *error)
{
    // Without a sample folder nothing is copied and -1 is returned before any slot is looked at.
    if (!QFileInfo(sampleDir).isDir()) {
        if (error)
            *error = QStringLiteral("sample folder %1 does not exist").arg(sampleDir);
        return -1;
    }
    int copied = 0;
    // Returns true when there is nothing to do and false only when a copy fails. Nothing to do
    // means the sample lacks the name, or the target already holds it under any case. The copy
    // keeps the sample's own spelling of the name.
    auto copyInto = [&](const QString &name, const QString &targetDir) {
        const QString source = findEntry(sampleDir, name, false);
        if (source.isEmpty() || !findEntry(targetDir, name, false).isEmpty())
            return true;
        const QString target = QDir(targetDir).filePath(QFileInfo(source).fileName());
        if (!QFile::copy(source, target)) {
            if (error)
                *error = QStringLiteral("cannot copy %1 to %2").arg(source, target);
            return false;
        }
        // A copy keeps the sample's read-only bit; the exchange must be able to replace its files.
        QFile::setPermissions(target, QFile::permissions(target) | QFile::WriteOwner);
        ++copied;
        return true;
    };
    for (const QString &slot : slotFolders()) {
        const QString slotDir = findEntry(m_root, slot, true);
        // A missing slot folder, or one already holding even a single file, is skipped, so a
        // partly filled slot is never topped up.
        if (slotDir.isEmpty() || !QDir(slotDir).isEmpty(QDir::Files | QDir::NoDotAndDotDot))
            continue;
        for (const QString &name : slotFiles()) {
            if (!copyInto(name, slotDir))
                return -1;
        }
    }
    for (const QString &name : sharedFiles()) {
        if (!copyInto(name, m_root))
            return -1;
    }
    return copied;
}

// Example: "lib_a\tp.csv" becomes the parts "lib_a" and "tp.csv", and the folder part is found
// case-blind. An existing "TP.csv" then gives Found with its real path, while no such file gives
// Missing with the path an upload would create.
SimFileStore::Lookup SimFileStore::resolve(const QString &remoteName, QString *localPath) const
{
    if (m_root.isEmpty())
        return Lookup::Refused;
    QString name = remoteName;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QStringList parts = name.split(QLatin1Char('/'));
    // An absolute name starts with an empty part; "a//b", "./x" and ".." never name a file of the root.
    for (const QString &part : parts) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return Lookup::Refused;
    }
    QString dir = m_root;
    // Every part but the last must be an existing folder.
    for (int i = 0; i + 1 < parts.size(); ++i) {
        const QString next = findEntry(dir, parts.at(i), true);
        if (next.isEmpty()) {
            // A folder that does not exist: nothing to fetch and nowhere to store.
            if (localPath)
                *localPath = QDir(dir).filePath(parts.mid(i).join(QLatin1Char('/')));
            // A part that exists as a file where a folder is needed refuses the name. A part that
            // does not exist at all gives Missing, with localPath naming the path below it.
            return QFileInfo(QDir(dir).filePath(parts.at(i))).exists() ? Lookup::Refused : Lookup::Missing;
        }
        dir = next;
    }
    // The walk may have passed through links, so the folder reached is checked against the real
    // root before anything in it is used.
    if (!insideRoot(dir))
        return Lookup::Refused;
    const QString leaf = parts.last();
    const QString found = findEntry(dir, leaf, false);
    if (found.isEmpty()) {
        const QString target = QDir(dir).filePath(leaf);
        if (localPath)
            *localPath = target;
        // A folder or a dangling link of that name cannot become a file of the exchange.
        const QFileInfo info(target);
        return info.exists() || info.isSymLink() ? Lookup::Refused : Lookup::Missing;
    }
    // An existing leaf may itself be a link to a file outside the root, and that is refused too.
    if (!insideRoot(found))
        return Lookup::Refused;
    if (localPath)
        *localPath = found;
    return Lookup::Found;
}

// The exact spelling is tried first. If it exists but is the wrong type, such as a file where a
// folder is wanted, the result is empty with no fallback. Otherwise entries of the wanted type,
// hidden ones included, are scanned in QDir::Name order, and the first case-blind match wins.
QString SimFileStore::findEntry(const QString &dir, const QString &name, bool wantDir)
{
    const QDir base(dir);
    const QFileInfo exact(base.filePath(name));
    if (exact.exists() && exact.fileName() == name)
        return (wantDir ? exact.isDir() : exact.isFile()) ? exact.filePath() : QString();
    const QDir::Filters filter = (wantDir ? QDir::Dirs : QDir::Files) | QDir::NoDotAndDotDot | QDir::Hidden;
    const QFileInfoList entries = base.entryInfoList(filter, QDir::Name);
    for (const QFileInfo &entry : entries) {
        if (entry.fileName().compare(name, Qt::CaseInsensitive) == 0)
            return entry.filePath();
    }
    return {};
}

// Canonical paths resolve links and come back empty for a path that does not exist, so such a path
// counts as outside.
bool SimFileStore::insideRoot(const QString &path) const
{
    // Links are followed: a link inside the root that points elsewhere is outside.
    const QString rootReal = QFileInfo(m_root).canonicalFilePath();
    const QString real = QFileInfo(path).canonicalFilePath();
    if (rootReal.isEmpty() || real.isEmpty())
        return false;
    // The "/" added to the prefix keeps a sibling such as "root2" from passing as inside "root".
    return real == rootReal || real.startsWith(rootReal + QLatin1Char('/'));
}

} // namespace exchangesim
