// The library check in the main window: F7 and the tool button open the dock of findings, a
// double-click on a finding shows its page with its cell selected, and a save of a library with
// errors asks first. Library > Dial... answers what a call reaches and keeps the library's dial
// tests, which the check runs too.

#include "core/base/ProfileIni.h"
#include "core/check/CheckGate.h"
#include "core/check/CheckTexts.h"
#include "core/i18n/TLanguage_Pack.h"
#include "core/library/LibrarySet.h"
#include "core/library/TManage_DataLib.h"
#include "gui/TMain_Form.h"
#include "gui/check/CheckDock.h"
#include "gui/check/DialDialog.h"
#include "gui/check/LibraryCheckPanel.h"
#include "gui/dialplan/AuthPasswordPage.h"
#include "gui/dialplan/RoutePage.h"
#include "gui/dialplan/ServiceClassPage.h"
#include "gui/dialplan/TimeSwitchPage.h"
#include "gui/ports/PortPage.h"
#include "gui/settings/HostSettingsPage.h"
#include "gui/table/TableGridView.h"
#include "support/ProgramHome.h"
#include "support/CraftedLibrary.h"
#include "support/RecordingPrompter.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimeEdit>
#include <QLabel>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

#include <memory>

using namespace taroba;

namespace {

const QString kProgram = QStringLiteral(TAROBA_PROGRAM_DIR "/");

// The window with the pages of the tables the findings point into, over a program folder of its
// own in English, and a library made from the sample with the given edits opened in it.
struct CheckWindow {
    ProgramHome home{"[Sys]\r\nLan=1\r\n", shippedPacks()};
    ProfileIni settings{home.iniPath(QStringLiteral("sys.ini"))};
    TLanguage_Pack pack;
    RecordingPrompter prompter;
    std::unique_ptr<LibrarySet> library;
    std::unique_ptr<TMain_Form> form;
    std::unique_ptr<TManage_DataLib> manager;
    std::unique_ptr<LibraryCheckPanel> panel;
    QTemporaryDir libraryDir;

    explicit CheckWindow(const QStringList &edits)
    {
        for (const char *name : {"Rtn_FieldsIDTbl.csv", "Rtn_Def.csv", "Srv_FieldsIDTbl.csv", "Srv_Def.csv"})
            QFile::copy(kProgram + QStringLiteral("ini/") + QLatin1String(name), home.iniPath(QLatin1String(name)));
        library = std::make_unique<LibrarySet>(pack, prompter, ProgramFolder(home.folder()));
        form = std::make_unique<TMain_Form>(pack, ProgramFolder(home.folder()), settings, prompter);
        form->setTables(&library->tables());
        form->setPage(QStringLiteral("TeTabSheet1"), new PortPage(library->ports()));
        form->setPage(QStringLiteral("TeTabSheet3"), new RoutePage(library->routes()));
        form->setPage(QStringLiteral("TeTabSheet7"), new ServiceClassPage(library->serviceClasses()));
        form->setPage(QStringLiteral("TeTabSheet9"), new HostSettingsPage(library->hostSettings(), pack, prompter));
        form->setPage(QStringLiteral("TeTabSheet13"), new AuthPasswordPage(library->authPasswords()));
        form->setPage(QStringLiteral("TeTabSheet_Skip"), new TimeSwitchPage(library->timeSwitch()));
        form->FormShow();
        manager = std::make_unique<TManage_DataLib>(home.folder(), library->tables(), pack, prompter);
        panel = std::make_unique<LibraryCheckPanel>(*form, *library, *manager, pack, prompter);
        panel->install();
        manager->confirmFolderSave = [this] { return panel->gate().confirm(CheckGate::Purpose::Save); };

        testfiles::Files files = craftedlibrary::sample();
        QString why;
        QVERIFY2(craftedlibrary::apply(files, edits, &why), qPrintable(why));
        craftedlibrary::writeTo(libraryDir.path(), files);
        QVERIFY(manager->OpenFolderLibrary(libraryDir.path() + QLatin1Char('/')));
        form->ShowTablePages();
        prompter.messages.clear();
    }

    CheckDock *dock() const { return panel->dock(); }
    QTreeWidget *list() const { return dock()->list(); }
};

} // namespace

class TestCheckPanel : public QObject
{
    Q_OBJECT

private slots:
    void commandOnToolBarAndF7();
    void doubleClickSelectsTheCell_data();
    void doubleClickSelectsTheCell();
    void saveAsksWhenTheCheckFindsErrors_data();
    void saveAsksWhenTheCheckFindsErrors();
    void dialDialogAnswersAndKeepsTests();
};

void TestCheckPanel::commandOnToolBarAndF7()
{
    CheckWindow w({QStringLiteral("Srv.csv|20|5,,2,7,1,1")});
    auto *bar = w.form->findChild<QToolBar *>(QStringLiteral("Main_ToolBar"));
    QVERIFY(bar);
    QVERIFY(bar->actions().contains(w.panel->action()));
    QVERIFY(w.form->findChild<QWidget *>(QStringLiteral("Check_ToolButton")));
    QCOMPARE(w.panel->action()->text(), w.pack.text(CheckTexts::CheckCommand));
    QVERIFY(!w.dock()->isVisible());

    w.form->show();
    w.form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.form.get()));
    QTest::keyClick(w.form.get(), Qt::Key_F7);
    QTRY_VERIFY(w.dock()->isVisible());
    QCOMPARE(w.list()->topLevelItemCount(), 1);
    QCOMPARE(w.list()->topLevelItem(0)->text(3), QStringLiteral("empty-route-group"));
    QCOMPARE(w.dock()->summary()->text(), QStringLiteral("The check found 0 errors and 1 warning."));
    QVERIFY(w.prompter.messages.isEmpty());
}

void TestCheckPanel::doubleClickSelectsTheCell_data()
{
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<int>("row"); // all-rows index of the grid; -1: a page without grid
    QTest::addColumn<int>("column");

    // Port 10, service class column.
    QTest::newRow("port") << QStringList{"TP.csv|~,总经理,ALU,1,|,总经理,ALU,9,"} << "TeTabSheet1" << 10 << 8;
    // Class 5, item 2: item row 64 x 4 + 2, route group column.
    QTest::newRow("service class item") << QStringList{"Srv.csv|20|5,,2,7,1,1"} << "TeTabSheet7" << 258 << 3;
    // Entry 12, service class column.
    QTest::newRow("password entry") << QStringList{"Pwd.csv|7|000012,销售公用,268133,200,7"} << "TeTabSheet13" << 12 << 4;
    // The second pattern of two equal ones: item row 26, pattern column.
    QTest::newRow("route pattern") << QStringList{"Rtn.csv|~995XXX|9114XX"} << "TeTabSheet3" << 26 << 3;
    QTest::newRow("time switch") << QStringList{"Skip.csv|4|4,5,40,5,,,"} << "TeTabSheet_Skip" << 3 << 2;
    QTest::newRow("host setting") << QStringList{"sys.cfg|3|MUSIC_SOURCE_PORT=500"} << "TeTabSheet9" << -1 << -1;
}

void TestCheckPanel::doubleClickSelectsTheCell()
{
    QFETCH(QStringList, edits);
    QFETCH(QString, sheet);
    QFETCH(int, row);
    QFETCH(int, column);

    CheckWindow w(edits);
    w.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.form.get()));
    // Another page first, so that the double-click has to change it.
    w.form->pageControl()->setCurrentWidget(w.form->tabSheet(sheet == QLatin1String("TeTabSheet1")
                                                                 ? QStringLiteral("TeTabSheet13")
                                                                 : QStringLiteral("TeTabSheet1")));
    w.panel->action()->trigger();
    QTRY_VERIFY(w.dock()->isVisible());
    QVERIFY(w.list()->topLevelItemCount() >= 1);

    QTreeWidgetItem *item = w.list()->topLevelItem(0);
    const QRect rect = w.list()->visualItemRect(item);
    QTest::mouseClick(w.list()->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(w.list()->viewport(), Qt::LeftButton, {}, rect.center());

    QTRY_COMPARE(w.form->pageControl()->currentWidget()->objectName(), sheet);
    if (row < 0)
        return;
    TableGridView *shown = nullptr;
    for (TableGridView *view : w.form->tabSheet(sheet)->findChildren<TableGridView *>())
        if (view->currentCellRow() == row)
            shown = view;
    QVERIFY2(shown, "no view of the page has the finding's row as its current cell");
    QCOMPARE(shown->currentCellColumn(), column);
    QVERIFY(shown->selectionModel()->isSelected(shown->currentIndex()));
}

void TestCheckPanel::saveAsksWhenTheCheckFindsErrors_data()
{
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<int>("answer"); // to the question; 0: none expected
    QTest::addColumn<bool>("saved");

    const QStringList error{"Pwd.csv|7|000012,销售公用,268133,200,40"};
    QTest::newRow("errors, cancelled") << error << int(Prompter::No) << false;
    QTest::newRow("errors, saved anyway") << error << int(Prompter::Yes) << true;
    QTest::newRow("warnings alone do not ask") << QStringList{"Srv.csv|20|5,,2,7,1,1"} << 0 << true;
    QTest::newRow("sound library") << QStringList() << 0 << true;
}

void TestCheckPanel::saveAsksWhenTheCheckFindsErrors()
{
    QFETCH(QStringList, edits);
    QFETCH(int, answer);
    QFETCH(bool, saved);

    CheckWindow w(edits);
    QTemporaryDir target;
    if (answer)
        w.prompter.answers << answer;
    QCOMPARE(w.manager->SaveFolderLibrary(target.path() + QLatin1Char('/')), saved);
    const QString question = w.pack.text(CheckTexts::AskBeforeSave).replace(QLatin1String("%1"), w.pack.text(CheckTexts::OneError));
    QCOMPARE(w.prompter.texts().contains(question), answer != 0);
    // Nothing written unless the save went on.
    QCOMPARE(QFile::exists(target.filePath(QStringLiteral("TP.csv"))), saved);
    // What the check found is in the dock whenever it ran.
    QVERIFY(w.dock()->isVisibleTo(w.form.get()) || w.dock()->findings().isEmpty());

    // An upload asks the same with its own words.
    if (answer) {
        w.prompter.answers << int(Prompter::No);
        QVERIFY(!w.panel->gate().confirm(CheckGate::Purpose::Upload));
        QCOMPARE(w.prompter.messages.constLast().text,
                 w.pack.text(CheckTexts::AskBeforeUpload).replace(QLatin1String("%1"), w.pack.text(CheckTexts::OneError)));
    }
}

void TestCheckPanel::dialDialogAnswersAndKeepsTests()
{
    CheckWindow w({});
    QAction *dial = w.form->findChild<QAction *>(QStringLiteral("Dial_Action"));
    QVERIFY(dial);
    bool ran = false;
    w.panel->runDialDialog = [&](DialDialog &dialog) {
        ran = true;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Typed as a user would: the caller's port, the number, Monday 20:00, Enter.
        dialog.portField()->setValue(1);
        dialog.dayField()->setCurrentIndex(0);
        dialog.timeField()->setTime(QTime(20, 0));
        dialog.numberField()->setFocus();
        QTest::keyClicks(dialog.numberField(), QStringLiteral("913812345678"));
        QTest::keyClick(dialog.numberField(), Qt::Key_Return);
        const QString answer = dialog.answer()->toPlainText();
        QVERIFY2(answer.contains(QStringLiteral("switched by time slot 1")), qPrintable(answer));
        QVERIFY2(answer.endsWith(QStringLiteral("= barred")), qPrintable(answer));
        // Kept as a test beside the library; a test that expects the day's route fails at night.
        dialog.findChild<QPushButton *>(QStringLiteral("DialAddTest_Button"))->click();
        QCOMPARE(dialog.tests().size(), 1);
        dialog.numberField()->clear();
        QTest::keyClicks(dialog.numberField(), QStringLiteral("8a"));
        QTest::keyClick(dialog.numberField(), Qt::Key_Return);
        QCOMPARE(w.prompter.texts().constLast(), w.pack.text(1264));
        dialog.close();
    };
    dial->trigger();
    QVERIFY(ran);
    const QString saved = w.libraryDir.filePath(QStringLiteral("dialtests.csv"));
    QCOMPARE(testfiles::readAll(saved), QByteArray("from,number,at,expect\r\n1,913812345678,1 20:00,barred\r\n"));

    // F7 runs the saved tests: a passing one is silent, a failing one is an error finding.
    w.panel->runCheck();
    QCOMPARE(w.list()->topLevelItemCount(), 0);
    testfiles::writeFile(saved, "from,number,at,expect\r\n1,913812345678,1 20:00,route:3\r\n");
    w.panel->runCheck();
    QCOMPARE(w.list()->topLevelItemCount(), 1);
    QCOMPARE(w.list()->topLevelItem(0)->text(3), QStringLiteral("dial-test"));
    // The save's question counts the failing test; the save keeps the tests: they are no library file.
    w.prompter.answers << int(Prompter::Yes);
    QVERIFY(w.manager->SaveFolderLibrary(w.libraryDir.path() + QLatin1Char('/')));
    QCOMPARE(testfiles::readAll(saved), QByteArray("from,number,at,expect\r\n1,913812345678,1 20:00,route:3\r\n"));
}

QTEST_MAIN(TestCheckPanel)
#include "tst_checkpanel.moc"
