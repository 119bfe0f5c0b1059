/*
 * Turns "\" into "/" in paths, splits paths into folder and file name, and reads a file whole to
 * cut it into upload blocks. Failures of opening or reading come back in the split, not as
 * exceptions.
 */
#include "devicelink/LinkHelpers.h"

#include <QFile>

namespace pelmex {

QString toRemotePath(const QString &path)
{
    QString p = path;
    return p.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

QString toLocalPath(const QString &path)
{
    QString p = path;
    return p.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

QString directoryPart(const QString &path)
{
    const QString p = toLocalPath(path);
    const qsizetype slash = p.lastIndexOf(QLatin1Char('/'));
    // The folder keeps its trailing "/".
    return slash < 0 ? QString() : p.left(slash + 1);
}

QString fileNamePart(const QString &path)
{
    const QString p = toLocalPath(path);
    // lastIndexOf gives -1 when there is no "/", so mid starts at 0 and returns the whole text.
    return p.mid(p.lastIndexOf(QLatin1Char('/')) + 1);
}

BlockSplit splitIntoBlocks(const QString &localPath)
{
    BlockSplit split;
    QFile file(toLocalPath(localPath));
    if (!file.open(QIODevice::ReadOnly)) {
        split.errorNumber = int(file.error());
        split.errorText = file.errorString();
        return split;
    }
    const qint64 length = file.size();
    // An empty file yields no blocks and no error.
    if (length == 0)
        return split;
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError || data.size() != length) {
        // A read that reports no error but returns fewer bytes than the size still fails, as
        // ReadError.
        split.errorNumber = file.error() != QFileDevice::NoError ? int(file.error()) : int(QFileDevice::ReadError);
        split.errorText = file.errorString();
        return split;
    }
    // Example: 1700 bytes give blocks of 800, 800 and 100.
    split.blocks.reserve(int((length + kBlockSize - 1) / kBlockSize));
    for (qsizetype at = 0; at < data.size(); at += kBlockSize)
        split.blocks.append(data.mid(at, kBlockSize));
    return split;
}

} // namespace pelmex
