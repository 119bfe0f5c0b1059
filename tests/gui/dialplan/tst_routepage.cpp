/*
 * Checks the route page's group grid, item grid and tool buttons against a DialPlanFixture's route
 * table. Each test loads routes as CSV text through the fixture, then acts through the page and
 * reads the table back with f.route and the item grid's row counts. The data-driven test makes an
 * item of group 1 current, then switches groups. It shows that Delete removes that item only when
 * its group is the one shown.
 */
#include "support/DialPlanFixture.h"
#include "support/PageEditing.h"

#include "gui/dialplan/RoutePage.h"

#include <QPushButton>
#include <QToolButton>

using namespace taroba;

class TestRoutePage : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void editsThroughTheGridsAndButtons();
    void deleteActsOnTheItemShownAsCurrent_data();
    void deleteActsOnTheItemShownAsCurrent();
};

void TestRoutePage::editsThroughTheGridsAndButtons()
{
    DialPlanFixture f;
    QVERIFY(f.setUp);
    RoutePage page(*f.routes);
    page.resize(900, 600);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    for (const char *name : {"RtnGrp_AdvStringGrid", "Rtn_AdvStringGrid", "TeSpeedButton3", "TeSpeedButton4",
                             "TeSpeedButton5", "tefxButton9"})
        QVERIFY2(page.findChild<QWidget *>(QLatin1String(name)), name);

    // Two items follow the header line: 0755 in group 1 and 12 in group 2.
    QVERIFY(f.loadRoutes("n_001,g_002,m_003,p_004,t_005,r_006\r\n1,1,Local,0755,1,a\r\n2,2,Mobile,12,1,b\r\n"));
    TableGridView *items = page.itemGrid();
    const int pattern = f.routes->columnOf(RouteTable::PatternField);

    // A comma in a pattern is refused with its message; the cell keeps its text.
    QVERIFY(typeIntoCell(items, 1, pattern, QStringLiteral("07,55")));
    QTRY_COMPARE(f.prompter.messages.size(), 1);
    QVERIFY(f.prompter.messages.first().text.contains(QStringLiteral("may not contain ','")));
    QCOMPARE(f.route(1, RouteTable::PatternField), QStringLiteral("0755"));
    QVERIFY(typeIntoCell(items, 1, pattern, QStringLiteral("0756")));
    QTRY_COMPARE(f.route(1, RouteTable::PatternField), QStringLiteral("0756"));

    // Choosing group 2 shows its item; the add button gives it another, ready for its pattern.
    page.groupGrid()->setCurrentCell(2, 1);
    QCOMPARE(f.routes->itemGrid().displayedRowCount(), 2);
    // Add appends item 3 to group 2 and puts the current cell on its pattern column, ready for
    // typing.
    page.findChild<QToolButton *>(QStringLiteral("TeSpeedButton3"))->click();
    QCOMPARE(f.route(3, RouteTable::GroupNumberField), QStringLiteral("2"));
    QCOMPARE(items->currentCellRow(), 3);
    QCOMPARE(items->currentCellColumn(), pattern);
    // After TeSpeedButton5, the view displays 4 rows.
    page.findChild<QToolButton *>(QStringLiteral("TeSpeedButton5"))->click();
    QCOMPARE(f.routes->itemGrid().displayedRowCount(), 4);
    // allRowCount counts row 0 as well (the delete test reads items from row 1), so 3 here means
    // two items remain.
    page.findChild<QToolButton *>(QStringLiteral("TeSpeedButton4"))->click();
    QCOMPARE(f.routes->itemGrid().allRowCount(), 3);
}

void TestRoutePage::deleteActsOnTheItemShownAsCurrent_data()
{
    QTest::addColumn<int>("group");      // group chosen after the item of group 1 was made current
    QTest::addColumn<QStringList>("left"); // patterns left after Delete, in row order
    // Only the same group loses 0756. In the other rows, nothing shown is current, so Delete
    // removes nothing and asks nothing.
    QTest::newRow("another group with items: its item is not current") << 2 << QStringList{"0755", "0756", "12"};
    QTest::newRow("a group without items") << 3 << QStringList{"0755", "0756", "12"};
    QTest::newRow("the same group") << 1 << QStringList{"0755", "12"};
}

void TestRoutePage::deleteActsOnTheItemShownAsCurrent()
{
    QFETCH(int, group);
    QFETCH(QStringList, left);
    DialPlanFixture f;
    QVERIFY(f.setUp);
    RoutePage page(*f.routes);
    page.resize(900, 600);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // There are three items: 0755 and 0756 in group 1, and 12 in group 2. Group 3 has none.
    QVERIFY(f.loadRoutes("n_001,g_002,m_003,p_004,t_005,r_006\r\n1,1,Local,0755,1,a\r\n2,1,,0756,1,a\r\n"
                         "3,2,Mobile,12,1,b\r\n"));
    TableGridView *items = page.itemGrid();
    const int pattern = f.routes->columnOf(RouteTable::PatternField);
    page.groupGrid()->setCurrentCell(1, 1);
    items->setCurrentCell(2, pattern); // the second item of group 1, as a click makes it current
    QCOMPARE(f.routes->itemGrid().currentRow(), 2);

    // Switching groups after making the item current is what each data row varies.
    page.groupGrid()->setCurrentCell(group, 1);
    page.findChild<QToolButton *>(QStringLiteral("TeSpeedButton4"))->click();
    QStringList patterns;
    // Row 0 holds no item, so the patterns are read from row 1.
    for (int r = 1; r < f.routes->itemGrid().allRowCount(); ++r)
        patterns << f.route(r, RouteTable::PatternField);
    QCOMPARE(patterns, left);
    // No message is expected, even when Delete finds nothing to remove.
    QCOMPARE(f.prompter.messages.size(), 0);
    // What stays current is a row the view shows, or none.
    const int current = f.routes->itemGrid().currentRow();
    QVERIFY(current == 0 || f.routes->itemGrid().allToDisplayed(current) > 0);
}

QTEST_MAIN(TestRoutePage)
#include "tst_routepage.moc"
