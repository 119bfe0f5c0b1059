/*
 * Drives the service class table through DialPlanFixture, next to the route table whose group
 * names its items show. The class grid has a title row and one row for each of 32 classes. The
 * item grid holds a fixed row for every class and item number, 64 per class, and is filtered to
 * the selected class. Tests load Srv.csv bytes, often after route bytes, then edit cells or call
 * commands. They compare the prompter's messages and the saved bytes, which start with
 * shippedHeader(). Group names reach the items on a route load, on a group rename and when
 * restoreRows puts rows back.
 */
#include "support/DialPlanFixture.h"

#include "support/TableContract.h"
#include "support/TestFiles.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace taroba;

namespace {

using Id = ServiceClassTable::FieldId;

// The field numbers run 1, 2, 5, 3, 4, 6 in this order. shippedHeader keeps the same order, so
// saved lines are written c, n, i, g, f, k.
const QByteArray kHeader("c_001,n_002,i_005,g_003,f_004,k_006\r\n");

QByteArray shippedHeader()
{
    return codePage("等级号_001,等级名称_002,项号_005,路由组号_003,允许标志_004,等级标志_006\r\n");
}

// Names groups 1 and 2 Local and Mobile, for tests that check the names shown in the item grid.
const QByteArray kRoutes("n_001,g_002,m_003,p_004,t_005,r_006\r\n1,1,Local,0755,1,\r\n2,2,Mobile,13,1,\r\n");

} // namespace

// Each private slot is one test; a _data slot supplies rows to the slot of the same name.
class TestServiceClasses : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void setUpNumbersEveryItemRow();
    void brokenFieldTable_data();
    void brokenFieldTable();
    void shippedFilesWriteBackUnchanged_data();
    void shippedFilesWriteBackUnchanged();
    void fileRules_data();
    void fileRules();
    void stoppedLoadKeepsTheTable_data();
    void stoppedLoadKeepsTheTable();
    void linesOutsideTheTableAreSkippedOnce();
    void valueTheWriterCannotHoldStopsTheSave();
    void nothingGrantedSaysSoAndWritesTheHeader();
    void editing_data();
    void editing();
    void clearItemDropsItsLine();
    void groupNamesFollowTheRouteTable();
    void groupNamesFollowRowsPutBack();
    void selectingAClassShowsItsItems();
    void languageChangeKeepsTheFlags();
    void restoreDefaults();
    void tableContract();
};

// Set-up alone numbers every item row and lays out both grids without any message.
void TestServiceClasses::setUpNumbersEveryItemRow()
{
    DialPlanFixture f;
    QVERIFY(f.setUp);
    const StringGrid &items = f.classes->itemGrid();
    QCOMPARE(items.allRowCount(), ServiceClassTable::ItemRows + 1);
    QCOMPARE(items.columnCountAll(), 7);
    // f.item addresses the item grid by class and item number; set-up fills these numbers, so
    // class 3 item 5 already exists.
    QCOMPARE(f.item(3, 5, Id::ClassNumberField), QStringLiteral("3"));
    QCOMPARE(f.item(3, 5, Id::ItemNumberField), QStringLiteral("5"));
    // The last row holds item 64 of the last class.
    QCOMPARE(items.cell(ServiceClassTable::ItemRows, f.classes->columnOf(Id::ItemNumberField)), QStringLiteral("64"));
    for (int id : {1, 2, 6})
        QVERIFY(items.isColumnHidden(f.classes->columnOf(id)));
    QCOMPARE(items.titles(), (QStringList{f.pack.text(660), f.pack.text(661), f.pack.text(662), f.pack.text(663),
                                          f.pack.text(664), f.pack.text(665), f.pack.text(666)}));
    // A title row plus 32 classes.
    QCOMPARE(f.classes->classGrid().allRowCount(), 33);
    QCOMPARE(f.classes->classGrid().titles(), (QStringList{f.pack.text(495), f.pack.text(496), f.pack.text(497)}));
    QCOMPARE(f.prompter.texts(), QStringList());
}

// Ids 1, 2, 3, 4, 5, 6 and 10 make the seven columns 0 to 6. Here 10 is absent, column 3 appears
// twice on line #6, and 9 on line #8 lies past column 6.
void TestServiceClasses::brokenFieldTable_data()
{
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<QString>("detail");
    const QByteArray head("id,name,column\r\n");
    QTest::newRow("missing") << QByteArray() << QString();
    QTest::newRow("field 10 missing") << head + "1,a,0\r\n2,b,1\r\n6,c,2\r\n3,d,3\r\n5,e,4\r\n4,f,5\r\n" << "\"10\"";
    QTest::newRow("column twice") << head + "1,a,0\r\n2,b,1\r\n6,c,2\r\n3,d,3\r\n5,e,3\r\n4,f,5\r\n10,g,6\r\n" << "\"3\" #6";
    QTest::newRow("column past the grid") << head + "1,a,0\r\n2,b,1\r\n6,c,2\r\n3,d,3\r\n5,e,4\r\n4,f,5\r\n10,g,9\r\n" << "\"9\" #8";
    QTest::newRow("column not a number") << head + "1,a,x\r\n" << "\"x\" #2";
}

void TestServiceClasses::brokenFieldTable()
{
    QFETCH(QByteArray, table);
    QFETCH(QString, detail);
    QTemporaryDir dir;
    // A good route field table is copied in first, so the service class table is the only broken
    // one.
    testfiles::writeFile(dir.filePath(QStringLiteral("Rtn_FieldsIDTbl.csv")),
                         readFile(DialPlanFixture::iniFolder() + QStringLiteral("Rtn_FieldsIDTbl.csv")));
    if (!table.isEmpty())
        testfiles::writeFile(dir.filePath(QStringLiteral("Srv_FieldsIDTbl.csv")), table);
    DialPlanFixture f(1, dir.path() + QLatin1Char('/'));
    QVERIFY(!f.setUp);
    QCOMPARE(f.prompter.messages.size(), 1);
    const QString text = f.prompter.messages.first().text;
    QVERIFY2(text.contains(QStringLiteral("reference file")) && text.contains(QStringLiteral("Srv_FieldsIDTbl.csv"))
                 && text.contains(detail),
             qPrintable(text));
}

void TestServiceClasses::shippedFilesWriteBackUnchanged_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("sample") << DialPlanFixture::sample(QStringLiteral("Srv.csv"));
    QTest::newRow("defaults") << DialPlanFixture::iniFolder() + QStringLiteral("Srv_Def.csv");
}

// Routes are loaded first so the item rows can show group names, such as class 2 item 6's.
void TestServiceClasses::shippedFilesWriteBackUnchanged()
{
    QFETCH(QString, path);
    DialPlanFixture f;
    QVERIFY(f.routes->LoadRouteTable(DialPlanFixture::sample(QStringLiteral("Rtn.csv"))));
    QVERIFY(f.classes->LoadServiceClasses(path));
    QCOMPARE(f.prompter.texts(), QStringList());
    QCOMPARE(f.classes->classGrid().cell(2, 1), QString::fromUtf8("国内长途"));
    // Class and item flags show as language pack texts, 498 and 466 here, not as the stored codes.
    QCOMPARE(f.classes->classGrid().cell(2, 2), f.pack.text(498));
    QCOMPARE(f.item(2, 6, Id::ItemFlagField), f.pack.text(466));
    QCOMPARE(f.item(2, 6, Id::GroupNameField), QString::fromUtf8("国际长途"));
    QCOMPARE(f.savedClasses(), readFile(path));
}

void TestServiceClasses::fileRules_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("saved");
    // The values 1,7,1,2,Boss,3 under k,g,f,i,n,c mean class 3, Boss, item 2, group 7, item flag
    // 1, class flag 1, so the writer gives 3,Boss,2,7,1,1.
    QTest::newRow("comment line, other column order")
        << QByteArray("#x\r\nk_006,g_003,f_004,i_005,n_002,c_001\r\n1,7,1,2,Boss,3\r\n") << QByteArray("3,Boss,2,7,1,1\r\n");
    // Item 1 has no route group and is not written, so the name Night moves to item 3, the first
    // line written.
    QTest::newRow("name travels to the first written item")
        << kHeader + "4,Night,1,,1,1\r\n4,,3,9,1,1\r\n" << QByteArray("4,Night,3,9,1,1\r\n");
    // The item flag 7 and the class flag x are both written as 0.
    QTest::newRow("flag codes other than 0 and 1 are saved as 0")
        << kHeader + "1,A,1,1,7,x\r\n" << QByteArray("1,A,1,1,0,0\r\n");
    // The class flag comes from the class's first line, so the second line's 1 is written as 0.
    QTest::newRow("class flag repeated on every line of the class")
        << kHeader + "2,B,1,1,1,0\r\n2,,2,2,0,1\r\n" << QByteArray("2,B,1,1,1,0\r\n2,,2,2,0,0\r\n");
    // Item 2 is written before item 9 in row order, and its group "09" is written as read. A typed
    // 07, in editing, is stored as 7.
    QTest::newRow("items in row order, route group as held")
        << kHeader + "1,A,9,09,1,1\r\n1,,2,2,1,1\r\n" << QByteArray("1,A,2,2,1,1\r\n1,,9,09,1,1\r\n");
    // Blanks and leading zeros go from class and item numbers: " 03" is class 3 and "002" is item
    // 2.
    QTest::newRow("class and item with blanks and zeros") << kHeader + " 03,C,002,5,1,1\r\n" << QByteArray("3,C,2,5,1,1\r\n");
    QTest::newRow("blank line holds no item") << kHeader + "\r\n1,A,1,1,1,1\r\n" << QByteArray("1,A,1,1,1,1\r\n");
}

void TestServiceClasses::fileRules()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, saved);
    DialPlanFixture f;
    QVERIFY(f.loadClasses(file));
    QCOMPARE(f.prompter.texts(), QStringList());
    QCOMPARE(f.savedClasses(), shippedHeader() + saved);
}

// Line numbers in the fragments count the header as #1.
void TestServiceClasses::stoppedLoadKeepsTheTable_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty file") << QByteArray() << "Cannot read the file Srv.csv";
    QTest::newRow("class number not a number") << kHeader + "1,A,1,1,1,1\r\nx,,2,2,1,1\r\n" << "invalid class number";
    QTest::newRow("class number empty") << kHeader + ",A,1,1,1,1\r\n" << "invalid class number";
    // A bad item number names its value and line, "z" on #3.
    QTest::newRow("item number not a number") << kHeader + "1,A,1,1,1,1\r\n1,,z,2,1,1\r\n" << "wrong value; loading stopped: \"z\" #3";
    // The message quotes the cell's last three characters, "lag" from "flag".
    QTest::newRow("header cell without number") << QByteArray("c_001,n_002,i_005,g_003,f_004,flag\r\n") << "\"lag\" #1";
    QTest::newRow("class flag column missing") << QByteArray("c_001,n_002,i_005,g_003,f_004\r\n1,A,1,1,1\r\n") << "\"_006\" #1";
    // The trailing comma makes an empty seventh value, quoted as "" on line #2.
    QTest::newRow("line wider than the header") << kHeader + "1,A,1,1,1,1,\r\n" << "\"\" #2";
}

// A failed load keeps both grids and the filter on class 5 from the last good load.
void TestServiceClasses::stoppedLoadKeepsTheTable()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, message);
    DialPlanFixture f;
    QVERIFY(f.loadClasses(kHeader + "5,Five,3,4,1,1\r\n"));
    f.classes->SelectServiceClass(5);
    const auto items = f.classes->itemGrid().allRows();
    const auto classes = f.classes->classGrid().allRows();
    QVERIFY(!f.loadClasses(file));
    QCOMPARE(f.prompter.messages.size(), 1);
    QCOMPARE(f.prompter.messages.first().icon, Prompter::Icon::Error);
    QVERIFY2(f.prompter.messages.first().text.contains(message), qPrintable(f.prompter.messages.first().text));
    QCOMPARE(f.classes->itemGrid().allRows(), items);
    QCOMPARE(f.classes->classGrid().allRows(), classes);
    QCOMPARE(f.classes->itemGrid().filterCondition(), QStringLiteral("5"));
}

void TestServiceClasses::linesOutsideTheTableAreSkippedOnce()
{
    DialPlanFixture f;
    // Lines #2 (class 33), #4 (class 0), #5 (item 65) and #6 (item 0) lie outside 32 classes of 64
    // items. All are named in one message, and lines #3 and #7 are kept.
    QVERIFY(f.loadClasses(kHeader + "33,X,1,1,1,1\r\n1,A,1,1,1,1\r\n0,,1,1,1,1\r\n1,,65,1,1,1\r\n1,,0,2,1,1\r\n32,Last,64,3,1,1\r\n"));
    QCOMPARE(f.prompter.messages.size(), 1);
    QCOMPARE(f.prompter.messages.first().text,
             QStringLiteral("The file Srv.csv: these lines lie outside the table and were skipped: #2, #4, #5, #6"));
    QCOMPARE(f.savedClasses(), shippedHeader() + "1,A,1,1,1,1\r\n32,Last,64,3,1,1\r\n");
}

void TestServiceClasses::valueTheWriterCannotHoldStopsTheSave()
{
    DialPlanFixture f;
    // The quoted name "A,B" loads with a warning naming line #2, but the writer cannot hold it.
    QVERIFY(f.loadClasses(kHeader + "1,\"A,B\",1,1,1,1\r\n"));
    QCOMPARE(f.prompter.messages.size(), 1);
    QVERIFY2(f.prompter.messages.first().text.contains(QStringLiteral("#2 \"A,B\"")), qPrintable(f.prompter.messages.first().text));
    QString error;
    QVERIFY(f.savedClasses(&error).isEmpty());
    QVERIFY2(error.contains(QStringLiteral("Srv.csv")) && error.contains(QStringLiteral("\"A,B\"")), qPrintable(error));
}

// The only item has no route group, so no data line is written. The save yields the header alone
// and one error with a single Yes button.
void TestServiceClasses::nothingGrantedSaysSoAndWritesTheHeader()
{
    DialPlanFixture f;
    QVERIFY(f.loadClasses(kHeader + "1,A,1,,1,1\r\n"));
    QCOMPARE(f.savedClasses(), shippedHeader());
    QCOMPARE(f.prompter.messages.size(), 1);
    QCOMPARE(f.prompter.messages.first().icon, Prompter::Icon::Error);
    QCOMPARE(f.prompter.messages.first().buttons, int(Prompter::Yes));
    QCOMPARE(f.prompter.messages.first().text, f.pack.text(504));
}

void TestServiceClasses::editing_data()
{
    // Class list columns are used as they stand: 1 is the name and 2 the class flag. For the item
    // grid, column is a field id: 3 the route group, 4 the item flag.
    QTest::addColumn<bool>("classList"); // false: item grid
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");     // class list column, or item field id
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored"); // null: refused
    QTest::addColumn<QString>("message");
    const QString refused;
    QTest::newRow("class name") << true << 1 << 1 << "Office" << "Office" << "";
    QTest::newRow("class name comma") << true << 1 << 1 << "a,b" << refused << "may not contain ','";
    QTest::newRow("class name quote") << true << 1 << 1 << "a\"" << refused << "may not contain '\"'";
    QTest::newRow("class name outside the code page") << true << 1 << 1 << QString::fromUtf8("ก") << refused << "cannot store";
    QTest::newRow("class flag entry") << true << 1 << 2 << "Disabled" << "Disabled" << "";
    // A flag cell takes only its listed texts; other text is refused without a message.
    QTest::newRow("class flag other text") << true << 1 << 2 << "maybe" << refused << "";
    QTest::newRow("route group") << false << 1 << 3 << "64" << "64" << "";
    QTest::newRow("route group 07") << false << 1 << 3 << "07" << "7" << "";
    QTest::newRow("route group 65") << false << 1 << 3 << "65" << refused << "from 1 to 64";
    QTest::newRow("item flag entry") << false << 1 << 4 << "Barred" << "Barred" << "";
    QTest::newRow("item flag other text") << false << 1 << 4 << "no" << refused << "";
}

void TestServiceClasses::editing()
{
    QFETCH(bool, classList);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(QString, stored);
    QFETCH(QString, message);
    DialPlanFixture f;
    QVERIFY(f.loadClasses(kHeader + "1,A,1,1,1,1\r\n"));
    StringGrid &grid = classList ? f.classes->classGrid() : f.classes->itemGrid();
    // The class grid is addressed by column; item field ids go through columnOf.
    const int c = classList ? column : f.classes->columnOf(column);
    const QString before = grid.cell(row, c);
    const QModelIndex index = grid.index(grid.allToDisplayed(row), c);
    QVERIFY(grid.flags(index) & Qt::ItemIsEditable);
    QCOMPARE(grid.setData(index, text), !stored.isNull());
    QCOMPARE(grid.cell(row, c), stored.isNull() ? before : stored);
    if (message.isEmpty())
        QCOMPARE(f.prompter.texts(), QStringList());
    else
        QVERIFY2(f.prompter.texts().value(0).contains(message), qPrintable(f.prompter.texts().join('|')));
}

// Shows which item cells can be edited, then clears the items of class 1 one by one and checks
// what the writer keeps.
void TestServiceClasses::clearItemDropsItsLine()
{
    DialPlanFixture f;
    QVERIFY(f.routes->LoadRouteTable(DialPlanFixture::sample(QStringLiteral("Rtn.csv"))));
    QVERIFY(f.loadClasses(kHeader + "1,One,1,1,1,1\r\n1,,2,2,0,1\r\n"));
    StringGrid &items = f.classes->itemGrid();
    // The lists: groups 1 to 64; the flag only where a group is granted; the item number never.
    QCOMPARE(f.classes->itemRules().editorFor(1, f.classes->columnOf(Id::RouteGroupField)).items.size(), 64);
    QCOMPARE(f.classes->itemRules().editorFor(1, f.classes->columnOf(Id::ItemFlagField)).items,
             (QStringList{f.pack.text(574), f.pack.text(575)}));
    QVERIFY(!(items.flags(items.index(3, f.classes->columnOf(Id::ItemFlagField))) & Qt::ItemIsEditable));
    // Item number and group name cells are read-only; the group name is shaded with the Info
    // colour.
    QVERIFY(!(items.flags(items.index(1, f.classes->columnOf(Id::ItemNumberField))) & Qt::ItemIsEditable));
    QVERIFY(!(items.flags(items.index(1, f.classes->columnOf(Id::GroupNameField))) & Qt::ItemIsEditable));
    QCOMPARE(items.data(items.index(1, f.classes->columnOf(Id::GroupNameField)), StringGrid::CellColourRole).toInt(),
             int(CellColour::Info));

    // The first item goes: the class name travels to the second.
    items.setCurrentCell(1, 3);
    QVERIFY(f.classes->ClearServiceClassItem());
    // Item 1's row stays, emptied; the class name and item 2 now make up the one written line.
    QCOMPARE(f.item(1, 1, Id::GroupNameField), QString());
    QCOMPARE(f.savedClasses(), shippedHeader() + "1,One,2,2,0,1\r\n");
    // The last item goes: the class is not in the file, and after a reload it has no name.
    items.setCurrentCell(2, 3);
    QVERIFY(f.classes->ClearServiceClassItem());
    const QByteArray empty = f.savedClasses();
    QCOMPARE(empty, shippedHeader());
    // With no line left, the class reloads with neither name nor flag.
    QVERIFY(f.loadClasses(empty));
    QCOMPARE(f.classes->classGrid().cell(1, 1), QString());
    QCOMPARE(f.classes->classGrid().cell(1, 2), QString());
}

void TestServiceClasses::groupNamesFollowTheRouteTable()
{
    DialPlanFixture f;
    QVERIFY(f.loadRoutes(kRoutes));
    QVERIFY(f.loadClasses(kHeader + "1,A,1,2,1,1\r\n3,C,1,2,1,1\r\n"));
    // Item 1 of class 1 uses group 2, which kRoutes names Mobile.
    QCOMPARE(f.item(1, 1, Id::GroupNameField), QStringLiteral("Mobile"));
    // A renamed group reaches every item, shown by the filter or not.
    StringGrid &groups = f.routes->groupGrid();
    QVERIFY(groups.setData(groups.index(2, 1), QStringLiteral("Cell")));
    QCOMPARE(f.item(1, 1, Id::GroupNameField), QStringLiteral("Cell"));
    // Class 3 is hidden by the filter, yet its item gets the new name too.
    QCOMPARE(f.item(3, 1, Id::GroupNameField), QStringLiteral("Cell"));
    // A group chosen in the list shows its name at once.
    StringGrid &items = f.classes->itemGrid();
    QVERIFY(items.setData(items.index(2, f.classes->columnOf(Id::RouteGroupField)), QStringLiteral("1")));
    QCOMPARE(f.item(1, 2, Id::GroupNameField), QStringLiteral("Local"));
    // A route load brings its names.
    QVERIFY(f.loadRoutes("n_001,g_002,m_003,p_004\r\n1,2,Other,5\r\n"));
    QCOMPARE(f.item(1, 1, Id::GroupNameField), QStringLiteral("Other"));
    QCOMPARE(f.item(1, 2, Id::GroupNameField), QString());
}

void TestServiceClasses::groupNamesFollowRowsPutBack()
{
    // An undo puts rows back as they were: the names shown elsewhere follow them.
    DialPlanFixture f;
    QVERIFY(f.loadRoutes(kRoutes));
    QVERIFY(f.loadClasses(kHeader + "1,A,1,2,1,1\r\n"));
    StringGrid &groups = f.routes->groupGrid();
    QList<GridRowImage> before;
    QList<GridRowImage> after;
    // StringGrid::edited carries the row images before and after an edit, the images restoreRows
    // puts back.
    connect(&groups, &StringGrid::edited, this,
            [&](const QList<GridRowImage> &b, const QList<GridRowImage> &a) {
                before = b;
                after = a;
            });
    QVERIFY(groups.setData(groups.index(2, 1), QStringLiteral("Cell")));
    QCOMPARE(before.size(), 1);
    // Row 2 is group 2, whose name the edit changed.
    QCOMPARE(before.first().row, 2);
    groups.restoreRows(before);
    QCOMPARE(groups.cell(2, 1), QStringLiteral("Mobile"));
    QCOMPARE(f.item(1, 1, Id::GroupNameField), QStringLiteral("Mobile"));
    groups.restoreRows(after);
    QCOMPARE(f.item(1, 1, Id::GroupNameField), QStringLiteral("Cell"));

    // An item's route group put back brings back its name too.
    StringGrid &items = f.classes->itemGrid();
    connect(&items, &StringGrid::edited, this,
            [&](const QList<GridRowImage> &b, const QList<GridRowImage> &) { before = b; });
    QVERIFY(items.setData(items.index(1, f.classes->columnOf(Id::RouteGroupField)), QStringLiteral("1")));
    QCOMPARE(f.item(1, 1, Id::GroupNameField), QStringLiteral("Local"));
    // Putting back the item's route group 2 brings back group 2's current name, Cell.
    items.restoreRows(before);
    QCOMPARE(f.item(1, 1, Id::GroupNameField), QStringLiteral("Cell"));
}

void TestServiceClasses::selectingAClassShowsItsItems()
{
    DialPlanFixture f;
    QVERIFY(f.loadClasses(kHeader + "1,A,1,1,1,1\r\n2,B,5,2,1,1\r\n"));
    StringGrid &items = f.classes->itemGrid();
    // After a load the item filter shows the first class: the title row and its 64 items, with
    // class 1's item 1 at row 1.
    QVERIFY(items.filterActive());
    QCOMPARE(items.displayedRowCount(), 65);
    QCOMPARE(items.displayedToAll(1), 1);
    QCOMPARE(f.classes->classGrid().currentRow(), 1);
    f.classes->SelectServiceClass(2);
    QCOMPARE(items.displayedRowCount(), 65);
    // Class 2's first item is row 65, after class 1's 64 rows.
    QCOMPARE(items.displayedToAll(1), 65);
    QCOMPARE(items.currentRow(), 65);
    f.classes->switchOffItemFilter();
    // Without the filter every item row shows.
    QCOMPARE(items.displayedRowCount(), ServiceClassTable::ItemRows + 1);
}

void TestServiceClasses::languageChangeKeepsTheFlags()
{
    // The fixture built with 0 gets the texts of the one built with 1. After retitle, the flag
    // cells and titles show the new texts while the saved codes stay as loaded.
    DialPlanFixture f(0);
    QVERIFY(f.loadClasses(kHeader + "1,A,1,1,1,0\r\n1,,2,2,0,0\r\n"));
    const TLanguage_Pack english = DialPlanFixture(1).pack;
    f.pack.texts = english.texts;
    f.classes->retitle();
    // Class flag code 0 reads Disabled in the new texts.
    QCOMPARE(f.classes->classGrid().cell(1, 2), QStringLiteral("Disabled"));
    QCOMPARE(f.item(1, 1, Id::ItemFlagField), QStringLiteral("Allowed"));
    QCOMPARE(f.item(1, 2, Id::ItemFlagField), QStringLiteral("Barred"));
    QCOMPARE(f.classes->itemGrid().cell(0, f.classes->columnOf(Id::RouteGroupField)), QStringLiteral("Route group"));
    QVERIFY(f.savedClasses().endsWith("\r\n1,A,1,1,1,0\r\n1,,2,2,0,0\r\n"));
}

void TestServiceClasses::restoreDefaults()
{
    DialPlanFixture f;
    QVERIFY(f.loadClasses(kHeader + "1,A,1,1,1,1\r\n"));
    f.prompter.answers = {Prompter::No};
    // A No answer keeps class 1's name A.
    QVERIFY(!f.classes->RestoreDefaultServiceClasses());
    QCOMPARE(f.classes->classGrid().cell(1, 1), QStringLiteral("A"));
    f.prompter.answers = {Prompter::Yes};
    QVERIFY(f.classes->RestoreDefaultServiceClasses());
    QCOMPARE(f.classes->classGrid().cell(4, 1), QString::fromUtf8("仅内部"));
    // Two messages in all, the first being pack text 632.
    QCOMPARE(f.prompter.messages.size(), 2);
    QCOMPARE(f.prompter.messages.first().text, f.pack.text(632));
}

void TestServiceClasses::tableContract()
{
    DialPlanFixture f;
    const QByteArray sample = readFile(DialPlanFixture::sample(QStringLiteral("Srv.csv")));
    QVERIFY(!sample.isEmpty());
    // Shared TableContract checks run against the service class table.
    tablecontract::checkModels(*f.classes, sample);
    tablecontract::checkRoundTrip(*f.classes);
    tablecontract::checkFailingSave(*f.classes);
    tablecontract::checkBrokenFile(*f.classes, f.prompter, {QByteArray(), false, {"Srv.csv"}});
    tablecontract::checkBrokenFile(*f.classes, f.prompter, {kHeader + "2,B,9,1,1,1\r\n", true, {}});
    // Item 99 lies outside the table, so the check expects line #2 to be named.
    tablecontract::checkBrokenFile(*f.classes, f.prompter, {kHeader + "2,B,99,1,1,1\r\n", true, {"#2"}});
}

// Runs the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestServiceClasses)
#include "tst_serviceclasses.moc"
