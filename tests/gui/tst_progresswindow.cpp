/*
 * Tests TMessage_Form as a progress window over a main window. Showing it disables the main
 * window, and stepping to exactly 100 percent or calling CloseProgress hides it and enables the
 * main window again. The Surfaces fixture wires one form to a shown main window and its status
 * label, so each test that uses it starts with the form hidden and the main window enabled. The
 * later tests check that MessageBoxPrompter parents its boxes to the progress window only while it
 * shows, that the cancel button only asks, and that a box is wide enough for its title.
 */
#include "gui/MessageBoxPrompter.h"
#include "gui/TMessage_Form.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

#include <QLabel>
#include <QProgressBar>
#include <QTest>

using namespace taroba;

namespace {

// The main window is declared first so it exists when the label is parented to it; members are
// destroyed in reverse order, so the label goes before its parent and is not deleted twice.
struct Surfaces {
    QWidget mainWindow;
    QLabel statusLine{QStringLiteral("Welcome!"), &mainWindow};
    TMessage_Form progress;

    Surfaces()
    {
        progress.setMainWindow(&mainWindow);
        progress.setStatusLabel(&statusLine);
        // Showing the main window gives the tests a real window whose enabled state the progress
        // form changes.
        mainWindow.show();
    }
    bool shown() const { return progress.isVisible(); }
    bool mainEnabled() const { return mainWindow.isEnabled(); }
};

} // namespace

class TestProgressWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void components();
    void showKeepsTheMainWindowAway();
    void step_data();
    void step();
    void stepAfterClosingLeavesItClosed();
    void closeWhileHiddenOnlyEnables();
    void onlyTheOperationClosesIt();
    void statusLineHoldsTheLastText();
    void pendingWorkRunsWhileProgressShows();
    void messageBoxOpensOverTheProgressWindow();
    void cancelShowsOnlyForOperationsThatStop();
    void boxIsWideEnoughForItsTitle_data();
    void boxIsWideEnoughForItsTitle();
};

// Runs on a bare form with no main window, so it only checks what the constructor builds: child
// names found by findChild, a 0 to 100 bar, a frameless window that starts hidden.
void TestProgressWindow::components()
{
    TMessage_Form form;
    QCOMPARE(form.objectName(), QStringLiteral("TMessage_Form"));
    QVERIFY(form.findChild<QLabel *>(QStringLiteral("Title_TeLabel")));
    QVERIFY(form.findChild<QLabel *>(QStringLiteral("Context_TeLabel")));
    auto *bar = form.findChild<QProgressBar *>(QStringLiteral("msg_TeProgressBar"));
    QVERIFY(bar);
    QCOMPARE(bar->minimum(), 0);
    QCOMPARE(bar->maximum(), 100);
    QVERIFY(form.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(!form.isVisible());
}

// ShowProgress always starts the bar at 5, so a second operation after a step to 60 reads 5 again
// and carries the new title.
void TestProgressWindow::showKeepsTheMainWindowAway()
{
    Surfaces s;
    s.progress.ShowProgress(QStringLiteral("Download"), QStringLiteral("TP.csv"));
    QVERIFY(s.shown());
    QVERIFY(!s.mainEnabled());
    QCOMPARE(s.progress.title(), QStringLiteral("Download"));
    QCOMPARE(s.progress.contextText(), QStringLiteral("TP.csv"));
    QCOMPARE(s.progress.barValue(), 5);
    QCOMPARE(s.progress.percent(), 5);
    // A new operation starts the bar again.
    s.progress.StepProgress(60);
    s.progress.ShowProgress(QStringLiteral("Upload"), QString());
    QCOMPARE(s.progress.barValue(), 5);
    QCOMPARE(s.progress.title(), QStringLiteral("Upload"));
}

// Each row gives the step value, the bar value it must show and whether the window stays up. For
// 125 the bar is clamped to 100 but the window stays, because only a step of exactly 100 closes
// it; percent still reports 125.
void TestProgressWindow::step_data()
{
    QTest::addColumn<int>("percent");
    QTest::addColumn<int>("bar");
    QTest::addColumn<bool>("stillShown");
    QTest::newRow("halfway") << 50 << 50 << true;
    QTest::newRow("almost full") << 99 << 99 << true;
    QTest::newRow("exactly full closes") << 100 << 100 << false;
    QTest::newRow("above full shows full, stays") << 125 << 100 << true;
    QTest::newRow("zero") << 0 << 0 << true;
}

void TestProgressWindow::step()
{
    QFETCH(int, percent);
    QFETCH(int, bar);
    QFETCH(bool, stillShown);
    Surfaces s;
    s.progress.ShowProgress(QStringLiteral("t"), QStringLiteral("x"));
    s.progress.StepProgress(percent);
    QCOMPARE(s.progress.barValue(), bar);
    QCOMPARE(s.progress.percent(), percent);
    QCOMPARE(s.shown(), stillShown);
    // The main window is enabled exactly when the progress window is gone.
    QCOMPARE(s.mainEnabled(), !stillShown);
}

// After a step to 100 closes the window, a step to 125 still records the percent and clamps the
// bar, but neither reopens the window nor disables the main window.
void TestProgressWindow::stepAfterClosingLeavesItClosed()
{
    Surfaces s;
    s.progress.ShowProgress(QStringLiteral("t"), QStringLiteral("x"));
    s.progress.StepProgress(100);
    QVERIFY(!s.shown());
    QVERIFY(s.mainEnabled());
    s.progress.StepProgress(125);
    QCOMPARE(s.progress.percent(), 125);
    QCOMPARE(s.progress.barValue(), 100);
    QVERIFY(!s.shown());
    QVERIFY(s.mainEnabled());
}

void TestProgressWindow::closeWhileHiddenOnlyEnables()
{
    Surfaces s;
    s.progress.ShowProgress(QStringLiteral("t"), QStringLiteral("x"));
    s.progress.StepProgress(40);
    s.progress.CloseProgress();
    QVERIFY(!s.shown());
    QVERIFY(s.mainEnabled());

    // The main window is disabled by hand to show that a second CloseProgress enables it even
    // while the form is already hidden; the bar, title and status line stay as they were.
    s.mainWindow.setEnabled(false);
    s.progress.CloseProgress();
    QVERIFY(s.mainEnabled());
    QVERIFY(!s.shown());
    QCOMPARE(s.progress.barValue(), 40);
    QCOMPARE(s.progress.title(), QStringLiteral("t"));
    QCOMPARE(s.statusLine.text(), QStringLiteral("Welcome!"));
}

void TestProgressWindow::onlyTheOperationClosesIt()
{
    // A close request from the window manager (Alt+F4) would hide the window and leave the main
    // window disabled with nothing to show why; the operation closes it when it is done.
    Surfaces s;
    s.progress.ShowProgress(QStringLiteral("t"), QStringLiteral("x"));
    // QWidget::close returns false when the close event is ignored, so the window stays shown and
    // the main window stays disabled until the step to 100.
    QVERIFY(!s.progress.close());
    QVERIFY(s.shown());
    QVERIFY(!s.mainEnabled());
    s.progress.StepProgress(100);
    QVERIFY(!s.shown());
    QVERIFY(s.mainEnabled());
}

// Text given to SetStatusLine survives a show and a close, and an empty string clears the label.
void TestProgressWindow::statusLineHoldsTheLastText()
{
    Surfaces s;
    QCOMPARE(s.statusLine.text(), QStringLiteral("Welcome!"));
    s.progress.SetStatusLine(QStringLiteral("TP.csv downloaded"));
    s.progress.ShowProgress(QStringLiteral("t"), QStringLiteral("x"));
    s.progress.CloseProgress();
    QCOMPARE(s.statusLine.text(), QStringLiteral("TP.csv downloaded"));
    s.progress.SetStatusLine(QString());
    QCOMPARE(s.statusLine.text(), QString());
}

void TestProgressWindow::pendingWorkRunsWhileProgressShows()
{
    // The caller keeps the thread; showing and stepping let queued work (link events, timers) run.
    Surfaces s;
    int ran = 0;
    // A queued call waits in the event queue, so ran turning 1 inside ShowProgress proves that
    // ShowProgress processes pending events; the second call checks StepProgress the same way.
    QMetaObject::invokeMethod(&s.progress, [&ran] { ++ran; }, Qt::QueuedConnection);
    s.progress.ShowProgress(QStringLiteral("t"), QStringLiteral("x"));
    QCOMPARE(ran, 1);
    QMetaObject::invokeMethod(&s.progress, [&ran] { ++ran; }, Qt::QueuedConnection);
    s.progress.StepProgress(30);
    QCOMPARE(ran, 2);
}

void TestProgressWindow::messageBoxOpensOverTheProgressWindow()
{
    // The progress window stays on top and the main window under it takes no input: a box
    // parented to the main window could open behind it, its OK out of reach. While progress
    // shows, boxes belong to the progress window and stay on top themselves.
    Surfaces s;
    MessageBoxPrompter prompter(&s.mainWindow);
    prompter.setProgressWindow(&s.progress);
    // Records what the open box looked like, read from inside its modal loop.
    struct Seen {
        QWidget *parent = nullptr;
        bool onTop = false;
        bool okUsable = false;
    };
    // The zero timer fires once ask has entered the box's modal loop, so activeModalWidget is the
    // box; with no box the lambda returns and the defaults in Seen make the checks below fail.
    auto answerNextBox = [](Seen *seen) {
        QTimer::singleShot(0, [seen] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            seen->parent = box->parentWidget();
            seen->onTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            QAbstractButton *ok = box->button(QMessageBox::Ok);
            seen->okUsable = ok && ok->isVisible() && ok->isEnabled();
            // Clicking OK ends the modal loop so ask can return Ok.
            if (ok)
                ok->click();
        });
    };

    s.progress.ShowProgress(QStringLiteral("Download"), QStringLiteral("TP.csv"));
    Seen during;
    answerNextBox(&during);
    QCOMPARE(prompter.ask(Prompter::Icon::Warning, Prompter::Ok, QStringLiteral("link lost")), int(Prompter::Ok));
    QCOMPARE(during.parent, &s.progress);
    QVERIFY(during.onTop);
    QVERIFY(during.okUsable);

    // After CloseProgress the same prompter parents its boxes to the main window again, without
    // the stay-on-top flag.
    s.progress.CloseProgress();
    Seen after;
    answerNextBox(&after);
    QCOMPARE(prompter.ask(Prompter::Icon::Information, Prompter::Ok, QStringLiteral("done")), int(Prompter::Ok));
    QCOMPARE(after.parent, &s.mainWindow);
    QVERIFY(!after.onTop);
}

void TestProgressWindow::cancelShowsOnlyForOperationsThatStop()
{
    Surfaces s;
    auto *cancel = s.progress.findChild<QPushButton *>(QStringLiteral("Cancel_TeButton"));
    QVERIFY(cancel);
    // The spy counts cancelRequested, which the click must emit exactly once.
    QSignalSpy asked(&s.progress, &TMessage_Form::cancelRequested);
    s.progress.ShowProgress(QStringLiteral("Export"), QString());
    QVERIFY(!cancel->isVisible()); // packing an archive cannot be stopped halfway
    s.progress.CloseProgress();

    // Cancellable is a setting kept across shows: the button is hidden for the first operation and
    // visible only after setCancellable(true).
    s.progress.setCancellable(true);
    s.progress.ShowProgress(QStringLiteral("Download"), QStringLiteral("TP.csv"));
    QVERIFY(cancel->isVisible());
    QTest::mouseClick(cancel, Qt::LeftButton);
    QCOMPARE(asked.size(), 1);
    // The operation closes the window itself; the button only asks.
    QVERIFY(s.shown());
    s.progress.setCancellable(false);
    s.progress.CloseProgress();
    QVERIFY(!cancel->isVisible());
}

void TestProgressWindow::boxIsWideEnoughForItsTitle_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    // Each row pairs a title with a text much shorter than it.
    QTest::newRow("the exit question") << "RIZ AVE ver:2.73 2010/09/15" << "Exit?";
    QTest::newRow("a long title") << "Library download from the exchange, slot A of four" << "OK.";
}

void TestProgressWindow::boxIsWideEnoughForItsTitle()
{
    // A box with a short text is as wide as its title needs in the window frame.
    QFETCH(QString, title);
    QFETCH(QString, text);
    Surfaces s;
    MessageBoxPrompter prompter(&s.mainWindow);
    int width = 0;
    int needed = 0;
    // Captures by reference; width and needed are read from the open box before Yes is clicked to
    // end ask.
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        width = box->width();
        needed = box->fontMetrics().horizontalAdvance(title);
        box->button(QMessageBox::Yes)->click();
    });
    QCOMPARE(prompter.ask(Prompter::Icon::Information, Prompter::Yes | Prompter::No, text, title), int(Prompter::Yes));
    // A positive needed proves the timer found the box, so the width check measured a real box.
    QVERIFY(needed > 0);
    // The box must be more than 60 pixels wider than the title's text advance.
    QVERIFY2(width > needed + 60, qPrintable(QStringLiteral("%1 <= %2 + 60").arg(width).arg(needed)));
}

// QTEST_MAIN builds a QApplication, which the widgets here need.
QTEST_MAIN(TestProgressWindow)
#include "tst_progresswindow.moc"
