#pragma once

#include "core/check/CheckFinding.h"
#include "core/check/CheckGate.h"

#include <QObject>

#include <functional>

class QAction;

namespace taroba {

class CheckDock;
class DialDialog;
class LibrarySet;
class Prompter;
class TLanguage_Pack;
class TMain_Form;
class TManage_DataLib;

// The library check in the main window: the Check command (tool bar and F7) runs the check on the
// files the open tables would write and lists the findings in a dock; activating a finding shows
// its page and selects its cell. The gate asks before a save or an upload of a library with errors.
// Library > Dial... opens the dial simulator; the check runs the library's saved dial tests too.
class LibraryCheckPanel : public QObject
{
    Q_OBJECT
public:
    LibraryCheckPanel(TMain_Form &form, LibrarySet &library, TManage_DataLib &manager, const TLanguage_Pack &pack,
                      Prompter &prompter, QObject *parent = nullptr);

    // Adds the command and the dock to the window: one tool button, the F7 key, a hidden dock.
    void install();

    QAction *action() const { return m_action; }
    QAction *dialAction() const { return m_dialAction; }
    CheckDock *dock() const { return m_dock; }
    CheckGate &gate() { return m_gate; }

    // The Check command.
    void runCheck();
    // Shows the page that holds the finding's value and selects its cell.
    void showFinding(const CheckFinding &finding);
    // Library > Dial...: the dial simulator on the open library, with its saved dial tests.
    void showDialDialog();
    // Runs the dial dialog; a test replaces the modal run.
    std::function<void(DialDialog &)> runDialDialog;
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
    QAction *m_dialAction = nullptr;
    CheckDock *m_dock = nullptr;
};

} // namespace taroba
