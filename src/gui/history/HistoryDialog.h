#pragma once

#include "core/base/ProgramFolder.h"

#include <QDialog>
#include <QStringList>

#include <functional>

class QLabel;
class QListWidget;
class QPushButton;
class QStandardItemModel;
class QTreeView;

namespace taroba {

class Prompter;
class TLanguage_Pack;

// The versions of one library in the history: the list of versions (newest first), the changes of
// the one selected against the version before it, "Open as library" and "Restore to folder".
//
// library names the library in the history: "local/<name>" exactly, or "*/slot-A" for slot A of
// whichever exchange it came from.
class HistoryDialog : public QDialog
{
    Q_OBJECT
public:
    // Texts of the dialog.
    enum Text {
        TitleText = 1141,
        OpenText = 1142,
        RestoreText = 1143,
        VersionColumnText = 1144, // .. 1148: version, date, event, exchange, user
        ChangesText = 1149,
        NoVersionText = 1150,
        RestoredText = 1152,
        NotRestoredText = 1153,
        NotOpenedText = 1154,
        CloseText = 1155,
        EventText = 1157, // .. 1161: download, upload, import, save, backup
        RestoreEventText = 1300,
        ReplaceLibraryText = 1301,
    };

    HistoryDialog(const QString &historyFolder, const QString &library, const TLanguage_Pack &pack, Prompter &prompter,
                  QWidget *parent = nullptr);

    // Asks for the folder to restore into; an empty text when cancelled. Tests replace it.
    std::function<QString(const QString &title)> chooseFolder;
    // Opens a folder library in the window; false when it did not open.
    std::function<bool(const QString &folder)> openLibrary;
    // The program folder whose reference tables the compare of two versions opens them with (the one
    // the programs find, unless set).
    void setProgramFolder(const ProgramFolder &folder);
    // Where "Open as library" puts the version before it is opened.
    void setWorkingFolder(const QString &folder) { m_workingFolder = folder; }

    // The hash of the version selected, and its library path; empty when none is.
    QString selectedHash() const;
    QString selectedPath() const;

    void openSelected();
    void restoreSelected();

private:
    void load();
    void showChanges();

    QString m_historyFolder;
    QString m_library;
    QString m_workingFolder;
    const TLanguage_Pack &m_pack;
    Prompter &m_prompter;
    ProgramFolder m_programFiles;
    QStringList m_paths; // per row: the library path of that version
    QStandardItemModel *m_model;
    QTreeView *m_versions;
    QListWidget *m_changes;
    QLabel *m_empty;
    QPushButton *m_open;
    QPushButton *m_restore;
};

} // namespace taroba
