/*
 * Checks which typed rows the route, service class, prefix code and password tables would leave
 * out of their files at a save, and how a save asks about them. The Tables fixture puts the four
 * tables into one LibraryTableList. act applies one scripted edit to a grid, markedRows reads back
 * which rows show the not-saved colour, and the list's rowsDroppedAtSave gives the lines the save
 * would list. Each case first loads one route group with one item and one service class with one
 * item, so the expected rows are counted from that state.
 */
#include "support/DialPlanFixture.h"

#include "core/tables/common/LibraryTableList.h"
#include "core/tables/dialplan/AuthPasswordTable.h"
#include "core/tables/dialplan/PrefixCodeTable.h"

#include <QTest>

using namespace taroba;

namespace {

// Route, service class, prefix code and password tables over the English pack, loaded with a
// route group and a service class, as one list like the library's.
struct Tables : DialPlanFixture {
    std::unique_ptr<PrefixCodeTable> prefixes;
    std::unique_ptr<AuthPasswordTable> passwords;
    LibraryTableList list;

    Tables()
    {
        // The prefix and password tables are made and set up here before they join the list;
        // routes and classes come from DialPlanFixture.
        prefixes = std::make_unique<PrefixCodeTable>(pack, prompter);
        passwords = std::make_unique<AuthPasswordTable>(pack, prompter);
        prefixes->setUp();
        passwords->setUp();
        // The list gets the tables in this order: routes, classes, prefixes, passwords. It is then
        // asked about all four at once.
        for (LibraryTable *t : std::initializer_list<LibraryTable *>{routes.get(), classes.get(), prefixes.get(),
                                                                     passwords.get()})
            list.append(t);
    }

    StringGrid *grid(QChar kind)
    {
        switch (kind.toLatin1()) {
        case 'G': return &routes->groupGrid();
        case 'R': return &routes->itemGrid();
        case 'S': return &classes->classGrid();
        case 'I': return &classes->itemGrid();
        case 'O': return &prefixes->grid();
        case 'P': return &passwords->grid();
        default: return nullptr;
        }
    }
    // "S2,1=Sales": class list row 2, column 1, typed. Route items (R) and service items (I) name
    // their column by field id. "X65": clear service item row 65 with the menu command.
    bool act(const QString &action)
    {
        StringGrid *g = grid(action.at(0));
        // X is handled before the grid pointer is used, since grid('X') is null. The row becomes
        // the current cell and the menu command clears it, so "X1" clears service item row 1.
        if (action.startsWith(QLatin1Char('X'))) {
            classes->itemGrid().setCurrentCell(action.mid(1).toInt(), 0);
            return classes->ClearServiceClassItem();
        }
        const int comma = action.indexOf(QLatin1Char(','));
        const int equals = action.indexOf(QLatin1Char('='));
        // For "S2,1=Sales", comma is 2 and equals is 4. So row is mid(1,1) = "2", column is
        // mid(3,1) = "1" and the text is mid(5) = "Sales".
        const int row = action.mid(1, comma - 1).toInt();
        int column = action.mid(comma + 1, equals - comma - 1).toInt();
        if (action.at(0) == QLatin1Char('R'))
            column = routes->columnOf(column);
        if (action.at(0) == QLatin1Char('I'))
            column = classes->columnOf(column);
        // With the filter off no row is hidden, so allToDisplayed finds the row the action names.
        g->setFilterActive(false);
        return g->setData(g->index(g->allToDisplayed(row), column), action.mid(equals + 1));
    }
    // Rows of grid kind whose cells say they are not saved, as "S2".
    QStringList markedRows()
    {
        QStringList marked;
        // Service items (I) are not checked. Column 1 of each row is read, starting at shown row 1
        // so the title row is skipped.
        for (const QChar kind : QStringLiteral("GRSOP")) {
            StringGrid *g = grid(kind);
            g->setFilterActive(false);
            for (int shown = 1; shown < g->displayedRowCount(); ++shown) {
                const QModelIndex cell = g->index(shown, 1);
                const bool colour = cell.data(StringGrid::CellColourRole).toInt() == int(CellColour::NotSaved);
                const QString tip = cell.data(Qt::ToolTipRole).toString();
                // Colour and tool tip must agree. If one shows without the other, the result is a
                // single error text, which fails the test's comparison.
                if (colour != !tip.isEmpty())
                    return {QStringLiteral("colour and tool tip disagree")};
                if (colour)
                    marked << kind + QString::number(g->displayedToAll(shown));
            }
        }
        return marked;
    }
};

} // namespace

class TestDroppedRows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void typedRowsTheFileCannotHold_data();
    void typedRowsTheFileCannotHold();
    void theSaveAsksBeforeLeavingThemOut_data();
    void theSaveAsksBeforeLeavingThemOut();
};

void TestDroppedRows::typedRowsTheFileCannotHold_data()
{
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QStringList>("listed"); // lines of the save's question
    QTest::addColumn<QStringList>("marked");

    QTest::newRow("as loaded: nothing") << QStringList() << QStringList() << QStringList();
    QTest::newRow("class with a name, no item")
        << QStringList{"S2,1=Sales"} << QStringList{"Srv.csv, 2 \"Sales\": Not saved: Route group is empty."}
        << QStringList{"S2"};
    // Giving class row 2 a service item (field 3 of item row 65) is enough for it to be saved, so
    // nothing is listed.
    QTest::newRow("class given an item") << QStringList{"S2,1=Sales", "I65,3=1"} << QStringList() << QStringList();
    QTest::newRow("last item of a class cleared")
        << QStringList{"X1"} << QStringList{"Srv.csv, 1 \"Staff\": Not saved: Route group is empty."}
        << QStringList{"S1"};
    // Row 6 has a name and a prefix and is kept. Row 4 with only a name and row 5 with only column
    // 5 are left out.
    QTest::newRow("prefix row with a name only")
        << QStringList{"O4,1=Mobile", "O5,5=note", "O6,1=Kept", "O6,3=9"}
        << QStringList{"OFC.csv, 4: Not saved: Number length/Prefix/Prefix kind is empty.",
                       "OFC.csv, 5: Not saved: Number length/Prefix/Prefix kind is empty."}
        << QStringList{"O4", "O5"};
    // P9 has a password and is kept. P10 has its password typed and then cleared, so it ends empty
    // and is not listed. P7 and P8 have other cells but no password and are listed.
    QTest::newRow("password entry without password")
        << QStringList{"P7,1=Ann", "P8,4=3", "P9,1=Bob", "P9,2=1234", "P10,2=99", "P10,2="}
        << QStringList{"Pwd.csv, 000007: Not saved: Password is empty.",
                       "Pwd.csv, 000008: Not saved: Password is empty."}
        << QStringList{"P7", "P8"};
    // Clearing field 4 of route item 1 lists both the item and its group. Group 5, named but with
    // no item, is listed with the same text.
    QTest::newRow("route group named, no item; item without pattern")
        << QStringList{"G5,1=Mobile", "R1,5=x", "R1,4="}
        << QStringList{"Rtn.csv, 1 \"Local\": Not saved: Number pattern is empty.",
                       "Rtn.csv, 5 \"Mobile\": Not saved: Number pattern is empty.",
                       "Rtn.csv, Group 1: Not saved: Number pattern is empty."}
        << QStringList{"G1", "G5", "R1"};
}

void TestDroppedRows::typedRowsTheFileCannotHold()
{
    QFETCH(QStringList, actions);
    QFETCH(QStringList, listed);
    QFETCH(QStringList, marked);
    Tables t;
    QVERIFY(t.setUp);
    QVERIFY(t.loadRoutes("n_001,g_002,m_003,p_004,t_005,r_006\r\n1,1,Local,0755,1,a\r\n"));
    QVERIFY(t.loadClasses("c_001,n_002,i_005,g_003,f_004,k_006\r\n1,Staff,1,1,1,1\r\n"));
    for (const QString &a : actions)
        QVERIFY2(t.act(a), qPrintable(a));
    // Lines are compared in full and in the list's order.
    QCOMPARE(t.list.rowsDroppedAtSave(), listed);
    QCOMPARE(t.markedRows(), marked);
}

void TestDroppedRows::theSaveAsksBeforeLeavingThemOut_data()
{
    QTest::addColumn<bool>("dropped");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("goesOn");
    QTest::newRow("nothing left out: no question") << false << 0 << true;
    QTest::newRow("save anyway") << true << int(Prompter::Yes) << true;
    QTest::newRow("cancel") << true << int(Prompter::Cancel) << false;
}

void TestDroppedRows::theSaveAsksBeforeLeavingThemOut()
{
    QFETCH(bool, dropped);
    QFETCH(int, answer);
    QFETCH(bool, goesOn);
    Tables t;
    QVERIFY(t.setUp);
    // Only a password row without a password is typed, so exactly one line is left out.
    if (dropped)
        QVERIFY(t.act(QStringLiteral("P7,1=Ann")));
    // The recording prompter answers the question with the queued button.
    t.prompter.answers << answer;
    // True means the save goes on. With nothing left out no question is asked; with a line left
    // out, the answer decides.
    QCOMPARE(t.list.confirmRowsDroppedAtSave(t.pack, t.prompter), goesOn);
    if (!dropped) {
        QCOMPARE(t.prompter.messages.size(), 0);
        return;
    }
    QCOMPARE(t.prompter.messages.size(), 1);
    const RecordingPrompter::Message &m = t.prompter.messages.first();
    QCOMPARE(m.icon, Prompter::Icon::Question);
    QCOMPARE(m.buttons, Prompter::Yes | Prompter::Cancel);
    // The question text is pack text 925, a colon and line break, the listed lines, a blank line
    // and pack text 927.
    QCOMPARE(m.text, t.pack.text(925) + QStringLiteral(":\nPwd.csv, 000007: Not saved: Password is empty.\n\n")
                         + t.pack.text(927));
}

QTEST_GUILESS_MAIN(TestDroppedRows)
#include "tst_droppedrows.moc"
