/*
 * Finds, reads and writes the dial tests file beside the open library. The folder is the open
 * folder first, else the open slot's folder, else empty; read and write both return false for an
 * empty folder.
 */
#include "core/numbering/DialTestFile.h"

#include "core/base/AtomicSave.h"
#include "core/library/TManage_DataLib.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace taroba::DialTestFile {

namespace {
constexpr qint64 MaxBytes = 4 * 1024 * 1024;
} // namespace

QString folderOf(const TManage_DataLib &manager)
{
    if (!manager.openFolder.isEmpty())
        return manager.openFolder;
    if (!manager.openSlot.isEmpty())
        return manager.slotFolder(manager.openSlot);
    return {};
}

bool read(const QString &folder, QByteArray *bytes)
{
    if (folder.isEmpty())
        return false;
    const QString path = QDir(folder).filePath(QLatin1String(DialTest::FileName));
    const QFileInfo info(path);
    // A link, a non-regular file or one above 4 MiB is refused before opening, and the read is
    // capped at the same size.
    if (info.isSymLink() || !info.isFile() || info.size() > MaxBytes)
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *bytes = file.read(MaxBytes);
    return true;
}

bool write(const QString &folder, const QList<DialTest> &tests, QString *error)
{
    if (folder.isEmpty())
        return false;
    // An empty folder returns false without touching *error; otherwise the result and *error come
    // from writeBytesDurably.
    return writeBytesDurably(QDir(folder).filePath(QLatin1String(DialTest::FileName)), DialTest::write(tests), error);
}

} // namespace taroba::DialTestFile
