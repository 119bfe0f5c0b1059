#include "gui/TMessage_Form.h"

#include <QLabel>
#include <QProgressBar>
#include <QTest>

using namespace taroba;

namespace {

struct Surfaces {
    QWidget mainWindow;
    QLabel statusLine{QStringLiteral("Welcome!"), &mainWindow};
    TMessage_Form progress;

    Surfaces()
    {
        progress.setMainWindow(&mainWindow);
        progress.setStatusLabel(&statusLine);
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
};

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
    QCOMPARE(s.mainEnabled(), !stillShown);
}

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
    QVERIFY(!s.progress.close());
    QVERIFY(s.shown());
    QVERIFY(!s.mainEnabled());
    s.progress.StepProgress(100);
    QVERIFY(!s.shown());
    QVERIFY(s.mainEnabled());
}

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
    QMetaObject::invokeMethod(&s.progress, [&ran] { ++ran; }, Qt::QueuedConnection);
    s.progress.ShowProgress(QStringLiteral("t"), QStringLiteral("x"));
    QCOMPARE(ran, 1);
    QMetaObject::invokeMethod(&s.progress, [&ran] { ++ran; }, Qt::QueuedConnection);
    s.progress.StepProgress(30);
    QCOMPARE(ran, 2);
}

QTEST_MAIN(TestProgressWindow)
#include "tst_progresswindow.moc"
