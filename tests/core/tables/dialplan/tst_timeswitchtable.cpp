#include "support/PackFixture.h"

#include "core/tables/dialplan/TimeSwitchTable.h"
#include "support/TableContract.h"

#include <QTest>

using namespace taroba;

class TestTimeSwitchTable : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The table is built from f->pack and f->prompter, so the fixture has to exist before it.
    void init()
    {
        f = std::make_unique<PackFixture>();
        table = std::make_unique<TimeSwitchTable>(f->pack, f->prompter);
    }
    // The table is reset first, so it is gone before the pack and prompter it was given in init.
    void cleanup()
    {
        table.reset();
        f.reset();
    }

    void resetGivesTitlesAndLabels();
    void sampleLoadsAndIsWrittenBackAsItIs();
    void tableContract();
    void fileLines_data();
    void fileLines();
    void classesOutsideTheTableAreSkippedAndReported();
    void headerFollowsTheLanguage();
    void valueTheFileCannotHoldIsReportedAndStopsTheSave();
    void validateCell_data();
    void validateCell();

private:
    // Rows count from the title row, so row 1 is the time range and row 3 the first class row.
    QString cell(int row, int column) const { return table->grid().cell(row, column); }
    // Edits go through setData as a user edit would, so validation runs and refusals reach the
    // prompter. allToDisplayed turns the all-row number into the model row, so callers use the
    // same numbers as cell(). A false result means the value was refused.
    bool edit(int row, int column, const QString &text)
    {
        StringGrid &g = table->grid();
        return g.setData(g.index(g.allToDisplayed(row), column), text);
    }

    std::unique_ptr<PackFixture> f;
    std::unique_ptr<TimeSwitchTable> table;
};

void TestTimeSwitchTable::resetGivesTitlesAndLabels()
{
    const StringGrid &g = table->grid();
    // 35 rows are one title row, two slot rows and 32 class rows.
    QCOMPARE(g.allRowCount(), 35);
    QCOMPARE(g.columnCountAll(), 7);
    QCOMPARE(g.titles().first(), QStringLiteral("Class"));
    QCOMPARE(g.titles().last(), QStringLiteral("Period 6"));
    QCOMPARE(cell(1, 0), QStringLiteral("Time range"));
    QCOMPARE(cell(2, 0), QStringLiteral("Weekdays"));
    QCOMPARE(g.columnWidth(3), 100);
    QCOMPARE(g.frozenColumns(), 0);
    // Every cell below the titles is edited; the two slot rows are info rows.
    QVERIFY(g.flags(g.index(5, 0)) & Qt::ItemIsEditable);
    QCOMPARE(g.data(g.index(1, 3), StringGrid::CellColourRole).toInt(), int(CellColour::Info));
    QCOMPARE(g.data(g.index(5, 0), StringGrid::CellColourRole).toInt(), int(CellColour::Normal));
}

// Column 0 shows the class, so a cell(3, 0) of 2 comes from a first field of 4 in the file. The
// bytes written back must equal the sample, header included, once pack 0's titles are applied.
void TestTimeSwitchTable::sampleLoadsAndIsWrittenBackAsItIs()
{
    f->loadPack(0);
    table->applyTitles();
    const QByteArray sample = PackFixture::sample("Skip.csv");
    QVERIFY(!sample.isEmpty());
    QVERIFY(loadBytes(*table, sample));
    QCOMPARE(f->prompter.texts(), QStringList());
    QCOMPARE(cell(1, 1), QStringLiteral("18:00-23:59"));
    QCOMPARE(cell(2, 3), QStringLiteral("6-7"));
    QCOMPARE(cell(3, 0), QStringLiteral("2"));
    QCOMPARE(cell(4, 0), QStringLiteral("3"));
    QCOMPARE(cell(4, 1), QStringLiteral("4"));
    QCOMPARE(saveBytes(*table), sample);
}

void TestTimeSwitchTable::tableContract()
{
    // The shared contract checks run against the sample file before the two broken files below.
    const QByteArray sample = PackFixture::sample("Skip.csv");
    tablecontract::checkModels(*table, sample);
    tablecontract::checkRoundTrip(*table);
    tablecontract::checkFailingSave(*table);
    // An empty file gives the table of a library without one.
    tablecontract::checkBrokenFile(*table, f->prompter, {QByteArray(), true, {}});
    QCOMPARE(cell(1, 1), QString());
    QCOMPARE(cell(1, 0), QStringLiteral("Time range"));
    tablecontract::checkBrokenFile(*table, f->prompter,
                                   {QByteArray("h\r\n1,x\r\n2\r\n40,1\r\n"), true, {"were skipped: #4"}});
}

void TestTimeSwitchTable::fileLines_data()
{
    QTest::addColumn<QByteArray>("body"); // after the header
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<QStringList>("firstCells"); // column 0 of those rows
    QTest::addColumn<QByteArray>("written");     // after the header
    // The two slot lines fill rows 1 and 2, so the class lines that follow start at row 3.
    const QByteArray slotLines = "1,,,,,,\r\n2,,,,,,\r\n";
    QTest::newRow("class 1 as 3") << slotLines + "3,9,,,,,\r\n" << QList<int>{3} << QStringList{"1"}
                                  << slotLines + "3,9,,,,,\r\n";
    QTest::newRow("class 32 as 34") << slotLines + "34,1,2,3,4,5,6\r\n" << QList<int>{3} << QStringList{"32"}
                                    << slotLines + "34,1,2,3,4,5,6\r\n";
    // The x line has no class, so row 4 shows an empty column 0 and the line is dropped when
    // saving, leaving class 5's line straight after class 1's.
    QTest::newRow("gap closes on save") << slotLines + "3,1,,,,,\r\nx,2,,,,,\r\n7,3,,,,,\r\n" << QList<int>{3, 4, 5}
                                        << QStringList{"1", "", "5"} << slotLines + "3,1,,,,,\r\n7,3,,,,,\r\n";
    // The slot rows take the lines at their positions whatever the first field says. Saving
    // rewrites those fields as 1 and 2 and pads each line to seven fields.
    QTest::newRow("first field of slot lines ignored") << QByteArray("9,1:00-2:59\r\n8,1-5\r\n") << QList<int>{1, 2}
                                                       << QStringList{"Time range", "Weekdays"}
                                                       << QByteArray("1,1:00-2:59,,,,,\r\n2,1-5,,,,,\r\n");
    // " 5 " is trimmed and read as class 3. A blank first field loads as an empty class, and that
    // line is not written.
    QTest::newRow("blank first field") << slotLines + " 5 ,4\r\n  ,4\r\n" << QList<int>{3, 4} << QStringList{"3", ""}
                                       << slotLines + "5,4,,,,,\r\n";
}

void TestTimeSwitchTable::fileLines()
{
    QFETCH(QByteArray, body);
    QFETCH(QList<int>, rows);
    QFETCH(QStringList, firstCells);
    QFETCH(QByteArray, written);
    QVERIFY(loadBytes(*table, QByteArray("h,h,h,h,h,h,h\r\n") + body));
    QCOMPARE(f->prompter.texts(), QStringList());
    for (int i = 0; i < rows.size(); ++i)
        QCOMPARE(cell(rows.at(i), 0), firstCells.at(i));
    const QByteArray saved = saveBytes(*table);
    // Only what follows the first CR LF is compared, because the saved header comes from the
    // titles and not from the loaded h line.
    QCOMPARE(saved.mid(saved.indexOf("\r\n") + 2), written);
}

void TestTimeSwitchTable::classesOutsideTheTableAreSkippedAndReported()
{
    QByteArray file("h\r\n1,\r\n2,\r\n");
    file += "2,1\r\n";  // class 0
    file += "35,1\r\n"; // class 33
    file += "4,7\r\n";
    // 31 lines of class 3, numbered 7 to 37 in the file.
    for (int n = 1; n <= 31; ++n)
        file += "5," + QByteArray::number(n) + "\r\n";
    file += ",,,\r\n"; // an empty line past the table says nothing
    QVERIFY(loadBytes(*table, file, QStringLiteral("lib/Skip.csv")));
    QCOMPARE(f->prompter.texts(),
             QStringList{"Lines of the file lib/Skip.csv lie outside the table and were skipped: #4, #5, #36, #37"});
    QCOMPARE(cell(3, 0), QString());
    QCOMPARE(cell(5, 0), QStringLiteral("2"));
    QCOMPARE(cell(34, 1), QStringLiteral("29"));
}

// The saved header joins each title to a three-digit column number with an underscore. Loading
// ignores the header words, so a table built after loadPack(0) reads this file and writes the
// sample's own header.
void TestTimeSwitchTable::headerFollowsTheLanguage()
{
    QVERIFY(loadBytes(*table, PackFixture::sample("Skip.csv")));
    const QByteArray english = saveBytes(*table);
    QVERIFY(english.startsWith("Class_001,Period 1_002,"));
    f->loadPack(0);
    TimeSwitchTable chinese(f->pack, f->prompter);
    QVERIFY(loadBytes(chinese, english));
    // Column 0 of rows 1 and 2 is skipped, because those labels come from the pack's language.
    for (int r = 1; r < TimeSwitchTable::RowCount; ++r)
        for (int c = r < 3 ? 1 : 0; c < TimeSwitchTable::ColumnCount; ++c)
            QCOMPARE(chinese.grid().cell(r, c), cell(r, c));
    QCOMPARE(saveBytes(chinese), PackFixture::sample("Skip.csv"));
}

// A quoted comma in the time cell loads and is reported with its line and column title. Saving
// then returns empty bytes and an error that names the row label and column, using the file name
// without its directory. Storing a value without the comma through edit lets the save go through.
void TestTimeSwitchTable::valueTheFileCannotHoldIsReportedAndStopsTheSave()
{
    QVERIFY(loadBytes(*table, QByteArray("h\r\n1,\"8:00-9:00,x\"\r\n2,1-5\r\n"), QStringLiteral("lib/Skip.csv")));
    QCOMPARE(f->prompter.texts().size(), 1);
    QVERIFY(f->prompter.texts().first().startsWith(QStringLiteral("The file lib/Skip.csv holds values")));
    QVERIFY(f->prompter.texts().first().endsWith(QStringLiteral("#2 (Period 1)")));
    QString error;
    QVERIFY(saveBytes(*table, &error).isEmpty());
    QCOMPARE(error, QStringLiteral("Cannot save Skip.csv: this cell holds a character that the file cannot store: "
                                   "Time range (Period 1)"));
    QVERIFY(edit(1, 1, QStringLiteral("8:00-9:00")));
    QVERIFY(!saveBytes(*table).isEmpty());
}

void TestTimeSwitchTable::validateCell_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored"); // null: refused
    // A null QString marks a refusal. It differs from the empty string of "time empty", which is
    // stored.
    const QString refused;
    QTest::newRow("time short") << 1 << 1 << "1:00-2:59" << "1:00-2:59";
    QTest::newRow("time long") << 1 << 2 << "01:00-02:59" << "01:00-02:59";
    QTest::newRow("time mixed") << 1 << 2 << "9:00-17:30" << "9:00-17:30";
    QTest::newRow("time midnight") << 1 << 2 << "00:00-23:59" << "00:00-23:59";
    QTest::newRow("time blanks trimmed") << 1 << 3 << " 8:00-9:00 " << "8:00-9:00";
    // A time range takes hours of one or two digits and minutes of exactly two, so a one-digit
    // minute is refused.
    QTest::newRow("time 8 chars") << 1 << 1 << "1:0-2:59" << refused;
    QTest::newRow("time without colon") << 1 << 1 << "0100-0259" << refused;
    QTest::newRow("time 99:99") << 1 << 1 << "99:99-99:99" << refused;
    // Hours run from 0 to 23 and minutes from 0 to 59.
    QTest::newRow("time hour 24") << 1 << 1 << "24:00-01:00" << refused;
    QTest::newRow("time minute 60") << 1 << 1 << "1:60-2:00" << refused;
    QTest::newRow("time three digits") << 1 << 1 << "001:00-2:00" << refused;
    QTest::newRow("time comma") << 1 << 1 << "1:00-2:00,3" << refused;
    // A value of blanks only trims to empty, and the empty value is stored.
    QTest::newRow("time empty") << 1 << 1 << "  " << "";
    QTest::newRow("weekdays 1-7") << 2 << 1 << "1-7" << "1-7";
    // Weekdays take the form d-d, with both digits from 1 to 7 and only a hyphen between them.
    QTest::newRow("weekdays 0-5") << 2 << 1 << "0-5" << refused;
    QTest::newRow("weekdays 1-8") << 2 << 1 << "1-8" << refused;
    QTest::newRow("weekdays tilde") << 2 << 1 << "1~5" << refused;
    QTest::newRow("weekdays trimmed") << 2 << 6 << " 6-7" << "6-7";
    // Class cells in any column of rows 3 to 34 take 1 to 32, written without a leading zero.
    QTest::newRow("class 32") << 3 << 1 << "32" << "32";
    QTest::newRow("class 33") << 3 << 1 << "33" << refused;
    QTest::newRow("class 07") << 3 << 1 << "07" << refused;
    QTest::newRow("class 0") << 34 << 6 << "0" << refused;
    QTest::newRow("class in column 0") << 34 << 0 << "9" << "9";
    QTest::newRow("class column 0 refused") << 20 << 0 << "x" << refused;
    // Column 0 of a slot row is a free label, commas included, because saving writes 1 or 2 in
    // that field instead.
    QTest::newRow("label free") << 1 << 0 << "Zeit, Bereich" << "Zeit, Bereich";
}

void TestTimeSwitchTable::validateCell()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(QString, stored);
    // Class rows must store "1", so before holds a known value. Slot rows may refuse it, which is
    // why row <= 2 is let through and the messages are cleared.
    QVERIFY(edit(row, column, QStringLiteral("1")) || row <= 2);
    const QString before = cell(row, column);
    f->prompter.messages.clear(); // "1" is no value of the slot rows
    QCOMPARE(edit(row, column, text), !stored.isNull());
    QCOMPARE(cell(row, column), stored.isNull() ? before : stored);
    // A refusal says which form and limits the row takes.
    const int reason = row == 1 ? 976 : row == 2 ? 977 : 978;
    QCOMPARE(f->prompter.texts(), stored.isNull() ? QStringList{f->pack.text(reason)} : QStringList());
}

QTEST_GUILESS_MAIN(TestTimeSwitchTable)
#include "tst_timeswitchtable.moc"
