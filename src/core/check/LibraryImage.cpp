#include "core/check/LibraryImage.h"

#include "core/base/FileLookup.h"
#include "core/library/LibraryFileSet.h"
#include "core/tables/common/LibraryTable.h"
#include "core/tables/common/LibraryTableList.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

namespace taroba {

namespace {
// Library files are small; anything larger is no file of a library and the open refuses it too.
constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;
} // namespace

LibraryImage LibraryImage::fromFolder(const QString &folder)
{
    LibraryImage image;
    for (int index = 0; index < LibraryFileSet::Count; ++index) {
        const QString wanted = QLatin1String(LibraryFileSet::entry(index).readAs);
        if (!existsCaseBlind(folder, wanted))
            continue;
        const QString path = findCaseBlind(folder, wanted);
        const QFileInfo info(path);
        if (info.isSymLink() || !info.isFile() || info.size() > kMaxFileBytes)
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // As much as the file holds (its size was checked above), not a buffer of the largest size
        // for each file; a file that grew past the limit meanwhile is left out as one that was too large.
        const QByteArray bytes = file.readAll();
        if (bytes.size() > kMaxFileBytes)
            continue;
        image.set(index, info.fileName(), bytes);
    }
    return image;
}

bool LibraryImage::fromTables(const LibraryTableList &tables, LibraryImage &image, QString *error)
{
    for (const LibraryTable *table : tables.tables()) {
        const int index = LibraryFileSet::indexOf(table->fileName());
        if (index < 0)
            continue;
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QString why;
        if (!table->save(buffer, &why)) {
            if (error)
                *error = why;
            return false;
        }
        image.set(index, QLatin1String(LibraryFileSet::entry(index).writtenAs), bytes);
    }
    return true;
}

bool LibraryImage::has(int index) const
{
    return index >= 0 && index < int(m_files.size()) && m_files[size_t(index)].present;
}

QString LibraryImage::fileName(int index) const
{
    if (has(index))
        return m_files[size_t(index)].name;
    return index >= 0 && index < LibraryFileSet::Count ? QLatin1String(LibraryFileSet::entry(index).writtenAs)
                                                       : QString();
}

QByteArray LibraryImage::bytes(int index) const
{
    return has(index) ? m_files[size_t(index)].bytes : QByteArray();
}

void LibraryImage::set(int index, const QString &fileName, const QByteArray &bytes)
{
    if (index < 0 || index >= int(m_files.size()))
        return;
    m_files[size_t(index)] = File{fileName, bytes, true};
}

} // namespace taroba
