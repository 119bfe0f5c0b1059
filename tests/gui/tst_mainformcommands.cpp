/*
 * Qt Test cases on the same Window fixture. Each case replaces only the commands it expects with
 * lambdas that append to a local list, drives the form with real mouse, key and wheel events, and
 * compares the list. Cases that need real wording load the shipped packs and skip any language
 * whose pack file is absent. A popup that runs its own loop is inspected by a callback queued on a
 * zero timer before the click that opens it.
 */
#include "support/MainWindowFixture.h"

#include "core/base/FileLookup.h"
#include "gui/MenuMnemonics.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QWheelEvent>
#include <QVBoxLayout>
#include <QSpinBox>
#include <QLineEdit>
#include <QComboBox>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

using namespace taroba;

// The window's commands as a user meets them: the tool bar's library buttons and their menus, the
// start page, the library menu and its keys, a tool bar that fits a narrow window.
class TestMainFormCommands : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void libraryButtonsOpenTheirMenusOnAClick_data();
    void libraryButtonsOpenTheirMenusOnAClick();
    void startPageShowsTheWaysToBegin();
    void libraryMenuInEveryLanguageWithItsKeys_data();
    void libraryMenuInEveryLanguageWithItsKeys();
    void toolBarFitsANarrowWindow_data();
    void toolBarFitsANarrowWindow();
    void wheelChangesOnlyAFocusedField();
};

void TestMainFormCommands::libraryButtonsOpenTheirMenusOnAClick_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QStringList>("calls"); // commands run by the click itself
    QTest::newRow("open") << "TeSpeedButton10" << "LocalOpenLib_PopupMenu" << QStringList();
    // The save button is the only one whose click runs a command of its own,
    // switchOffServiceFilter, next to opening its menu.
    QTest::newRow("save: every service item shown first") << "TeSpeedButton_Savlib" << "LocalBakeupLib_PopupMenu"
                                                           << QStringList{"filterOff"};
    QTest::newRow("download") << "TeSpeedButton6" << "downLib_PopupMenu" << QStringList();
    QTest::newRow("upload") << "TeSpeedButton7" << "upload_PopupMenu" << QStringList();
}

void TestMainFormCommands::libraryButtonsOpenTheirMenusOnAClick()
{
    QFETCH(QString, button);
    QFETCH(QString, menu);
    QFETCH(QStringList, calls);
    Window w;
    QStringList ran;
    w.form->commands().switchOffServiceFilter = [&ran] { ran << QStringLiteral("filterOff"); };
    w.form->show();
    QVERIFY(QTest::qWaitForWindowActive(w.form.get()));
    QWidget *shown = nullptr;
    // The menu runs its own loop while it shows: look, then close it as Escape would.
    QTimer::singleShot(0, w.form.get(), [&shown] {
        shown = QApplication::activePopupWidget();
        if (shown)
            shown->close();
    });
    // The click blocks inside the popup's loop, so the queued callback runs there; QTRY_VERIFY
    // then allows for a popup that shows later than the first pass.
    QTest::mouseClick(w.form->findChild<QToolButton *>(button), Qt::LeftButton);
    QTRY_VERIFY(shown);
    // The popup seen must be the menu the form registered under that name, and the commands run
    // must match the row exactly.
    QCOMPARE(shown, w.form->popupMenu(menu));
    QCOMPARE(ran, calls);
}

void TestMainFormCommands::startPageShowsTheWaysToBegin()
{
    Window w(QByteArray("[Sys]\r\nLan=1\r\n"), shippedPacks());
    if (!existsCaseBlind(w.home.folder(), QStringLiteral("ini/") + TLanguage_Pack::packFileName(1)))
        QSKIP("language pack not shipped yet");
    QStringList calls;
    auto &c = w.form->commands();
    c.openDirectoryLibrary = [&calls] { calls << QStringLiteral("openDir"); };
    c.login = [&calls] { calls << QStringLiteral("login"); };
    c.openFolderLibrary = [&calls](const QString &folder) {
        calls << QStringLiteral("open ") + folder;
        return true;
    };
    w.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.form.get()));
    // Before any library opens the start page shows and the page control is hidden; ShowTablePages
    // later swaps the two.
    auto *start = w.form->findChild<QWidget *>(QStringLiteral("Start_Page"));
    QVERIFY(start && start->isVisible());
    QVERIFY(!w.form->pageControl()->isVisible());
    const struct {
        const char *name;
        int text;
    } captions[] = {{"StartTitle_Label", 1006},       {"OpenFolder_StartButton", 1007},
                    {"OpenFolder_StartNote", 1008},   {"OpenSample_StartButton", 1009},
                    {"OpenSample_StartNote", 1010},   {"Login_StartButton", 1011},
                    {"Login_StartNote", 1012}};
    // Each start page text must exist in the English pack and be shown as the caption.
    for (const auto &caption : captions) {
        QVERIFY2(w.pack.text(caption.text) != TLanguage_Pack::NullText, caption.name);
        QCOMPARE(w.caption(caption.name), w.pack.text(caption.text));
    }
    // The clicks run in this order: open folder calls openDirectoryLibrary, open sample passes
    // sampleLibraryFolder to openFolderLibrary and, because the hook returns true, makes it the
    // directory library path, and login calls login.
    for (const char *b : {"OpenFolder_StartButton", "OpenSample_StartButton", "Login_StartButton"})
        QTest::mouseClick(w.form->findChild<QPushButton *>(QLatin1String(b)), Qt::LeftButton);
    QCOMPARE(calls, QStringList({"openDir", "open " + w.form->sampleLibraryFolder(), "login"}));
    QCOMPARE(w.form->directoryLibraryPath(), w.form->sampleLibraryFolder());

    // Once a library is open its pages take the place of the start page.
    w.form->ShowTablePages();
    QVERIFY(!start->isVisible());
    QVERIFY(w.form->pageControl()->isVisible());
}

void TestMainFormCommands::libraryMenuInEveryLanguageWithItsKeys_data()
{
    QTest::addColumn<int>("lan");
    QTest::newRow("Chinese") << 0;
    QTest::newRow("English") << 1;
    QTest::newRow("Traditional") << 2;
}

void TestMainFormCommands::libraryMenuInEveryLanguageWithItsKeys()
{
    QFETCH(int, lan);
    Window w(QStringLiteral("[Sys]\r\nLan=%1\r\n").arg(lan).toLatin1(), shippedPacks());
    if (!existsCaseBlind(w.home.folder(), QStringLiteral("ini/") + TLanguage_Pack::packFileName(lan)))
        QSKIP("language pack not shipped yet");
    QStringList calls;
    auto &c = w.form->commands();
    c.openDirectoryLibrary = [&calls] { calls << QStringLiteral("openDir"); };
    c.saveOpenLibrary = [&calls] { calls << QStringLiteral("save"); };
    c.saveDirectoryLibrary = [&calls] { calls << QStringLiteral("saveDir"); };
    w.form->show();
    QVERIFY(QTest::qWaitForWindowActive(w.form.get()));
    auto *file = w.form->menuBar()->findChild<QMenu *>(QStringLiteral("FileLib_MenuItem"));
    QVERIFY(file);
    // With a mnemonic, so that the menu opens from the keyboard (Alt and its letter).
    QCOMPARE(withoutMnemonic(file->title()), w.pack.text(1001));
    QVERIFY2(file->title().contains(QLatin1Char('&')), qPrintable(file->title()));
    const struct {
        const char *action;
        int text;
        QKeySequence keys;
    } items[] = {{"N9", 1002, QKeySequence(QKeySequence::Open)},
                 {"OpenSample_Action", 1003, QKeySequence()},
                 {"Save_Action", 1004, QKeySequence(QKeySequence::Save)},
                 {"test1", 1005, QKeySequence()},
                 {"Quit_Action", 77, QKeySequence(Qt::CTRL | Qt::Key_Q)}};
    for (const auto &item : items) {
        auto *action = file->findChild<QAction *>(QLatin1String(item.action));
        if (!action) // actions added with a text belong to the window
            action = w.form->findChild<QAction *>(QLatin1String(item.action));
        QVERIFY2(action && file->actions().contains(action), item.action);
        QVERIFY2(w.pack.text(item.text) != TLanguage_Pack::NullText, item.action);
        QCOMPARE(withoutMnemonic(action->text()), w.pack.text(item.text));
        QVERIFY2(action->text().contains(QLatin1Char('&')), item.action);
        // The key is the action's own, so the menu shows it beside the text.
        QCOMPARE(action->shortcut(), item.keys);
    }
    // One letter for one item of the menu.
    QSet<QChar> letters;
    for (QAction *action : file->actions()) {
        if (action->isSeparator())
            continue;
        // The letter after the first & is lower-cased and must not repeat within the menu; an & at
        // the very end of a text fails the bounds check.
        const int amp = int(action->text().indexOf(QLatin1Char('&')));
        QVERIFY2(amp >= 0 && amp + 1 < action->text().size(), qPrintable(action->text()));
        const QChar letter = action->text().at(amp + 1).toLower();
        QVERIFY2(!letters.contains(letter), qPrintable(action->text()));
        letters.insert(letter);
    }
    // Ctrl+O and Ctrl+S must reach openDirectoryLibrary and saveOpenLibrary through the actions'
    // shortcuts, while saveDirectoryLibrary is hooked and must not run.
    QTest::keyClick(w.form.get(), Qt::Key_O, Qt::ControlModifier);
    QTest::keyClick(w.form.get(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(calls, QStringList({"openDir", "save"}));
}

void TestMainFormCommands::toolBarFitsANarrowWindow_data()
{
    // The same three language rows, so the bar is checked in every shipped language.
    libraryMenuInEveryLanguageWithItsKeys_data();
}

void TestMainFormCommands::toolBarFitsANarrowWindow()
{
    // At 800 px no caption is cut: a button shows whole, or it waits in the bar's overflow menu.
    QFETCH(int, lan);
    Window w(QStringLiteral("[Sys]\r\nLan=%1\r\n").arg(lan).toLatin1(), shippedPacks());
    if (!existsCaseBlind(w.home.folder(), QStringLiteral("ini/") + TLanguage_Pack::packFileName(lan)))
        QSKIP("language pack not shipped yet");
    w.form->show();
    w.form->resize(800, 600);
    QVERIFY(QTest::qWaitForWindowExposed(w.form.get()));
    // The resize may reach the window later, so the width is polled until it reads 800.
    QTRY_COMPARE(w.form->width(), 800);
    auto *bar = w.form->findChild<QToolBar *>(QStringLiteral("Main_ToolBar"));
    QVERIFY(bar);
    QVERIFY(bar->geometry().right() < w.form->width());
    int shown = 0;
    for (const char *name : ToolButtons) {
        auto *button = w.form->findChild<QToolButton *>(QLatin1String(name));
        QVERIFY2(button, name);
        // Every button, shown or waiting in the overflow menu, must carry a real caption.
        QVERIFY2(!button->text().isEmpty() && button->text() != TLanguage_Pack::NullText, name);
        if (!button->isVisible())
            continue; // in the overflow menu
        ++shown;
        // A shown button must be at least as wide as its size hint, so its caption is not clipped,
        // and must end inside the bar.
        QVERIFY2(button->width() >= button->sizeHint().width(), name);
        QVERIFY2(button->geometry().right() <= bar->width(), name);
    }
    // The first commands of the day are always in view.
    QVERIFY(shown >= 6);
}

void TestMainFormCommands::wheelChangesOnlyAFocusedField()
{
    // Scrolling a long page over a spin box or a drop-down list changes nothing on the way; the
    // field that holds the focus still takes the wheel.
    Window w;
    QWidget page;
    auto *layout = new QVBoxLayout(&page);
    auto *spin = new QSpinBox;
    auto *list = new QComboBox;
    auto *other = new QLineEdit;
    list->addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    spin->setValue(5);
    for (QWidget *field : {static_cast<QWidget *>(spin), static_cast<QWidget *>(list), static_cast<QWidget *>(other)})
        layout->addWidget(field);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    other->setFocus();
    // Sends one notch downwards, an angle delta of -120, straight to the widget, so the test does
    // not depend on which widget is under the mouse.
    const auto wheel = [](QWidget *target) {
        const QPointF at(5, 5);
        QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &event);
    };
    wheel(spin);
    wheel(list);
    // With the focus on the line edit, neither the spin box value 5 nor the list index 0 changes.
    QCOMPARE(spin->value(), 5);
    QCOMPARE(list->currentIndex(), 0);
    // A wheel does not give them the focus either.
    QCOMPARE(spin->focusPolicy(), Qt::StrongFocus);
    QCOMPARE(list->focusPolicy(), Qt::StrongFocus);
    spin->setFocus();
    QTRY_VERIFY(spin->hasFocus());
    // Once it has the focus the spin box takes the notch: one step down turns 5 into 4.
    wheel(spin);
    QCOMPARE(spin->value(), 4);
}

// Creates the application object and runs every slot of TestMainFormCommands.
QTEST_MAIN(TestMainFormCommands)
#include "tst_mainformcommands.moc"
