/*
 * Tests AuthPasswordTable, a grid of 2049 rows in which each row up to 2048 is a six-digit entry
 * holding a name, password, call credit and service class, read from and written to a Pwd.csv
 * file. init builds a fresh PackFixture and table for every test, and cleanup frees them in
 * reverse order. The tests load through loadBytes and save through saveBytes, then compare cells,
 * prompter texts and written bytes. They cover the reset layout, a byte-exact round trip of the
 * sample, parsing and writing single lines, entries out of range, bad entry numbers, quoted
 * values, masking, validation of a cell and duplicate passwords.
 */
#include "support/PackFixture.h"

#include "core/tables/dialplan/AuthPasswordTable.h"
#include "support/TableContract.h"

#include <QTemporaryDir>
#include <QTest>

using namespace taroba;


class TestAuthPasswordTable : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        f = std::make_unique<PackFixture>();
        // The table takes the fixture's pack and prompter, so the fixture is built first; cleanup
        // resets the table before the fixture for the same reason.
        table = std::make_unique<AuthPasswordTable>(f->pack, f->prompter);
    }
    void cleanup()
    {
        table.reset();
        f.reset();
    }

    void resetGivesNumberedEntries();
    void sampleLoadsAndIsWrittenBackAsItIs();
    void tableContract();
    void fileLines_data();
    void fileLines();
    void entriesOutsideTheTableAreSkippedAndReported();
    void wrongEntryNumberStopsAndKeepsTheTable();
    void quotedCommaFromAnotherToolIsReportedAndStopsTheSave();
    void passwordsAreMasked();
    void validateCell_data();
    void validateCell();
    void duplicateFromFileCannotBeEditedBack();

private:
    QByteArray header() const;
    // Rows here are all-row numbers, which the entry numbers equal.
    QString cell(int row, int column) const { return table->grid().cell(row, column); }
    bool edit(int row, int column, const QString &text)
    {
        StringGrid &g = table->grid();
        // The all-row number is mapped to its displayed row before the model index is built; a
        // false return means the grid refused the text.
        return g.setData(g.index(g.allToDisplayed(row), column), text);
    }

    std::unique_ptr<PackFixture> f;
    std::unique_ptr<AuthPasswordTable> table;
};

QByteArray TestAuthPasswordTable::header() const
{
    // The sample's first line with its CRLF: if that line is 30 bytes, indexOf returns 30 and
    // left(32) keeps the line end.
    return PackFixture::sample("Pwd.csv").left(PackFixture::sample("Pwd.csv").indexOf("\r\n") + 2);
}

void TestAuthPasswordTable::resetGivesNumberedEntries()
{
    const StringGrid &g = table->grid();
    QCOMPARE(g.allRowCount(), 2049);
    QCOMPARE(g.columnCountAll(), 5);
    QCOMPARE(cell(1, 0), QStringLiteral("000001"));
    QCOMPARE(cell(128, 0), QStringLiteral("000128"));
    QCOMPARE(cell(2048, 0), QStringLiteral("002048"));
    QCOMPARE(g.titles(), (QStringList{"Entry", "Name", "Password", "Call credit", "Service class"}));
    QCOMPARE(g.columnWidth(4), 100);
    // Entry and credit are read-only, and the credit cell carries the read-only colour; name,
    // password and class can be edited.
    for (int column : {0, 3})
        QVERIFY(!(g.flags(g.index(7, column)) & Qt::ItemIsEditable));
    for (int column : {1, 2, 4})
        QVERIFY(g.flags(g.index(7, column)) & Qt::ItemIsEditable);
    QCOMPARE(g.data(g.index(7, 3), StringGrid::CellColourRole).toInt(), int(CellColour::ReadOnly));
    // Nothing with a password: a header alone.
    QCOMPARE(saveBytes(*table), header());
}

void TestAuthPasswordTable::sampleLoadsAndIsWrittenBackAsItIs()
{
    const QByteArray sample = PackFixture::sample("Pwd.csv");
    QVERIFY(!sample.isEmpty());
    QVERIFY(loadBytes(*table, sample));
    // The sample loads with no message at all.
    QCOMPARE(f->prompter.texts(), QStringList());
    QCOMPARE(cell(12, 2), QStringLiteral("268133"));
    QCOMPARE(cell(12, 3), QStringLiteral("200"));
    QCOMPARE(cell(5, 4), QStringLiteral("4"));
    QCOMPARE(cell(6, 2), QString());
    // Written back byte for byte as read.
    QCOMPARE(saveBytes(*table), sample);
}

void TestAuthPasswordTable::tableContract()
{
    const QByteArray sample = PackFixture::sample("Pwd.csv");
    tablecontract::checkModels(*table, sample);
    tablecontract::checkRoundTrip(*table);
    tablecontract::checkFailingSave(*table);
    // An empty file fails, with a message naming Pwd.csv.
    tablecontract::checkBrokenFile(*table, f->prompter, {QByteArray(), false, {"Pwd.csv"}});
    // A line with five fields loads without a message.
    tablecontract::checkBrokenFile(*table, f->prompter, {header() + "000009,a,b,c,d\r\n", true, {}});
    // "x9" is not an entry number, so the load stops and the message quotes the field and its
    // line, #2, counting the header as #1.
    tablecontract::checkBrokenFile(*table, f->prompter, {header() + "x9,a,b\r\n", false, {"loading stopped: \"x9\" #2"}});
    // Entry 2049 lies past the last row: the load passes, and line #2 is reported as skipped.
    tablecontract::checkBrokenFile(*table, f->prompter, {header() + "2049,a,b\r\n", true, {"were skipped: #2"}});
}

void TestAuthPasswordTable::fileLines_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("entry");
    QTest::addColumn<QStringList>("cells"); // columns 1 to 4 of the entry
    QTest::addColumn<QByteArray>("written"); // null: the entry is not written
    QTest::newRow("all fields") << QByteArray("000005,n,p,50,4") << 5 << QStringList{"n", "p", "50", "4"}
                                << QByteArray("000005,n,p,50,4");
    // "7" is placed at entry 7 and written padded to six digits.
    QTest::newRow("placed by value") << QByteArray("7,n,p,1,2") << 7 << QStringList{"n", "p", "1", "2"}
                                     << QByteArray("000007,n,p,1,2");
    // The credit cell keeps what was read, empty or blank, but is written as 0.
    QTest::newRow("empty credit is 0") << QByteArray("000003,n,p,,2") << 3 << QStringList{"n", "p", "", "2"}
                                       << QByteArray("000003,n,p,0,2");
    QTest::newRow("blank credit is 0") << QByteArray("000003,n,p,   ,2") << 3 << QStringList{"n", "p", "   ", "2"}
                                       << QByteArray("000003,n,p,0,2");
    // Name and password keep their blanks, while credit and class are written trimmed: "1 "
    // becomes "1" and " 3 " becomes "3".
    QTest::newRow("name and password untrimmed") << QByteArray("000004, n , p ,1 , 3 ") << 4
                                                 << QStringList{" n ", " p ", "1 ", " 3 "}
                                                 << QByteArray("000004, n , p ,1,3");
    // An entry without a password is not written at all.
    QTest::newRow("no password not written") << QByteArray("000006,n,,9,5") << 6 << QStringList{"n", "", "9", "5"}
                                             << QByteArray();
    // The missing credit is written as 0 and the missing class as empty.
    QTest::newRow("short line") << QByteArray("000008,n,p") << 8 << QStringList{"n", "p", "", ""}
                                << QByteArray("000008,n,p,0,");
    QTest::newRow("entry 2048") << QByteArray("002048,,p,0,1") << 2048 << QStringList{"", "p", "0", "1"}
                                << QByteArray("002048,,p,0,1");
}

void TestAuthPasswordTable::fileLines()
{
    QFETCH(QByteArray, line);
    QFETCH(int, entry);
    QFETCH(QStringList, cells);
    QFETCH(QByteArray, written);
    // The trailing line has an empty entry field; it is skipped silently, since no message is
    // expected.
    QVERIFY(loadBytes(*table, header() + line + "\r\n,skipped,x\r\n"));
    QCOMPARE(f->prompter.texts(), QStringList());
    for (int c = 1; c <= 4; ++c)
        QCOMPARE(cell(entry, c), cells.at(c - 1));
    // A null written value means the header alone.
    QCOMPARE(saveBytes(*table), written.isNull() ? header() : header() + written + "\r\n");
    // Each load starts from an empty table.
    QVERIFY(loadBytes(*table, header()));
    QCOMPARE(cell(entry, 1), QString());
}

void TestAuthPasswordTable::entriesOutsideTheTableAreSkippedAndReported()
{
    // Counting the header as #1, entries 0, 2049, -3 and 99999 on lines #2, #4, #5 and #6 are all
    // outside 1 to 2048 and reported in one message; the load still passes and entry 1 is filled.
    QVERIFY(loadBytes(*table, header() + "0,a,b\r\n000001,n,p\r\n2049,c,d\r\n-3,e,f\r\n99999,g,h\r\n",
                      QStringLiteral("lib/Pwd.csv")));
    QCOMPARE(f->prompter.texts(),
             QStringList{"Lines of the file lib/Pwd.csv lie outside the table and were skipped: #2, #4, #5, #6"});
    QCOMPARE(cell(1, 2), QStringLiteral("p"));
    QCOMPARE(table->grid().allRowCount(), 2049);
}

void TestAuthPasswordTable::wrongEntryNumberStopsAndKeepsTheTable()
{
    QVERIFY(loadBytes(*table, PackFixture::sample("Pwd.csv")));
    // "12a" on line #3 stops the load with false, and entry 1 from line #2 is not applied either:
    // the table still saves as the sample.
    QVERIFY(!loadBytes(*table, header() + "000001,x,y\r\n12a,n,p\r\n", QStringLiteral("lib/Pwd.csv")));
    QCOMPARE(f->prompter.texts(), QStringList{"The file lib/Pwd.csv holds a wrong value; loading stopped: \"12a\" #3"});
    QCOMPARE(saveBytes(*table), PackFixture::sample("Pwd.csv"));
    f->prompter.messages.clear();
    // Empty bytes fail with a read message and also keep the table.
    QVERIFY(!loadBytes(*table, QByteArray(), QStringLiteral("lib/Pwd.csv")));
    QCOMPARE(f->prompter.texts(), QStringList{"Cannot read the file lib/Pwd.csv."});
    QCOMPARE(saveBytes(*table), PackFixture::sample("Pwd.csv"));
    QTemporaryDir dir;
    // A missing file likewise leaves the table unchanged.
    QVERIFY(!table->LoadAuthPasswords(dir.filePath(QStringLiteral("Pwd.csv"))));
    QCOMPARE(saveBytes(*table), PackFixture::sample("Pwd.csv"));
}

void TestAuthPasswordTable::quotedCommaFromAnotherToolIsReportedAndStopsTheSave()
{
    // The quoted fields are read as single cells, with the quotes removed. The load passes but
    // lists every entry whose value the unquoted file cannot hold.
    QVERIFY(loadBytes(*table, header() + "000007,\"Li, Wei\",123,0,1\r\n000009,\"a\"\"b\",456,0,1\r\n",
                      QStringLiteral("lib/Pwd.csv")));
    QCOMPARE(cell(7, 1), QStringLiteral("Li, Wei"));
    QCOMPARE(cell(7, 2), QStringLiteral("123"));
    QCOMPARE(f->prompter.texts(),
             QStringList{"The file lib/Pwd.csv holds values that cannot be saved as they stand (a comma, a double "
                         "quote or a line break); change them before saving: 000007 (Name), 000009 (Name)"});
    QString error;
    // The save fails with no bytes, and the error names only entry 000007.
    QVERIFY(saveBytes(*table, &error).isEmpty());
    QCOMPARE(error,
             QStringLiteral("Cannot save Pwd.csv: this cell holds a character that the file cannot store: 000007 (Name)"));
    // Through the atomic save the old file stays whole.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Pwd.csv"));
    testfiles::writeFile(path, "old\r\n");
    // The failed save leaves the existing file's bytes unchanged.
    QVERIFY(!table->SaveAuthPasswords(path, &error));
    QCOMPARE(testfiles::readAll(path), QByteArray("old\r\n"));
    // Once corrected, the entry saves with its fields in place.
    table->grid().setCell(7, 1, QStringLiteral("Li Wei"));
    table->grid().setCell(9, 1, QStringLiteral("ab"));
    QVERIFY(table->SaveAuthPasswords(path, &error));
    QCOMPARE(testfiles::readAll(path), header() + "000007,Li Wei,123,0,1\r\n000009,ab,456,0,1\r\n");
}

void TestAuthPasswordTable::passwordsAreMasked()
{
    QVERIFY(loadBytes(*table, PackFixture::sample("Pwd.csv")));
    StringGrid &g = table->grid();
    // Row 1 of the loaded sample, whose password is used below as the real value.
    const QModelIndex password = g.index(1, AuthPasswordTable::PasswordColumn);
    // Display and accessible text both hide the password; only EditRole gives the stored value
    // until the mask is shown.
    QVERIFY(g.data(password, Qt::DisplayRole).toString() != QStringLiteral("601808"));
    QVERIFY(g.data(password, Qt::AccessibleTextRole).toString() != QStringLiteral("601808"));
    QCOMPARE(g.data(password, Qt::EditRole).toString(), QStringLiteral("601808"));
    g.setMaskShown(true);
    QCOMPARE(g.data(password, Qt::DisplayRole).toString(), QStringLiteral("601808"));
}

void TestAuthPasswordTable::validateCell_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored");  // null: refused
    QTest::addColumn<QString>("message"); // expected message, empty: none
    // A null string marks a refused edit, apart from "", which means an empty value is stored.
    const QString refused;
    QTest::newRow("class 32") << 4 << "32" << "32" << "";
    // The class must lie from 1 to 32; it is trimmed first, as " 7 " becomes "7", and may be left
    // empty.
    QTest::newRow("class 33") << 4 << "33" << refused << "A service class is a whole number from 1 to 32, written without a leading zero.";
    QTest::newRow("class 0") << 4 << "0" << refused << "A service class is a whole number from 1 to 32, written without a leading zero.";
    QTest::newRow("class 05") << 4 << "05" << refused << "A service class is a whole number from 1 to 32, written without a leading zero.";
    QTest::newRow("class trimmed") << 4 << " 7 " << "7" << "";
    QTest::newRow("class empty") << 4 << "" << "" << "";
    // The sample gives entry 2 this password. Entry 1's own password is not counted as a clash.
    QTest::newRow("password used") << 2 << "315927" << refused << "This password is already used by entry 000002.";
    QTest::newRow("password own") << 2 << "601808" << "601808" << "";
    QTest::newRow("password new") << 2 << "111" << "111" << "";
    QTest::newRow("password empty") << 2 << "" << "" << "";
    // Comma, quote and line break are refused in both name and password, because the file has no
    // quoting.
    QTest::newRow("password comma") << 2 << "1,2" << refused
                                    << "The text may not contain ',': the file stores it without quotes.";
    QTest::newRow("password not in code page") << 2 << QString::fromUtf8("p\xf0\x9f\x98\x80") << refused
                                               << "The text holds characters that the file's code page cannot store: "
                                                  "Password";
    QTest::newRow("name comma") << 1 << "Li, Wei" << refused
                                << "The text may not contain ',': the file stores it without quotes.";
    QTest::newRow("name quote") << 1 << "\"Li\"" << refused
                                << "The text may not contain '\"': the file stores it without quotes.";
    QTest::newRow("name line break") << 1 << "Li\r\nWei" << refused
                                     << "The text may not contain CR/LF: the file stores it without quotes.";
    QTest::newRow("name chinese") << 1 << QString::fromUtf8("李伟") << QString::fromUtf8("李伟") << "";
}

void TestAuthPasswordTable::validateCell()
{
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(QString, stored);
    QFETCH(QString, message);
    QVERIFY(loadBytes(*table, PackFixture::sample("Pwd.csv")));
    const QString before = cell(1, column);
    // The edit's result must match whether a value is expected; a refused edit leaves the cell as
    // before and shows one message.
    QCOMPARE(edit(1, column, text), !stored.isNull());
    QCOMPARE(cell(1, column), stored.isNull() ? before : stored);
    QCOMPARE(f->prompter.texts(), message.isEmpty() ? QStringList() : QStringList{message});
}

void TestAuthPasswordTable::duplicateFromFileCannotBeEditedBack()
{
    // The load accepts the same password on two entries; the check applies only to edits.
    QVERIFY(loadBytes(*table, header() + "000001,a,777,0,1\r\n000128,b,777,0,1\r\n"));
    QVERIFY(edit(128, 2, QStringLiteral("778")));
    // Once entry 128 holds 778, going back to 777 clashes with entry 1 and is refused.
    QVERIFY(!edit(128, 2, QStringLiteral("777")));
    QCOMPARE(f->prompter.texts(), QStringList{"This password is already used by entry 000001."});
    // An entry with a name and class but no password is dropped at the save.
    QVERIFY(edit(5, 1, QStringLiteral("nobody")));
    QVERIFY(edit(5, 4, QStringLiteral("3")));
    // Entry 5 does not appear, even with its name and class set.
    QCOMPARE(saveBytes(*table), header() + "000001,a,777,0,1\r\n000128,b,778,0,1\r\n");
}

QTEST_GUILESS_MAIN(TestAuthPasswordTable)
#include "tst_authpasswordtable.moc"
