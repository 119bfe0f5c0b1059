/*
 * Restores one library of the history into a folder on disk. The version's files are read through
 * HistoryRepository, then written through LibraryFolder in a fixed order: lock, begin the stage,
 * stage each file, commit. The commit takes the names of a whole library set, so the folder's
 * library files change together. The recorder overload runs the same restore and then records the
 * folder as a "restore" version. holdsLibrary looks for the first file of the library set by a
 * case-blind name.
 */
#include "core/history/HistoryRestore.h"

#include "core/base/FileLookup.h"
#include "core/base/ProgramFolder.h"
#include "core/history/HistoryRecorder.h"
#include "core/history/HistoryRepository.h"
#include "core/library/LibraryArchive.h"
#include "core/library/LibraryFileSet.h"
#include "core/library/LibraryFolder.h"

#include <QDir>
#include <QFileInfo>

namespace taroba {

bool restoreLibrary(const QString &historyFolder, const QString &revision, const QString &path, const QString &folder,
                    QString *error)
{
    const HistoryRepository repository(historyFolder);
    QMap<QString, QByteArray> files;
    // A missing path, a missing revision and an unreadable history all stop here, before the
    // target folder is touched.
    if (!repository.libraryFiles(revision, path, &files, error))
        return false;
    const QFileInfo target(folder);
    // A file in the folder's place is refused with its own message, rather than left to fail in
    // mkpath.
    if (target.exists() && !target.isDir()) {
        *error = QStringLiteral("%1: not a folder").arg(QDir::toNativeSeparators(folder));
        return false;
    }
    if (!QDir().mkpath(target.absoluteFilePath())) {
        *error = QStringLiteral("%1: cannot make the folder").arg(QDir::toNativeSeparators(folder));
        return false;
    }
    LibraryFolder library(ProgramFolder::withSlash(target.absoluteFilePath()));
    // Each step runs only while the previous ones succeeded, so a failed lock or stage skips every
    // later write.
    bool done = library.lock() && library.beginStage();
    // Under the names a folder save writes, whatever spelling the version has.
    for (auto it = files.cbegin(); done && it != files.cend(); ++it)
        done = library.stageFile(HistoryRepository::savedName(QStringLiteral("local/"), it.key()), it.value());
    // The names of a library the version lacks go too: a restored library is that version whole.
    done = done && library.commit(LibraryArchive::librarySetNames());
    if (!done) {
        // The failing file when LibraryFolder names one, else the target folder.
        const QString where = library.failurePath().isEmpty() ? folder : library.failurePath();
        *error = QDir::toNativeSeparators(where) + QStringLiteral(": ") + library.failureReason();
        return false;
    }
    return true;
}

bool restoreLibrary(HistoryRecorder &recorder, const QString &revision, const QString &path, const QString &folder,
                    QString *error)
{
    if (!restoreLibrary(recorder.folder(), revision, path, folder, error))
        return false;
    // The result of recordLocal is not checked: the restore has already succeeded and stands
    // either way.
    recorder.recordLocal(QStringLiteral("restore"), folder);
    return true;
}

bool holdsLibrary(const QString &folder)
{
    const QString portTable = QLatin1String(LibraryFileSet::entry(0).writtenAs);
    return QFileInfo(findCaseBlind(folder, portTable)).isFile();
}

} // namespace taroba
