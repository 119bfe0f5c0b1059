/*
 * Checks the service class page: its class grid, its item grid, and the item popup menu acting on
 * the fixture's loaded routes and classes. The routes are loaded first, and an item's group name
 * (Mobile for group 2 here) is read from them.
 */
#include "support/DialPlanFixture.h"
#include "support/PageEditing.h"

#include "gui/dialplan/ServiceClassPage.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>

using namespace taroba;

class TestServiceClassPage : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void editsThroughTheGridsAndMenu();
};

void TestServiceClassPage::editsThroughTheGridsAndMenu()
{
    DialPlanFixture f;
    QVERIFY(f.setUp);
    ServiceClassPage page(*f.classes);
    page.resize(900, 600);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    for (const char *name : {"SrvClass_AdvStringGrid", "Srv_AdvStringGrid", "tefxButton10"})
        QVERIFY2(page.findChild<QWidget *>(QLatin1String(name)), name);
    QCOMPARE(page.itemMenu()->objectName(), QStringLiteral("Srv_PopupMenu"));

    QVERIFY(f.loadRoutes("n_001,g_002,m_003,p_004\r\n1,1,Local,0755\r\n2,2,Mobile,12\r\n"));
    QVERIFY(f.loadClasses("c_001,n_002,i_005,g_003,f_004,k_006\r\n1,One,1,1,1,1\r\n2,Two,1,2,0,1\r\n"));

    // A quote in a class name is refused with its message; the name stays.
    QVERIFY(typeIntoCell(page.classGrid(), 1, 1, QStringLiteral("O\"ne")));
    QTRY_COMPARE(f.prompter.messages.size(), 1);
    QVERIFY(f.prompter.messages.first().text.contains(QStringLiteral("may not contain '\"'")));
    QCOMPARE(f.classes->classGrid().cell(1, 1), QStringLiteral("One"));

    // Choosing class 2 shows its items with their group names; the menu clears the current one.
    page.classGrid()->setCurrentCell(2, 1);
    // Item row 1 of class 2 is row 65 of the item grid's full rows, and the next setCurrentCell
    // uses that full index.
    QCOMPARE(f.classes->itemGrid().displayedToAll(1), 65);
    QCOMPARE(f.item(2, 1, ServiceClassTable::GroupNameField), QStringLiteral("Mobile"));
    page.itemGrid()->setCurrentCell(65, f.classes->columnOf(ServiceClassTable::RouteGroupField));
    // N5 clears the current item's route group, and its group name goes with it.
    page.itemMenu()->findChild<QAction *>(QStringLiteral("N5"))->trigger();
    QCOMPARE(f.item(2, 1, ServiceClassTable::RouteGroupField), QString());
    QCOMPARE(f.item(2, 1, ServiceClassTable::GroupNameField), QString());
}

QTEST_MAIN(TestServiceClassPage)
#include "tst_serviceclasspage.moc"
