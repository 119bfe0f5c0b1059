#include "core/base/AtomicSave.h"

#include "fileio/DurableFile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace taroba {

namespace {

bool sameFile(const QString &a, const QString &b)
{
    struct stat sa;
    struct stat sb;
    return ::lstat(QFile::encodeName(a).constData(), &sa) == 0 && ::lstat(QFile::encodeName(b).constData(), &sb) == 0
           && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

} // namespace

void removeOtherSpellings(const QString &path)
{
    const QFileInfo written(path);
    const QDir dir = written.dir();
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &entry : entries) {
        if (entry == written.fileName() || entry.compare(written.fileName(), Qt::CaseInsensitive) != 0)
            continue;
        // On a file system blind to letter case the other spelling is the file just written.
        if (sameFile(dir.filePath(entry), path))
            continue;
        QFile::remove(dir.filePath(entry));
    }
}

bool writeBytesDurably(const QString &path, const QByteArray &bytes, QString *error)
{
    std::string why;
    if (!fileio::writeFileDurably(QFile::encodeName(path).toStdString(), bytes.constData(), size_t(bytes.size()),
                                  &why)) {
        if (error)
            *error = QString::fromLocal8Bit(why.c_str());
        return false;
    }
    return true;
}

bool saveAtomically(const QString &path, const std::function<bool(QIODevice &, QString *)> &writer,
                    QString *error)
{
    // The whole text is made in memory first: a writer that gives up leaves the file untouched.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QString why;
    if (!writer(buffer, &why)) {
        if (error)
            *error = why.isEmpty() ? buffer.errorString() : why;
        return false;
    }
    buffer.close();
    if (!writeBytesDurably(path, bytes, error))
        return false;
    // Names of a library are matched case-blind: another spelling of the same name would be read
    // in place of the file just written.
    removeOtherSpellings(path);
    return true;
}

} // namespace taroba
