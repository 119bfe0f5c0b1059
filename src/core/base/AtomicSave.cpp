#include "core/base/AtomicSave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace taroba {

bool saveAtomically(const QString &path, const std::function<bool(QIODevice &, QString *)> &writer,
                    QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    QString why;
    if (!writer(file, &why)) {
        file.cancelWriting();
        if (error)
            *error = why.isEmpty() ? file.errorString() : why;
        return false;
    }
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    // Names of a library are matched case-blind: another spelling of the same name would be read
    // in place of the file just written.
    const QFileInfo written(path);
    const QDir dir = written.dir();
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &entry : entries) {
        if (entry != written.fileName() && entry.compare(written.fileName(), Qt::CaseInsensitive) == 0)
            QFile::remove(dir.filePath(entry));
    }
    return true;
}

} // namespace taroba
