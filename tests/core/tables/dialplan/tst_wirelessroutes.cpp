/*
 * Tests two tables. WirelessRouteTable keeps one segment of three fields per row, read from and
 * written to a CSV file with no header line. DirectRouteClasses keeps a single row of eight cells,
 * encoded to and decoded from one comma-separated setting text. init builds both from a synthetic
 * pack and a fresh RecordingPrompter, and the route table must pass setUp. The tests cover bytes
 * loaded and saved, the 128-segment limit, a delete that clears the last row instead of removing
 * it, and the refusal of characters the file cannot store. The last test runs the shared table
 * contract on the shipped sample.
 */
#include "support/DialPlanFixture.h"

#include "core/tables/dialplan/DirectRouteClasses.h"
#include "core/tables/dialplan/WirelessRouteTable.h"
#include "support/TableContract.h"

#include <QTemporaryDir>
#include <QTest>

using namespace taroba;

using Rows = QList<QStringList>;

class TestWirelessRoutes : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        pack = syntheticPack();
        prompter = RecordingPrompter();
        table = std::make_unique<WirelessRouteTable>(pack, prompter);
        classes = std::make_unique<DirectRouteClasses>(pack, prompter);
        QVERIFY(table->setUp());
    }

    void designSizeAndReset();
    void file_data();
    void file();
    void unreadableFileLeavesOneEmptyRow();
    void valuesTheWriterCannotWriteBackAreReportedAndStopTheSave();
    void addStopsAt128Segments();
    void deleteRemovesOrClearsTheLastRow();
    void cellValidation_data();
    void cellValidation();
    void encodeClasses_data();
    void encodeClasses();
    void decodeClasses_data();
    void decodeClasses();
    void classValidation_data();
    void classValidation();
    void sampleLibraryFileAndContract();

private:
    // Row 0 holds the titles, so the segments are rows 1 onward.
    Rows segments() const
    {
        Rows out;
        for (int r = 1; r < table->grid().allRowCount(); ++r)
            out << table->grid().rowCells(r);
        return out;
    }

    TLanguage_Pack pack;
    RecordingPrompter prompter;
    std::unique_ptr<WirelessRouteTable> table;
    std::unique_ptr<DirectRouteClasses> classes;
};

void TestWirelessRoutes::designSizeAndReset()
{
    // Before any reset the grid has four segment rows. ResetWirelessRoutes leaves one empty
    // segment, which saves as one line of two commas.
    QCOMPARE(table->grid().allRowCount(), 5);
    QCOMPARE(table->grid().columnCountAll(), 3);
    QCOMPARE(table->grid().frozenColumns(), 0);
    QCOMPARE(table->grid().titles(), QStringList({"s857", "s858", "s859"}));
    table->ResetWirelessRoutes();
    QCOMPARE(segments(), Rows({{"", "", ""}}));
    QCOMPARE(savedBytes(*table), QByteArray(",,\r\n"));
    // Every segment cell is edited in place, column 0 included.
    QVERIFY(table->grid().flags(table->grid().index(1, 0)) & Qt::ItemIsEditable);
}

void TestWirelessRoutes::file_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QByteArray>("written");
    // There is no header, so every line is a segment.
    QTest::newRow("segments") << QByteArray("9,1352200,1352299\r\n9,1367550,1367559\r\n")
                              << Rows{{"9", "1352200", "1352299"}, {"9", "1367550", "1367559"}}
                              << QByteArray("9,1352200,1352299\r\n9,1367550,1367559\r\n");
    // An empty line loads as an empty segment and is written back as ",,".
    QTest::newRow("empty rows stay") << QByteArray("1,2,3\r\n\r\n,,\r\n4,5,6\r\n")
                                     << Rows{{"1", "2", "3"}, {"", "", ""}, {"", "", ""}, {"4", "5", "6"}}
                                     << QByteArray("1,2,3\r\n,,\r\n,,\r\n4,5,6\r\n");
    // Fields after the third are dropped on load and never written.
    QTest::newRow("further fields ignored") << QByteArray("1,2,3,4,5\r\n6,7,8,9,0\r\n")
                                            << Rows{{"1", "2", "3"}, {"6", "7", "8"}} << QByteArray("1,2,3\r\n6,7,8\r\n");
    // Short lines are padded to three fields, both in the grid and when saved.
    QTest::newRow("short lines") << QByteArray("1\r\n2,3\r\n") << Rows{{"1", "", ""}, {"2", "3", ""}}
                                 << QByteArray("1,,\r\n2,3,\r\n");
    // A last line without CR LF gets one when saved.
    QTest::newRow("last line without CR LF") << QByteArray("1,2,3") << Rows{{"1", "2", "3"}} << QByteArray("1,2,3\r\n");
}

void TestWirelessRoutes::file()
{
    QFETCH(QByteArray, file);
    QFETCH(Rows, rows);
    QFETCH(QByteArray, written);
    QVERIFY(loadBytes(*table, file));
    QCOMPARE(prompter.texts(), QStringList());
    QCOMPARE(segments(), rows);
    QCOMPARE(savedBytes(*table), written);
}

void TestWirelessRoutes::unreadableFileLeavesOneEmptyRow()
{
    // Loading empty bytes replaces the earlier rows with one empty row.
    QVERIFY(loadBytes(*table, "1,2,3\r\n4,5,6\r\n"));
    QVERIFY(loadBytes(*table, QByteArray()));
    QCOMPARE(segments(), Rows({{"", "", ""}}));
    // A full row is loaded first, so the test can show that a load from a path that does not exist
    // in a fresh temporary directory still returns true and also leaves one empty row.
    QVERIFY(loadBytes(*table, "1,2,3\r\n"));
    QTemporaryDir dir;
    QVERIFY(table->LoadWirelessRoutes(dir.filePath(QStringLiteral("RADR.csv"))));
    QCOMPARE(segments(), Rows({{"", "", ""}}));
}

void TestWirelessRoutes::valuesTheWriterCannotWriteBackAreReportedAndStopTheSave()
{
    QVERIFY(loadBytes(*table, "1,2,3\r\n9,\"135,0\",136\r\n"));
    QCOMPARE(prompter.texts(), QStringList({"s921 2"}));
    QCOMPARE(table->grid().cell(2, 1), QStringLiteral("135,0"));
    QString error;
    QCOMPARE(savedBytes(*table, &error), QByteArray());
    QCOMPARE(error, QStringLiteral("s855: s922 2|s858|','"));
}

void TestWirelessRoutes::addStopsAt128Segments()
{
    table->ResetWirelessRoutes();
    // Reset leaves one segment, so 127 adds reach 128.
    for (int n = 2; n <= 128; ++n)
        QVERIFY(table->AddWirelessRoute());
    QCOMPARE(table->segmentCount(), 128);
    QCOMPARE(table->grid().rowCells(128), QStringList({"", "", ""}));
    QVERIFY(prompter.messages.isEmpty());
    // The 129th add is refused with an error prompt that has Ok and Cancel, and the count stays at
    // 128.
    QVERIFY(!table->AddWirelessRoute());
    QCOMPARE(table->segmentCount(), 128);
    QCOMPARE(prompter.texts(), QStringList({"s821"}));
    QCOMPARE(prompter.messages.at(0).icon, Prompter::Icon::Error);
    QCOMPARE(prompter.messages.at(0).buttons, Prompter::Ok | Prompter::Cancel);

    // 128 segments save and load back as 128 rows.
    for (int r = 1; r <= 128; ++r)
        table->grid().setCell(r, 1, QString::number(1000 + r));
    // Each row gets its own value, so row 128 can be recognised after the reload as 1000 + 128 =
    // 1128.
    const QByteArray bytes = savedBytes(*table);
    table->ResetWirelessRoutes();
    QVERIFY(loadBytes(*table, bytes));
    QCOMPARE(table->segmentCount(), 128);
    QCOMPARE(table->grid().cell(128, 1), QStringLiteral("1128"));
}

void TestWirelessRoutes::deleteRemovesOrClearsTheLastRow()
{
    QVERIFY(loadBytes(*table, "1,1,1\r\n2,2,2\r\n3,3,3\r\n"));
    // Index 0 is the title row and 4 is past the three segments. Both are refused and nothing
    // changes.
    QVERIFY(!table->DeleteWirelessRoute(0));
    QVERIFY(!table->DeleteWirelessRoute(4));
    QCOMPARE(table->segmentCount(), 3);
    QVERIFY(table->DeleteWirelessRoute(2));
    QCOMPARE(segments(), Rows({{"1", "1", "1"}, {"3", "3", "3"}}));
    // The first call removes 1,1,1. The second finds the only segment left and clears it instead,
    // leaving one empty row.
    QVERIFY(table->DeleteWirelessRoute(1));
    QVERIFY(table->DeleteWirelessRoute(1));
    QCOMPARE(segments(), Rows({{"", "", ""}}));
    QCOMPARE(savedBytes(*table), QByteArray(",,\r\n"));
    QVERIFY(prompter.messages.isEmpty()); // no confirmation
}

void TestWirelessRoutes::cellValidation_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message"); // empty: stored
    QTest::newRow("digits") << 0 << "9" << "";
    // Content is not checked for digits. Only characters the CSV cannot hold are refused.
    QTest::newRow("anything else typed") << 2 << "13a-5" << "";
    QTest::newRow("comma") << 1 << "135,0" << "s870 ','";
    QTest::newRow("quote") << 0 << "\"9" << "s870 '\"'";
    QTest::newRow("line break") << 2 << "1\n2" << "s870 CR/LF";
    QTest::newRow("vertical tab") << 2 << QString(QChar(11)) << "s870 VT";
    QTest::newRow("outside the code page") << 1 << QString::fromUtf8("\xF0\x9F\x98\x80") << QString::fromUtf8("s871 \xF0\x9F\x98\x80");
}

void TestWirelessRoutes::cellValidation()
{
    QFETCH(int, column);
    QFETCH(QString, value);
    QFETCH(QString, message);
    table->ResetWirelessRoutes();
    // setCell bypasses validation, so "old" is in place to show that a refused setData leaves it.
    table->grid().setCell(1, column, QStringLiteral("old"));
    QCOMPARE(table->grid().setData(table->grid().index(1, column), value), message.isEmpty());
    QCOMPARE(table->grid().cell(1, column), message.isEmpty() ? value : QStringLiteral("old"));
    QCOMPARE(prompter.texts(), message.isEmpty() ? QStringList() : QStringList{message});
}

void TestWirelessRoutes::encodeClasses_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("value");
    QTest::newRow("1 and 2") << QStringList{"1", "2", "", "", "", "", "", ""} << "1,2";
    QTest::newRow("gap kept") << QStringList{"1", "", "3", "", "", "", "", ""} << "1,,3";
    // Cells are trimmed, and a cell of blanks only counts as empty.
    QTest::newRow("blanks removed") << QStringList{" 4 ", " ", "", "", "", "", "", ""} << "4";
    // Trailing empty cells are dropped and gaps are kept. When all eight cells are empty, the text
    // keeps all eight empty fields, which is seven commas.
    QTest::newRow("all empty: seven commas") << QStringList(8) << ",,,,,,,";
    QTest::newRow("last only") << QStringList{"", "", "", "", "", "", "", "8"} << ",,,,,,,8";
    QTest::newRow("all eight") << QStringList{"1", "2", "3", "4", "5", "6", "7", "8"} << "1,2,3,4,5,6,7,8";
}

void TestWirelessRoutes::encodeClasses()
{
    QFETCH(QStringList, texts);
    QFETCH(QString, value);
    for (int k = 0; k < 8; ++k)
        classes->grid().setCell(1, k, texts.at(k));
    QCOMPARE(classes->EncodeDirectRouteClasses(), value);
    QCOMPARE(classes->settingText(), value);
    QCOMPARE(classes->settingProblem(), QString());
}

void TestWirelessRoutes::decodeClasses_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("1,,3") << "1,,3" << QStringList{"1", "", "3", "", "", "", "", ""};
    // Parts after the eighth are dropped.
    QTest::newRow("ten parts") << "1,2,3,4,5,6,7,8,9,10" << QStringList{"1", "2", "3", "4", "5", "6", "7", "8"};
    QTest::newRow("seven commas") << ",,,,,,," << QStringList(8);
    // An empty value clears all eight cells, overwriting the "old" set before.
    QTest::newRow("empty value") << "" << QStringList(8);
    // Decoding does not trim, unlike encoding.
    QTest::newRow("blanks kept as read") << " 1 , 2" << QStringList{" 1 ", " 2", "", "", "", "", "", ""};
}

void TestWirelessRoutes::decodeClasses()
{
    QFETCH(QString, value);
    QFETCH(QStringList, texts);
    for (int k = 0; k < 8; ++k)
        classes->grid().setCell(1, k, QStringLiteral("old"));
    classes->DecodeDirectRouteClasses(value);
    for (int k = 0; k < 8; ++k)
        QCOMPARE(classes->classText(k), texts.at(k));
}

void TestWirelessRoutes::classValidation_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message"); // empty: stored
    QTest::newRow("class number") << "12" << "";
    QTest::newRow("comma") << "1,2" << "s870 ','";
    QTest::newRow("quote") << "\"1" << "s870 '\"'";
    QTest::newRow("line break") << "1\r" << "s870 CR/LF";
    QTest::newRow("vertical tab") << QString(QChar(11)) << "s870 VT";
}

void TestWirelessRoutes::classValidation()
{
    QFETCH(QString, value);
    QFETCH(QString, message);
    // Decoding "5,6" puts 6 in class cell 1, so a refused setClassText can be seen to keep it.
    classes->DecodeDirectRouteClasses(QStringLiteral("5,6"));
    QCOMPARE(classes->setClassText(1, value), message.isEmpty());
    QCOMPARE(classes->classText(1), message.isEmpty() ? value : QStringLiteral("6"));
    QCOMPARE(prompter.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    // The encoded text shows what setClassText stored after the fixed "5,".
    QCOMPARE(classes->EncodeDirectRouteClasses(), QStringLiteral("5,") + (message.isEmpty() ? value : QStringLiteral("6")));
}

void TestWirelessRoutes::sampleLibraryFileAndContract()
{
    // The test is skipped when shipped pack 0 cannot be loaded. Otherwise the table is rebuilt
    // with that pack, so its titles come from it.
    if (!loadShippedPack(pack, 0))
        QSKIP("language pack not in the source tree");
    table = std::make_unique<WirelessRouteTable>(pack, prompter);
    table->setUp();
    const QByteArray sample = sampleFile("RADR.csv");
    QVERIFY(!sample.isEmpty());
    tablecontract::checkModels(*table, sample);
    QCOMPARE(prompter.texts(), QStringList());
    // The sample holds six segments and is written back byte for byte.
    QCOMPARE(table->segmentCount(), 6);
    QCOMPARE(savedBytes(*table), sample);
    tablecontract::checkRoundTrip(*table);
    tablecontract::checkFailingSave(*table);
    tablecontract::checkBrokenFile(*table, prompter, {QByteArray(), true, {}});
    tablecontract::checkBrokenFile(*table, prompter, {QByteArray("1,2,3\r\n\"a\013b\",2,3\r\n"), true, {"2"}});

    // The direct route classes of the sample host settings.
    QFile cfg(QStringLiteral(TAROBA_SOURCE_DIR "/data/samples/sys.cfg"));
    QVERIFY(cfg.open(QIODevice::ReadOnly));
    QString value;
    // mid(27) skips the 27 characters of "RADIO_LONG_DISTANCE_SRVCLS=".
    for (const QByteArray &line : cfg.readAll().split('\n'))
        if (line.startsWith("RADIO_LONG_DISTANCE_SRVCLS="))
            value = QString::fromLatin1(line.mid(27)).trimmed();
    QCOMPARE(value, QStringLiteral("1,2"));
    classes->setFromSettingText(value);
    // setFromSettingText followed by settingText gives back the sample value unchanged.
    QCOMPARE(classes->settingText(), value);
}

QTEST_GUILESS_MAIN(TestWirelessRoutes)
#include "tst_wirelessroutes.moc"
