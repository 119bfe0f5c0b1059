#pragma once

#include "core/base/ProgramFolder.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace taroba {

class HistoryRepository;
class TLanguage_Pack;

// The changes of one library of the history between two versions, one line each.
struct LibraryLines
{
    QString path; // "e1/slot-A", "local/name"
    QStringList changes;
};

// The event a version records ("download") in the words of pack; an event this program does not know
// (written by a later version) as recorded.
QString historyEventText(const QString &event, const TLanguage_Pack &pack);

// What changed between versions of the history: the one compare behind the command line's
// "history diff", "diff REV1 REV2", "show" and the History dialog, so that the window and the
// command line tell a version alike. Lines are told in the words of pack; programFiles gives the
// reference tables the libraries are opened with.
class VersionCompare
{
public:
    VersionCompare(const HistoryRepository &repository, const ProgramFolder &programFiles, const TLanguage_Pack &pack);

    // Both texts name versions of the history (anything git understands).
    bool areVersions(const QString &revisionA, const QString &revisionB) const;

    // The changes of library path between two versions. A library missing on one side (or a
    // version that does not exist, the parent of the first) is empty there; a history that cannot
    // be read is trouble, never a library without changes.
    bool libraryChanges(const QString &revisionA, const QString &revisionB, const QString &path, LibraryLines *lines,
                        QString *error) const;

    // The changes of every library that differs between two versions, or of the library path only
    // (which may then have none). False with *error on trouble.
    bool versionChanges(const QString &revisionA, const QString &revisionB, const QString &path,
                        QList<LibraryLines> *libraries, QString *error) const;

private:
    const HistoryRepository &m_repository;
    ProgramFolder m_programFiles;
    const TLanguage_Pack &m_pack;
};

} // namespace taroba
