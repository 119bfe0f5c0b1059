#pragma once

#include "core/check/CheckFinding.h"
#include "core/check/CheckGate.h"

#include <QObject>

class QAction;

namespace taroba {

class CheckDock;
class LibrarySet;
class Prompter;
class TLanguage_Pack;
class TMain_Form;
class TManage_DataLib;

// The library check in the main window: the Check command (tool bar and F7) runs the check on the
// files the open tables would write and lists the findings in a dock; activating a finding shows
// its page and selects its cell. The gate asks before a save or an upload of a library with errors.
class LibraryCheckPanel : public QObject
{
    Q_OBJECT
public:
    LibraryCheckPanel(TMain_Form &form, LibrarySet &library, TManage_DataLib &manager, const TLanguage_Pack &pack,
                      Prompter &prompter, QObject *parent = nullptr);

    // Adds the command and the dock to the window: one tool button, the F7 key, a hidden dock.
    void install();

    QAction *action() const { return m_action; }
    CheckDock *dock() const { return m_dock; }
    CheckGate &gate() { return m_gate; }

    // The Check command.
    void runCheck();
    // Shows the page that holds the finding's value and selects its cell.
    void showFinding(const CheckFinding &finding);
    // The tables changed (an edit, an undo): the findings in view are checked again.
    void refreshShownFindings();

private:
    void showFindings(const CheckFindings &findings);
    // The command's and the dock's words in the language of the pack.
    void retitle();

    TMain_Form &m_form;
    LibrarySet &m_library;
    TManage_DataLib &m_manager;
    const TLanguage_Pack &m_pack;
    Prompter &m_prompter;
    CheckGate m_gate;
    QAction *m_action = nullptr;
    CheckDock *m_dock = nullptr;
};

} // namespace taroba
