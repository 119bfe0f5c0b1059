#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace taroba {

class Prompter;
class ProgressSurface;
class TLanguage_Pack;

// The library archive (".tzip", a ZIP file): packs the files of a library folder into it and
// unpacks it into a folder. The library manager writes the open library into the working folder
// before an export and opens the working folder after an import; this class moves the files only.
//
// Every failure is told through the prompter (an error box with the pack's text, the archive and
// the reason) and ends the operation; the progress window is closed whatever happens.
class LibraryArchive
{
public:
    // One file of a library as a member of the archive.
    struct Member {
        QString name;   // looked up in the folder without regard to letter case
        bool required;  // a missing required file stops the export; others are left out
    };

    // The ten file names of a library as a save writes them, in the order of the file set.
    static const QStringList &librarySetNames();
    // Members of an exported library, in the order they are packed.
    static const QList<Member> &exportMembers();
    // Members of the temporary library kept across a language change: the wireless route and
    // time-switch tables stay in the working folder instead.
    static const QList<Member> &temporaryLibraryMembers();

    // progress may be null: no progress window is shown then.
    LibraryArchive(const TLanguage_Pack &pack, Prompter &prompter, ProgressSurface *progress = nullptr);

    // Export command. Shows the progress window, runs writeFolder (the library manager's save into
    // folder; false stops the export, it has reported why), packs exportMembers() of folder into
    // archivePath and closes the window. An existing archive is updated: members of the library
    // are replaced, members of other names are kept.
    bool exportLibrary(const QString &folder, const QString &archivePath,
                       const std::function<bool()> &writeFolder = {});
    // Import of the files alone: shows the progress window, replaces the library files of folder
    // with the archive's as a whole (a table the archive lacks is removed), closes the window.
    // Nothing in folder changes when the archive cannot be read or unpacked.
    bool importLibrary(const QString &archivePath, const QString &folder);
    // The import command's part: shows the progress window, unpacks the archive's library files
    // into the empty stage folder of the library manager's import, closes the window. The manager
    // opens the stage and lets it replace the library only when that succeeded.
    bool importToStage(const QString &archivePath, const QString &stageFolder);

    // The temporary library: packed and unpacked without a window. Loading replaces the files the
    // archive holds and leaves the others (wireless routes, time switches) as the save left them.
    bool saveTemporaryLibrary(const QString &folder, const QString &archivePath);
    bool loadTemporaryLibrary(const QString &archivePath, const QString &folder);

    // The building blocks of the four operations above.
    // Packs members of folder into archivePath. Members of the listed names already in the archive
    // (any letter case) are dropped first, also where the folder lacks that file; members of other
    // names are kept. The archive is built in a copy beside it and moved into place only when
    // complete, so a failure leaves the old archive as it was.
    bool pack(const QString &folder, const QList<Member> &members, const QString &archivePath);
    // Unpacks the members named in fileSet (letter case aside) into folder under their own
    // spelling, replacing files of the same name in any letter case; cleanFirst also removes every
    // file of fileSet that the archive does not hold. Other members are not written; they are
    // named in one warning. The folder is replaced as a whole (see LibraryFolder).
    bool unpack(const QString &archivePath, const QString &folder, const QStringList &fileSet, bool cleanFirst);
    // Writes the members named in fileSet durably into stageFolder, an empty folder.
    bool extract(const QString &archivePath, const QString &stageFolder, const QStringList &fileSet);

    // The text of the last error shown (empty after a success).
    QString lastError() const { return m_lastError; }
    // The members the last unpack left out.
    QStringList lastRefused() const { return m_lastRefused; }

private:
    bool failWith(int textNumber, const QString &path, const QString &reason);
    void step(int percent);

    const TLanguage_Pack &m_pack;
    Prompter &m_prompter;
    ProgressSurface *m_progress = nullptr;
    bool m_windowShown = false;
    int m_lastPercent = -1;
    QString m_lastError;
    QStringList m_lastRefused;
};

} // namespace taroba
