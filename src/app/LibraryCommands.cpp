/*
 * Connects the main window's library commands and its language-switch hooks to the library manager
 * and the archive, and adds History and Exchanges entries to the File menu. Folders and archives
 * are picked through replaceable function members; each picked folder is given a trailing slash
 * before it reaches the manager. Any command that replaces the open library first passes
 * mayDiscardChanges, which can save through saveOpenLibrary. A language switch calls
 * SaveToTemporaryLibrary and then LoadTemporaryLibrary, and m_wasModified carries the unsaved
 * state from the first call to the second.
 */
#include "app/LibraryCommands.h"

#include "core/base/FileLookup.h"
#include "core/base/Prompter.h"
#include "core/base/TextCodec.h"
#include "core/exchanges/PasswordStore.h"
#include "core/ops/LinkGuards.h"
#include "core/history/HistoryRecorder.h"
#include "core/i18n/TLanguage_Pack.h"
#include "core/library/LibraryArchive.h"
#include "core/library/TManage_DataLib.h"
#include "core/tables/grid/CellChecks.h"
#include "gui/FileChooser.h"
#include "gui/TMain_Form.h"
#include "gui/exchanges/ExchangesDialog.h"
#include "gui/history/HistoryDialog.h"
#include "gui/textmap/InterfaceLanguage.h"

#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QMenu>

namespace taroba {

namespace {

// A menu caption as a dialog title: without the dots that say a dialog follows.
QString dialogTitle(QString caption)
{
    // Removes every trailing ASCII dot and ellipsis character, so "Open..." and "Open…" both
    // become "Open". A caption made only of dots becomes empty.
    while (caption.endsWith(QLatin1Char('.')) || caption.endsWith(QChar(0x2026)))
        caption.chop(1);
    return caption;
}

// Titles of the folder choosers.
constexpr int OpenFolderTitleText = 1002;
constexpr int SaveAsTitleText = 1005;

// Gives a folder exactly one trailing slash: "/data/lib" becomes "/data/lib/", and "/data/lib/" is
// left unchanged.
QString withSlash(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

} // namespace

LibraryCommands::LibraryCommands(TMain_Form &form, TManage_DataLib &library, LibraryArchive &archive,
                                 const TLanguage_Pack &pack, Prompter &prompter, QObject *parent)
    : QObject(parent)
    , m_form(form)
    , m_library(library)
    , m_archive(archive)
    , m_pack(pack)
    , m_prompter(prompter)
{
    // The default chooser is a native directory dialog parented to the window. Cancelling it
    // returns an empty string, which every caller treats as a cancel.
    chooseFolder = [this](const QString &title, const QString &start) {
        return QFileDialog::getExistingDirectory(&m_form, title, start, QFileDialog::ShowDirsOnly);
    };
    chooseExportArchive = [this] {
        // The chooser is looked up by object name. If the form has no such chooser, the result is
        // an empty name, so the export does nothing.
        FileChooser *chooser = m_form.fileChooser(QStringLiteral("LibExport_SaveDialog"));
        const QString file = chooser ? chooser->choose(&m_form, archiveStartFolder()) : QString();
        // The folder is remembered only after a pick, so a cancel keeps the previous start folder.
        if (!file.isEmpty())
            m_archiveFolder = QFileInfo(file).absolutePath();
        return file;
    };
    chooseImportArchive = [this] {
        FileChooser *chooser = m_form.fileChooser(QStringLiteral("LibImport_openDialog"));
        if (!chooser)
            return QString();
        // An archive saved under another suffix can still be picked.
        chooser->setAllFilesCaption(m_pack.text(994));
        const QString file = chooser->choose(&m_form, archiveStartFolder());
        if (!file.isEmpty())
            m_archiveFolder = QFileInfo(file).absolutePath();
        return file;
    };
}

LibraryCommands::~LibraryCommands() = default;

void LibraryCommands::install()
{
    TMain_Form::Commands &c = m_form.commands();
    // Every lambda captures this, so this object must outlive the form's command table.
    c.openLocalLibrary = [this](int index) { openLocalLibrary(index); };
    c.saveLocalLibrary = [this](int index) { saveLocalLibrary(index); };
    c.openDirectoryLibrary = [this] { openDirectoryLibrary(); };
    c.saveDirectoryLibrary = [this] { saveDirectoryLibrary(); };
    c.openFolderLibrary = [this](const QString &folder) { return openFolderLibrary(folder); };
    c.exportLibrary = [this] { exportLibrary(); };
    c.importLibrary = [this] { importLibrary(); };
    c.saveOpenLibrary = [this] { saveOpenLibrary(); };
    c.mayDiscardChanges = [this] { return mayDiscardChanges(); };
    // wireLibraryWindow captures whatever hook is set when it runs and wraps it, so install must
    // run before it for the undo history to wrap these two hooks.
    m_form.language().hooks().saveToTemporaryLibrary = [this] { return SaveToTemporaryLibrary(); };
    m_form.language().hooks().loadTemporaryLibrary = [this] { LoadTemporaryLibrary(); };
    // "[*]": Qt shows the unsaved mark there while the window is marked modified.
    connect(&m_library, &TManage_DataLib::titleChanged, &m_form,
            [this](const QString &title) { m_form.setWindowTitle(title + QStringLiteral("[*]")); });
    // Every open, including the reopen after a language switch, shows the table pages again.
    connect(&m_library, &TManage_DataLib::libraryOpened, &m_form, &TMain_Form::ShowTablePages);
    // Without this menu, neither History nor Exchanges is added.
    if (QMenu *file = m_form.findChild<QMenu *>(QStringLiteral("FileLib_MenuItem"))) {
        // Among the library commands, before the separator that sets Exit apart.
        QAction *history = new QAction(m_pack.text(HistoryDialog::TitleText), file);
        history->setObjectName(QStringLiteral("History_Action"));
        const QList<QAction *> actions = file->actions();
        // The last Quit_Action found wins: before becomes the separator just above it, or Quit
        // itself when no separator precedes it. With no Quit_Action, before stays null and
        // insertAction appends at the end.
        QAction *before = nullptr;
        for (int i = 0; i < actions.size(); ++i)
            if (actions.at(i)->objectName() == QLatin1String("Quit_Action"))
                before = i > 0 && actions.at(i - 1)->isSeparator() ? actions.at(i - 1) : actions.at(i);
        file->insertAction(before, history);
        connect(history, &QAction::triggered, this, &LibraryCommands::showHistory);
        // A language switch opens the library again in the new language: the caption follows.
        connect(&m_library, &TManage_DataLib::libraryOpened, history,
                [this, history] { history->setText(m_pack.text(HistoryDialog::TitleText)); });
        // This is inserted before the same action, so Exchanges lands just after History.
        installExchangesAction(file, before);
    }
}

void LibraryCommands::installExchangesAction(QMenu *menu, QAction *before)
{
    // The menu is the parent, so it owns the action and deletes it.
    QAction *exchanges = new QAction(m_pack.text(ExchangesDialog::MenuText), menu);
    exchanges->setObjectName(QStringLiteral("Exchanges_Action"));
    menu->insertAction(before, exchanges);
    connect(exchanges, &QAction::triggered, this, &LibraryCommands::showExchanges);
    connect(&m_library, &TManage_DataLib::libraryOpened, exchanges,
            [this, exchanges] { exchanges->setText(m_pack.text(ExchangesDialog::MenuText)); });
}

void LibraryCommands::showExchanges()
{
    // The guards are made on the first show and kept, so every later dialog shares them.
    // bindMainLink is applied again on each show.
    if (!m_exchangeGuards)
        m_exchangeGuards = std::make_unique<LinkGuards>();
    if (bindMainLink)
        bindMainLink(*m_exchangeGuards);
    // The keyring is used only when no store was handed in. It lives until this function returns,
    // which the modal dialog does not outlast.
    KeyringPasswordStore keyring;
    PasswordStore &store = m_passwordStore ? *m_passwordStore : keyring;
    ExchangesDialog dialog(m_library.history().folder(), QString::fromLatin1(TextCodec::ansi().name()), store,
                           *m_exchangeGuards, m_pack, m_prompter, &m_form);
    // A test hook can run the dialog in place of the modal exec.
    if (runExchangesDialog)
        runExchangesDialog(dialog);
    else
        dialog.exec();
}

void LibraryCommands::showHistory()
{
    // Text: open a library first.
    constexpr int OpenFirstText = 1151;
    QString library;
    if (!m_library.openSlot.isEmpty())
        library = QStringLiteral("*/slot-") + m_library.openSlot.right(1).toUpper();
    else if (!m_library.openFolder.isEmpty())
        library = HistoryRecorder::localPath(m_library.openFolder);
    // With neither a slot nor a folder open there is nothing to show a history of, so the user is
    // told and no dialog opens.
    if (library.isEmpty()) {
        m_prompter.inform(m_pack.text(OpenFirstText));
        return;
    }
    HistoryDialog dialog(m_library.history().folder(), library, m_pack, m_prompter, &m_form);
    // Titled with the library as the user knows it: the slot's name or the folder.
    const QString shown = !m_library.openSlot.isEmpty()
                              ? m_pack.text(95 + qBound(0, m_library.openSlot.right(1).toLower().at(0).unicode() - 'a', 3))
                              : QDir::toNativeSeparators(m_library.openFolder);
    dialog.setWindowTitle(m_pack.text(HistoryDialog::TitleText) + QStringLiteral(" - ") + shown);
    dialog.setWorkingFolder(m_library.workingFolder());
    if (programFiles)
        dialog.setProgramFolder(*programFiles);
    // Opening from the dialog goes through openFolderLibrary, so it asks about unsaved changes as
    // well.
    dialog.openLibrary = [this](const QString &folder) { return openFolderLibrary(folder); };
    if (chooseFolder)
        dialog.chooseFolder = [this](const QString &title) { return chooseFolder(title, QDir::homePath()); };
    if (runHistoryDialog)
        runHistoryDialog(dialog);
    else
        dialog.exec();
}

bool LibraryCommands::mayDiscardChanges()
{
    // If nothing is open or nothing changed, there is no question.
    if (!m_library.isOpen() || !m_library.isModified())
        return true;
    switch (m_prompter.ask(Prompter::Icon::Question, Prompter::Yes | Prompter::No | Prompter::Cancel,
                           m_pack.text(946))) {
    // Yes counts as consent only when the save succeeds, so a failed or cancelled save keeps the
    // library open.
    case Prompter::Yes:
        return saveOpenLibrary();
    case Prompter::No:
        return true;
    // Cancel, or any other answer, keeps the open library.
    default:
        return false;
    }
}

bool LibraryCommands::openFolderLibrary(const QString &folder)
{
    if (!mayDiscardChanges())
        return false;
    // False either when the user cancelled at the question or when the manager's open failed.
    return m_library.OpenFolderLibrary(withSlash(folder));
}

void LibraryCommands::openLocalLibrary(int index)
{
    if (!mayDiscardChanges())
        return;
    // The warning appears only after a successful open, using text 624 + index; index 2 gives text
    // 626.
    if (m_library.OpenFolderLibrary(m_library.localLibraryFolder(index)))
        m_prompter.warn(m_pack.text(624 + index));
}

void LibraryCommands::saveLocalLibrary(int index)
{
    // Saves without asking about the folder and ignores the result.
    m_library.SaveFolderLibrary(m_library.localLibraryFolder(index));
}

void LibraryCommands::openDirectoryLibrary()
{
    const QString folder = chooseFolder(dialogTitle(m_pack.text(OpenFolderTitleText)), m_library.dataFolder());
    if (folder.isEmpty())
        return;
    const QString path = withSlash(folder);
    // The path is stored before the discard question, so it stays remembered even if the user then
    // cancels.
    m_form.setDirectoryLibraryPath(path);
    if (mayDiscardChanges())
        m_library.OpenFolderLibrary(path);
}

void LibraryCommands::saveDirectoryLibrary()
{
    // Starts from saveAsStartFolder, so the chooser never opens in a read-only sample folder.
    const QString folder = chooseFolder(dialogTitle(m_pack.text(SaveAsTitleText)), saveAsStartFolder());
    if (folder.isEmpty())
        return;
    const QString path = withSlash(folder);
    m_form.setDirectoryLibraryPath(path);
    m_library.SaveFolderLibrary(path);
}

bool LibraryCommands::saveOpenLibrary()
{
    // A library opened from a folder of the user's goes back there; one from a slot, from the
    // working folder of an import or from the shipped sample has no such home and asks for one.
    const QString folder = m_library.saveTarget();
    if (!folder.isEmpty())
        return m_library.SaveFolderLibrary(folder);
    // Reached only when there is no target: with nothing open it warns and does not ask for a
    // folder.
    if (!m_library.isOpen()) {
        m_prompter.warn(m_pack.text(583));
        return false;
    }
    const QString chosen = chooseFolder(dialogTitle(m_pack.text(SaveAsTitleText)), saveAsStartFolder());
    if (chosen.isEmpty())
        return false;
    // Storing the chosen folder makes the next Save As start there.
    m_form.setDirectoryLibraryPath(withSlash(chosen));
    return m_library.SaveFolderLibrary(withSlash(chosen));
}

QString LibraryCommands::archiveStartFolder() const
{
    // Where the last archive went or came from; else beside the open library's own folder; else home.
    if (!m_archiveFolder.isEmpty() && QFileInfo(m_archiveFolder).isDir())
        return m_archiveFolder;
    const QString target = m_library.saveTarget();
    if (!target.isEmpty())
        return QFileInfo(QDir::cleanPath(target)).absolutePath();
    return QDir::homePath();
}

QString LibraryCommands::saveAsStartFolder() const
{
    // Never in the read-only sample: the chooser starts where the user's own libraries are.
    const QString last = m_form.directoryLibraryPath();
    // If there is no remembered path, or the path lies in a read-only folder, the chooser falls
    // back to dataFolder.
    return last.isEmpty() || m_library.isReadOnlyFolder(last) ? m_library.dataFolder() : last;
}

void LibraryCommands::exportLibrary()
{
    if (!m_library.isOpen()) {
        m_prompter.warn(m_pack.text(638));
        return;
    }
    const QString file = chooseExportArchive();
    if (file.isEmpty())
        return;
    // The modified state is read before the export, whose callback saves the library to slot
    // lib_ZipTemp. It is marked again below.
    const bool wasModified = m_library.isModified();
    // The callback saves into slot lib_ZipTemp. On failure it shows the error through text 945 and
    // returns false to the archive.
    m_archive.exportLibrary(m_library.workingFolder(), file, [this] {
        QString error;
        if (m_library.SaveSlotLibrary(QStringLiteral("lib_ZipTemp"), &error))
            return true;
        m_prompter.error(formatPackText(m_pack.text(945), error));
        return false;
    });
    // An export is no save of the library: its changes still wait to be saved where it came from.
    if (wasModified)
        m_library.markModified();
}

void LibraryCommands::importLibrary()
{
    // Asked before the file chooser, so cancelling here opens no dialog.
    if (!mayDiscardChanges())
        return;
    const QString file = chooseImportArchive();
    if (file.isEmpty())
        return;
    // The archive is unpacked into the working folder, which is the same folder an export reads
    // from.
    m_library.ImportLibrary(m_archive, file, m_library.workingFolder());
}

QString LibraryCommands::temporaryArchive() const
{
    // Save and load both build this same fixed path, so they meet at one file.
    return m_library.dataFolder() + QStringLiteral("tempLib.tzip");
}

bool LibraryCommands::SaveToTemporaryLibrary()
{
    // With nothing open there is nothing to keep, so the switch may go on.
    if (!m_library.isOpen())
        return true;
    // Recorded before the slot save, so LoadTemporaryLibrary can restore the mark afterwards.
    m_wasModified = m_library.isModified();
    QString error;
    // If the slot save fails, the error is shown and no archive is written; the false result stops
    // the switch.
    if (!m_library.SaveSlotLibrary(QStringLiteral("lib_ZipTemp"), &error)) {
        m_prompter.error(formatPackText(m_pack.text(945), error));
        return false;
    }
    return m_archive.saveTemporaryLibrary(m_library.workingFolder(), temporaryArchive());
}

void LibraryCommands::LoadTemporaryLibrary()
{
    // With nothing open nothing was saved, and m_wasModified is not applied.
    if (!m_library.isOpen())
        return;
    // The library comes back through the working folder, but stays the one the user opened: its
    // title and where "save" puts it are those it came from.
    if (m_archive.loadTemporaryLibrary(temporaryArchive(), m_library.workingFolder()))
        m_library.ReloadOpenLibrary(m_library.workingFolder());
    // The language changed, not the library: changes not yet saved still are not.
    if (m_wasModified)
        m_library.markModified();
}

} // namespace taroba
