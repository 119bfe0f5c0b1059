#pragma once

#include <QObject>
#include <QString>

namespace taroba {

class LibraryTableList;
class Prompter;
class TLanguage_Pack;

// The library manager: opens a library from a folder into the tables and saves the tables into a
// folder, with the file set's names and missing-file rules. An open is all or nothing: when a
// required file is missing or a file stops loading, every table is put back as it was and the open
// library stays the one that was open. A save writes every file atomically, and writes nothing when
// a table cannot be written as it stands.
class TManage_DataLib : public QObject
{
    Q_OBJECT
public:
    static const QString BaseCaption; // "RIZ AVE ver:2.73 2010/09/15"

    TManage_DataLib(const QString &programFolder, LibraryTableList &tables, const TLanguage_Pack &pack,
                    Prompter &prompter, QObject *parent = nullptr);

    // The fields of the library manager.
    QString openSlot;      // slot ("lib_a" .. "lib_d") last opened after a download
    QString openFolder;    // folder, ending with '/', last opened with OpenFolderLibrary
    QString pendingSlot;   // slot of the download now running
    int transferKind = 0;  // which transfer the next device-link event belongs to
    // The folder the open library came from: set by OpenFolderLibrary, emptied by OpenSlotLibrary.
    // Where "save" puts the library back.
    QString sourceFolder;

    bool isOpen() const { return !openSlot.isEmpty() || !openFolder.isEmpty(); }
    QString windowTitle() const { return m_title; }

    // Folders under the program folder (found case-blind, ending with '/').
    QString dataFolder() const;
    QString slotFolder(const QString &slot) const;   // data/lib_a/ ..
    QString localLibraryFolder(int index) const;     // data/local_libA/ .. data/local_libD/, index 0..3
    QString workingFolder() const { return slotFolder(QStringLiteral("lib_ZipTemp")); }

    bool OpenFolderLibrary(const QString &folder);
    bool OpenSlotLibrary(const QString &slot);
    // Writes the open tables into data/<name>/ with the names of a slot save. No checks, no
    // messages; false with *error when a file could not be written.
    bool SaveSlotLibrary(const QString &name, QString *error = nullptr);
    // Writes the open tables into folder; refuses when no library is open. Rows a table would leave
    // out are listed first, and the save stops unless the user goes on. Messages as the user sees them.
    bool SaveFolderLibrary(const QString &folder);

    // Whether a table changed since the last open or save.
    bool isModified() const;
    void markModified();

Q_SIGNALS:
    void titleChanged(const QString &title);
    // A library was opened: the table pages become visible.
    void libraryOpened();

private:
    enum class Mode { Folder, Slot };
    bool open(const QString &folder, Mode mode);
    bool write(const QString &folder, bool slotNames, QString *error);
    void setTitle(const QString &title);

    QString m_programFolder;
    LibraryTableList &m_tables;
    const TLanguage_Pack &m_pack;
    Prompter &m_prompter;
    QString m_title;
};

} // namespace taroba
