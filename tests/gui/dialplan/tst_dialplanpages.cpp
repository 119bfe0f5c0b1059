/*
 * Drives the prefix-code, wireless-route and VPN-prefix pages through their grid views, then
 * checks both the backing tables and the prompts the prompter recorded. init gives every test slot
 * a new pack and a new RecordingPrompter, so the prompt lists compared in a test hold only that
 * test's messages. Each grid edit goes through type(), which opens a cell's line editor, replaces
 * its text and presses Enter. A refused value is left in its editor and is dropped with Escape, so
 * the next edit starts with no editor open.
 */
#include "support/DialPlanFixture.h"
#include "support/PageEditing.h"

#include "core/tables/dialplan/DirectRouteClasses.h"
#include "core/tables/dialplan/PrefixCodeTable.h"
#include "core/tables/dialplan/VpnPrefixTable.h"
#include "core/tables/dialplan/WirelessRouteTable.h"
#include "gui/dialplan/PrefixCodePage.h"
#include "gui/dialplan/VpnPrefixPage.h"
#include "gui/dialplan/WirelessRoutePage.h"
#include "gui/table/TableGridView.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

using namespace taroba;

class TestDialplanPages : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        pack = syntheticPack();
        prompter = RecordingPrompter();
    }

    void prefixCodePage();
    void wirelessRoutePage();
    void vpnPrefixPage();

private:
    static void show(QWidget &page)
    {
        page.resize(800, 600);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
    }
    // Returns the editor that openCellEditor opened. The checks on column 0 expect null for a cell
    // that cannot be edited.
    static QWidget *openEditor(TableGridView *view, int row, int column)
    {
        return openCellEditor(view, row, column);
    }
    static void type(TableGridView *view, int row, int column, const QString &text)
    {
        // The cast gives null when the editor is not a line edit, such as the kind column's combo
        // box. QVERIFY then fails the test and returns from type() only.
        auto *line = qobject_cast<QLineEdit *>(openEditor(view, row, column));
        QVERIFY(line);
        // Selecting first makes the typed keys replace the cell's old text rather than be inserted
        // into it.
        line->selectAll();
        QTest::keyClicks(line, text);
        QTest::keyClick(line, Qt::Key_Return);
        // The view still editing after Return is how a refusal shows here.
        if (view->isEditing()) {
            // Refused: the text typed stays in its editor (the message has said why); drop it.
            QCOMPARE(line->text(), text);
            QTest::keyClick(line, Qt::Key_Escape);
        }
        // QTRY polls the event loop up to its timeout, so an editor that closes in a later event
        // still passes.
        QTRY_VERIFY(!view->isEditing());
    }

    TLanguage_Pack pack;
    RecordingPrompter prompter;
};

void TestDialplanPages::prefixCodePage()
{
    PrefixCodeTable table(pack, prompter);
    table.setUp();
    PrefixCodePage page(table);
    show(page);
    for (const char *name : {"OFC_AdvStringGrid", "OFC_PopupMenu", "N6"})
        QVERIFY2(page.findChild<QObject *>(QLatin1String(name)), name);
    TableGridView *view = page.grid();
    QCOMPARE(view->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("s433"));

    type(view, 3, 3, QStringLiteral("010"));
    QCOMPARE(table.grid().cell(3, 3), QStringLiteral("010"));
    // 010 was taken. The comma makes this value refused, so the cell keeps 010 and exactly one
    // prompt, naming the comma, is recorded.
    type(view, 3, 3, QStringLiteral("01,0"));
    QCOMPARE(table.grid().cell(3, 3), QStringLiteral("010"));
    QCOMPARE(prompter.texts(), QStringList({"s870 ','"}));

    // The kind comes from its list.
    auto *box = qobject_cast<QComboBox *>(openEditor(view, 3, 4));
    QVERIFY(box);
    QCOMPARE(box->count(), 3);
    // setCurrentIndex does not emit activated, which Qt emits only for a user's choice. The signal
    // is emitted by hand so that the editor's choice is committed.
    box->setCurrentIndex(1);
    Q_EMIT box->activated(1);
    QTRY_COMPARE(table.grid().cell(3, 4), QStringLiteral("s337"));
    QVERIFY(!openEditor(view, 3, 0)); // the row number stays

    // Column 5 is set straight in the table so the menu's reach shows. With the current cell at
    // row 3, column 2, N6 empties columns 1 to 4 (the 010 and the kind set above) and keeps the
    // row number and the remark.
    table.grid().setCell(3, 5, QStringLiteral("remark"));
    view->setCurrentCell(3, 2);
    page.gridMenu()->findChild<QAction *>(QStringLiteral("N6"))->trigger();
    QCOMPARE(table.grid().rowCells(3), QStringList({"3", "", "", "", "", "remark"}));
}

void TestDialplanPages::wirelessRoutePage()
{
    WirelessRouteTable table(pack, prompter);
    DirectRouteClasses classes(pack, prompter);
    table.setUp();
    // The routes are reset after setUp, so row 1 starts with empty cells before the edits below.
    table.ResetWirelessRoutes();
    WirelessRoutePage page(table, classes);
    show(page);
    for (const char *name : {"AdvStringGrid_RadioRoute", "TeLabel54", "tefxButton2", "tefxButton6", "TeGroupBox5",
                             "TeLabel52", "TeLabel53", "TeEdit_RadioRouteClass0", "TeEdit_RadioRouteClass7"})
        QVERIFY2(page.findChild<QObject *>(QLatin1String(name)), name);
    TableGridView *view = page.grid();

    // 9 is taken in column 0. The quote is refused in column 1, so the row reads 9 and two empty
    // cells, with one prompt.
    type(view, 1, 0, QStringLiteral("9"));
    type(view, 1, 1, QStringLiteral("135\"0"));
    QCOMPARE(table.grid().rowCells(1), QStringList({"9", "", ""}));
    QCOMPARE(prompter.texts(), QStringList({"s870 '\"'"}));

    auto *add = page.findChild<QPushButton *>(QStringLiteral("tefxButton2"));
    auto *del = page.findChild<QPushButton *>(QStringLiteral("tefxButton6"));
    // Add makes a second segment and moves the current row to 2. Delete then brings the count back
    // to 1, and row 1 keeps its 9.
    QTest::mouseClick(add, Qt::LeftButton);
    QCOMPARE(table.segmentCount(), 2);
    QCOMPARE(view->currentCellRow(), 2);
    QTest::mouseClick(del, Qt::LeftButton);
    QCOMPARE(table.segmentCount(), 1);
    QCOMPARE(table.grid().cell(1, 0), QStringLiteral("9"));

    // The class fields go through the rules: a refused text stays in the field for its
    // correction, as in a grid's editor, and the class keeps what it held.
    classes.setFromSettingText(QStringLiteral("1,2"));
    // Field 1 shows 2, the second item of 1,2, so the fields are counted from 0.
    QCOMPARE(page.classField(1)->text(), QStringLiteral("2"));
    QLineEdit *field = page.classField(2);
    field->setFocus();
    // Field 2 starts empty, so typing 3 without selecting gives 3, and settingText gains a third
    // item.
    QTest::keyClicks(field, QStringLiteral("3"));
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(classes.settingText(), QStringLiteral("1,2,3"));
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("3,4"));
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(field->text(), QStringLiteral("3,4"));
    // The refused field keeps the focus, and settingText is still 1,2,3.
    QVERIFY(field->hasFocus());
    QCOMPARE(classes.settingText(), QStringLiteral("1,2,3"));
    QCOMPARE(prompter.texts().last(), QStringLiteral("s870 ','"));
    // Selected for the correction: what is typed next replaces it and is taken.
    QTest::keyClicks(field, QStringLiteral("5"));
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(classes.settingText(), QStringLiteral("1,2,5"));
}

void TestDialplanPages::vpnPrefixPage()
{
    VpnPrefixTable table(pack, prompter);
    table.InitVpnPrefixes();
    VpnPrefixPage page(table);
    show(page);
    QVERIFY(page.findChild<QObject *>(QStringLiteral("AdvStringGrid_VPNHead")));
    TableGridView *view = page.grid();
    QCOMPARE(view->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("s761"));
    // 8002 is taken. The spaced form is refused, so prefix 2 stays 8002 and one prompt names the
    // space.
    type(view, 2, 1, QStringLiteral("8002"));
    type(view, 2, 1, QStringLiteral("80 02"));
    QCOMPARE(table.prefix(2), QStringLiteral("8002"));
    QCOMPARE(prompter.texts(), QStringList({"s870 ' '"}));
    // settingText joins the prefixes with commas: row 1 is empty, row 2 gives 8002, and the rest
    // are empty.
    QCOMPARE(table.settingText(), QStringLiteral(",8002,,,,,,,,,,,,,,"));
    // The row-number column opens no editor.
    QVERIFY(!openEditor(view, 2, 0));
}

QTEST_MAIN(TestDialplanPages)
#include "tst_dialplanpages.moc"
