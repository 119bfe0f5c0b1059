/*
 * Qt Test cases that drive the main window through the shared Window fixture, which supplies the
 * form, a recording prompter, the language pack and a temporary program home holding sys.ini. Each
 * case builds a fresh Window and replaces the form's command or language hooks with lambdas that
 * append to a local list. It then acts as a user would, by showing, closing, clicking, triggering
 * or pressing keys, and compares the recorded calls, captions and settings file with the expected
 * ones. The first showing is the pivot: it applies the language from sys.ini, sets up the library
 * tables in list order, creates the library manager and opens the command-line link. A later
 * showing repeats none of that work. A language switch saves to and reloads a temporary library,
 * and the chosen language reaches sys.ini only when the window really closes.
 */
#include "support/MainWindowFixture.h"
#include "support/ProgramHome.h"

#include "core/base/FileLookup.h"
#include "core/base/ProfileIni.h"
#include "support/RecordingPrompter.h"
#include "core/i18n/TLanguage_Pack.h"
#include "core/tables/common/LibraryTable.h"
#include "core/tables/common/LibraryTableList.h"
#include "core/tables/ports/PortNameTables.h"
#include "core/tables/ports/PortTable.h"
#include "gui/FileChooser.h"
#include "gui/TMain_Form.h"
#include "gui/textmap/TextMap.h"
#include "gui/ports/PortPage.h"
#include "gui/textmap/InterfaceLanguage.h"

#include <QAction>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QDir>
#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QFileDialog>
#include <QUndoStack>
#include <QPointer>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <iterator>
#include <memory>

using namespace taroba;

namespace {

// A library table that only records its set-up.
class StepTable : public LibraryTable
{
public:
    // Takes the file name to report and the callable that setUp runs, so a test can log the moment
    // each table is set up and decide whether it succeeds; a callable returning false stands for a
    // table that cannot be set up.
    StepTable(const QString &name, std::function<bool()> step)
        : m_name(name)
        , m_step(std::move(step))
    {
    }
    QString fileName() const override { return m_name; }
    // The result is the callable's own; firstShowingRunsItsStepsInOrder relies on a false result
    // here stopping the first showing before any later table, the manager or the link.
    bool setUp() override { return m_step(); }
    // The remaining overrides succeed without touching any data, so set-up is the only behaviour a
    // test can observe from this table.
    bool load(QIODevice &, const QString &) override { return true; }
    void reset() override {}
    bool save(QIODevice &, QString *) const override { return true; }
    QList<StringGrid *> grids() override { return {}; }

private:
    QString m_name;
    std::function<bool()> m_step;
};

// Pack text ids matched by index with ToolButtons: shippedPacksSetCaptions expects button i to
// show text(ToolButtonTexts[i]), so both arrays must keep the same length and order.
const int ToolButtonTexts[] = {78, 83, 81, 82, 79, 80, 84, 85, 86, 77, 87};

// Object names of the tab sheets in the order the page control must hold them; initialState
// compares tab i with entry i and the tab count with the array size, so a new sheet needs its
// entry at the matching position.
const char *const PageOrder[] = {"TeTabSheet1",  "TeTabSheet2",  "TeTabSheet3",  "TeTabSheet_RadioRoute",
                                 "TeTabSheet7",  "TeTabSheet_Skip", "TeTabSheet4", "TeTabSheet8",
                                 "TeTabSheet10", "TeTabSheet9",  "TeTabSheet11", "TeTabSheet12",
                                 "TeTabSheet13", "TeTabSheet5",  "TeTabSheet6"};
// Every component of the window frame (pages bring their own).
QStringList frameComponents()
{
    // Names the form must create exactly once; the tool buttons and the tab sheets are appended
    // from their own arrays, so this list cannot drift from them.
    QStringList names = {
        "TMain_Form", "TeSpeedButton2", "LocalOpenLib_PopupMenu", "MenuItem5", "MenuItem6", "MenuItem7",
        "MenuItem8", "LocalBakeupLib_PopupMenu", "MenuItem9", "MenuItem10", "MenuItem11", "MenuItem12",
        "downLib_PopupMenu", "A1", "B1", "C1", "D1", "upload_PopupMenu", "MenuItem1", "MenuItem2", "MenuItem3",
        "MenuItem4", "PopupMenu_Lang", "N7", "N8", "N_Lan_Big5", "Lib_PopupMenu", "N1", "N2", "N3", "N9",
        "test1", "sysMsg_TeLabel", "Main_TeStatusBar", "DateTime_Timer", "LibImport_openDialog",
        "LibExport_SaveDialog", "Music_OpenDialog", "TP_TeOpenDialog", "TePageControl1"};
    for (const char *n : ToolButtons)
        names << QString::fromLatin1(n);
    for (const char *n : PageOrder)
        names << QString::fromLatin1(n);
    return names;
}

// Sheets whose tabs ShowTablePages leaves hidden; initialState expects every other sheet of
// PageOrder to have a visible tab.
const char *const WorkingPages[] = {"TeTabSheet4", "TeTabSheet5", "TeTabSheet6", "TeTabSheet8"};

} // namespace

// Each slot is one test case; a slot with a _data twin runs once for each row the twin adds and
// reads that row with QFETCH.
class TestMainForm : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void everyComponentExistsOnce_data();
    void everyComponentExistsOnce();
    void toolBarMenusAndLayout();
    void initialState();
    void firstShowingRunsItsStepsInOrder();
    void firstShowingOpensTheCommandLineLink_data();
    void firstShowingOpensTheCommandLineLink();
    void linkThatIsNoFolderIsReported();
    void linkWaitsForOpenDialogAndRunningOpen();
    void emptyLinkBringsWindowOnly();
    void closeQuery_data();
    void closeQuery();
    void exitButtonAsksToo();
    void noClosingWhileProgressShows();
    void shippedPacksSetCaptions_data();
    void shippedPacksSetCaptions();
    void packWithMissingKeysShowsNull();
    void firstLanguageFollowsSettings_data();
    void firstLanguageFollowsSettings();
    void languageMenuSwitches();
    void failedSaveKeepsTheLanguage();
    void commandsReachTheirHooks();
    void portPageFollowsTheLanguage();
    void pagesAreMadeWhenFirstShown();
    void exportNameGetsTheArchiveSuffix_data();
    void exportNameGetsTheArchiveSuffix();
    void undoAndRedoOnTheirKeys();
};

// One row per frame component, named after the component, so a failure names the object that is
// missing or doubled.
void TestMainForm::everyComponentExistsOnce_data()
{
    QTest::addColumn<QString>("name");
    for (const QString &n : frameComponents())
        QTest::newRow(qPrintable(n)) << n;
}

// findChildren does not include the form itself, so the form's own name is matched separately; a
// count of exactly 1 catches both a missing object and two objects sharing one name.
void TestMainForm::everyComponentExistsOnce()
{
    QFETCH(QString, name);
    Window w;
    QList<QObject *> found = w.form->findChildren<QObject *>(name);
    if (w.form->objectName() == name)
        found << w.form.get();
    QCOMPARE(found.size(), 1);
}

void TestMainForm::toolBarMenusAndLayout()
{
    Window w;
    const struct {
        const char *button;
        const char *menu;
        QToolButton::ToolButtonPopupMode mode;
    } menus[] = {
        {"TeSpeedButton10", "LocalOpenLib_PopupMenu", QToolButton::InstantPopup},
        {"TeSpeedButton_Savlib", "LocalBakeupLib_PopupMenu", QToolButton::InstantPopup},
        {"TeSpeedButton6", "downLib_PopupMenu", QToolButton::InstantPopup},
        {"TeSpeedButton7", "upload_PopupMenu", QToolButton::InstantPopup},
        {"TeSpeedButton15", "PopupMenu_Lang", QToolButton::InstantPopup},
    };
    // Each button is found by object name and must hold the same QMenu that the form hands out
    // under the menu's name, popping it up at once on a plain click.
    for (const auto &m : menus) {
        auto *button = w.form->findChild<QToolButton *>(QString::fromLatin1(m.button));
        QVERIFY(button);
        QCOMPARE(button->menu(), w.form->popupMenu(QString::fromLatin1(m.menu)));
        QCOMPARE(button->popupMode(), m.mode);
    }
    // Left to right as the tool bar lists them.
    int lastX = -1;
    // Positions are valid only after the window is shown and exposed; lastX starts at -1, so a
    // first button at x 0 still passes the strictly-greater check, and each later button must lie
    // to the right of the one before it.
    w.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.form.get()));
    for (const char *name : ToolButtons) {
        auto *button = w.form->findChild<QToolButton *>(QString::fromLatin1(name));
        QVERIFY2(button->isVisible(), name);
        QVERIFY2(button->x() > lastX, name);
        lastX = button->x();
    }
    // TeSpeedButton2 exists, since frameComponents lists it, but it must not be visible on the
    // tool bar.
    QVERIFY(!w.form->findChild<QToolButton *>(QStringLiteral("TeSpeedButton2"))->isVisible());
    // The main menu's texts come from the pack (libraryMenuInEveryLanguageWithItsKeys).
    QVERIFY(w.form->menuBar()->findChild<QMenu *>(QStringLiteral("FileLib_MenuItem")));
}

void TestMainForm::initialState()
{
    Window w;
    QCOMPARE(w.form->windowTitle(), QStringLiteral("RIZ AVE ver:2.73 2010/09/15[*]")); // the mark shows only when modified
    // Its design text until the first operation writes.
    QCOMPARE(w.form->statusLine()->text(), QStringLiteral("Welcome!"));
    QCOMPARE(w.form->statusLine()->objectName(), QStringLiteral("sysMsg_TeLabel"));
    // No folder library is open before the first showing.
    QVERIFY(w.form->directoryLibraryPath().isEmpty());

    QTabWidget *tabs = w.form->pageControl();
    QCOMPARE(tabs->count(), int(std::size(PageOrder)));
    for (int i = 0; i < tabs->count(); ++i)
        QCOMPARE(tabs->widget(i)->objectName(), QString::fromLatin1(PageOrder[i]));
    // Design captions before any pack has been applied; TeTabSheet12 keeps VPN, which
    // shippedPacksSetCaptions also expects in every shipped pack.
    QCOMPARE(w.tabText("TeTabSheet1"), QStringLiteral("端口维护"));
    QCOMPARE(w.tabText("TeTabSheet12"), QStringLiteral("VPN"));

    QCOMPARE(w.form->statusBar()->objectName(), QStringLiteral("Main_TeStatusBar"));
    QCOMPARE(w.form->statusPanel(0)->width(), 200);
    QCOMPARE(w.form->statusPanel(1)->width(), 200);
    QCOMPARE(w.form->statusPanel(2)->width(), 50);
    // The clock ticks every second; calling its slot directly writes the date into panel 0 without
    // waiting for a tick, and only the year modulo 100 is looked for, so the rest of the format is
    // free.
    auto *clock = w.form->findChild<QTimer *>(QStringLiteral("DateTime_Timer"));
    QCOMPARE(clock->interval(), 1000);
    QVERIFY(clock->isActive());
    w.form->DateTime_TimerTimer();
    QVERIFY(w.form->statusPanel(0)->text().contains(QString::number(QDate::currentDate().year() % 100)));

    // Nothing to show until a library opens; then the four working pages stay hidden.
    w.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.form.get()));
    QVERIFY(!tabs->isVisible());
    w.form->ShowTablePages();
    QVERIFY(tabs->isVisible());
    // find_if over WorkingPages decides whether this sheet's tab should be hidden; qstrcmp
    // compares the strings by content, because equal literals in two arrays need not share a
    // pointer.
    for (const char *name : PageOrder) {
        const bool working = std::find_if(std::begin(WorkingPages), std::end(WorkingPages), [name](const char *p) {
                                 return qstrcmp(p, name) == 0;
                             }) != std::end(WorkingPages);
        QCOMPARE(tabs->isTabVisible(tabs->indexOf(w.form->tabSheet(QString::fromLatin1(name)))), !working);
    }
    // After ShowTablePages the first sheet is the current one.
    QCOMPARE(tabs->currentWidget(), w.form->tabSheet(QStringLiteral("TeTabSheet1")));

    // A page fills its tab sheet.
    auto *page = new QLabel(QStringLiteral("page"));
    // setPage reparents the given widget into the named sheet, so the sheet, and through it the
    // form, owns the label and deletes it.
    w.form->setPage(QStringLiteral("TeTabSheet2"), page);
    QCOMPARE(page->parentWidget(), w.form->tabSheet(QStringLiteral("TeTabSheet2")));
}

void TestMainForm::firstShowingRunsItsStepsInOrder()
{
    Window w;
    QStringList steps;
    QTemporaryDir folder;
    auto &c = w.form->commands();
    // Logging the exit button's caption at set-up time shows which language was in force by then;
    // zh-Hans is the marker the default fixture pack gives that button.
    StepTable first(QStringLiteral("A.csv"), [&] {
        steps << QStringLiteral("tables:") + w.caption("TeSpeedButton1"); // the language comes first
        return true;
    });
    StepTable second(QStringLiteral("B.csv"), [&] {
        steps << QStringLiteral("second");
        return true;
    });
    LibraryTableList tables;
    tables.append(&first);
    tables.append(&second);
    // The form keeps the pointer; the tables must stay alive while the form can still use them.
    w.form->setTables(&tables);
    c.createLibraryManager = [&] { steps << QStringLiteral("manager"); };
    c.openFolderLibrary = [&](const QString &) {
        steps << QStringLiteral("open");
        return true;
    };
    // The link carries a trailing slash; the form is expected to pass it on unchanged, as
    // firstShowingOpensTheCommandLineLink checks.
    w.form->setCommandLineLink(folder.path() + QLatin1Char('/'));
    // show() starts the first showing, which must log the language, both table set-ups, the
    // manager and the link open, in that order.
    w.form->show();
    QCOMPARE(steps, QStringList({QStringLiteral("tables:zh-Hans"), QStringLiteral("second"),
                                 QStringLiteral("manager"), QStringLiteral("open")}));
    QCOMPARE(w.form->pageControl()->currentWidget()->objectName(), QStringLiteral("TeTabSheet1"));
    // Only the first showing runs them.
    w.form->hide();
    // Showing again after hide must add nothing, so the log stays at four entries.
    w.form->show();
    QCOMPARE(steps.size(), 4);

    // A table that cannot be set up (its reference file is missing) stops the first showing there.
    Window broken;
    QStringList brokenSteps;
    StepTable failing(QStringLiteral("A.csv"), [] { return false; });
    StepTable behind(QStringLiteral("B.csv"), [&] {
        brokenSteps << QStringLiteral("later");
        return true;
    });
    LibraryTableList brokenTables;
    brokenTables.append(&failing);
    brokenTables.append(&behind);
    broken.form->setTables(&brokenTables);
    broken.form->commands().createLibraryManager = [&] { brokenSteps << QStringLiteral("manager"); };
    broken.form->setCommandLineLink(folder.path() + QLatin1Char('/'));
    // FormShow is called directly, without show(), to run the first-showing work on its own.
    broken.form->FormShow();
    // The failing first table stops the sequence before the second table and the manager, yet the
    // language step has already run, so the exit caption is the default marker.
    QVERIFY(brokenSteps.isEmpty());
    QCOMPARE(broken.caption("TeSpeedButton1"), QStringLiteral("zh-Hans"));
}

void TestMainForm::firstShowingOpensTheCommandLineLink_data()
{
    QTest::addColumn<bool>("opened");
    QTest::newRow("library opens") << true;
    QTest::newRow("library refused") << false;
}

void TestMainForm::firstShowingOpensTheCommandLineLink()
{
    // The hook's return value decides the outcome: true makes the link the directory library path,
    // false leaves that path empty, and in neither case does the form itself show a message.
    QFETCH(bool, opened);
    Window w;
    QTemporaryDir folder;
    const QString link = folder.path() + QLatin1Char('/');
    QStringList asked;
    w.form->commands().openFolderLibrary = [&](const QString &path) {
        asked << path;
        return opened;
    };
    w.form->setCommandLineLink(link);
    w.form->FormShow();
    // The link reaches the hook exactly once and unchanged, trailing slash included.
    QCOMPARE(asked, QStringList{link});
    QCOMPARE(w.form->directoryLibraryPath(), opened ? link : QString());
    QVERIFY(w.prompter.messages.isEmpty());
}

void TestMainForm::linkThatIsNoFolderIsReported()
{
    Window w;
    // The first showing runs before the hook is replaced, so the later ReceiveLink is the only way
    // into openFolderLibrary.
    w.form->FormShow();
    bool called = false;
    w.form->commands().openFolderLibrary = [&](const QString &) { return called = true; };
    QTemporaryDir folder;
    // A path inside an existing temporary folder that names no directory: ReceiveLink must reject
    // it without calling the hook and show one Yes-only error made of pack text 781, a colon and
    // the link.
    const QString link = folder.path() + QStringLiteral("/no such library/");
    w.form->ReceiveLink(link);
    QVERIFY(!called);
    QCOMPARE(w.prompter.messages.size(), 1);
    const auto &m = w.prompter.messages.constFirst();
    QCOMPARE(m.icon, Prompter::Icon::Error);
    QCOMPARE(m.buttons, int(Prompter::Yes));
    QCOMPARE(m.text, w.pack.text(781) + QLatin1Char(':') + link);
    QVERIFY(w.form->directoryLibraryPath().isEmpty());
}

void TestMainForm::linkWaitsForOpenDialogAndRunningOpen()
{
    Window w;
    w.form->show();
    QTemporaryDir first;
    QTemporaryDir second;
    QStringList opened;
    // A link handed over while another opens (its message box runs events) waits for it to end.
    w.form->commands().openFolderLibrary = [&](const QString &folder) {
        opened << folder;
        // The second link is handed over while the first open is still running; the test expects
        // both folders to be opened, the first one first.
        if (opened.size() == 1)
            w.form->ReceiveLink(second.path());
        return true;
    };
    // A modal dialog parented to the form holds ReceiveLink back; the wait allows for a platform
    // where the dialog does not become active at once.
    QDialog dialog(w.form.get());
    dialog.setModal(true);
    dialog.show();
    QVERIFY(QApplication::activeModalWidget() || QTest::qWaitForWindowActive(&dialog));
    w.form->ReceiveLink(first.path());
    QVERIFY(opened.isEmpty()); // a dialog is open
    dialog.close();
    // Nothing calls the form after the dialog closes, so the delayed link must be resumed through
    // the event loop that QTRY_COMPARE spins.
    QTRY_COMPARE(opened, (QStringList{first.path(), second.path()}));
}

void TestMainForm::emptyLinkBringsWindowOnly()
{
    Window w;
    bool called = false;
    w.form->commands().openFolderLibrary = [&](const QString &) { return called = true; };
    // Whitespace-only links count as empty: neither the command-line link at show nor a received
    // one calls the hook or shows a message, yet receiving one still restores the minimized
    // window.
    w.form->setCommandLineLink(QStringLiteral("   "));
    w.form->show();
    w.form->showMinimized();
    w.form->ReceiveLink(QStringLiteral("  "));
    QVERIFY(!w.form->isMinimized());
    QVERIFY(w.form->isVisible());
    QVERIFY(!called);
    QVERIFY(w.prompter.messages.isEmpty());
}

void TestMainForm::closeQuery_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closes");
    QTest::newRow("yes") << int(Prompter::Yes) << true;
    QTest::newRow("no") << int(Prompter::No) << false;
}

void TestMainForm::closeQuery()
{
    QFETCH(int, answer);
    QFETCH(bool, closes);
    // sys.ini starts with a login section and Lan=0; a Yes must rewrite Lan with the pack's
    // current id and keep the other keys, while a No must leave the bytes untouched.
    const QByteArray before = "[loginParam]\r\nhostIP=10.0.0.1\r\n[Sys]\r\nLan=0\r\ncodePage=GBK\r\n";
    Window w(before);
    int logouts = 0;
    w.form->commands().logout = [&] { ++logouts; };
    w.form->show();
    // The id is set directly as a switch would leave it; closing must store this id, not the one
    // read at start-up.
    w.pack.languageId = 2; // as after a switch to Traditional Chinese
    w.prompter.answers = {answer};

    // close() returns whether the close was accepted; exactly one Yes/No information question with
    // pack text 622 is asked either way, and logout runs only when the window closes.
    QCOMPARE(w.form->close(), closes);
    QCOMPARE(w.prompter.messages.size(), 1);
    QCOMPARE(w.prompter.messages.constFirst().icon, Prompter::Icon::Information);
    QCOMPARE(w.prompter.messages.constFirst().buttons, int(Prompter::Yes | Prompter::No));
    QCOMPARE(w.prompter.messages.constFirst().text, w.pack.text(622));
    QCOMPARE(w.form->isVisible(), !closes);
    QCOMPARE(logouts, closes ? 1 : 0);
    if (closes) {
        // The file is read again from disk with -1 as the default, so a missing key fails instead
        // of passing as 0.
        QCOMPARE(ProfileIni(w.home.iniPath(QStringLiteral("sys.ini"))).readInteger(QStringLiteral("Sys"),
                                                                                  QStringLiteral("Lan"), -1),
                 2);
        QVERIFY(w.home.sysIni().contains("hostIP=10.0.0.1\r\n"));
    } else {
        QCOMPARE(w.home.sysIni(), before);
    }
}

void TestMainForm::exitButtonAsksToo()
{
    Window w;
    w.form->show();
    w.prompter.answers = {Prompter::No};
    // The exit button goes through the same close question; a No keeps the window open.
    QTest::mouseClick(w.form->findChild<QToolButton *>(QStringLiteral("TeSpeedButton1")), Qt::LeftButton);
    QCOMPARE(w.prompter.messages.size(), 1);
    QVERIFY(w.form->isVisible());
}

void TestMainForm::noClosingWhileProgressShows()
{
    // The progress window keeps the user away from the main window; a close request from the
    // window frame is input too and must not end the program in the middle of an operation.
    const QByteArray before = "[Sys]\r\nLan=0\r\n";
    Window w(before);
    int logouts = 0;
    w.form->commands().logout = [&] { ++logouts; };
    w.form->show();
    w.pack.languageId = 1;
    w.form->setEnabled(false); // what showing the progress window does
    // A disabled form refuses the close outright: no question, no logout, and sys.ini keeps its
    // bytes even though languageId was changed to 1.
    QVERIFY(!w.form->close());
    QVERIFY(w.prompter.messages.isEmpty());
    QCOMPARE(logouts, 0);
    QCOMPARE(w.home.sysIni(), before);
    QVERIFY(w.form->isVisible());

    // Once enabled again the normal path returns, with one question and one logout.
    w.form->setEnabled(true);
    w.prompter.answers = {Prompter::Yes};
    QVERIFY(w.form->close());
    QCOMPARE(w.prompter.messages.size(), 1);
    QCOMPARE(logouts, 1);
}

void TestMainForm::shippedPacksSetCaptions_data()
{
    QTest::addColumn<int>("lan");
    QTest::addColumn<QString>("exitCaption");
    // Language ids 0 to 2 with the exit caption each shipped pack must give; the Traditional row
    // expects the same caption as the Chinese one.
    QTest::newRow("Chinese") << 0 << QStringLiteral("退出");
    QTest::newRow("English") << 1 << QStringLiteral("Exit");
    QTest::newRow("Traditional") << 2 << QStringLiteral("退出");
}

void TestMainForm::shippedPacksSetCaptions()
{
    QFETCH(int, lan);
    QFETCH(QString, exitCaption);
    // shippedPacks() makes the fixture use the real pack files instead of the marker texts the
    // plain fixture yields; a pack file that is absent skips the row instead of failing it.
    Window w(QStringLiteral("[Sys]\r\nLan=%1\r\n").arg(lan).toLatin1(), shippedPacks());
    if (!existsCaseBlind(w.home.folder(), QStringLiteral("ini/") + TLanguage_Pack::packFileName(lan)))
        QSKIP("language pack not shipped yet");
    w.form->FormShow();
    QCOMPARE(w.pack.languageId, lan);
    QCOMPARE(w.caption("TeSpeedButton1"), exitCaption);
    // Every tool button must have a real text at its paired id, not NullText, and show exactly
    // that text.
    for (int i = 0; i < int(std::size(ToolButtons)); ++i) {
        QVERIFY2(w.pack.text(ToolButtonTexts[i]) != TLanguage_Pack::NullText, ToolButtons[i]);
        QCOMPARE(w.caption(ToolButtons[i]), w.pack.text(ToolButtonTexts[i]));
    }
    QCOMPARE(w.caption("A1"), w.pack.text(95));
    // Each language in its own words, the current language's name for it beside when it differs.
    const struct {
        const char *action;
        int id;
        int text;
    } languages[] = {{"N7", 0, 116}, {"N8", 1, 117}, {"N_Lan_Big5", 2, 807}};
    // Each language entry shows its own name from ownLanguageName, followed by the current pack's
    // name for it in brackets only when the two differ: own name X and pack text Y give "X (Y)",
    // while equal texts give just X.
    for (const auto &language : languages) {
        const QString own = TMain_Form::ownLanguageName(language.id);
        const QString here = w.pack.text(language.text);
        QCOMPARE(w.caption(language.action), here == own ? own : own + QStringLiteral(" (") + here + QLatin1Char(')'));
    }
    QCOMPARE(w.tabText("TeTabSheet_Skip"), w.pack.text(838));
    QCOMPARE(w.tabText("TeTabSheet12"), QStringLiteral("VPN"));
    // The file choosers take their filter and title from the pack as well.
    QCOMPARE(w.form->fileChooser(QStringLiteral("LibImport_openDialog"))->filter(), w.pack.text(112));
    QCOMPARE(w.form->fileChooser(QStringLiteral("TP_TeOpenDialog"))->title(), w.pack.text(88));
    // No line of the map for the frame missed its control.
    for (const QString &name : frameComponents())
        QVERIFY2(!w.form->language().missingControls().contains(QStringLiteral("TMain_Form/") + name), qPrintable(name));
    QVERIFY(w.form->language().missingControls().contains(QStringLiteral("TLogin_Form/TeLabel1")));
}

void TestMainForm::packWithMissingKeysShowsNull()
{
    Window w;
    w.form->FormShow();
    // partial.lan is copied into the home's ini folder and applied as language 1; keys it lacks
    // leave their controls showing NullText instead of the previous caption.
    QFile::copy(QStringLiteral(TAROBA_TEST_DATA "/gui/partial.lan"), w.home.iniPath(QStringLiteral("partial.lan")));
    w.form->language().ApplyLanguage(w.home.iniPath(QStringLiteral("partial.lan")), 1);
    QCOMPARE(w.caption("TeSpeedButton1"), QStringLiteral("Quit"));
    QCOMPARE(w.caption("TeSpeedButton9"), TLanguage_Pack::NullText);
    QCOMPARE(w.caption("MenuItem5"), TLanguage_Pack::NullText);
    QCOMPARE(w.tabText("TeTabSheet1"), TLanguage_Pack::NullText);
    QCOMPARE(w.form->fileChooser(QStringLiteral("Music_OpenDialog"))->filter(), TLanguage_Pack::NullText);
    // Texts outside the map keep their design wording.
    QCOMPARE(w.tabText("TeTabSheet12"), QStringLiteral("VPN"));
    QCOMPARE(w.caption("N9"), TLanguage_Pack::NullText);
    QCOMPARE(w.caption("MenuItem5"), TLanguage_Pack::NullText);
    // The title keeps BaseCaption plus the modified placeholder whatever the pack holds.
    QCOMPARE(w.form->windowTitle(), TMain_Form::BaseCaption + QStringLiteral("[*]"));
    QCOMPARE(w.pack.languageId, 1);
    // The close question comes from the same pack (its key written in capitals).
    w.prompter.answers = {Prompter::No};
    w.form->show();
    w.form->close();
    // The one question asked must carry this pack's text for it.
    QCOMPARE(w.prompter.texts(), QStringList{QStringLiteral("Really quit?")});
}

void TestMainForm::firstLanguageFollowsSettings_data()
{
    QTest::addColumn<QByteArray>("sysIni");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("marker");
    // Lan values outside 0 to 2 are traced here: 7 must fall to 2, while the non-numeric x and a
    // file with no [Sys] section fall to 0.
    QTest::newRow("0 Chinese") << QByteArray("[Sys]\r\nLan=0\r\n") << 0 << QStringLiteral("zh-Hans");
    QTest::newRow("1 English") << QByteArray("[Sys]\r\nLan=1\r\n") << 1 << QStringLiteral("en");
    QTest::newRow("2 Traditional") << QByteArray("[Sys]\r\nLan=2\r\n") << 2 << QStringLiteral("zh-Hant");
    QTest::newRow("7 Traditional") << QByteArray("[Sys]\r\nLan=7\r\n") << 2 << QStringLiteral("zh-Hant");
    QTest::newRow("not a number") << QByteArray("[Sys]\r\nLan=x\r\n") << 0 << QStringLiteral("zh-Hans");
    QTest::newRow("missing") << QByteArray("[Lang]\r\nLangID=1\r\n") << 0 << QStringLiteral("zh-Hans");
}

void TestMainForm::firstLanguageFollowsSettings()
{
    QFETCH(QByteArray, sysIni);
    QFETCH(int, id);
    QFETCH(QString, marker);
    Window w(sysIni);
    // A stale id of 5 shows that FormShow takes the id from sys.ini instead of keeping what was
    // loaded before.
    w.pack.languageId = 5; // whatever the start-up load left
    w.form->FormShow();
    QCOMPARE(w.pack.languageId, id);
    QCOMPARE(w.caption("TeSpeedButton1"), marker);
    // The plain fixture's packs give the first sheet the marker followed by " ports", so this line
    // checks that the tab texts were reapplied too.
    QCOMPARE(w.tabText("TeTabSheet1"), marker + QStringLiteral(" ports"));
    w.form->show();
    // Closing writes the id in use, so the file then holds the value after the fall-back, for
    // example 2 for Lan=7 and 0 for Lan=x.
    QVERIFY(w.form->close());
    QCOMPARE(ProfileIni(w.home.iniPath(QStringLiteral("sys.ini"))).readInteger(QStringLiteral("Sys"),
                                                                              QStringLiteral("Lan"), -1),
             id);
}

void TestMainForm::languageMenuSwitches()
{
    Window w;
    w.form->FormShow();
    QStringList steps;
    auto &hooks = w.form->language().hooks();
    // Save logs the caption before the switch and load logs the caption and id after it, so the
    // expected strings prove the order: save under the old language, then load under the new one.
    hooks.saveToTemporaryLibrary = [&] {
        steps << QStringLiteral("save:") + w.caption("TeSpeedButton1");
        return true;
    };
    hooks.loadTemporaryLibrary = [&] {
        steps << QStringLiteral("load:") + w.caption("TeSpeedButton1") + QString::number(w.pack.languageId);
    };

    // The language in use: nothing happens, the temporary library is not touched.
    w.form->findChild<QAction *>(QStringLiteral("N7"))->trigger();
    QVERIFY(steps.isEmpty());
    QCOMPARE(w.caption("TeSpeedButton1"), QStringLiteral("zh-Hans"));

    w.form->findChild<QAction *>(QStringLiteral("N8"))->trigger();
    QCOMPARE(steps, QStringList({QStringLiteral("save:zh-Hans"), QStringLiteral("load:en1")}));
    QCOMPARE(w.tabText("TeTabSheet1"), QStringLiteral("en ports"));

    steps.clear();
    w.form->findChild<QAction *>(QStringLiteral("N_Lan_Big5"))->trigger();
    QCOMPARE(steps, QStringList({QStringLiteral("save:en"), QStringLiteral("load:zh-Hant2")}));
    // The choice reaches the settings file only on close.
    QCOMPARE(ProfileIni(w.home.iniPath(QStringLiteral("sys.ini"))).readInteger(QStringLiteral("Sys"),
                                                                              QStringLiteral("Lan"), -1),
             0);
}

void TestMainForm::failedSaveKeepsTheLanguage()
{
    // The open library could not be saved into the temporary library: reloading that library would
    // bring back an older one in place of the tables' contents, so the language stays as it is.
    Window w;
    w.form->FormShow();
    bool loaded = false;
    // A failed save stops the switch before anything changes: no load, id still 0 and the default
    // marker caption.
    w.form->language().hooks().saveToTemporaryLibrary = [] { return false; };
    w.form->language().hooks().loadTemporaryLibrary = [&] { loaded = true; };
    w.form->findChild<QAction *>(QStringLiteral("N8"))->trigger();
    QVERIFY(!loaded);
    QCOMPARE(w.pack.languageId, 0);
    QCOMPARE(w.caption("TeSpeedButton1"), QStringLiteral("zh-Hans"));
}

void TestMainForm::commandsReachTheirHooks()
{
    Window w;
    QStringList calls;
    auto &c = w.form->commands();
    // record builds a hook without arguments that logs a fixed name; recordSlot builds one that
    // logs the name followed by the slot number the menu item passes.
    const auto record = [&calls](const char *what) { return [&calls, what] { calls << QString::fromLatin1(what); }; };
    const auto recordSlot = [&calls](const char *what) {
        return [&calls, what](int slot) { calls << QString::fromLatin1(what) + QString::number(slot); };
    };
    c.login = record("login");
    c.reboot = record("reboot");
    c.switchOffServiceFilter = record("filterOff");
    c.exportLibrary = record("export");
    c.importLibrary = record("import");
    c.uploadMusic = record("music");
    c.openDirectoryLibrary = record("openDir");
    c.saveDirectoryLibrary = record("saveDir");
    c.openLocalLibrary = recordSlot("openLocal");
    c.saveLocalLibrary = recordSlot("saveLocal");
    c.downloadLibrary = recordSlot("download");
    c.uploadLibrary = recordSlot("upload");
    w.form->show();

    // Each control is used once and in order, so a hook wired to the wrong control breaks the
    // expected sequence; MenuItem5 and MenuItem8 must pass slots 0 and 3, and the other popups
    // follow the same pattern.
    for (const char *b : {"TeSpeedButton9", "TeSpeedButton11", "TeSpeedButton13", "TeSpeedButton14",
                          "TeSpeedButton12"})
        w.form->findChild<QToolButton *>(QString::fromLatin1(b))->click();
    for (const char *a : {"N9", "test1", "MenuItem5", "MenuItem8", "MenuItem9", "MenuItem12", "A1", "D1",
                          "MenuItem1", "MenuItem4"})
        w.form->findChild<QAction *>(QString::fromLatin1(a))->trigger();
    // filterOff is hooked but absent from the list: none of these controls may run it, while
    // libraryButtonsOpenTheirMenusOnAClick expects a click on the save button to run it.
    QCOMPARE(calls, QStringList({"login", "reboot", "export", "import", "music", "openDir", "saveDir", "openLocal0",
                                 "openLocal3", "saveLocal0", "saveLocal3", "download0", "download3", "upload0",
                                 "upload3"}));
}

void TestMainForm::portPageFollowsTheLanguage()
{
    // The port page on its sheet takes its label, box, menu and column texts from the map, at the
    // first showing and after a switch.
    Window w(QByteArray("[Sys]\r\nLan=1\r\n"), shippedPacks());
    if (!existsCaseBlind(w.home.folder(), QStringLiteral("ini/") + TLanguage_Pack::packFileName(1)))
        QSKIP("language pack not shipped yet");
    PortNameTables names;
    PortTable table(w.pack, names, w.prompter);
    LibraryTableList tables;
    tables.append(&table);
    w.form->setTables(&tables);
    w.form->setPage(QStringLiteral("TeTabSheet1"), new PortPage(table));
    w.form->FormShow();
    // check compares the page's label, box, menu items and grid cell (0, 0) with their pack texts,
    // while column 26 of row 0 keeps Terminal in any language.
    auto check = [&] {
        QCOMPARE(w.caption("TeScrollingLabel1"), w.pack.text(3));
        QCOMPARE(w.form->findChild<QGroupBox *>(QStringLiteral("TeEffectGroupBox1"))->title(), w.pack.text(4));
        QCOMPARE(w.caption("TP_RecCopy_N1"), w.pack.text(89));
        QCOMPARE(w.caption("TP_RecV_N2"), w.pack.text(90));
        QCOMPARE(w.caption("N4"), w.pack.text(91));
        QCOMPARE(table.grid().cell(0, 0), w.pack.text(139));
        QCOMPARE(table.grid().cell(0, 26), QStringLiteral("Terminal"));
    };
    check();
    // The switch goes through SwitchLanguage directly, not the menu; the same checks must then
    // hold against the Chinese pack's texts.
    w.form->language().SwitchLanguage(0);
    QCOMPARE(w.pack.languageId, 0);
    check();
}

void TestMainForm::pagesAreMadeWhenFirstShown()
{
    // The window appears before its pages are made: a page is made when its sheet first shows, and
    // then has the texts of the language chosen before it existed.
    Window w(QByteArray("[Sys]\r\nLan=1\r\n"), shippedPacks());
    if (!existsCaseBlind(w.home.folder(), QStringLiteral("ini/") + TLanguage_Pack::packFileName(1)))
        QSKIP("language pack not shipped yet");
    PortNameTables names;
    PortTable table(w.pack, names, w.prompter);
    LibraryTableList tables;
    tables.append(&table);
    w.form->setTables(&tables);
    QPointer<QWidget> portPage;
    QPointer<QWidget> functionPage;
    // The makers are stored, not called; each lambda keeps its page in a QPointer, which clears
    // itself if the page is deleted, so the test can tell a page that was never made from one that
    // was.
    w.form->setPageMaker(QStringLiteral("TeTabSheet1"), [&] { return portPage = new PortPage(table); });
    w.form->setPageMaker(QStringLiteral("TeTabSheet2"), [&] { return functionPage = new QLabel(QStringLiteral("f")); });
    w.form->FormShow();
    QVERIFY(!portPage);
    QVERIFY(!functionPage);

    // ShowTablePages makes only the page of the current sheet, TeTabSheet1; the second maker waits
    // until its sheet becomes current.
    w.form->ShowTablePages();
    QVERIFY(portPage);
    QCOMPARE(portPage->parentWidget(), w.form->tabSheet(QStringLiteral("TeTabSheet1")));
    QVERIFY(!functionPage);
    QCOMPARE(w.caption("TeScrollingLabel1"), w.pack.text(3));
    QCOMPARE(w.caption("TP_RecCopy_N1"), w.pack.text(89));

    w.form->pageControl()->setCurrentWidget(w.form->tabSheet(QStringLiteral("TeTabSheet2")));
    QVERIFY(functionPage);
    QCOMPARE(functionPage->parentWidget(), w.form->tabSheet(QStringLiteral("TeTabSheet2")));
    // Made once: showing the sheet again keeps the page.
    QWidget *const made = portPage;
    w.form->pageControl()->setCurrentWidget(w.form->tabSheet(QStringLiteral("TeTabSheet1")));
    QCOMPARE(portPage.data(), made);

    // A page made after the language was chosen must still follow a later switch.
    w.form->language().SwitchLanguage(0);
    QCOMPARE(w.caption("TeScrollingLabel1"), w.pack.text(3));
}

void TestMainForm::exportNameGetsTheArchiveSuffix_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("saved");
    QTest::newRow("no suffix") << "export1" << "export1.tzip";
    QTest::newRow("own suffix kept") << "export1.tzip" << "export1.tzip";
}

void TestMainForm::exportNameGetsTheArchiveSuffix()
{
    // A name typed without ".tzip" is saved with it, so the import dialog's filter shows it; the
    // import dialog offers every file too.
    QFETCH(QString, typed);
    QFETCH(QString, saved);
    Window w;
    QTemporaryDir folder;
    FileChooser *exportChooser = w.form->fileChooser(QStringLiteral("LibExport_SaveDialog"));
    QVERIFY(exportChooser);
    // QFileDialog appends the default suffix only to a name typed without one, which the two data
    // rows trace.
    QCOMPARE(exportChooser->defaultSuffix(), QStringLiteral("tzip"));
    // choose() runs a modal file dialog with its own event loop, so the typing is queued first on
    // a zero timer; it fills the dialog's fileNameEdit line and presses Return, and returns
    // without acting if either widget is not found.
    QTimer::singleShot(0, [&typed] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (!name)
            return;
        name->setText(typed);
        QTest::keyClick(name, Qt::Key_Return); // what the user does
    });
    QCOMPARE(exportChooser->choose(w.form.get(), folder.path()), QDir(folder.path()).filePath(saved));

    FileChooser *importChooser = w.form->fileChooser(QStringLiteral("LibImport_openDialog"));
    // After the caption is set, the all-files pattern must be the last filter, and the first
    // filter must be the first one parsed from the pack's filter text.
    importChooser->setAllFilesCaption(QStringLiteral("All files"));
    QCOMPARE(importChooser->nameFilters().last(), QStringLiteral("All files (*)"));
    QCOMPARE(importChooser->nameFilters().first(), TextMap::toNameFilters(importChooser->filter()).first());
}

namespace {
// An undo command that only counts: redo adds one and undo takes one away, and QUndoStack::push
// calls redo at once, which is why the value is 1 straight after the push.
struct CountingCommand : QUndoCommand {
    int *value;
    explicit CountingCommand(int *v) : value(v) {}
    void undo() override { --*value; }
    void redo() override { ++*value; }
};
} // namespace

void TestMainForm::undoAndRedoOnTheirKeys()
{
    Window w;
    QUndoStack stack;
    // The form's undo and redo actions follow the stack, which is why undo starts disabled.
    w.form->setUndoStack(&stack);
    w.form->show();
    // The form must be the active window, because the key clicks reach the actions through their
    // shortcuts.
    QVERIFY(QTest::qWaitForWindowActive(w.form.get()));
    auto *undo = w.form->findChild<QAction *>(QStringLiteral("Undo_Action"));
    auto *redo = w.form->findChild<QAction *>(QStringLiteral("Redo_Action"));
    QVERIFY(undo && redo);
    QVERIFY(w.form->findChild<QMenu *>(QStringLiteral("Edit_MenuItem")));
    QVERIFY(!undo->isEnabled());
    int value = 0;
    stack.push(new CountingCommand(&value));
    QCOMPARE(value, 1);
    QVERIFY(undo->isEnabled());
    // Ctrl+Z takes the value from 1 to 0 and Ctrl+Y brings it back to 1; Ctrl+Z followed by
    // Ctrl+Shift+Z ends at 1 again, so both redo keys are bound.
    QTest::keyClick(w.form.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(value, 0);
    QVERIFY(redo->isEnabled());
    QTest::keyClick(w.form.get(), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(value, 1);
    QTest::keyClick(w.form.get(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(w.form.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(value, 1);
}

// QTEST_MAIN creates the application object and runs every slot; the moc include is needed because
// the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestMainForm)
#include "tst_mainform.moc"
