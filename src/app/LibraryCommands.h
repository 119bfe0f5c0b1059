#pragma once

#include "core/base/ProgramFolder.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QMenu;

namespace taroba {

class ExchangesDialog;
class HistoryDialog;
class LinkGuards;
class PasswordStore;
class LibraryArchive;
class Prompter;
class ProgressSurface;
class TLanguage_Pack;
class TMain_Form;
class TManage_DataLib;

// The library commands of the main window: the local libraries A to D, the directory library, the
// archive export and import, the temporary library of a language change, and the question before
// changes that were not saved would be lost. Each is a face over the library manager and the archive.
class LibraryCommands : public QObject
{
    Q_OBJECT
public:
    LibraryCommands(TMain_Form &form, TManage_DataLib &library, LibraryArchive &archive, const TLanguage_Pack &pack,
                    Prompter &prompter, QObject *parent = nullptr);
    ~LibraryCommands() override;

    // Plugs every library command into the window's commands and hooks.
    void install();

    // The folder chooser: returns the chosen folder, or an empty text when cancelled. Tests replace it.
    std::function<QString(const QString &title, const QString &startFolder)> chooseFolder;
    // The archive choosers (save and open); an empty text when cancelled. Tests replace them.
    std::function<QString()> chooseExportArchive;
    std::function<QString()> chooseImportArchive;

    void openLocalLibrary(int index);
    void saveLocalLibrary(int index);
    void openDirectoryLibrary();
    void saveDirectoryLibrary();
    bool openFolderLibrary(const QString &folder);
    void exportLibrary();
    void importLibrary();
    // Saves the open library where it was opened from; a library from a slot or the working folder
    // asks for a folder. False when nothing was saved.
    bool saveOpenLibrary();
    bool SaveToTemporaryLibrary();
    void LoadTemporaryLibrary();
    // True when the open library may be replaced or left: nothing unsaved, or the user saved or
    // chose to discard it.
    bool mayDiscardChanges();
    // The History dialog over the versions of the open library's origin: its slot, whichever
    // exchange it came from, or its folder.
    void showHistory();
    // Shows the dialog; tests replace it (default: modal).
    std::function<void(HistoryDialog &)> runHistoryDialog;
    // The program folder in use (--home), whose reference tables the dialog compares versions with;
    // the one the programs find when none is given.
    std::optional<ProgramFolder> programFiles;

    // Library > Exchanges...: the named exchanges, their backups, Back up now, Add and Remove.
    void showExchanges();
    std::function<void(ExchangesDialog &)> runExchangesDialog;
    // Lets the window's own link guard stand for the exchange its control talks to, so that a
    // backup never talks to the exchange of a running chain. Called before the dialog shows.
    std::function<void(LinkGuards &)> bindMainLink;
    // Where exchange passwords are kept; null: the desktop's keyring. Tests hand in their own.
    void setPasswordStore(PasswordStore *store) { m_passwordStore = store; }

private:
    QString temporaryArchive() const;
    QString saveAsStartFolder() const;
    QString archiveStartFolder() const;
    void installExchangesAction(QMenu *menu, QAction *before);

    TMain_Form &m_form;
    TManage_DataLib &m_library;
    LibraryArchive &m_archive;
    const TLanguage_Pack &m_pack;
    Prompter &m_prompter;
    // Carried across a language change, which reopens the library from the working folder.
    bool m_wasModified = false;
    // The folder of the last archive exported or imported: where the next chooser starts.
    QString m_archiveFolder;
    std::unique_ptr<LinkGuards> m_exchangeGuards;
    PasswordStore *m_passwordStore = nullptr;
};

} // namespace taroba
