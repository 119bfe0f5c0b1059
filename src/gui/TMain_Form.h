#pragma once

#include "core/base/ProgramFolder.h"

#include <QHash>
#include <QMainWindow>
#include <QString>

#include <functional>
#include <memory>

class QLabel;
class QMenu;
class QTabWidget;
class QTimer;
class QToolButton;
class QUndoStack;

namespace taroba {

class FileChooser;
class StartPage;
class InterfaceLanguage;
class LibraryTableList;
class ProfileIni;
class Prompter;
class TLanguage_Pack;

// The program's working window: tool bar, status line, one page per table, status bar with a clock.
// Every component carries its name as objectName. The commands of the other parts of the program are
// plugged in through Commands; a command left empty does nothing.
class TMain_Form : public QMainWindow
{
    Q_OBJECT
public:
    static const QString BaseCaption; // "RIZ AVE ver:2.73 2010/09/15"

    struct Commands {
        std::function<void()> login;                   // tool bar "log in"
        std::function<void()> reboot;                  // tool bar "restart"
        std::function<void()> switchOffServiceFilter;  // tool bar "save library" itself
        std::function<void()> exportLibrary;
        std::function<void()> importLibrary;
        std::function<void()> uploadMusic;
        std::function<void(int slot)> openLocalLibrary;   // slot 0..3 = A..D
        std::function<void(int slot)> saveLocalLibrary;
        std::function<void(int slot)> downloadLibrary;
        std::function<void(int slot)> uploadLibrary;
        // Upload menu, "compare with the exchange": what an upload to the slot would change.
        std::function<void(int slot)> compareWithExchange;
        std::function<void()> openDirectoryLibrary;
        std::function<void()> saveDirectoryLibrary;
        std::function<bool(const QString &folder)> openFolderLibrary;
        // Ctrl+S: the open library back where it came from (asks for a folder when it has none).
        std::function<void()> saveOpenLibrary;
        // Before the program ends or another library replaces the open one: true when nothing
        // unsaved would be lost (saved, discarded, or nothing changed).
        std::function<bool()> mayDiscardChanges;
        // First showing, after the tables are set up: the library manager.
        std::function<void()> createLibraryManager;
        // Closing: log out of the exchange.
        std::function<void()> logout;
    };

    TMain_Form(TLanguage_Pack &pack, const ProgramFolder &programFolder, ProfileIni &settings, Prompter &prompter,
               QWidget *parent = nullptr);
    ~TMain_Form() override;

    Commands &commands() { return m_commands; }
    // The library's tables: set up at the first showing, retitled with every language. Not owned.
    void setTables(LibraryTableList *tables);
    // The undo history of the open library: menu "Edit" (Edit_MenuItem) with Undo (Undo_Action,
    // Ctrl+Z) and Redo (Redo_Action, Ctrl+Y and Ctrl+Shift+Z).
    void setUndoStack(QUndoStack *stack);
    // The writable program folder (ini/sys.ini, data/), ending with '/'.
    QString programFolder() const { return m_programFolder.path(); }
    // Both halves of the program folder: readOnlyFile() for packs and reference tables.
    const ProgramFolder &programFiles() const { return m_programFolder; }
    InterfaceLanguage &language() { return *m_language; }

    // Pages: the tab sheets exist from the start with an empty layout; a page widget fills its sheet.
    QWidget *tabSheet(const QString &name) const;
    void setPage(const QString &sheetName, QWidget *page);
    // A page made when its sheet is first shown, so that the window appears without building every
    // page and grid first; it then gets the texts of the current language.
    void setPageMaker(const QString &sheetName, std::function<QWidget *()> make);
    // Makes the page of sheetName now if it is still waiting.
    void makePage(const QString &sheetName);
    QTabWidget *pageControl() const { return m_pages; }
    // Shows the page control instead of the start page; done when the first library has been opened.
    void ShowTablePages();
    // The focus into the page in view: its grid, else its first field.
    void focusShownPage();
    // The sample library shipped with the program (a folder library).
    QString sampleLibraryFolder() const;
    void openSampleLibrary();

    QMenu *popupMenu(const QString &name) const;
    FileChooser *fileChooser(const QString &name) const;
    QLabel *statusLine() const { return m_statusLine; }
    QLabel *statusPanel(int index) const;
    // The lasting login indicator of the status bar: "Logged in: user@host", or "Not logged in".
    // The next status line leaves it as it is; it follows the language.
    void setLoginState(bool loggedIn, const QString &userAtHost = {});
    QLabel *loginIndicator() const { return m_loginIndicator; }
    // A language's name in that language (0 Simplified Chinese, 1 English, 2 Traditional Chinese).
    static QString ownLanguageName(int id);
    // A library transfer with the exchange ended well: says so in a box (slot 0..3 = A..D).
    void showTransferCompleted(bool upload, int slot);

    QString directoryLibraryPath() const { return m_directoryLibraryPath; }
    void setDirectoryLibraryPath(const QString &path) { m_directoryLibraryPath = path; }

    // The link of the command line (already in link form); opened at the first showing.
    void setCommandLineLink(const QString &link) { m_commandLineLink = link; }

    // The steps of the first showing; runs once, from the first show event or directly.
    void FormShow();
    // A link handed over by a later copy: bring the window forward and open the link.
    void ReceiveLink(const QString &link);
    void OpenLinkedLibrary(const QString &link);

Q_SIGNALS:
    // A language pack was applied to the window (the first language or a switch).
    void languageApplied();

public Q_SLOTS:
    void DateTime_TimerTimer();

    void TeSpeedButton9Click();
    void TeSpeedButton11Click();
    void TeSpeedButton10Click();
    void TeSpeedButton_SavlibClick();
    void TeSpeedButton7Click();
    void TeSpeedButton13Click();
    void TeSpeedButton14Click();
    void TeSpeedButton12Click();
    void TeSpeedButton1Click();
    void N7Click();
    void N8Click();
    void N_Lan_Big5Click();
    void N9Click();
    void test1Click();

protected:
    void showEvent(QShowEvent *event) override;
    void fitPageRow();
    void closeEvent(QCloseEvent *event) override;

private:
    void buildToolBar();
    void buildMenus();
    // The upload menu's submenu "compare with the exchange", one entry a slot.
    void addCompareWithExchangeMenu();
    void buildPages();
    void buildStatusBar();
    QToolButton *addToolButton(const char *name, const QString &caption, QMenu *menu = nullptr,
                               bool menuOnClick = false);
    QMenu *addPopupMenu(const char *name, const QList<QPair<const char *, QString>> &items);
    bool mayOpenLinkNow() const;
    void openWaitingLinks();
    void runSlotCommand(const std::function<void(int)> &command, int slot);
    void showLoginState();
    void switchLanguage(int id);
    // What every application of a pack is followed by: the login indicator, the language menu's
    // names, the menus' mnemonics.
    void afterLanguageApplied();
    void makeShownPage();
    void nameGridsByTheirPages();

    TLanguage_Pack &m_pack;
    ProgramFolder m_programFolder;
    ProfileIni &m_settings;
    Prompter &m_prompter;
    std::unique_ptr<InterfaceLanguage> m_language;
    LibraryTableList *m_tables = nullptr;
    Commands m_commands;

    QLabel *m_statusLine = nullptr;
    QTabWidget *m_pages = nullptr;
    bool m_pageRowSet = false; // the working pages are out of the row: it has its shown width
    StartPage *m_startPage = nullptr;
    QHash<QString, std::function<QWidget *()>> m_pageMakers;
    QTimer *m_clock = nullptr;
    QList<QLabel *> m_panels;
    QLabel *m_loginIndicator = nullptr;
    bool m_loggedIn = false;
    QString m_userAtHost;
    QString m_directoryLibraryPath;
    QString m_commandLineLink;
    bool m_shown = false;
    // Links handed over while the window could not take them (a dialog open, an operation running);
    // they are opened one after the other once it can.
    QStringList m_waitingLinks;
    QTimer *m_linkRetry = nullptr;
    bool m_openingLink = false;
};

} // namespace taroba
