#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace taroba {

class HistoryRecorder;
class LibraryArchive;
class LibraryFolder;
class LibraryTableList;
class Prompter;
class TLanguage_Pack;

// The library manager: opens a library from a folder into the tables and saves the tables into a
// folder, with the file set's names and missing-file rules.
//
// An open is all or nothing: every file is read first (regular files of at most 16 MiB, never
// through a link), then the tables load from memory; when a required file is missing, a file cannot
// be read or a table stops loading, every table is put back as it was, the unsaved mark included,
// and the open library stays the one that was open. openSlot, openFolder and the title change only
// with a successful open.
//
// A save makes every file in memory first (a table that cannot be written as it stands stops it
// before anything is touched), then replaces the library folder as a whole under its lock (see
// LibraryFolder): a full disk or a kill leaves the old library or the new one, never a mix.
class TManage_DataLib : public QObject
{
    Q_OBJECT
public:
    static const QString BaseCaption; // "RIZ AVE ver:2.73 2010/09/15"

    // Why a library cannot be written or judged without a language pack.
    static QString noLanguagePackText();
    TManage_DataLib(const QString &programFolder, LibraryTableList &tables, const TLanguage_Pack &pack,
                    Prompter &prompter, QObject *parent = nullptr);
    ~TManage_DataLib() override;

    // The fields of the library manager.
    QString openSlot;      // slot ("lib_a" .. "lib_d") last opened after a download
    QString openFolder;    // folder, ending with '/', last opened with OpenFolderLibrary
    QString pendingSlot;   // slot of the download now running
    int transferKind = 0;  // which transfer the next device-link event belongs to
    // The folder the open library came from: set by OpenFolderLibrary, emptied by OpenSlotLibrary.
    // Where "save" puts the library back.
    QString sourceFolder;
    // Asked by SaveFolderLibrary once a library is open, before anything else: false stops the save
    // without a further message (the window checks the library here).
    std::function<bool()> confirmFolderSave;

    bool isOpen() const { return !openSlot.isEmpty() || !openFolder.isEmpty(); }
    // Folders whose library may be opened and looked at but never written (the sample shipped with
    // the program, wherever it is installed): a save there is refused whoever runs the program, root
    // included, and "save" asks for a folder instead. Compared by their canonical path.
    void addReadOnlyFolder(const QString &folder);
    bool isReadOnlyFolder(const QString &folder) const;
    // Where "save" puts the open library back: the folder it came from or was last saved to. Empty
    // when it has no such folder of the user's (a slot, the working folder, a read-only folder):
    // then the user chooses one.
    QString saveTarget() const;
    // The open library comes back from folder (the working folder of a language change) and keeps
    // its origin: the slot or folder, the save target and the title stay those it came from; only
    // the title's words follow the language.
    bool ReloadOpenLibrary(const QString &folder);
    QString windowTitle() const { return m_title; }

    // Folders under the program folder (found case-blind, ending with '/').
    QString dataFolder() const;
    QString slotFolder(const QString &slot) const;   // data/lib_a/ ..
    QString localLibraryFolder(int index) const;     // data/local_libA/ .. data/local_libD/, index 0..3
    QString workingFolder() const { return slotFolder(QStringLiteral("lib_ZipTemp")); }

    bool OpenFolderLibrary(const QString &folder);
    bool OpenSlotLibrary(const QString &slot);
    // Loads the library in folder into the tables as OpenFolderLibrary does, but only reads: no lock
    // is taken and nothing in the folder changes (a replace a kill interrupted stays for the next
    // open to finish). The fields and the title stay as they were. For looking at a library beside
    // the open one.
    bool ReadFolderLibrary(const QString &folder);
    // Writes the open tables into data/<name>/ with the names of a slot save. No checks, no
    // messages; false with *error when a file could not be written.
    bool SaveSlotLibrary(const QString &name, QString *error = nullptr);
    // Writes the open tables into folder; refuses when no library is open. Rows a table would leave
    // out are listed first, and the save stops unless the user goes on. Messages as the user sees them.
    bool SaveFolderLibrary(const QString &folder);

    // Import: the archive is unpacked beside folder and opened from there; only when the open has
    // succeeded does it replace the library in folder (made when missing). A failure leaves folder
    // and the open library as they were. Messages as the user sees them.
    bool ImportLibrary(LibraryArchive &archive, const QString &archivePath, const QString &folder);
    // The end of a download: the files fetched into the stage of the slot's folder are opened, and
    // only when that succeeded replace the slot folder's library; then the slot is the open library.
    // A failure leaves the slot folder and the open library as they were.
    bool OpenDownloadedSlot(const QString &slot, LibraryFolder &slotFolder);

    // Where each save, import, download and upload is recorded as a version (history/ beside data/).
    HistoryRecorder &history() { return *m_history; }

    // Whether a table changed since the last open or save.
    bool isModified() const;
    void markModified();

Q_SIGNALS:
    void titleChanged(const QString &title);
    // A library was opened: the table pages become visible.
    void libraryOpened();
    // The tables are being loaded from a library read whole; loadEnded(false) when they were put
    // back as they were.
    void loadStarted();
    void loadEnded(bool loaded);

private:
    enum class Mode { Folder, Slot };
    struct Image;
    bool open(const QString &folder, Mode mode);
    // Reads every file of the library in folder; messages name the files under shownFolder when
    // given (a stage is read in place of the folder it will become).
    bool readImage(const QString &folder, Mode mode, Image &image, const QString &shownFolder = {});
    // Loads the tables from the image; beforeCommit, when given, has the last word before the new
    // contents stay. On failure every table is as it was.
    bool loadImage(const Image &image, const std::function<bool()> &beforeCommit = {});
    // Opens the files staged in folder and, once they loaded, lets them replace the folder's library.
    bool openStage(LibraryFolder &folder, Mode mode, const QString &shownFolder);
    bool write(const QString &folder, bool slotNames, QString *error);
    QString folderFailureText(const LibraryFolder &folder) const;
    void setTitle(const QString &title);
    // The commit of a successful open: the fields, the title, the pages.
    void openedFolder(const QString &path);
    void openedSlot(const QString &slot);
    // The title of the open library in the current language: its slot or its folder.
    QString originTitle() const;

    QString m_programFolder;
    LibraryTableList &m_tables;
    const TLanguage_Pack &m_pack;
    Prompter &m_prompter;
    QString m_title;
    // The open library came from a slot (a download), not from a folder.
    bool m_fromSlot = false;
    QStringList m_readOnlyFolders;
    std::unique_ptr<HistoryRecorder> m_history;
};

} // namespace taroba
