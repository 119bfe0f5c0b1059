/*
 * Tests the function table, which reads a three-column CSV of features, access codes and
 * parameters into a grid and writes it back. init makes a fresh pack fixture and table for each
 * test, and cleanup drops the table before the fixture it was built from. Cases cover byte-exact
 * round trips of the sample file, how fields and quoting are normalised, failed and missing loads,
 * and access-code checks on edit. They also cover what the parameter column refuses and how bytes
 * the code page cannot decode are carried through to the save.
 */
#include "support/PackFixture.h"

#include "core/tables/dialplan/FunctionTable.h"
#include "support/TableContract.h"

#include <QTemporaryDir>
#include <QTest>

using namespace taroba;

class TestFunctionTable : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        f = std::make_unique<PackFixture>();
        table = std::make_unique<FunctionTable>(f->pack, f->prompter);
    }
    void cleanup()
    {
        // The table goes first because it was constructed from the fixture's pack and prompter.
        table.reset();
        f.reset();
    }

    void sampleLoadsAndIsWrittenBackAsItIs();
    void tableContract();
    void fileFields_data();
    void fileFields();
    void failedLoadKeepsTableAndImage();
    void neverLoadedWritesTheDesignImage();
    void validateAccessCode_data();
    void validateAccessCode();
    void valueColumnRefusesWhatTheFileCannotGiveBack();
    void bytesTheCodePageLacksAreKept_data();
    void bytesTheCodePageLacksAreKept();

private:
    QString cell(int row, int column) const { return table->grid().cell(row, column); }
    // Row is the number in the whole grid; allToDisplayed maps it to the shown row. The result is
    // false when the table refuses the text.
    bool edit(int row, int column, const QString &text)
    {
        const StringGrid &g = table->grid();
        return table->grid().setData(g.index(g.allToDisplayed(row), column), text);
    }

    std::unique_ptr<PackFixture> f;
    std::unique_ptr<FunctionTable> table;
};

void TestFunctionTable::sampleLoadsAndIsWrittenBackAsItIs()
{
    const QByteArray sample = PackFixture::sample("Fun.csv");
    QVERIFY(!sample.isEmpty());
    QVERIFY(loadBytes(*table, sample));
    QCOMPARE(f->prompter.texts(), QStringList());
    // Row 0 is the title row, so 21 rows means 20 features. The sample must be saved back byte for
    // byte.
    QCOMPARE(table->grid().allRowCount(), 21);
    QCOMPARE(table->grid().titles(), (QStringList{"Feature", "Access code", "Parameter"}));
    QCOMPARE(cell(11, 1), QStringLiteral("9"));
    QCOMPARE(cell(11, 2), QStringLiteral("1"));
    QCOMPARE(cell(5, 2), QStringLiteral("20"));
    QCOMPARE(cell(1, 0), QString::fromUtf8("无条件转移"));
    QCOMPARE(saveBytes(*table), sample);
}

void TestFunctionTable::tableContract()
{
    const QByteArray sample = PackFixture::sample("Fun.csv");
    tablecontract::checkModels(*table, sample);
    tablecontract::checkRoundTrip(*table);
    tablecontract::checkFailingSave(*table);
    tablecontract::checkBrokenFile(*table, f->prompter, {QByteArray(), false, {"Fun.csv"}});
    tablecontract::checkBrokenFile(*table, f->prompter, {QByteArray("h\r\n"), true, {}});
}

void TestFunctionTable::fileFields_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("written");
    // Every file line becomes exactly three fields: a fourth is dropped and a missing third is
    // written as "". Lone LF line ends come back as CRLF.
    QTest::newRow("three fields") << QByteArray("h,h,h\r\nk,*1,v\r\n") << "k" << "*1" << "v"
                                  << QByteArray("h,h,h\r\nk,*1,v\r\n");
    QTest::newRow("fourth field dropped") << QByteArray("h,h,h,h\r\nk,*1,v,x\r\n") << "k" << "*1" << "v"
                                          << QByteArray("h,h,h\r\nk,*1,v\r\n");
    QTest::newRow("two fields get a third") << QByteArray("h,h\r\nk,*1\r\n") << "k" << "*1" << ""
                                            << QByteArray("h,h,\"\"\r\nk,*1,\"\"\r\n");
    QTest::newRow("quoted comma kept") << QByteArray("h,h,h\r\nk,*1,\"a,b\"\r\n") << "k" << "*1" << "a,b"
                                       << QByteArray("h,h,h\r\nk,*1,\"a,b\"\r\n");
    QTest::newRow("doubled quote") << QByteArray("h,h,h\r\nk,*1,\"say \"\"x\"\"\"\r\n") << "k" << "*1"
                                   << "say \"x\"" << QByteArray("h,h,h\r\nk,*1,\"say \"\"x\"\"\"\r\n");
    // The header is written back unquoted even when it was read quoted, while an empty data field
    // is written as "".
    QTest::newRow("header kept as read") << QByteArray("\"a b\",x,y\r\nk,#2,\r\n") << "k" << "#2" << ""
                                         << QByteArray("a b,x,y\r\nk,#2,\"\"\r\n");
    QTest::newRow("lf lines") << QByteArray("h,h,h\nk,*1,v\n") << "k" << "*1" << "v"
                              << QByteArray("h,h,h\r\nk,*1,v\r\n");
}

void TestFunctionTable::fileFields()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, key);
    QFETCH(QString, code);
    QFETCH(QString, value);
    QFETCH(QByteArray, written);
    QVERIFY(loadBytes(*table, file));
    QCOMPARE(cell(1, 0), key);
    QCOMPARE(cell(1, 1), code);
    QCOMPARE(cell(1, 2), value);
    // The file image holds three fields per line, whatever the input had.
    QCOMPARE(table->fileImage().first().size(), 3);
    QCOMPARE(saveBytes(*table), written);
}

void TestFunctionTable::failedLoadKeepsTableAndImage()
{
    QVERIFY(loadBytes(*table, PackFixture::sample("Fun.csv")));
    QVERIFY(edit(2, 2, QStringLiteral("edited")));
    const QByteArray before = saveBytes(*table);
    // Empty bytes fail to load and are reported with the path. The edit made before the load must
    // still be in what is saved.
    QVERIFY(!loadBytes(*table, QByteArray(), QStringLiteral("lib/fun.csv")));
    QCOMPARE(f->prompter.texts(), QStringList{"Cannot read the file lib/fun.csv."});
    QCOMPARE(saveBytes(*table), before);

    // A file that does not exist is reported the same way.
    QTemporaryDir dir;
    // A path inside an empty temporary directory does not exist, and the load fails without
    // touching the table.
    QVERIFY(!table->LoadFunctionTable(dir.filePath(QStringLiteral("fun.csv"))));
    QCOMPARE(saveBytes(*table), before);
}

void TestFunctionTable::neverLoadedWritesTheDesignImage()
{
    // Before any load the grid has five rows, and they are saved as five lines of three quoted
    // empty fields.
    QCOMPARE(table->grid().allRowCount(), 5);
    QCOMPARE(saveBytes(*table), QByteArray("\"\",\"\",\"\"\r\n").repeated(5));
    // A library without the file keeps the functions of the one before.
    QVERIFY(loadBytes(*table, QByteArray("h,h,h\r\nk,*1,v\r\n")));
    // reset after a load leaves the loaded functions in place.
    table->reset();
    QCOMPARE(cell(1, 1), QStringLiteral("*1"));
}

void TestFunctionTable::validateAccessCode_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("message"); // empty: accepted
    const QString required = QStringLiteral("An access code is required.");
    const QString characters = QStringLiteral("The access code holds characters that are not allowed.");
    // Rows of the fixture: 1 A *72#, 2 B #5, 3 C (empty), 11 K 9.
    QTest::newRow("prefix of another") << 1 + 1 << "*7" << "The access code clashes with the code of feature A.";
    QTest::newRow("free code") << 2 << "*8" << "";
    QTest::newRow("same as it holds") << 1 << "*72#" << "";
    // #55 starts with feature B's #5, so the clash is checked both ways. An equal code clashes
    // too.
    QTest::newRow("extends another") << 3 << "#55" << "The access code clashes with the code of feature B.";
    QTest::newRow("equal to another") << 3 << "#5" << "The access code clashes with the code of feature B.";
    // Only row 11 takes a bare digit. It already holds 9, so 9 does not clash with itself, while
    // row 3 refuses 0 as holding characters that are not allowed.
    QTest::newRow("row 11 digit") << 11 << "0" << "";
    QTest::newRow("row 11 digit clash") << 11 << "9" << "";
    QTest::newRow("other row digit") << 3 << "0" << characters;
    QTest::newRow("letter") << 3 << "*1a" << characters;
    QTest::newRow("blank") << 3 << "*1 2" << characters;
    QTest::newRow("full-width digit") << 3 << QString::fromUtf8("*\xef\xbc\x91") << characters;
    QTest::newRow("empty") << 1 << "" << required;
}

void TestFunctionTable::validateAccessCode()
{
    QFETCH(int, row);
    QFETCH(QString, code);
    QFETCH(QString, message);
    QByteArray file("h,h,h\r\nA,*72#,\r\nB,#5,\r\nC,,\r\n");
    // Rows 4 to 10 get empty codes so that K lands on row 11 and L on row 12.
    for (int r = 4; r <= 10; ++r)
        file += "F" + QByteArray::number(r) + ",,\r\n";
    file += "K,9,1\r\nL,#4,\r\n";
    QVERIFY(loadBytes(*table, file));
    const QString before = cell(row, 1);
    const bool accepted = edit(row, 1, code);
    QCOMPARE(accepted, message.isEmpty());
    // A refused code leaves the cell as it was, and exactly the expected message is shown.
    QCOMPARE(cell(row, 1), accepted ? code : before);
    QCOMPARE(f->prompter.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    // The check counts rows a filter hides.
    table->grid().setFilter(0, QStringLiteral("nothing"));
    table->grid().setFilterActive(true);
    f->prompter.messages.clear();
    // *72 is a prefix of row 1's *72#, so the check must see row 1 whatever the filter shows.
    QCOMPARE(table->ValidateAccessCode(3, QStringLiteral("*72")), false);
}

void TestFunctionTable::valueColumnRefusesWhatTheFileCannotGiveBack()
{
    QVERIFY(loadBytes(*table, QByteArray("h,h,h\r\nk,*1,v\r\n")));
    // A comma and quotes are accepted in the parameter column, since the writer quotes the field
    // and doubles the quotes.
    QVERIFY(edit(1, 2, QStringLiteral("a,\"b\"")));
    // A line break, a vertical tab (11) and a character outside the code page are each refused
    // with one message, three in all.
    QVERIFY(!edit(1, 2, QStringLiteral("a\nb")));
    QVERIFY(!edit(1, 2, QStringLiteral("a") + QChar(11)));
    QVERIFY(!edit(1, 2, QString::fromUtf8("\xf0\x9f\x98\x80")));
    QCOMPARE(f->prompter.texts().size(), 3);
    // The feature column takes no edits.
    QVERIFY(!edit(1, 0, QStringLiteral("renamed")));
    QCOMPARE(cell(1, 2), QStringLiteral("a,\"b\""));
    // Saving and loading again must give back the accepted text unchanged.
    QVERIFY(loadBytes(*table, saveBytes(*table)));
    QCOMPARE(cell(1, 2), QStringLiteral("a,\"b\""));
}

void TestFunctionTable::bytesTheCodePageLacksAreKept_data()
{
    // 0xFF starts no character of the code page; "\xd6\xd0" is one (GBK).
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("edits"); // "row,column,text"
    QTest::addColumn<QString>("places");    // the cells the load names
    QTest::addColumn<QByteArray>("saved");  // empty: saved back byte for byte
    // Feature cells are named by file line, the header being #1 and the first data line #2.
    // Parameter cells are named by their key, as "k (Parameter)".
    QTest::newRow("header") << QByteArray("F\x81\x30,C,V\r\nk,*1,v\r\n") << QStringList{"1,1,*2"} << "#1 (Feature)"
                            << QByteArray("F\x81\x30,C,V\r\nk,*2,v\r\n");
    // Editing other cells of the row keeps the undecodable key bytes in the save.
    QTest::newRow("function key, others edited")
        << QByteArray("h,h,h\r\nk\x81\x30\xd6\xd0,*1,v\r\nm,#2,w\r\n") << QStringList{"1,1,*3", "1,2,x", "2,2,y"}
        << "#2 (Feature)" << QByteArray("h,h,h\r\nk\x81\x30\xd6\xd0,*3,x\r\nm,#2,y\r\n");
    QTest::newRow("quoted key with a comma") << QByteArray("h,h,h\r\n\"a,\x81\x30\",*1,v\r\n") << QStringList()
                                             << "#2 (Feature)" << QByteArray();
    // An undecodable parameter is saved as it was read until its cell is edited, as m's becomes
    // "new".
    QTest::newRow("value kept until edited")
        << QByteArray("h,h,h\r\nk,*1,v\x81\x30\r\nm,#2,w\x81\x30\r\n") << QStringList{"2,2,new"}
        << "k (Parameter), m (Parameter)" << QByteArray("h,h,h\r\nk,*1,v\x81\x30\r\nm,#2,new\r\n");
    QTest::newRow("nothing undecodable") << QByteArray("h,h,h\r\nk,*1,v\r\n") << QStringList() << "" << QByteArray();
}

void TestFunctionTable::bytesTheCodePageLacksAreKept()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, edits);
    QFETCH(QString, places);
    QFETCH(QByteArray, saved);
    // The path given to the load must appear in the warning.
    QVERIFY(loadBytes(*table, file, QStringLiteral("lib/Fun.csv")));
    // Said at the open, where the cells are named; not first at a save.
    if (places.isEmpty()) {
        QCOMPARE(f->prompter.texts(), QStringList());
    } else {
        QCOMPARE(f->prompter.messages.size(), 1);
        QCOMPARE(f->prompter.messages.first().icon, Prompter::Icon::Warning);
        QVERIFY2(f->prompter.messages.first().text.endsWith(QStringLiteral(": ") + places),
                 qPrintable(f->prompter.messages.first().text));
        QVERIFY(f->prompter.messages.first().text.contains(QStringLiteral("lib/Fun.csv")));
    }
    for (const QString &e : edits) {
        const QStringList part = e.split(QLatin1Char(','));
        QVERIFY2(edit(part.at(0).toInt(), part.at(1).toInt(), part.at(2)), qPrintable(e));
    }
    QString error;
    const QByteArray written = saveBytes(*table, &error);
    // An empty result means the save failed, and the error text is printed.
    QVERIFY2(!written.isEmpty(), qPrintable(error));
    // When no saved bytes are given, the save must equal the file as loaded.
    QCOMPARE(written, saved.isEmpty() ? file : saved);
    // Saved again after a reload: still the same bytes.
    QVERIFY(loadBytes(*table, written));
    QCOMPARE(saveBytes(*table), written);
}

QTEST_GUILESS_MAIN(TestFunctionTable)
#include "tst_functiontable.moc"
