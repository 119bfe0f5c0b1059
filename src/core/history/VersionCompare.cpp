/*
 * Turns versions of the history into readable lines. historyEventText maps a recorded event word
 * to a text of the language pack. VersionCompare reads the library files of two revisions from
 * HistoryRepository and hands both sides to the free libraryChanges of HistoryChanges.
 * versionChanges picks the folders to compare: either the one path it is given, or every folder
 * that changed. It then gathers one LibraryLines per folder and stops at the first failure.
 */
#include "core/history/VersionCompare.h"

#include "core/history/HistoryChanges.h"
#include "core/history/HistoryRepository.h"
#include "core/i18n/TLanguage_Pack.h"

#include <QMap>

namespace taroba {

QString historyEventText(const QString &event, const TLanguage_Pack &pack)
{
    constexpr int FirstEventText = 1157; // .. 1161: download, upload, import, save, backup
    constexpr int RestoreEventText = 1300;
    static const QStringList events{QStringLiteral("download"), QStringLiteral("upload"), QStringLiteral("import"),
                                    QStringLiteral("save"), QStringLiteral("backup")};
    const qsizetype index = events.indexOf(event);
    // Example: "import" is at index 2, so it gives text 1159; "restore" gives 1300; any other word
    // gives -1, so no text is looked up.
    const int number = event == QLatin1String("restore") ? RestoreEventText
                       : index < 0                        ? -1
                                                          : FirstEventText + static_cast<int>(index);
    // Without a pack the event's own word.
    const QString text = number < 0 ? QString() : pack.text(number);
    // A number the pack lacks comes back as NullText, and then the event's own word is shown.
    return text.isEmpty() || text == TLanguage_Pack::NullText ? event : text;
}

VersionCompare::VersionCompare(const HistoryRepository &repository, const ProgramFolder &programFiles,
                               const TLanguage_Pack &pack)
    : m_repository(repository)
    , m_programFiles(programFiles)
    , m_pack(pack)
{
}

bool VersionCompare::areVersions(const QString &revisionA, const QString &revisionB) const
{
    QString hash;
    QString error;
    // exists() comes first, so a history not made yet answers false without trying to resolve. One
    // hash buffer serves both calls, since only success counts.
    return m_repository.exists() && m_repository.resolve(revisionA, &hash, &error)
           && m_repository.resolve(revisionB, &hash, &error);
}

bool VersionCompare::libraryChanges(const QString &revisionA, const QString &revisionB, const QString &path,
                                    LibraryLines *lines, QString *error) const
{
    QMap<QString, QByteArray> before;
    QMap<QString, QByteArray> after;
    bool missing = false;
    // When missing is set, the side stays an empty map. Comparing the first version with its
    // nonexistent parent therefore lists every file as new.
    if (!m_repository.libraryFiles(revisionA, path, &before, error, &missing) && !missing)
        return false;
    if (!m_repository.libraryFiles(revisionB, path, &after, error, &missing) && !missing)
        return false;
    lines->path = path;
    // Cleared so that a reused LibraryLines holds only this comparison.
    lines->changes.clear();
    return taroba::libraryChanges(m_programFiles, m_pack, before, after, &lines->changes, error);
}

bool VersionCompare::versionChanges(const QString &revisionA, const QString &revisionB, const QString &path,
                                    QList<LibraryLines> *libraries, QString *error) const
{
    QStringList paths;
    // With a path given, the revisions are resolved first. A misspelt revision would otherwise
    // pass as "missing" and yield an empty comparison.
    if (!path.isEmpty()) {
        paths << path;
        QString hash;
        if (!m_repository.resolve(revisionA, &hash, error) || !m_repository.resolve(revisionB, &hash, error))
            return false;
    } else if (!m_repository.changedFolders(revisionA, revisionB, &paths, error)) {
        return false;
    }
    // Results are appended, not replaced. On a failure the entries appended so far remain in
    // libraries.
    for (const QString &library : std::as_const(paths)) {
        LibraryLines lines;
        if (!libraryChanges(revisionA, revisionB, library, &lines, error))
            return false;
        libraries->append(lines);
    }
    return true;
}

} // namespace taroba
