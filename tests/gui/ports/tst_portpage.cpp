/*
 * Tests the port page, with a fresh PortFixture and a PortPage over its table built for each test
 * and destroyed after it. The helpers open a cell editor, pick a type through the type column's
 * list, type a number and press Enter, or read a cell's colour from the grid's delegate. Field ids
 * are turned into grid columns with f->col. Cells are read either by raw column through f->grid()
 * or by field id through f->cell, and column 1 is the type. The fixture's pack texts show up as
 * short codes such as s139, so headers and messages are matched by those codes.
 */
#include "support/PageEditing.h"
#include "support/PortFixture.h"

#include "core/tables/grid/CellChecks.h"
#include "core/tables/ports/PortRecordCopy.h"
#include "gui/ports/PortPage.h"
#include "gui/ports/TForm_TPRecordPaste.h"
#include "gui/table/GridUndo.h"
#include "gui/table/NumberEdit.h"
#include "gui/table/TableCellDelegate.h"
#include "gui/table/TableGridView.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QScopeGuard>
#include <QStyle>
#include <QTimer>

using namespace taroba;

// Each test slot runs between init and cleanup, so no table state carries over from one test to
// the next.
class TestPortPage : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        f = std::make_unique<PortFixture>();
        // The page is built over the fixture's table, so cleanup destroys the page before the
        // fixture.
        page = std::make_unique<PortPage>(*f->table);
        page->resize(900, 600);
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        // The view is owned by the page and stays valid only until cleanup.
        view = page->grid();
    }
    void cleanup()
    {
        page.reset();
        f.reset();
    }

    void componentsCarryTheirNames();
    void typePickGreysTheCellsThatDoNotApply_data();
    void typePickGreysTheCellsThatDoNotApply();
    void refusedNumberKeepsTheOldText();
    void typeListBrowsesAndAsksBeforeClearing_data();
    void typeListBrowsesAndAsksBeforeClearing();
    void undoPutsATypeChangeBack();
    void titlesAndPortInfoFollowTheCurrentRow();
    void typeFilterAndLoadedFile();
    void menuCommandsActOnCurrentAndSelectedRows();
    void batchDialogPresetsChecksAndFills();
    void batchDialogRefusesWhatTheTableCannotTake_data();
    void batchDialogRefusesWhatTheTableCannotTake();
    void passwordsMaskedUntilShown();
    void portNumbersStayInViewSideways();
    void listColumnsShowTheirLongestEntry_data();
    void listColumnsShowTheirLongestEntry();

private:
    // Returns null when the cell does not open, which is how the tests check grey cells.
    QWidget *openEditor(int row, int column) { return openCellEditor(view, row, column); }
    void pickInTypeList(int port, int typeIndex)
    {
        auto *box = qobject_cast<QComboBox *>(openEditor(port, 1));
        QVERIFY(box);
        // setCurrentIndex alone does not emit activated, so the signal is emitted by hand as a
        // user's pick would emit it.
        box->setCurrentIndex(typeIndex);
        Q_EMIT box->activated(typeIndex);
    }
    void typeNumber(int port, const QString &text)
    {
        auto *line = qobject_cast<QLineEdit *>(openEditor(port, f->col(2)));
        QVERIFY(line);
        // Selecting all first makes the typed text replace the old number instead of adding to it.
        line->selectAll();
        QTest::keyClicks(line, text);
        QTest::keyClick(line, Qt::Key_Return);
        QCoreApplication::processEvents(); // Enter commits through a queued call
    }
    CellColour colourOf(int port, int id) const
    {
        // Translates the field id to its grid column before asking the delegate for the colour.
        return view->cellDelegate()->colourOf(view->indexOfCell(port, f->col(id)));
    }
    QString header(int column) const { return view->model()->headerData(column, Qt::Horizontal).toString(); }

    std::unique_ptr<PortFixture> f;
    std::unique_ptr<PortPage> page;
    TableGridView *view = nullptr;
};

void TestPortPage::componentsCarryTheirNames()
{
    // The text map finds the controls by these names.
    for (const char *name : {"AdvStringGrid1", "portType_TeSComboBox", "TeScrollingLabel1", "TeEffectGroupBox1",
                             "Field1_TeScrollingLabel", "Field4_TeScrollingLabel", "TP_Grid_PopupMenu",
                             "TP_RecCopy_N1", "TP_RecV_N2", "TP_RecVAutoNum_N9", "N4", "TForm_TPRecordPaste",
                             "TeListView_Fields", "Confirm_TeButton"})
        QVERIFY2(page->findChild<QObject *>(QLatin1String(name)), name);
    // There are 1025 rows with row 0 hidden, so the ports in view run from 1 to 1024.
    QCOMPARE(view->model()->rowCount(), 1025);
    QCOMPARE(view->model()->columnCount(), 34);
    QVERIFY(view->isRowHidden(0));
    QCOMPARE(header(0), QStringLiteral("s139"));
}

void TestPortPage::typePickGreysTheCellsThatDoNotApply_data()
{
    QTest::addColumn<int>("typeIndex");
    QTest::addColumn<QString>("typeCell");
    QTest::addColumn<QList<int>>("greyIds");
    QTest::addColumn<QList<int>>("openIds");
    // Each row gives the type list index to pick, the text then expected in the type cell, the ids
    // that must turn grey and empty, and the ids that stay open.
    QTest::newRow("analog extension") << 1 << "s131" << QList<int>{10, 17, 22, 42} << QList<int>{2, 6, 13, 28};
    QTest::newRow("GSM1") << 7 << "GSM1" << QList<int>{6, 13, 28, 42} << QList<int>{2, 15};
    // The entry whose text means "no type" leaves the port without type, every field grey.
    QTest::newRow("no type") << 0 << "" << QList<int>{2, 3, 6, 13, 42} << QList<int>{};
}

void TestPortPage::typePickGreysTheCellsThatDoNotApply()
{
    QFETCH(int, typeIndex);
    QFETCH(QString, typeCell);
    QFETCH(QList<int>, greyIds);
    QFETCH(QList<int>, openIds);
    // Starting from a digital extension with number 555 means every id checked is open before the
    // pick, so any greying or clearing comes from the pick itself.
    f->pickType(5, 4); // digital extension: nearly everything applies
    f->setCell(5, 2, QStringLiteral("555"));
    pickInTypeList(5, typeIndex);
    QCOMPARE(f->grid().cell(5, 1), typeCell);
    for (int id : greyIds) {
        QVERIFY2(colourOf(5, id) == CellColour::Locked, qPrintable(QString::number(id)));
        QCOMPARE(f->cell(5, id), QString());
    }
    for (int id : openIds)
        QVERIFY2(colourOf(5, id) == CellColour::Normal, qPrintable(QString::number(id)));
    QCOMPARE(f->cell(5, 2), QString()); // a type change replaces the number too
    QVERIFY(!openEditor(5, f->col(greyIds.first()))); // grey cells do not open
}

void TestPortPage::refusedNumberKeepsTheOldText()
{
    f->pickType(5, 1);
    f->pickType(9, 1);
    f->setCell(5, 2, QStringLiteral("801"));
    f->setCell(9, 2, QStringLiteral("900"));
    // Port 5 holds 801, and 8012, which begins with it, is refused with a message starting s473,
    // while 902 is taken without a message.
    typeNumber(9, QStringLiteral("8012"));
    QCOMPARE(f->cell(9, 2), QStringLiteral("900"));
    QCOMPARE(f->prompter.messages.size(), 1);
    QVERIFY(f->prompter.messages.at(0).text.startsWith(QLatin1String("s473")));
    typeNumber(9, QStringLiteral("902"));
    QCOMPARE(f->cell(9, 2), QStringLiteral("902"));
    QCOMPARE(f->prompter.messages.size(), 1);
}

void TestPortPage::typeListBrowsesAndAsksBeforeClearing_data()
{
    QTest::addColumn<bool>("filled"); // the port holds a number
    QTest::addColumn<int>("answer");  // to the question, when one comes
    QTest::newRow("filled, Yes") << true << int(Prompter::Yes);
    QTest::newRow("filled, No") << true << int(Prompter::No);
    // An answer of 0 queues nothing, because no question is expected for an empty port.
    QTest::newRow("empty port, no question") << false << 0;
}

void TestPortPage::typeListBrowsesAndAsksBeforeClearing()
{
    // F2 then Down on the type cell browses the list: nothing is committed, the port keeps its
    // fields, the current cell stays. Enter commits; a change that would clear what the port
    // holds is asked first.
    QFETCH(bool, filled);
    QFETCH(int, answer);
    const QString before = f->typeName(filled ? 4 : 0);
    if (filled) {
        f->pickType(5, 4);
        f->setCell(5, 2, QStringLiteral("555"));
    }
    // The window must be active for the combo box to get focus and for the key clicks to reach it.
    page->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(page.get()));
    auto *box = qobject_cast<QComboBox *>(openEditor(5, 1));
    QVERIFY(box);
    QTRY_VERIFY(box->hasFocus());
    const int start = box->currentIndex();
    QTest::keyClick(box, Qt::Key_Down);
    QTest::keyClick(box, Qt::Key_Down);
    // Two Down presses move the index by two but commit nothing, so the grid, the number and the
    // editor state below are unchanged.
    QCOMPARE(box->currentIndex(), start + 2);
    const QString picked = box->currentText();
    QCOMPARE(f->grid().cell(5, 1), filled ? before : QString());
    QCOMPARE(f->cell(5, 2), filled ? QStringLiteral("555") : QString());
    QVERIFY(f->prompter.messages.isEmpty());
    QVERIFY(view->isEditing());
    QCOMPARE(view->currentCellRow(), 5);
    QCOMPARE(view->currentCellColumn(), 1);

    // The answer is queued before Enter, since the question comes while the pick is being
    // committed.
    if (answer)
        f->prompter.answers = {answer};
    QTest::keyClick(box, Qt::Key_Return);
    // Lets the queued commit run before the results are checked.
    QCoreApplication::processEvents();
    QVERIFY(!view->isEditing());
    QTRY_VERIFY(view->hasFocus()); // back on the cell, not on some button
    QCOMPARE(view->currentCellRow(), 5);
    if (!filled) {
        QVERIFY(f->prompter.messages.isEmpty());
        QCOMPARE(f->grid().cell(5, 1), picked);
        return;
    }
    QCOMPARE(f->prompter.messages.size(), 1);
    QCOMPARE(f->prompter.messages.at(0).icon, Prompter::Icon::Question);
    QCOMPARE(f->prompter.messages.at(0).buttons, int(Prompter::Yes | Prompter::No));
    // The question is pack text 975 with the port number 5 filled in.
    QCOMPARE(f->prompter.messages.at(0).text, formatPackText(f->pack.text(975), QStringLiteral("5")));
    if (answer == Prompter::Yes) {
        QCOMPARE(f->grid().cell(5, 1), picked);
        QCOMPARE(f->cell(5, 2), QString());
    } else {
        QCOMPARE(f->grid().cell(5, 1), before);
        QCOMPARE(f->cell(5, 2), QStringLiteral("555"));
    }
}

void TestPortPage::undoPutsATypeChangeBack()
{
    // Ctrl+Z after a type change brings the port back whole: its number, its fields and the
    // cells its type greys; Ctrl+Y does the change again. Nothing is asked or judged meanwhile.
    GridUndo undo;
    // Only the grid's own edits are recorded. pickType is a table command, so after it only the
    // typed number counts as a step.
    undo.watch(&f->grid());
    f->pickType(9, 1);
    typeNumber(9, QStringLiteral("801"));
    QCOMPARE(undo.stack().count(), 1);
    const QStringList typed = f->grid().rowCells(9);

    auto *box = qobject_cast<QComboBox *>(openEditor(9, 1));
    QVERIFY(box);
    // Index 7 is only set, not activated, so nothing is committed until Enter.
    box->setCurrentIndex(7); // GSM1
    f->prompter.answers = {Prompter::Yes};
    QTest::keyClick(box, Qt::Key_Return);
    QCoreApplication::processEvents();
    QCOMPARE(f->grid().cell(9, 1), f->typeName(7));
    QCOMPARE(f->cell(9, 2), QString());
    QCOMPARE(undo.stack().count(), 2);
    const QStringList changed = f->grid().rowCells(9);
    // The message count is kept so that the undo and redo steps can be shown to ask nothing.
    const int asked = int(f->prompter.messages.size());

    undo.stack().undo();
    // The first undo restores the whole analog-extension row, and the greying is worked out again
    // from the restored type.
    QCOMPARE(f->grid().rowCells(9), typed);
    QVERIFY(colourOf(9, 17) == CellColour::Locked); // analog extension: id 17 does not apply
    QVERIFY(colourOf(9, 13) == CellColour::Normal);
    QVERIFY(openEditor(9, f->col(13)));
    // Escape closes the editor without a commit, so no step is added to the history.
    QTest::keyClick(view->indexWidget(view->indexOfCell(9, f->col(13))), Qt::Key_Escape);
    undo.stack().undo();
    // The second undo takes back the typed number.
    QCOMPARE(f->cell(9, 2), QString());
    undo.stack().redo();
    undo.stack().redo();
    // The two redos replay both steps and bring back the GSM1 row.
    QCOMPARE(f->grid().rowCells(9), changed);
    QVERIFY(colourOf(9, 13) == CellColour::Locked); // GSM1: id 13 does not apply
    QCOMPARE(int(f->prompter.messages.size()), asked);

    // A table command (here a type set by the table itself) ends the history.
    f->pickType(10, 1);
    QCOMPARE(undo.stack().count(), 0);
}

void TestPortPage::titlesAndPortInfoFollowTheCurrentRow()
{
    f->pickType(3, 13); // RADIOM
    f->pickType(4, 5);  // loop trunk
    f->pickType(6, 1);  // analog extension
    // The header of field 6 follows the type of the current row. It reads s812 for ports 3 and 4
    // and s144 for the analog extension on port 6.
    const int serviceColumn = f->col(6);
    view->setCurrentCell(3, 2);
    QCOMPARE(header(serviceColumn), QStringLiteral("s812"));
    auto *typeLabel = page->findChild<QLabel *>(QStringLiteral("Field2_TeScrollingLabel"));
    QVERIFY(typeLabel);
    // The label joins the type column's header, a colon and the current port's type name.
    QCOMPARE(typeLabel->text(), header(1) + QLatin1Char(':') + f->typeName(13));
    view->setCurrentCell(4, 2);
    QCOMPARE(header(serviceColumn), QStringLiteral("s812"));
    QCOMPARE(typeLabel->text(), header(1) + QLatin1Char(':') + f->typeName(5));
    view->setCurrentCell(6, 2);
    QCOMPARE(header(serviceColumn), QStringLiteral("s144"));
}

void TestPortPage::typeFilterAndLoadedFile()
{
    QComboBox *filter = page->typeFilter();
    // There are 19 entries, and the first two are pack texts 401 and 402.
    QCOMPARE(filter->count(), 19);
    QCOMPARE(filter->itemText(0), QStringLiteral("s401"));
    QCOMPARE(filter->itemText(1), QStringLiteral("s402"));
    f->pickType(3, 1);
    f->pickType(7, 1);
    filter->setCurrentIndex(2); // analog extensions
    // The three rows are the hidden row 0 and ports 3 and 7, and the model's row 2 maps back to
    // port 7.
    QCOMPARE(view->model()->rowCount(), 3);
    QCOMPARE(view->rowOfIndex(view->model()->index(2, 0)), 7);
    QVERIFY(view->isRowHidden(0));

    // A language change renames the entries and keeps the selection and the filter.
    f->pack.texts[401] = QStringLiteral("all types");
    // The value lists are refilled first so that RetitlePortGrid picks up the changed text 401.
    f->names.FillValueLists(f->pack);
    f->table->RetitlePortGrid();
    QCOMPARE(filter->itemText(0), QStringLiteral("all types"));
    QCOMPARE(filter->currentIndex(), 2);
    QCOMPARE(view->model()->rowCount(), 3);

    QVERIFY(page->loadFile(QStringLiteral(TAROBA_TEST_DATA "/ports/two_ports.csv")));
    // Loading a file resets the filter to all types, and all 1025 rows come back.
    QCOMPARE(filter->currentIndex(), 0);
    QCOMPARE(view->model()->rowCount(), 1025);
    QCOMPARE(f->grid().cell(7, 1), f->typeName(5));
    QCOMPARE(f->cell(3, 2), QStringLiteral("309"));
}

void TestPortPage::menuCommandsActOnCurrentAndSelectedRows()
{
    auto action = [this](const char *name) { return page->findChild<QAction *>(QLatin1String(name)); };
    QVERIFY(action("TP_RecCopy_N1")->isEnabled());
    // The paste actions stay disabled until a record has been copied.
    QVERIFY(!action("TP_RecV_N2")->isEnabled());
    QVERIFY(!action("TP_RecVAutoNum_N9")->isEnabled());
    QVERIFY(action("N4")->isEnabled());

    f->pickType(3, 1);
    f->setCell(3, 2, QStringLiteral("801"));
    f->setCell(3, 3, QStringLiteral("abc"));
    // A right click makes the clicked cell current before the menu opens.
    view->setCurrentCell(1, 1);
    const QPoint onPort3 = view->visualRect(view->indexOfCell(3, 2)).center();
    QTest::mouseClick(view->viewport(), Qt::RightButton, {}, onPort3);
    QCOMPARE(view->currentCellRow(), 3);
    // The right click only moves the current cell, and the menu opens through this context menu
    // event.
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, onPort3, view->viewport()->mapToGlobal(onPort3));
    QCoreApplication::sendEvent(view->viewport(), &menuEvent);
    QTRY_VERIFY(page->gridMenu()->isVisible());
    // The menu is hidden so that it does not hold the test while the actions are triggered
    // directly.
    page->gridMenu()->hide();
    // Copies port 3, the current row set by the right click.
    action("TP_RecCopy_N1")->trigger();
    QVERIFY(action("TP_RecV_N2")->isEnabled());
    QVERIFY(action("TP_RecVAutoNum_N9")->isEnabled());

    view->selectionModel()->select(QItemSelection(view->indexOfCell(10, 2), view->indexOfCell(12, 2)),
                                   QItemSelectionModel::ClearAndSelect);
    action("TP_RecV_N2")->trigger();
    for (int port : {10, 11, 12}) {
        QCOMPARE(f->grid().cell(port, 1), f->typeName(1));
        QCOMPARE(f->cell(port, 3), QStringLiteral("abc"));
        // The paste fills each selected port's type and field 3 but leaves the number empty, and
        // port 13 outside the selection stays untouched.
        QCOMPARE(f->cell(port, 2), QString());
    }
    QCOMPARE(f->grid().cell(13, 1), QString());

    view->selectionModel()->select(view->indexOfCell(11, 4), QItemSelectionModel::ClearAndSelect);
    action("N4")->trigger(); // the recording prompter answers Yes
    QCOMPARE(f->grid().cell(11, 1), QString());
    QCOMPARE(f->cell(11, 3), QString());
    // Port 11 loses its type and fields but keeps its port number in column 0, and port 10 beside
    // it keeps its type.
    QCOMPARE(f->grid().cell(11, 0), QStringLiteral("11"));
    QCOMPARE(f->grid().cell(10, 1), f->typeName(1));
}

void TestPortPage::batchDialogPresetsChecksAndFills()
{
    f->pickType(3, 1);
    f->setCell(3, 2, QStringLiteral("801"));
    f->setCell(3, 3, QStringLiteral("abc"));
    view->setCurrentCell(3, 2);
    page->findChild<QAction *>(QStringLiteral("TP_RecCopy_N1"))->trigger();

    TForm_TPRecordPaste *dialog = page->batchDialog();
    auto spin = [dialog](const char *name) { return dialog->findChild<NumberEdit *>(QLatin1String(name)); };
    auto button = [dialog](const char *name) { return dialog->findChild<QPushButton *>(QLatin1String(name)); };
    auto *number = dialog->findChild<QLineEdit *>(QStringLiteral("TeEdit_InitTelNos"));
    auto *fields = dialog->findChild<QListWidget *>(QStringLiteral("TeListView_Fields"));
    bool checked = false;
    // The action triggered afterwards runs the dialog modally, so these checks are queued to run
    // inside the dialog's own event loop. The flag proves they ran.
    QTimer::singleShot(0, this, [&] {
        checked = true;
        QVERIFY(dialog->isVisible());
        // Both port boxes and the number are preset from the current port 3 and its number 801.
        QCOMPARE(spin("TeSpinEdit_PortStart")->text(), QStringLiteral("3"));
        QCOMPARE(spin("TeSpinEdit_PortEnd")->text(), QStringLiteral("3"));
        QCOMPARE(number->text(), QStringLiteral("801"));
        // The 31 entries equal the 34 columns less port, type and number, and the first entry is
        // column 3.
        QCOMPARE(fields->count(), 31);
        QCOMPARE(fields->item(0)->text(), header(3));
        QCOMPARE(fields->item(0)->checkState(), Qt::Checked);
        button("TeButton3")->click(); // invert: nothing but type and number is copied
        QCOMPARE(fields->item(30)->checkState(), Qt::Unchecked);

        spin("TeSpinEdit_PortStart")->setText(QStringLiteral("10"));
        spin("TeSpinEdit_PortEnd")->setText(QStringLiteral("12"));
        number->setText(QStringLiteral("80a"));
        button("Confirm_TeButton")->click();
        // "80a" gives one message and writes nothing to port 10.
        QVERIFY(dialog->isVisible()); // not a number: nothing written, the dialog stays
        QCOMPARE(f->prompter.messages.size(), 1);
        QCOMPARE(f->grid().cell(10, 1), QString());
        number->setText(QStringLiteral("9001"));
        button("Confirm_TeButton")->click();
    });
    page->findChild<QAction *>(QStringLiteral("TP_RecVAutoNum_N9"))->trigger();
    QVERIFY(checked);
    QVERIFY(!dialog->isVisible());
    for (int port : {10, 11, 12}) {
        QCOMPARE(f->grid().cell(port, 1), f->typeName(1));
        // Numbers count up from the first one, so ports 10, 11 and 12 get 9001, 9002 and 9003,
        // which is 8991 plus the port.
        QCOMPARE(f->cell(port, 2), QString::number(8991 + port));
        // Field 3 stays empty because the inverted list left it unchecked.
        QCOMPARE(f->cell(port, 3), QString());
    }
}

void TestPortPage::batchDialogRefusesWhatTheTableCannotTake_data()
{
    QTest::addColumn<QString>("lastPort");
    QTest::addColumn<QString>("firstNumber");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focused");
    // Each row gives the end port to type, the first number, the expected message code and the
    // control that must hold focus afterwards.
    QTest::newRow("end port above 1024") << "2000" << "9001" << "s887" << "TeSpinEdit_PortEnd";
    QTest::newRow("empty first number") << "12" << "" << "s886" << "TeEdit_InitTelNos";
}

void TestPortPage::batchDialogRefusesWhatTheTableCannotTake()
{
    QFETCH(QString, lastPort);
    QFETCH(QString, firstNumber);
    QFETCH(QString, message);
    QFETCH(QString, focused);
    f->pickType(3, 1);
    view->setCurrentCell(3, 2);
    page->findChild<QAction *>(QStringLiteral("TP_RecCopy_N1"))->trigger();
    TForm_TPRecordPaste *dialog = page->batchDialog();
    bool checked = false;
    QTimer::singleShot(0, this, [&] {
        checked = true;
        // The reject lets the modal call return even when a failed check leaves the lambda early.
        const auto close = qScopeGuard([dialog] { dialog->reject(); }); // also when a check fails
        auto *end = dialog->findChild<NumberEdit *>(QStringLiteral("TeSpinEdit_PortEnd"));
        auto *number = dialog->findChild<QLineEdit *>(QStringLiteral("TeEdit_InitTelNos"));
        // Typed as a user does: every digit stays in the box and reaches the table's check.
        end->setFocus();
        end->selectAll();
        QTest::keyClicks(end, lastPort);
        QCOMPARE(end->text(), lastPort);
        number->clear();
        QTest::keyClicks(number, firstNumber);
        dialog->findChild<QPushButton *>(QStringLiteral("Confirm_TeButton"))->click();
        QVERIFY(dialog->isVisible());
        QCOMPARE(f->prompter.texts(), QStringList{message});
        QCOMPARE(dialog->focusWidget()->objectName(), focused);
    });
    page->findChild<QAction *>(QStringLiteral("TP_RecVAutoNum_N9"))->trigger();
    QVERIFY(checked);
    // Ports 4 to 12 keep an empty type, so nothing was written.
    for (int port = 4; port <= 12; ++port)
        QCOMPARE(f->grid().cell(port, 1), QString());
}

void TestPortPage::passwordsMaskedUntilShown()
{
    const int column = f->col(9); // the port's password
    f->pickType(5, 1);
    f->setCell(5, 9, QStringLiteral("1234"));
    const QModelIndex cell = view->indexOfCell(5, column);
    // The mask is one U+25CF per character, so it shows the password's length.
    const QString masked(4, QChar(0x25CF));
    QCOMPARE(cell.data().toString(), masked);
    // Screen readers get the mask as well, not the password.
    QCOMPARE(cell.data(Qt::AccessibleTextRole).toString(), masked);
    QCheckBox *show = page->showPasswords();
    QCOMPARE(show->objectName(), QStringLiteral("ShowPasswords_TeCheckBox"));
    QVERIFY(!show->isChecked());
    QTest::mouseClick(show, Qt::LeftButton);
    QCOMPARE(cell.data().toString(), QStringLiteral("1234"));
    QTest::mouseClick(show, Qt::LeftButton);
    QCOMPARE(cell.data().toString(), masked);

    // The editor masks what is typed too, unless the passwords are shown; the grid masks it once stored.
    auto *line = qobject_cast<QLineEdit *>(openEditor(5, column));
    QVERIFY(line);
    QCOMPARE(line->text(), QStringLiteral("1234"));
    QCOMPARE(line->echoMode(), QLineEdit::Password);
    line->selectAll();
    QTest::keyClicks(line, QStringLiteral("9876"));
    QCOMPARE(line->text(), QStringLiteral("9876"));
    // The password echo mode hides the typed text even though the field holds it.
    QVERIFY(line->displayText() != QStringLiteral("9876"));
    QTest::keyClick(line, Qt::Key_Return);
    // QTRY waits for the queued commit of the value.
    QTRY_COMPARE(f->cell(5, 9), QStringLiteral("9876"));
    QCOMPARE(cell.data().toString(), masked);
}

void TestPortPage::portNumbersStayInViewSideways()
{
    f->pickType(7, 1);
    view->setFocus();
    view->setCurrentCell(7, 2);
    QTest::keyClick(view, Qt::Key_End);
    // End moves to the last column, 33, and scrolls the grid sideways.
    QCOMPARE(view->currentCellColumn(), 33);
    QVERIFY(view->horizontalScrollBar()->value() > 0);
    // The frozen view keeps the port number column in view while the grid is scrolled.
    QTableView *fixed = view->frozenView();
    QVERIFY(fixed->isVisible());
    const QRect number = fixed->visualRect(view->indexOfCell(7, 0));
    QVERIFY(fixed->viewport()->rect().contains(number.center()));
    QCOMPARE(fixed->model()->data(view->indexOfCell(7, 0)).toString(), QStringLiteral("7"));
    // A refused number typed far right keeps the old value and the port column stays.
    auto *line = qobject_cast<QLineEdit *>(openEditor(7, f->col(19)));
    QVERIFY(line);
    line->selectAll();
    QTest::keyClicks(line, QStringLiteral("300"));
    QTest::keyClick(line, Qt::Key_Return);
    QTRY_COMPARE(f->prompter.texts().size(), 1);
    QVERIFY(f->prompter.texts().at(0).startsWith(QLatin1String("s478")));
    // The refused 300 leaves the 1 that the type pick put in field 19.
    QCOMPARE(f->cell(7, 19), QStringLiteral("1"));
    QVERIFY(fixed->isVisible());
}

void TestPortPage::listColumnsShowTheirLongestEntry_data()
{
    QTest::addColumn<int>("pack");
    QTest::newRow("Chinese") << int(PortFixture::Pack::Chinese);
    QTest::newRow("English") << int(PortFixture::Pack::English);
    QTest::newRow("Traditional") << int(PortFixture::Pack::Big5);
}

void TestPortPage::listColumnsShowTheirLongestEntry()
{
    // The table sets the type column's width; the longest type ("Analog extension") still shows
    // whole in the closed list, whatever the language.
    QFETCH(int, pack);
    PortFixture shipped(PortFixture::Pack::Distinct);
    // The page is rebuilt over a fixture loaded with the shipped pack, and the test is skipped
    // when that pack file is absent.
    if (!shipped.load(PortFixture::Pack(pack)))
        QSKIP("language pack not shipped yet");
    PortPage shippedPage(*shipped.table);
    shippedPage.resize(900, 600);
    shippedPage.show();
    QVERIFY(QTest::qWaitForWindowExposed(&shippedPage));
    TableGridView *grid = shippedPage.grid();
    // The width of column 1 comes from the table, not from the view's own sizing.
    QVERIFY(shipped.grid().hasColumnWidth(1));
    int longest = 0;
    for (const QString &type : shipped.names.typeNames)
        longest = std::max(longest, grid->fontMetrics().horizontalAdvance(type));
    QVERIFY(longest > 0);
    // The room for the closed list's arrow is counted as the style's scroll bar extent.
    const int arrow = grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid);
    QVERIFY2(grid->columnWidth(1) >= longest + arrow,
             qPrintable(QStringLiteral("%1 < %2").arg(grid->columnWidth(1)).arg(longest + arrow)));
}

QTEST_MAIN(TestPortPage)
#include "tst_portpage.moc"
