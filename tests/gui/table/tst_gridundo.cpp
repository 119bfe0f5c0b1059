#include "support/DialPlanFixture.h"
#include "support/PageEditing.h"
#include "support/PortFixture.h"

#include "core/tables/dialplan/DirectRouteClasses.h"
#include "core/tables/dialplan/PrefixCodeTable.h"
#include "core/tables/dialplan/WirelessRouteTable.h"
#include "gui/dialplan/PrefixCodePage.h"
#include "gui/dialplan/RoutePage.h"
#include "gui/dialplan/ServiceClassPage.h"
#include "gui/dialplan/WirelessRoutePage.h"
#include "gui/ports/PortPage.h"
#include "gui/ports/TForm_TPRecordPaste.h"
#include "core/settings/VoiceScript.h"
#include "gui/table/GridUndo.h"
#include "support/RecordingPrompter.h"
#include "gui/table/NumberEdit.h"
#include "gui/table/TableGridView.h"
#include "gui/table/UndoActions.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>

using namespace taroba;

namespace {

using Rows = QList<QList<QStringList>>;

// A window as the program has it: the page, an Edit menu with Undo and Redo on their keys, one
// history over every grid of the page's tables.
struct UndoWindow
{
    QMainWindow window;
    GridUndo undo;
    TableGridView *view = nullptr; // where the keys are pressed
    QList<StringGrid *> grids;

    void show(QWidget *page, TableGridView *keysView, const QList<StringGrid *> &watched)
    {
        addUndoActions(window.menuBar()->addMenu(QStringLiteral("Edit")), &undo.stack());
        window.setCentralWidget(page);
        window.resize(1000, 650);
        window.show();
        window.activateWindow();
        view = keysView;
        grids = watched;
        for (StringGrid *grid : grids)
            undo.watch(grid);
    }
    bool active() { return QTest::qWaitForWindowActive(&window); }
    // The library as just opened: nothing to undo, nothing unsaved.
    void opened()
    {
        for (StringGrid *grid : std::as_const(grids))
            grid->setModified(false);
        undo.startAfresh();
    }
    // The data rows of every grid (titles follow the current row and the language).
    Rows rows() const
    {
        Rows all;
        for (StringGrid *grid : grids)
            all << grid->allRows().mid(1);
        return all;
    }
    bool anyModified() const
    {
        for (StringGrid *grid : grids)
            if (grid->isModified())
                return true;
        return false;
    }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
    {
        view->setFocus();
        QTest::keyClick(view, key, modifiers);
    }
};

QWidget *openEditor(TableGridView *view, int row, int column)
{
    return openCellEditor(view, row, column);
}

} // namespace

class TestGridUndo : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup();
    void commandUndoneAndRedoneOnTheKeys_data();
    void commandUndoneAndRedoneOnTheKeys();
    void unsavedMarkFollowsTheSavedState();
    void valueWithItsEffectsInAnotherTableIsOneStep();
    void failedOpenKeepsTheHistory();
    void languageSwitchKeepsTheHistoryItCanTell();
    void tableEditsAreSteps();

private:
    // Builds the page of a kind of command in the window, with its tables as a library holds them;
    // returns the command.
    std::function<void()> prepare(const QString &kind);
    // The port page of a library just opened, and 802 typed as port 3's number.
    void typeNumberOfPortThree();

    std::unique_ptr<UndoWindow> w;
    std::unique_ptr<PortFixture> ports;
    std::unique_ptr<DialPlanFixture> dialPlan;
    std::unique_ptr<PrefixCodeTable> prefixes;
    std::unique_ptr<WirelessRouteTable> wireless;
    std::unique_ptr<DirectRouteClasses> directClasses;
};

void TestGridUndo::cleanup()
{
    w.reset();
    wireless.reset();
    directClasses.reset();
    prefixes.reset();
    dialPlan.reset();
    ports.reset();
}

std::function<void()> TestGridUndo::prepare(const QString &kind)
{
    w = std::make_unique<UndoWindow>();
    if (kind.startsWith(QLatin1String("port"))) {
        ports = std::make_unique<PortFixture>();
        PortFixture &f = *ports;
        auto *page = new PortPage(*f.table);
        w->show(page, page->grid(), f.table->grids());
        // A port to copy: a type, its number and a field.
        f.pickType(3, 1);
        f.setCell(3, 2, QStringLiteral("801"));
        f.setCell(3, 3, QStringLiteral("abc"));
        f.pickType(12, 7);
        f.setCell(12, 2, QStringLiteral("812"));
        page->grid()->setCurrentCell(3, 2);
        page->findChild<QAction *>(QStringLiteral("TP_RecCopy_N1"))->trigger();
        auto action = [page](const char *name) { return page->findChild<QAction *>(QLatin1String(name)); };
        if (kind == QLatin1String("port paste"))
            return [page, action] {
                page->grid()->setCurrentCell(12, 2);
                action("TP_RecV_N2")->trigger();
            };
        if (kind == QLatin1String("port delete"))
            return [this, page, action] {
                ports->prompter.answers = {Prompter::Yes};
                page->grid()->setCurrentCell(3, 2);
                action("N4")->trigger();
            };
        if (kind == QLatin1String("port batch fill"))
            return [this, page, action] {
                TForm_TPRecordPaste *dialog = page->batchDialog();
                QTimer::singleShot(0, this, [dialog] {
                    dialog->findChild<NumberEdit *>(QStringLiteral("TeSpinEdit_PortStart"))->setText(QStringLiteral("10"));
                    dialog->findChild<NumberEdit *>(QStringLiteral("TeSpinEdit_PortEnd"))->setText(QStringLiteral("14"));
                    dialog->findChild<QLineEdit *>(QStringLiteral("TeEdit_InitTelNos"))->setText(QStringLiteral("9001"));
                    dialog->findChild<QPushButton *>(QStringLiteral("Confirm_TeButton"))->click();
                });
                page->grid()->setCurrentCell(3, 2);
                action("TP_RecVAutoNum_N9")->trigger();
            };
        if (kind == QLatin1String("port type change"))
            return [this, page] {
                auto *box = qobject_cast<QComboBox *>(openEditor(page->grid(), 12, 1));
                QVERIFY(box);
                box->setCurrentIndex(1);
                ports->prompter.answers = {Prompter::Yes};
                QTest::keyClick(box, Qt::Key_Return);
                QCoreApplication::processEvents(); // Enter commits through a queued call
            };
        return {};
    }
    if (kind.startsWith(QLatin1String("route")) || kind.startsWith(QLatin1String("service"))) {
        dialPlan = std::make_unique<DialPlanFixture>();
        DialPlanFixture &f = *dialPlan;
        if (!f.setUp)
            return {};
        if (!f.loadRoutes("n_001,g_002,m_003,p_004,t_005,r_006\r\n1,1,Local,0755,1,a\r\n2,2,Mobile,12,1,b\r\n"
                          "3,2,,13,1,b\r\n")
            || !f.loadClasses(readFile(DialPlanFixture::sample(QStringLiteral("Srv.csv")))))
            return {};
        const QList<StringGrid *> grids = f.routes->grids() + f.classes->grids();
        if (kind.startsWith(QLatin1String("route"))) {
            auto *page = new RoutePage(*f.routes);
            w->show(page, page->itemGrid(), grids);
            page->groupGrid()->setCurrentCell(2, 1);
            auto button = [page](const char *name) { return page->findChild<QAbstractButton *>(QLatin1String(name)); };
            if (kind == QLatin1String("route item added"))
                return [button] { button("TeSpeedButton3")->click(); };
            if (kind == QLatin1String("route item deleted"))
                return [this, page, button] {
                    page->itemGrid()->setCurrentCell(3, dialPlan->routes->columnOf(RouteTable::PatternField));
                    button("TeSpeedButton4")->click();
                };
            if (kind == QLatin1String("route defaults restored"))
                return [this, button] {
                    dialPlan->prompter.answers = {Prompter::Yes};
                    button("tefxButton9")->click();
                };
            return {};
        }
        auto *page = new ServiceClassPage(*f.classes);
        w->show(page, page->itemGrid(), grids);
        page->classGrid()->setCurrentCell(1, 1); // class 1 and its items
        const int row = ServiceClassTable::rowOf(1, 1);
        f.classes->itemGrid().setCell(row, f.classes->columnOf(ServiceClassTable::RouteGroupField),
                                      QStringLiteral("2"));
        if (kind == QLatin1String("service item cleared"))
            return [page] {
                page->itemGrid()->setCurrentCell(ServiceClassTable::rowOf(1, 1), 1);
                page->findChild<QAction *>(QStringLiteral("N5"))->trigger();
            };
        if (kind == QLatin1String("service defaults restored"))
            return [this, page] {
                dialPlan->prompter.answers = {Prompter::Yes};
                page->findChild<QPushButton *>(QStringLiteral("tefxButton10"))->click();
            };
        return {};
    }
    dialPlan = std::make_unique<DialPlanFixture>();
    if (kind == QLatin1String("prefix row cleared")) {
        prefixes = std::make_unique<PrefixCodeTable>(dialPlan->pack, dialPlan->prompter);
        prefixes->setUp();
        auto *page = new PrefixCodePage(*prefixes);
        w->show(page, page->grid(), prefixes->grids());
        prefixes->grid().setRowCells(3, {QStringLiteral("3"), QStringLiteral("Long"), QStringLiteral("4"),
                                         QStringLiteral("010"), QString(), QStringLiteral("remark")});
        return [this, page] {
            page->grid()->setCurrentCell(3, 2);
            page->gridMenu()->findChild<QAction *>(QStringLiteral("N6"))->trigger();
        };
    }
    wireless = std::make_unique<WirelessRouteTable>(dialPlan->pack, dialPlan->prompter);
    directClasses = std::make_unique<DirectRouteClasses>(dialPlan->pack, dialPlan->prompter);
    wireless->setUp();
    wireless->ResetWirelessRoutes();
    auto *page = new WirelessRoutePage(*wireless, *directClasses);
    w->show(page, page->grid(), wireless->grids());
    wireless->grid().setCell(1, 0, QStringLiteral("9"));
    auto *add = page->findChild<QPushButton *>(QStringLiteral("tefxButton2"));
    if (kind == QLatin1String("wireless route added"))
        return [add] { QTest::mouseClick(add, Qt::LeftButton); };
    if (kind == QLatin1String("wireless route deleted")) {
        QTest::mouseClick(add, Qt::LeftButton);
        wireless->grid().setCell(2, 0, QStringLiteral("8"));
        return [page] {
            page->grid()->setCurrentCell(1, 0);
            QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("tefxButton6")), Qt::LeftButton);
        };
    }
    return {};
}

void TestGridUndo::commandUndoneAndRedoneOnTheKeys_data()
{
    QTest::addColumn<QString>("kind");
    for (const char *kind : {"port paste", "port delete", "port batch fill", "port type change", "route item added",
                             "route item deleted", "route defaults restored", "service item cleared",
                             "service defaults restored", "prefix row cleared", "wireless route added",
                             "wireless route deleted"})
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

void TestGridUndo::commandUndoneAndRedoneOnTheKeys()
{
    // Ctrl+Z after a command puts back every cell of every grid it changed, rows it added or
    // removed included; Ctrl+Y does it again. The opened state is the clean point.
    QFETCH(QString, kind);
    const std::function<void()> command = prepare(kind);
    QVERIFY(command);
    QVERIFY(w->active());
    w->opened();
    const Rows before = w->rows();

    command();
    // The keys reach the window again after a command that opened a dialog.
    QTRY_COMPARE(QApplication::activeWindow(), &w->window);
    const Rows after = w->rows();
    QVERIFY(after != before);
    QVERIFY(w->anyModified());
    QVERIFY(w->undo.stack().canUndo());

    w->key(Qt::Key_Z);
    QCOMPARE(w->rows(), before);
    QVERIFY(!w->anyModified());
    w->key(Qt::Key_Y);
    QCOMPARE(w->rows(), after);
    QVERIFY(w->anyModified());
    w->key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); // redo's other key does not undo
    QCOMPARE(w->rows(), after);
    w->key(Qt::Key_Z);
    QCOMPARE(w->rows(), before);
}

void TestGridUndo::unsavedMarkFollowsTheSavedState()
{
    const std::function<void()> command = prepare(QStringLiteral("port paste"));
    QVERIFY(command);
    QVERIFY(w->active());
    w->opened();
    PortFixture &f = *ports;
    TableGridView *view = w->view;
    auto typeNumber = [&](int port, const QString &text) {
        auto *line = qobject_cast<QLineEdit *>(openEditor(view, port, f.col(2)));
        QVERIFY(line);
        line->selectAll();
        QTest::keyClicks(line, text);
        QTest::keyClick(line, Qt::Key_Return);
        QCoreApplication::processEvents();
    };

    typeNumber(3, QStringLiteral("802"));
    f.table->setModified(false); // saved here
    command();
    QVERIFY(w->anyModified());
    w->key(Qt::Key_Z);
    QVERIFY(!w->anyModified()); // back where it was saved
    QCOMPARE(f.cell(3, 2), QStringLiteral("802"));
    w->key(Qt::Key_Z);
    QVERIFY(w->anyModified()); // before the save: unsaved again
    QCOMPARE(f.cell(3, 2), QStringLiteral("801"));
    w->key(Qt::Key_Y);
    QVERIFY(!w->anyModified());

    // Changes the history does not hold (a library reloaded with its unsaved changes) keep the
    // mark through every undo.
    w->opened();
    f.table->setModified(true);
    typeNumber(3, QStringLiteral("804"));
    w->key(Qt::Key_Z);
    QCOMPARE(f.cell(3, 2), QStringLiteral("802"));
    QVERIFY(w->anyModified());

    // A change outside the history ends it; no undo may then claim the saved state.
    f.table->setModified(false);
    typeNumber(3, QStringLiteral("803"));
    f.pickType(20, 1);
    QVERIFY(!w->undo.stack().canUndo());
    w->key(Qt::Key_Z);
    QCOMPARE(f.cell(3, 2), QStringLiteral("803"));
    QVERIFY(w->anyModified());
}

void TestGridUndo::valueWithItsEffectsInAnotherTableIsOneStep()
{
    // A route group's new name shows in the service classes that grant the group: one typed value,
    // one step over both tables, and earlier steps stay undoable.
    const std::function<void()> command = prepare(QStringLiteral("service item cleared"));
    QVERIFY(command);
    QVERIFY(w->active());
    DialPlanFixture &f = *dialPlan;
    f.classes->refreshGroupName(ServiceClassTable::rowOf(1, 1));
    w->opened();
    const Rows before = w->rows();
    RoutePage routePage(*f.routes);
    routePage.show();
    QVERIFY(QTest::qWaitForWindowExposed(&routePage));
    QVERIFY(typeIntoCell(routePage.groupGrid(), 2, 1, QStringLiteral("Cellular")));
    QCOMPARE(f.item(1, 1, ServiceClassTable::GroupNameField), QStringLiteral("Cellular"));
    const Rows after = w->rows();
    routePage.hide();
    w->window.activateWindow();
    QVERIFY(w->active());
    w->key(Qt::Key_Z);
    QCOMPARE(w->rows(), before);
    w->key(Qt::Key_Y);
    QCOMPARE(w->rows(), after);
}

QTEST_MAIN(TestGridUndo)
void TestGridUndo::typeNumberOfPortThree()
{
    const std::function<void()> command = prepare(QStringLiteral("port paste"));
    QVERIFY(command);
    QVERIFY(w->active());
    w->opened();
    auto *line = qobject_cast<QLineEdit *>(openEditor(w->view, 3, ports->col(2)));
    QVERIFY(line);
    line->selectAll();
    QTest::keyClicks(line, QStringLiteral("802"));
    QTest::keyClick(line, Qt::Key_Return);
    QCOMPARE(ports->cell(3, 2), QStringLiteral("802"));
}

void TestGridUndo::failedOpenKeepsTheHistory()
{
    // An open that loads some tables and then fails puts them back; the edits made before it can
    // still be undone, and the unsaved mark stays as it was.
    typeNumberOfPortThree();
    if (QTest::currentTestFailed())
        return;
    PortFixture &f = *ports;
    QVERIFY(w->undo.stack().canUndo());

    QSignalSpy outside(&f.grid(), &StringGrid::changedOutsideEdit);
    w->undo.loadStarted();
    const std::unique_ptr<LibraryTable::Snapshot> before = f.table->snapshot();
    const bool modified = f.table->isModified();
    f.table->TPinit_ButtonClick(); // the open's first file loaded ...
    f.table->restore(*before);     // ... and put back when a later one failed
    f.table->setModified(modified);
    w->undo.loadEnded(false);
    QVERIFY(!outside.isEmpty()); // the grid did change under the history

    QVERIFY(w->undo.stack().canUndo());
    QVERIFY(w->anyModified());
    w->key(Qt::Key_Z);
    QCOMPARE(f.cell(3, 2), QStringLiteral("801"));
    QVERIFY(!w->anyModified());

    // One that succeeds starts the history afresh.
    w->key(Qt::Key_Y);
    w->undo.loadStarted();
    f.table->TPinit_ButtonClick();
    w->undo.loadEnded(true);
    QVERIFY(!w->undo.stack().canUndo());
}

void TestGridUndo::languageSwitchKeepsTheHistoryItCanTell()
{
    typeNumberOfPortThree();
    if (QTest::currentTestFailed())
        return;
    PortFixture &f = *ports;
    // The switch saves the library aside and opens it again: the same rows, the history goes on.
    const auto reload = [&](const QList<QStringList> &rows) {
        w->undo.languageSwitchStarted();
        w->undo.loadStarted();
        f.grid().restoreAllRows(rows, true);
        f.table->setModified(true);
        w->undo.loadEnded(true);
        w->undo.languageSwitchEnded(true);
    };
    reload(f.grid().allRows());
    QVERIFY(w->undo.stack().canUndo());
    QVERIFY(w->anyModified());
    w->key(Qt::Key_Z);
    QCOMPARE(f.cell(3, 2), QStringLiteral("801"));
    QVERIFY(!w->anyModified()); // back at the saved state
    w->key(Qt::Key_Y);
    QCOMPARE(f.cell(3, 2), QStringLiteral("802"));

    // Rows that moved (one left out) cannot be told: the history ends, the unsaved mark stays.
    QList<QStringList> fewer = f.grid().allRows();
    fewer.removeAt(1);
    reload(fewer);
    QVERIFY(!w->undo.stack().canUndo());
    QVERIFY(w->anyModified());
}

void TestGridUndo::tableEditsAreSteps()
{
    // A table without grids (the voice script here) has its edits in the same history; typing on
    // in one field is one step, and an undo tells where its change is.
    TLanguage_Pack pack;
    RecordingPrompter prompter;
    VoiceScript script(pack, prompter);
    // As opened from its file: the text a load of it gives.
    QVERIFY(script.setText(QStringLiteral("start")));
    script.restore(*script.snapshot());
    GridUndo undo;
    undo.watchTable(&script);
    connect(&script, &VoiceScript::textChanged, &undo, [&] { undo.tableChanged(&script, QString()); });
    undo.startAfresh();
    script.setModified(false);
    const QString opened = script.text();
    QSignalSpy shown(&undo, &GridUndo::tableStepApplied);
    for (const char *typed : {"m", "me", "menu"})
        QVERIFY(script.setText(QLatin1String(typed)));
    QCOMPARE(undo.stack().count(), 1);
    QVERIFY(script.isModified());
    undo.stack().undo();
    QCOMPARE(script.text(), opened);
    QVERIFY(!script.isModified()); // back where it was opened
    QCOMPARE(shown.count(), 1);
    QCOMPARE(shown.first().at(0).value<LibraryTable *>(), static_cast<LibraryTable *>(&script));
    undo.stack().redo();
    QCOMPARE(script.text(), QStringLiteral("menu"));
    QVERIFY(script.isModified());
}

#include "tst_gridundo.moc"
