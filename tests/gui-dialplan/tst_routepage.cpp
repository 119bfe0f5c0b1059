/*
 * GUI test of RoutePage editing the route table of a DialPlanFixture. It first checks that the
 * page has child widgets with the expected object names. It then loads two items and edits a
 * pattern through the item grid. Finally it uses the tool buttons to add, show and remove items,
 * checking the table after each step.
 */
#include "core-dialplan/DialPlanFixture.h"
#include "gui-dialplan/PageEditing.h"

#include "gui/dialplan/RoutePage.h"

#include <QPushButton>
#include <QToolButton>

using namespace taroba;

class TestRoutePage : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void editsThroughTheGridsAndButtons();
};

void TestRoutePage::editsThroughTheGridsAndButtons()
{
    DialPlanFixture f;
    QVERIFY(f.setUp);
    RoutePage page(*f.routes);
    page.resize(900, 600);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // The widgets are found by object name, so renaming any of them breaks this test and the
    // buttons used below.
    for (const char *name : {"RtnGrp_AdvStringGrid", "Rtn_AdvStringGrid", "TeSpeedButton3", "TeSpeedButton4",
                             "TeSpeedButton5", "tefxButton9"})
        QVERIFY2(page.findChild<QWidget *>(QLatin1String(name)), name);

    // Loads two items, one in group 1 and one in group 2, with CRLF line ends.
    QVERIFY(f.loadRoutes("n_001,g_002,m_003,p_004,t_005,r_006\r\n1,1,Local,0755,1,a\r\n2,2,Mobile,12,1,b\r\n"));
    TableGridView *items = page.itemGrid();
    // The column of a field is looked up from the table instead of being fixed.
    const int pattern = f.routes->columnOf(RouteTable::PatternField);

    // A comma in a pattern is refused with its message; the cell keeps its text.
    QVERIFY(typeIntoCell(items, 1, pattern, QStringLiteral("07,55")));
    QTRY_COMPARE(f.prompter.messages.size(), 1);
    QVERIFY(f.prompter.messages.first().text.contains(QStringLiteral("may not contain ,")));
    QCOMPARE(f.route(1, RouteTable::PatternField), QStringLiteral("0755"));
    QVERIFY(typeIntoCell(items, 1, pattern, QStringLiteral("0756")));
    QTRY_COMPARE(f.route(1, RouteTable::PatternField), QStringLiteral("0756"));

    // Choosing group 2 shows its item; the add button gives it another, ready for its pattern.
    page.groupGrid()->setCurrentCell(2, 1);
    QCOMPARE(f.routes->itemGrid().displayedRowCount(), 2);
    page.findChild<QToolButton *>(QStringLiteral("TeSpeedButton3"))->click();
    // The new item lands in row 3 and belongs to the selected group, and the cursor waits in its
    // pattern column.
    QCOMPARE(f.route(3, RouteTable::GroupNumberField), QStringLiteral("2"));
    QCOMPARE(items->currentCellRow(), 3);
    QCOMPARE(items->currentCellColumn(), pattern);
    page.findChild<QToolButton *>(QStringLiteral("TeSpeedButton5"))->click();
    QCOMPARE(f.routes->itemGrid().displayedRowCount(), 4);
    page.findChild<QToolButton *>(QStringLiteral("TeSpeedButton4"))->click();
    QCOMPARE(f.routes->itemGrid().allRowCount(), 3);
}

QTEST_MAIN(TestRoutePage)
#include "tst_routepage.moc"
