/*
 * Drives the route table through a DialPlanFixture, which builds the route and service class
 * tables, a language pack and a prompter whose recorded messages the tests read and whose answers
 * they preset. Each test loads CSV bytes or a shipped file, edits the item and group grids or
 * calls the table commands. It then checks the grids, the recorded messages and the bytes the
 * writer would save. Each data-driven test pairs a _data slot that lists named rows with a body
 * that fetches them. Where saved bytes are compared, shippedHeader() comes first, so each case
 * pins down one read, check or write rule.
 */
#include "support/DialPlanFixture.h"

#include "support/TableContract.h"
#include "support/TestFiles.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace taroba;

namespace {

// The field number after the last underscore in each cell, not the column's position or its text,
// decides which field a column feeds; the columns-in-another-order case of readRules relies on
// this.
const QByteArray kHeader("n_001,g_002,name_003,pat_004,t_005,r_006\r\n");

// What the writer puts on the first line with the shipped field table.
QByteArray shippedHeader()
{
    return codePage("序号_001,组号_002,组名称_003,号码模式_004,路由目标_005,备注_006\r\n");
}

// Items of three groups; row 4 is an item without pattern, row 5 has a lower-case x.
const QByteArray kEditFile = kHeader
                             + "1,1,Local,0755,1,a\r\n"
                               "2,2,Mobile,12,1,b\r\n"
                               "3,2,,13,1,c\r\n"
                               "4,1,,,1,d\r\n"
                               "5,3,Far,99x,1,e\r\n";

} // namespace

// QtTest runs each private slot as one test; a slot ending in _data supplies the rows for the slot
// of the same name without that suffix.
class TestRouteTable : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void setUpLaysOutTheItemGrid();
    void brokenFieldTable_data();
    void brokenFieldTable();
    void shippedFilesWriteBackUnchanged_data();
    void shippedFilesWriteBackUnchanged();
    void readRules_data();
    void readRules();
    void stoppedLoadKeepsTheTable_data();
    void stoppedLoadKeepsTheTable();
    void linesOutsideTheTableAreSkippedOnce();
    void valueTheWriterCannotHoldStopsTheSave();
    void validation_data();
    void validation();
    void commands();
    void addStopsAt1024Items();
    void filterFollowsTheGroupList();
    void restoreDefaults();
    void tableContract();
};

// Set-up alone, with no route file loaded, must lay out the item grid and stay silent.
void TestRouteTable::setUpLaysOutTheItemGrid()
{
    DialPlanFixture f;
    QVERIFY(f.setUp);
    const StringGrid &items = f.routes->itemGrid();
    QCOMPARE(items.columnCountAll(), 6);
    // The six titles come from language pack texts 799 to 804, in column order.
    QCOMPARE(items.titles(), (QStringList{f.pack.text(799), f.pack.text(800), f.pack.text(801), f.pack.text(802),
                                          f.pack.text(803), f.pack.text(804)}));
    QVERIFY(items.isColumnHidden(0));
    QVERIFY(items.isColumnHidden(2));
    QVERIFY(!items.isColumnHidden(3));
    // Before any load the group grid has 5 rows; after a load it has 65, a title row plus groups 1
    // to 64, as filterFollowsTheGroupList checks.
    QCOMPARE(f.routes->groupGrid().allRowCount(), 5);
    QCOMPARE(f.prompter.texts(), QStringList());
}

void TestRouteTable::brokenFieldTable_data()
{
    QTest::addColumn<QByteArray>("table"); // empty: no file at all
    QTest::addColumn<QString>("detail");
    // The empty detail matches any text, so this row checks only the file name and the
    // reference-file wording.
    QTest::newRow("missing") << QByteArray() << QString();
    QTest::newRow("header only") << QByteArray("id,name\r\n") << QStringLiteral("#2");
    QTest::newRow("id not a number") << QByteArray("id,name\r\n1,a\r\nx,b\r\n") << QStringLiteral("\"x\" #3");
    QTest::newRow("id twice") << QByteArray("id,name\r\n1,a\r\n2,b\r\n3,c\r\n4,d\r\n5,e\r\n5,f\r\n6,g\r\n")
                              << QStringLiteral("\"5\" #7");
    QTest::newRow("field 4 missing") << QByteArray("id,name\r\n1,a\r\n2,b\r\n3,c\r\n5,e\r\n6,f\r\n")
                                     << QStringLiteral("\"4\"");
    QTest::newRow("name with a quote") << QByteArray("id,name\r\n1,a\r\n2,b\r\n3,c\r\n4,d\"x\r\n5,e\r\n6,f\r\n")
                                       << QStringLiteral("#5");
}

void TestRouteTable::brokenFieldTable()
{
    QFETCH(QByteArray, table);
    QFETCH(QString, detail);
    QTemporaryDir dir;
    // An empty table means no file is written, so set-up meets an absent reference file rather
    // than an empty one.
    if (!table.isEmpty())
        testfiles::writeFile(dir.filePath(QStringLiteral("Rtn_FieldsIDTbl.csv")), table);
    // The fixture reads its reference files from the temporary folder, so only the table written
    // here is seen.
    DialPlanFixture f(1, dir.path() + QLatin1Char('/'));
    // A broken field table must fail set-up with exactly one error, not one per bad line.
    QVERIFY(!f.setUp);
    QCOMPARE(f.prompter.messages.size(), 1);
    QCOMPARE(f.prompter.messages.first().icon, Prompter::Icon::Error);
    const QString text = f.prompter.messages.first().text;
    QVERIFY2(text.contains(QStringLiteral("Rtn_FieldsIDTbl.csv")) && text.contains(QStringLiteral("reference file")),
             qPrintable(text));
    QVERIFY2(text.contains(detail), qPrintable(text));
}

// Both the sample route file and the defaults file must survive a load and save byte for byte.
void TestRouteTable::shippedFilesWriteBackUnchanged_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("sample") << DialPlanFixture::sample(QStringLiteral("Rtn.csv"));
    QTest::newRow("defaults") << DialPlanFixture::iniFolder() + QStringLiteral("Rtn_Def.csv");
}

void TestRouteTable::shippedFilesWriteBackUnchanged()
{
    QFETCH(QString, path);
    DialPlanFixture f;
    QVERIFY(f.routes->LoadRouteTable(path));
    QCOMPARE(f.prompter.texts(), QStringList());
    // allRowCount counts the title row, as the 1 seen before any load in commands shows, so the
    // shipped file holds 28 items.
    QCOMPARE(f.routes->itemGrid().allRowCount(), 29);
    QCOMPARE(f.routes->groupName(3), QString::fromUtf8("移动电话"));
    QCOMPARE(f.routes->groupName(7), QString());
    // savedRoutes returns the bytes the writer would produce, so this compares the whole file,
    // header and CRLF line ends included.
    QCOMPARE(f.savedRoutes(), readFile(path));
}

// The saved lines renumber items from 1, order them by group and write fields 5 and 6 empty when
// the file had none. Items of one group keep their file order.
void TestRouteTable::readRules_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("saved"); // data lines as the writer puts them
    // A line starting with # before the header is skipped and is not written back.
    QTest::newRow("comment line before the header")
        << QByteArray("#exported\r\n") + kHeader + "1,1,A,110,1,x\r\n" << QByteArray("1,1,A,110,1,x\r\n");
    // A file with fields 1 to 4 only still loads; item 7 becomes item 1 and the two missing fields
    // are written empty.
    QTest::newRow("fields 1 to 4 only") << QByteArray("n_001,g_002,m_003,p_004\r\n7,1,A,110\r\n")
                                        << QByteArray("1,1,A,110,,\r\n");
    QTest::newRow("field 5 without 6") << QByteArray("n_001,g_002,m_003,p_004,t_005\r\n7,1,A,110,2\r\n")
                                       << QByteArray("1,1,A,110,2,\r\n");
    QTest::newRow("columns in another order")
        << QByteArray("r_006,p_004,g_002,n_001,t_005,m_003\r\nrem,110,1,9,2,A\r\n") << QByteArray("1,1,A,110,2,rem\r\n");
    // Group 1 goes first, and in group 2 item 5 (pattern 200) stays ahead of item 2 (pattern 201)
    // because file order wins over item numbers; the three become items 1, 2 and 3.
    QTest::newRow("grouped and renumbered on save")
        << kHeader + "5,2,B,200,1,\r\n9,1,A,100,1,\r\n2,2,,201,1,\r\n" << QByteArray("1,1,A,100,1,\r\n2,2,B,200,1,\r\n3,2,,201,1,\r\n");
    // "07" and " 7" both read as group 7, so both items land under one group and are saved as
    // plain 7.
    QTest::newRow("group with a leading zero kept under its group")
        << kHeader + "1,07,G,700,1,\r\n2, 7,,701,1,\r\n" << QByteArray("1,7,G,700,1,\r\n2,7,,701,1,\r\n");
    // Only the first line of a group names it; the later "Late" is dropped on save.
    QTest::newRow("group name from its first line only")
        << kHeader + "1,4,,400,1,\r\n2,4,Late,401,1,\r\n" << QByteArray("1,4,,400,1,\r\n2,4,,401,1,\r\n");
    // Group 5's only item has no pattern, so it is not written and the name Gone has no line left
    // to carry it.
    QTest::newRow("items without pattern are not written; their group's name is lost")
        << kHeader + "1,5,Gone,,1,\r\n2,6,Kept,600,1,\r\n" << QByteArray("1,6,Kept,600,1,\r\n");
    QTest::newRow("blank line holds no item") << kHeader + "1,1,A,110,1,\r\n\r\n2,1,,111,1,\r\n"
                                              << QByteArray("1,1,A,110,1,\r\n2,1,,111,1,\r\n");
    // Semicolons are read as separators, but the writer always uses commas.
    QTest::newRow("semicolons") << QByteArray("n_001;g_002;m_003;p_004;t_005;r_006\r\n1;1;A;110;1;x\r\n")
                                << QByteArray("1,1,A,110,1,x\r\n");
}

void TestRouteTable::readRules()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, saved);
    DialPlanFixture f;
    // loadRoutes feeds the bytes in as Rtn.csv, the name that the messages in the later tests
    // quote.
    QVERIFY(f.loadRoutes(file));
    QCOMPARE(f.prompter.texts(), QStringList());
    QCOMPARE(f.savedRoutes(), shippedHeader() + saved);
}

// Each row is a file whose load must fail with one message of the given icon and a text fragment;
// line numbers in the fragment count the header as #1.
void TestRouteTable::stoppedLoadKeepsTheTable_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("icon");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty file") << QByteArray() << int(Prompter::Icon::Error) << QStringLiteral("Cannot read the file Rtn.csv");
    // A file holding only a comment line has no header, so it fails like an empty file.
    QTest::newRow("comment only") << QByteArray("#x\r\n") << int(Prompter::Icon::Error) << QStringLiteral("Cannot read");
    QTest::newRow("item number not a number") << kHeader + "1,1,A,110,1,\r\nx,1,,111,1,\r\n" << int(Prompter::Icon::Error)
                                              << QStringLiteral("invalid item number");
    QTest::newRow("item number empty") << kHeader + ",1,A,110,1,\r\n" << int(Prompter::Icon::Error)
                                       << QStringLiteral("invalid item number");
    // The message quotes the cell's last three characters, "ark" from "remark", with the header's
    // line #1.
    QTest::newRow("header cell without number") << QByteArray("n_001,g_002,m_003,p_004,remark\r\n1,1,A,110,x\r\n")
                                                << int(Prompter::Icon::Error) << QStringLiteral("\"ark\" #1");
    // A seventh value under a six-column header stops the load; the message quotes the extra "y"
    // on line #2.
    QTest::newRow("line wider than the header") << kHeader + "1,1,A,110,1,x,y\r\n" << int(Prompter::Icon::Error)
                                                << QStringLiteral("\"y\" #2");
    // Without field 4 the message names the missing suffix _004.
    QTest::newRow("pattern column missing") << QByteArray("n_001,g_002,m_003\r\n1,1,A\r\n") << int(Prompter::Icon::Error)
                                            << QStringLiteral("\"_004\" #1");
}

// A failing load must leave both grids and the active group filter exactly as the last good load
// left them.
void TestRouteTable::stoppedLoadKeepsTheTable()
{
    QFETCH(QByteArray, file);
    QFETCH(int, icon);
    QFETCH(QString, message);
    DialPlanFixture f;
    QVERIFY(f.loadRoutes(kEditFile));
    // Selecting group 2 turns on the item filter that must survive the failed load.
    f.routes->SelectRouteGroup(2);
    const auto items = f.routes->itemGrid().allRows();
    const auto groups = f.routes->groupGrid().allRows();
    QVERIFY(!f.loadRoutes(file));
    QCOMPARE(f.prompter.messages.size(), 1);
    QCOMPARE(int(f.prompter.messages.first().icon), icon);
    QVERIFY2(f.prompter.messages.first().text.contains(message), qPrintable(f.prompter.messages.first().text));
    QCOMPARE(f.routes->itemGrid().allRows(), items);
    QCOMPARE(f.routes->groupGrid().allRows(), groups);
    QVERIFY(f.routes->itemGrid().filterActive());
}

void TestRouteTable::linesOutsideTheTableAreSkippedOnce()
{
    DialPlanFixture f;
    // Groups 65, abc and 0, on lines #2, #4 and #5, lie outside groups 1 to 64. They are skipped
    // instead of stopping the load, unlike a bad item number.
    QByteArray file = kHeader + "1,65,X,650,1,\r\n2,1,A,100,1,\r\n3,abc,,101,1,\r\n4,0,,102,1,\r\n";
    // Line #3 is the first item, so the 1026 lines from #6 on fill the table at #1028 (1 + 1023 =
    // 1024 items) and lines #1029 to #1031 are skipped.
    for (int n = 0; n < RouteTable::MaxItems + 2; ++n)
        file += "9,2,,2" + QByteArray::number(n) + ",1,\r\n";
    QVERIFY(f.loadRoutes(file));
    // One message for the load, naming every line left out: three without a group, three past 1024 items.
    QCOMPARE(f.prompter.messages.size(), 1);
    const QString text = f.prompter.messages.first().text;
    QVERIFY2(text.startsWith(QStringLiteral("The file Rtn.csv: these lines lie outside the table")), qPrintable(text));
    QVERIFY2(text.endsWith(QStringLiteral(": #2, #4, #5, #1029, #1030, #1031")), qPrintable(text));
    // 1024 items plus the title row.
    QCOMPARE(f.routes->itemGrid().allRowCount(), RouteTable::MaxItems + 1);
    // Row 1 is the group 1 item from line #3, ahead of the group 2 items. Row 2 reads item number
    // 2 although every loop line carries 9, because items are renumbered on load.
    QCOMPARE(f.route(1, RouteTable::PatternField), QStringLiteral("100"));
    QCOMPARE(f.route(2, RouteTable::ItemNumberField), QStringLiteral("2"));
}

// The reader accepts quoted values the writer cannot write. The load warns once and counts file
// lines (#2, #3), while the save error counts items (#1).
void TestRouteTable::valueTheWriterCannotHoldStopsTheSave()
{
    DialPlanFixture f;
    QVERIFY(f.loadRoutes(kHeader + "1,1,A,110,1,\"a,b\"\r\n2,1,,111,\"q\"\"x\",\r\n"));
    QCOMPARE(f.prompter.messages.size(), 1);
    const QString text = f.prompter.messages.first().text;
    QVERIFY2(text.contains(QStringLiteral("cannot store")) && text.contains(QStringLiteral("#2 Remark \"a,b\""))
                 && text.contains(QStringLiteral("#3 Route target \"q\"x\"")),
             qPrintable(text));
    QString error;
    // A refused save returns empty bytes and puts the reason in error.
    QVERIFY(f.savedRoutes(&error).isEmpty());
    QVERIFY2(error.contains(QStringLiteral("Rtn.csv")) && error.contains(QStringLiteral("#1 Remark \"a,b\"")), qPrintable(error));

    // Once the value is changed the table saves again.
    f.routes->itemGrid().setCell(1, f.routes->columnOf(RouteTable::Field6), QStringLiteral("ab"));
    // Field6 holds the remark and Field5 the route target, the two values the load message named;
    // after both changes the save succeeds.
    f.routes->itemGrid().setCell(2, f.routes->columnOf(RouteTable::Field5), QStringLiteral("q"));
    QVERIFY(!f.savedRoutes(&error).isEmpty());
}

// Row counts item grid rows from 1 after the title row, so in kEditFile row 4 is group 1's item
// without pattern and row 1 holds 0755.
void TestRouteTable::validation_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored"); // what the cell holds afterwards; null: refused
    QTest::addColumn<QString>("message"); // fragment of the one message; empty: none

    const QString refused;
    // A trailing X acts as a wildcard, so 0755XX on row 4 collides with row 1's 0755. The message
    // names the other item's group, group name and pattern.
    QTest::newRow("pattern conflicts by trailing X") << 4 << 4 << "0755XX" << refused << "Duplicate number pattern.\nIt is already used by this route item:\nRoute group: 1\nGroup name: Local\nNumber pattern: 0755";
    // An extra digit does not collide with 0755.
    QTest::newRow("pattern one digit longer") << 4 << 4 << "07551" << "07551" << "";
    // Row 1 is the item that already holds 0755, so the check skips it and 0755X is accepted.
    QTest::newRow("own row skipped") << 4 << 1 << "0755X" << "0755X" << "";
    // A typed lower-case x is stripped before the check, so 12x collides with row 2's 12.
    QTest::newRow("typed lower-case x is stripped") << 4 << 4 << "12x" << refused << "Number pattern: 12";
    // Row 5 stores 99x with a lower-case x that no check stripped, so typing 99 does not collide
    // with it.
    QTest::newRow("stored lower-case x is not") << 4 << 4 << "99" << "99" << "";
    QTest::newRow("20 bytes") << 4 << 4 << "12345678901234567890" << "12345678901234567890" << "";
    QTest::newRow("21 bytes") << 4 << 4 << "123456789012345678901" << refused << "longer than 20";
    // The limit is in code-page bytes: each of these characters takes two, so 11 of them make 22.
    QTest::newRow("11 Chinese characters are 22 bytes") << 4 << 4 << QString::fromUtf8("一二三四五六七八九十一") << refused << "longer than 20";
    QTest::newRow("pattern comma") << 4 << 4 << "1,2" << refused << "may not contain ','";
    QTest::newRow("pattern quote") << 4 << 4 << "1\"2" << refused << "may not contain '\"'";
    QTest::newRow("pattern outside the code page") << 4 << 4 << QString::fromUtf8("1ก") << refused << "cannot store";
    QTest::newRow("empty pattern") << 4 << 1 << "" << "" << "";
    // Field 5 has its own comma message, different from the one fields 4 and 6 use.
    QTest::newRow("field 5 comma") << 5 << 1 << "a,b" << refused << QString::fromUtf8("\",\"不允许!!!");
    QTest::newRow("field 5 quote") << 5 << 1 << "\"a" << refused << "may not contain '\"'";
    QTest::newRow("field 5 text") << 5 << 1 << "trunk 2" << "trunk 2" << "";
    QTest::newRow("field 6 comma") << 6 << 1 << "a,b" << refused << "may not contain ','";
    QTest::newRow("field 6 line break") << 6 << 1 << "a\nb" << refused << "may not contain CR/LF";
    QTest::newRow("field 6 vertical tab") << 6 << 1 << QStringLiteral("a\vb") << refused << "may not contain VT";
    QTest::newRow("group 64") << 2 << 1 << "64" << "64" << "";
    // Group numbers are stored without leading zeros.
    QTest::newRow("group 07") << 2 << 1 << "07" << "7" << "";
    QTest::newRow("group 65") << 2 << 1 << "65" << refused << "from 1 to 64";
    QTest::newRow("group empty") << 2 << 1 << "" << refused << "from 1 to 64";
    QTest::newRow("group not a number") << 2 << 1 << "x" << refused << "from 1 to 64";
}

// Each edit goes through setData on the displayed index, as a view would make it. A refused edit
// must leave the cell unchanged.
void TestRouteTable::validation()
{
    QFETCH(int, id);
    QFETCH(int, row);
    QFETCH(QString, text);
    QFETCH(QString, stored);
    QFETCH(QString, message);
    DialPlanFixture f;
    QVERIFY(f.loadRoutes(kEditFile));
    StringGrid &grid = f.routes->itemGrid();
    const QString before = f.route(row, id);
    // row counts all rows, so it is mapped to a displayed row before the index is built.
    const QModelIndex index = grid.index(grid.allToDisplayed(row), f.routes->columnOf(id));
    QVERIFY(grid.flags(index) & Qt::ItemIsEditable);
    const bool accepted = grid.setData(index, text);
    QCOMPARE(accepted, !stored.isNull());
    QCOMPARE(f.route(row, id), stored.isNull() ? before : stored);
    if (message.isEmpty()) {
        QCOMPARE(f.prompter.texts(), QStringList());
    } else {
        QCOMPARE(f.prompter.messages.size(), 1);
        QVERIFY2(f.prompter.messages.first().text.contains(message), qPrintable(f.prompter.messages.first().text));
    }
}

// Walks through add, delete and group rename, checking the grid, the saved bytes and the signal
// after each step.
void TestRouteTable::commands()
{
    DialPlanFixture f;
    StringGrid &items = f.routes->itemGrid();
    // Nothing loaded yet: no group to add to.
    QVERIFY(!f.routes->AddRouteItem());
    QVERIFY(f.prompter.texts().value(0).contains(QStringLiteral("no route group")));
    // Only the title row: the refused add leaves the grid untouched.
    QCOMPARE(items.allRowCount(), 1);

    QVERIFY(f.loadRoutes(kEditFile));
    f.prompter.messages.clear();
    // Group grid row 3 is group 3, since row 0 is the title; the new item takes that group.
    f.routes->groupGrid().setCurrentCell(3, 1);
    QVERIFY(f.routes->AddRouteItem());
    QCOMPARE(items.allRowCount(), 7);
    QCOMPARE(f.route(6, RouteTable::GroupNumberField), QStringLiteral("3"));
    // The new item is appended at the end, and the cursor moves to its pattern cell.
    QCOMPARE(items.currentRow(), 6);
    QCOMPARE(items.currentColumn(), f.routes->columnOf(RouteTable::PatternField));

    // An item without pattern is not saved; a deleted one is gone and the rest keep their order.
    // The group keeps its name although the line that carried it is gone.
    items.setCurrentCell(2, 3);
    QVERIFY(f.routes->DeleteRouteItem());
    QCOMPARE(items.allRowCount(), 6);
    QCOMPARE(f.route(2, RouteTable::PatternField), QStringLiteral("13"));
    // Items 4 and the new 6 have no pattern, so only three lines remain, renumbered 1 to 3.
    QCOMPARE(f.savedRoutes(), shippedHeader() + "1,1,Local,0755,1,a\r\n2,2,Mobile,13,1,c\r\n3,3,Far,99x,1,e\r\n");
    QCOMPARE(f.prompter.texts(), QStringList());

    // A renamed group is saved under its new name, and the service classes are told.
    QSignalSpy names(f.routes.get(), &RouteTable::groupNamesChanged);
    StringGrid &groups = f.routes->groupGrid();
    // A comma in a group name is refused, and no groupNamesChanged is sent for it.
    QVERIFY(!groups.setData(groups.index(2, 1), QStringLiteral("Mob,ile")));
    QCOMPARE(names.count(), 0);
    QVERIFY(groups.setData(groups.index(2, 1), QStringLiteral("Cell")));
    QCOMPARE(names.count(), 1);
    QVERIFY(f.savedRoutes().contains("2,2,Cell,13,1,c\r\n"));
    // Column 0 holds the group number, which cannot be edited.
    QVERIFY(!(groups.flags(groups.index(2, 0)) & Qt::ItemIsEditable));
}

// Patterns 11, 12, … keep the 1023 loaded items distinct, so no duplicate check interferes with
// the count.
void TestRouteTable::addStopsAt1024Items()
{
    DialPlanFixture f;
    QByteArray file = kHeader;
    for (int n = 1; n < RouteTable::MaxItems; ++n)
        file += QByteArray::number(n) + ",1,,1" + QByteArray::number(n) + ",1,\r\n";
    QVERIFY(f.loadRoutes(file));
    QVERIFY(f.routes->AddRouteItem()); // the 1024th item
    QCOMPARE(f.prompter.texts(), QStringList());
    // The refused add asks with Ok and Cancel and leaves the row count at 1024 items plus the
    // title row.
    QVERIFY(!f.routes->AddRouteItem());
    QCOMPARE(f.prompter.messages.size(), 1);
    QCOMPARE(f.prompter.messages.first().buttons, int(Prompter::Ok | Prompter::Cancel));
    QVERIFY(f.prompter.messages.first().text.contains(QStringLiteral("at most 1024")));
    QCOMPARE(f.routes->itemGrid().allRowCount(), RouteTable::MaxItems + 1);
}

void TestRouteTable::filterFollowsTheGroupList()
{
    DialPlanFixture f;
    QVERIFY(f.loadRoutes(kEditFile));
    StringGrid &items = f.routes->itemGrid();
    // A load clears any filter, so all items show.
    QVERIFY(!items.filterActive()); // after a load every item shows
    QCOMPARE(f.routes->groupGrid().allRowCount(), 65);
    QCOMPARE(f.routes->groupGrid().cell(64, 0), QStringLiteral("64"));
    f.routes->SelectRouteGroup(2);
    // Group 2 shows the title row and its two items.
    QCOMPARE(items.displayedRowCount(), 3);
    QCOMPARE(items.displayedCell(2, f.routes->columnOf(RouteTable::PatternField)), QStringLiteral("13"));
    // Items hidden by the filter still count for the duplicate check.
    const QModelIndex cell = items.index(1, f.routes->columnOf(RouteTable::PatternField));
    // Displayed row 1 is the Mobile item; 0755 collides with the hidden Local item.
    QVERIFY(!items.setData(cell, QStringLiteral("0755")));
    f.routes->ShowAllRouteItems();
    QCOMPARE(items.displayedRowCount(), 6);
}

// A No answer keeps the table and reports failure; a Yes answer loads the defaults and announces
// the new group names once.
void TestRouteTable::restoreDefaults()
{
    DialPlanFixture f;
    QVERIFY(f.loadRoutes(kEditFile));
    f.prompter.answers = {Prompter::No};
    QVERIFY(!f.routes->RestoreDefaultRoutes());
    QCOMPARE(f.routes->groupName(1), QStringLiteral("Local"));
    QCOMPARE(f.prompter.messages.first().icon, Prompter::Icon::Warning);
    QCOMPARE(f.prompter.messages.first().buttons, int(Prompter::Yes | Prompter::No));

    QSignalSpy names(f.routes.get(), &RouteTable::groupNamesChanged);
    f.prompter.answers = {Prompter::Yes};
    QVERIFY(f.routes->RestoreDefaultRoutes());
    QCOMPARE(f.routes->groupName(1), QString::fromUtf8("紧急呼叫"));
    QCOMPARE(names.count(), 1);
}

void TestRouteTable::tableContract()
{
    DialPlanFixture f;
    const QByteArray sample = readFile(DialPlanFixture::sample(QStringLiteral("Rtn.csv")));
    QVERIFY(!sample.isEmpty());
    // Shared checks from TableContract run against the route table: models, round trip, failing
    // save and three broken files.
    tablecontract::checkModels(*f.routes, sample);
    tablecontract::checkRoundTrip(*f.routes);
    tablecontract::checkFailingSave(*f.routes);
    tablecontract::checkBrokenFile(*f.routes, f.prompter, {QByteArray(), false, {"Rtn.csv"}});
    // This header has only fields 1 to 4, the same shape the readRules case loads.
    tablecontract::checkBrokenFile(*f.routes, f.prompter, {QByteArray("x_001,y_002,z_003,w_004\r\n7,1,A,110\r\n"), true, {}});
    tablecontract::checkBrokenFile(*f.routes, f.prompter, {kHeader + "q,1,A,110,1,\r\n", false, {"invalid item number"}});
}

// Runs the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestRouteTable)
#include "tst_routetable.moc"
