/*
 * Tests the prefix code table: a title row and 32 numbered rows, each with a name, a second
 * column, a prefix, a kind chosen from a list and a remark. In OFC.csv each row is stored as up to
 * three attribute lines. init builds each test on a synthetic pack, whose texts read as "s" and
 * the text number, and on a recording prompter, so expected messages are compared in that form.
 * The tests trace the writer and the reader, which rows and values are refused or reported, reset,
 * clearing and retitling on a language change. When the shipped pack is found, they also check the
 * sample library file.
 */
#include "support/DialPlanFixture.h"

#include "core/tables/dialplan/PrefixCodeTable.h"
#include "core/tables/grid/CellChecks.h"
#include "support/TableContract.h"

#include <QTemporaryDir>
#include <QTest>

using namespace taroba;

using Cells = QList<QStringList>; // {row, c1, c2, c3, c4, c5}

class TestPrefixCodes : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        pack = syntheticPack();
        // The table is rebuilt after the pack and prompter are replaced, since it is constructed
        // from them.
        prompter = RecordingPrompter();
        table = std::make_unique<PrefixCodeTable>(pack, prompter);
        QVERIFY(table->setUp());
    }

    void resetGivesNumberedEmptyRows();
    void writer_data();
    void writer();
    void reader_data();
    void reader();
    void numbersOutsideTheTableAreSkippedAndNamedOnce();
    void valuesTheWriterCannotWriteBackAreReportedAndStopTheSave();
    void unreadableFileLeavesTheTableAsItWas();
    void missingFileResets();
    void validation_data();
    void validation();
    void clearRowKeepsTheRemarkAndDropsTheRow();
    void languageChangeKeepsTheKinds();
    void sampleLibraryFileAndContract();

private:
    void fill(const Cells &rows)
    {
        // setCell writes the cells directly, without the checks that setData applies in the
        // validation test.
        for (const QStringList &r : rows)
            for (int c = 1; c < r.size(); ++c)
                table->grid().setCell(r.at(0).toInt(), c, r.at(c));
    }

    TLanguage_Pack pack;
    RecordingPrompter prompter;
    std::unique_ptr<PrefixCodeTable> table;
};

void TestPrefixCodes::resetGivesNumberedEmptyRows()
{
    table->grid().setCell(3, 3, QStringLiteral("010"));
    table->ResetPrefixCodes();
    // 33 rows are the title row plus rows 1 to 32. After the reset each row is numbered in column
    // 0 and otherwise empty.
    QCOMPARE(table->grid().allRowCount(), 33);
    QCOMPARE(table->grid().columnCountAll(), 6);
    QCOMPARE(table->grid().titles(), QStringList({"s430", "s431", "s432", "s433", "s434", "s435"}));
    QCOMPARE(table->grid().rowCells(32), QStringList({"32", "", "", "", "", ""}));
    QCOMPARE(table->grid().cell(3, 3), QString());
    QCOMPARE(table->grid().columnWidth(0), 60);
    QCOMPARE(table->grid().columnWidth(1), 100);
    QCOMPARE(table->grid().columnWidth(4), 150);
    // An empty table saves as the header line alone.
    QCOMPARE(savedBytes(*table), QByteArray("s429\r\n"));
}

void TestPrefixCodes::writer_data()
{
    QTest::addColumn<Cells>("rows");
    QTest::addColumn<QByteArray>("file");
    // Each written row gives attribute 1 with column 3, attribute 2 with column 2, and attribute 3
    // with the kind as a number. s336 is 1, s337 is 2, and anything else, empty included, is 3.
    QTest::newRow("full row, local") << Cells{{"1", "City", "8", "2", "s336", "note"}}
                                     << QByteArray("s429\r\n1,City,1,2,note\r\n1,City,2,8,note\r\n1,City,3,1,note\r\n");
    QTest::newRow("long distance") << Cells{{"13", "BJ", "11", "010", "s337", ""}}
                                   << QByteArray("s429\r\n13,BJ,1,010,\r\n13,BJ,2,11,\r\n13,BJ,3,2,\r\n");
    QTest::newRow("only the prefix: kind 3") << Cells{{"2", "", "", "5", "", ""}}
                                             << QByteArray("s429\r\n2,,1,5,\r\n2,,2,,\r\n2,,3,3,\r\n");
    QTest::newRow("only the kind is enough") << Cells{{"4", "", "", "", "s336", ""}}
                                             << QByteArray("s429\r\n4,,1,,\r\n4,,2,,\r\n4,,3,1,\r\n");
    // A row is written only if column 2, the prefix or the kind holds text. A name and remark
    // alone, or blanks, do not count.
    QTest::newRow("name and remark only: not written") << Cells{{"5", "Name", "", "", "", "Remark"}} << QByteArray("s429\r\n");
    QTest::newRow("blanks only: not written") << Cells{{"5", "", " ", "  ", "", ""}} << QByteArray("s429\r\n");
    QTest::newRow("unknown kind text: 3") << Cells{{"6", "", "", "7", "zz", ""}}
                                          << QByteArray("s429\r\n6,,1,7,\r\n6,,2,,\r\n6,,3,3,\r\n");
    // Rows are written in ascending number, whatever order they were filled in.
    QTest::newRow("rows in order") << Cells{{"32", "", "", "9", "s338", ""}, {"1", "", "", "8", "s338", ""}}
                                   << QByteArray("s429\r\n1,,1,8,\r\n1,,2,,\r\n1,,3,3,\r\n32,,1,9,\r\n32,,2,,\r\n32,,3,3,\r\n");
}

void TestPrefixCodes::writer()
{
    QFETCH(Cells, rows);
    QFETCH(QByteArray, file);
    fill(rows);
    QCOMPARE(savedBytes(*table), file);
}

void TestPrefixCodes::reader_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<Cells>("rows");
    // The header line is skipped. The lines of one row may come in any order and are merged into
    // it.
    QTest::newRow("three attributes") << QByteArray("header\r\n1,City,1,2,note\r\n1,City,2,8,note\r\n1,City,3,1,note\r\n")
                                      << Cells{{"1", "City", "8", "2", "s336", "note"}};
    QTest::newRow("any order, kind 2") << QByteArray("h\r\n3,X,3,2,\r\n3,X,2,11,\r\n3,X,1,010,\r\n")
                                       << Cells{{"3", "X", "11", "010", "s337", ""}};
    // Kind numbers other than 1 and 2 read as s338, and a row with no kind line also reads as
    // s338.
    QTest::newRow("kind 0 is other") << QByteArray("h\r\n5,,3,0,\r\n") << Cells{{"5", "", "", "", "s338", ""}};
    QTest::newRow("kind 9 is other") << QByteArray("h\r\n5,,3,9,\r\n") << Cells{{"5", "", "", "", "s338", ""}};
    QTest::newRow("no kind: other") << QByteArray("h\r\n6,,1,9,\r\n") << Cells{{"6", "", "", "9", "s338", ""}};
    // When a row number repeats, the later line's name and prefix win, but its empty remark leaves
    // the earlier "r" in place.
    QTest::newRow("later line wins") << QByteArray("h\r\n7,A,1,1,r\r\n7,B,1,2,\r\n") << Cells{{"7", "B", "", "2", "s338", "r"}};
    // Attribute 4 sets no value, only the line's name and remark.
    QTest::newRow("other attribute: name and remark") << QByteArray("h\r\n8,N,4,5,R\r\n") << Cells{{"8", "N", "", "", "", "R"}};
    QTest::newRow("number with blanks") << QByteArray("h\r\n 9 ,N,1,5,\r\n") << Cells{{"9", "N", "", "5", "s338", ""}};
    // Lines whose row is empty, zero or not a number, and empty lines, are skipped without a
    // message, so row 1 stays empty.
    QTest::newRow("blank, zero and text skipped silently")
        << QByteArray("h\r\n,N,1,5,\r\n0,N,1,5,\r\nx,N,1,5,\r\n\r\n10,M,1,6,\r\n")
        << Cells{{"10", "M", "", "6", "s338", ""}, {"1", "", "", "", "", ""}};
    // A line cut short after the name still gives the name.
    QTest::newRow("short line") << QByteArray("h\r\n11,N\r\n") << Cells{{"11", "N", "", "", "", ""}};
}

void TestPrefixCodes::reader()
{
    QFETCH(QByteArray, file);
    QFETCH(Cells, rows);
    QVERIFY(loadBytes(*table, file));
    QCOMPARE(prompter.texts(), QStringList());
    for (const QStringList &r : rows)
        QCOMPARE(table->grid().rowCells(r.at(0).toInt()), r);
}

void TestPrefixCodes::numbersOutsideTheTableAreSkippedAndNamedOnce()
{
    QVERIFY(loadBytes(*table, "h\r\n33,X,1,5,\r\n2,Y,1,6,\r\n-1,Z,1,7,\r\n100,W,3,1,\r\n"));
    QCOMPARE(prompter.texts(), QStringList({"s920 2, 4, 5"}));
    QCOMPARE(prompter.messages.at(0).title, QStringLiteral("lib/OFC.csv"));
    QCOMPARE(table->grid().allRowCount(), 33);
    QCOMPARE(table->grid().rowCells(2), QStringList({"2", "Y", "", "6", "s338", ""}));
    for (int r = 3; r <= 32; ++r)
        QCOMPARE(table->grid().cell(r, 1), QString());
}

void TestPrefixCodes::valuesTheWriterCannotWriteBackAreReportedAndStopTheSave()
{
    // The quoted name "a,b" loads but is reported by its row number 4, since the writer could not
    // write it back.
    QVERIFY(loadBytes(*table, "h\r\n4,\"a,b\",1,5,\r\n2,ok,1,6,\r\n"));
    QCOMPARE(prompter.texts(), QStringList({"s921 4"}));
    QCOMPARE(table->grid().cell(4, 1), QStringLiteral("a,b"));
    QString error;
    QCOMPARE(savedBytes(*table, &error), QByteArray());
    // The save error names row 4, the column title s431 and the comma.
    QCOMPARE(error, QStringLiteral("s21: s922 4|s431|','"));
    // Once corrected, the table saves.
    QVERIFY(table->grid().setData(table->grid().index(4, 1), QStringLiteral("ab")));
    QVERIFY(savedBytes(*table).startsWith("s429\r\n2,ok,1,6,\r\n"));
    // Text the code page cannot hold stops the save too, named.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    // Row 7 gets a prefix so that it is written, and its remark holds a character outside the code
    // page.
    table->grid().setCell(7, 5, emoji);
    table->grid().setCell(7, 3, QStringLiteral("7"));
    QCOMPARE(savedBytes(*table, &error), QByteArray());
    QCOMPARE(error, QStringLiteral("s21: s922 7|s435|\"") + emoji + QLatin1Char('"'));
}

void TestPrefixCodes::unreadableFileLeavesTheTableAsItWas()
{
    QVERIFY(loadBytes(*table, "h\r\n3,N,1,5,\r\n"));
    // Empty bytes fail to load with one error naming the path, and row 3 keeps its prefix.
    QVERIFY(!loadBytes(*table, QByteArray()));
    QCOMPARE(prompter.texts(), QStringList({"s436 lib/OFC.csv"}));
    QCOMPARE(prompter.messages.at(0).icon, Prompter::Icon::Error);
    QCOMPARE(table->grid().cell(3, 3), QStringLiteral("5"));
}

void TestPrefixCodes::missingFileResets()
{
    table->grid().setCell(3, 3, QStringLiteral("5"));
    QTemporaryDir dir;
    // A path that does not exist loads as success and resets the table with no message, unlike an
    // unreadable file.
    QVERIFY(table->LoadPrefixCodes(dir.filePath(QStringLiteral("OFC.csv"))));
    QCOMPARE(table->grid().cell(3, 3), QString());
    QCOMPARE(prompter.texts(), QStringList());
}

void TestPrefixCodes::validation_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QString>("message");
    QTest::newRow("name") << 1 << QString::fromUtf8("北京") << true << "";
    QTest::newRow("prefix") << 3 << "010" << true << "";
    QTest::newRow("blank inside") << 5 << "a b" << true << "";
    // Commas, quotes, CR/LF and the vertical tab are refused with s870 and the character's name. A
    // character outside the code page is refused with s871 and the character itself.
    QTest::newRow("comma") << 1 << "a,b" << false << "s870 ','";
    QTest::newRow("quote") << 2 << "a\"" << false << "s870 '\"'";
    QTest::newRow("line break") << 3 << "a\r\nb" << false << "s870 CR/LF";
    QTest::newRow("vertical tab") << 5 << QString("a") + QChar(11) << false << "s870 VT";
    QTest::newRow("outside the code page") << 5 << QString::fromUtf8("\xF0\x9F\x98\x80") << false
                                           << QString::fromUtf8("s871 \xF0\x9F\x98\x80");
    // The kind column takes only a text from the kind list, or empty. Any other text is refused
    // without a message.
    QTest::newRow("kind from the list") << 4 << "s337" << true << "";
    QTest::newRow("kind cleared") << 4 << "" << true << "";
    QTest::newRow("kind not in the list") << 4 << "local" << false << "";
    // The row number column refuses edits without a message.
    QTest::newRow("row number") << 0 << "7" << false << "";
}

void TestPrefixCodes::validation()
{
    QFETCH(int, column);
    QFETCH(QString, value);
    QFETCH(bool, stored);
    QFETCH(QString, message);
    // The cell starts as "old", so a refused value must leave "old" in place.
    table->grid().setCell(3, column, QStringLiteral("old"));
    QCOMPARE(table->grid().setData(table->grid().index(3, column), value), stored);
    QCOMPARE(table->grid().cell(3, column), stored ? value : QStringLiteral("old"));
    QCOMPARE(prompter.texts(), message.isEmpty() ? QStringList() : QStringList{message});
}

void TestPrefixCodes::clearRowKeepsTheRemarkAndDropsTheRow()
{
    fill({{"3", "N", "8", "2", "s336", "keep"}});
    // Clearing keeps the remark and empties the rest, so the row no longer writes anything.
    table->ClearPrefixCodeRow(3);
    QCOMPARE(table->grid().rowCells(3), QStringList({"3", "", "", "", "", "keep"}));
    QCOMPARE(savedBytes(*table), QByteArray("s429\r\n"));
    table->ClearPrefixCodeRow(0); // the title row is no prefix code
    QCOMPARE(table->grid().cell(0, 1), QStringLiteral("s431"));
}

void TestPrefixCodes::languageChangeKeepsTheKinds()
{
    // Kinds 1, 2 and 3 load into rows 1 to 3.
    QVERIFY(loadBytes(*table, "h\r\n1,,3,1,\r\n2,,3,2,\r\n3,,3,3,\r\n"));
    const QByteArray before = savedBytes(*table);
    pack.texts[336] = QStringLiteral("Local");
    pack.texts[337] = QStringLiteral("Long");
    pack.texts[338] = QStringLiteral("Other");
    pack.texts[431] = QStringLiteral("Name");
    // retitle reads the titles and kind texts from the pack again. The shown kinds change
    // language, while the file bytes stay the same because kinds are written as numbers.
    table->retitle();
    QCOMPARE(table->grid().cell(0, 1), QStringLiteral("Name"));
    QCOMPARE(table->grid().cell(1, 4), QStringLiteral("Local"));
    QCOMPARE(table->grid().cell(2, 4), QStringLiteral("Long"));
    QCOMPARE(table->kindTexts(), QStringList({"Local", "Long", "Other"}));
    QCOMPARE(savedBytes(*table), before);
}

void TestPrefixCodes::sampleLibraryFileAndContract()
{
    // The test needs the shipped pack and is skipped without it.
    if (!loadShippedPack(pack, 0))
        QSKIP("language pack not in the source tree");
    table = std::make_unique<PrefixCodeTable>(pack, prompter);
    table->setUp();
    const QByteArray sample = sampleFile("OFC.csv");
    QVERIFY(!sample.isEmpty());
    tablecontract::checkModels(*table, sample);
    QCOMPARE(prompter.texts(), QStringList());
    // Row 13 of the sample holds prefix 010 with that pack's text 337 as its kind.
    QCOMPARE(table->grid().cell(13, 3), QStringLiteral("010"));
    QCOMPARE(table->grid().cell(13, 4), pack.text(337));
    // The sample library's file is written back as it is.
    QCOMPARE(savedBytes(*table), sample);
    tablecontract::checkRoundTrip(*table);
    tablecontract::checkFailingSave(*table);
    tablecontract::checkBrokenFile(*table, prompter, {QByteArray(), false, {"OFC.csv"}});
    tablecontract::checkBrokenFile(*table, prompter,
                                   {QByteArray("h\r\n40,x,1,1,\r\n"), true, {formatPackText(pack.text(920), QStringLiteral("2"))}});
}

QTEST_GUILESS_MAIN(TestPrefixCodes)
#include "tst_prefixcodes.moc"
