/*
 * Checks CsvDialect and StringGrid together. CsvDialect picks a delimiter from two sample lines,
 * reads bytes into rows and writes rows back through a TextCodec. StringGrid loads those rows,
 * filters them and serves them as a Qt item model. Most slots pair a _data table with a slot that
 * fetches one row and compares the result. The round-trip cases write and then read with the same
 * codec, so the writer's quoting and delimiter and the reader's delimiter choice must agree for
 * every row. The other slots cover missing and empty files, random bytes, GBK trail bytes, filter
 * index mapping and the model contract.
 */
#include "core/base/TextCodec.h"
#include "core/tables/grid/CsvDialect.h"
#include "core/tables/grid/StringGrid.h"

#include <QAbstractItemModelTester>
#include <QBuffer>
#include <QTemporaryDir>
#include <QtTest>

using namespace taroba;
using Rows = CsvDialect::Rows;

// QtTest runs each private slot in turn; a slot with a matching _data slot runs once for each row
// that the _data slot adds.
class TestCsvGrid : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void delimiterChoice_data();
    void delimiterChoice();
    void readFields_data();
    void readFields();
    void writeQuoting_data();
    void writeQuoting();
    void writtenReadsBack_data();
    void writtenReadsBack();
    void missingOrEmptyFile();
    void binaryJunkNeverCrashes();
    void gbkSecondByteIsNotADelimiter();

    void filterAndIndexes();
    void modelContract();
};

void TestCsvGrid::delimiterChoice_data()
{
    // The two columns are sample lines handed to chooseDelimiter; the expected delimiter is held
    // as a one-character string so it can be compared as text.
    QTest::addColumn<QString>("line1");
    QTest::addColumn<QString>("line2");
    QTest::addColumn<QString>("expected");
    QTest::newRow("comma") << "a,b,c" << "1,2,3" << ",";
    QTest::newRow("semicolon") << "a;b;c" << "1;2;3" << ";";
    QTest::newRow("tab") << "a\tb" << "1\t2" << "\t";
    // A comma that splits both lines the same way beats a more frequent semicolon: commas count 1
    // and 1, semicolons count 3 and 1.
    QTest::newRow("equal counts beat more frequent") << "a,b;;;" << "1,2;" << ",";
    // Commas count 1 and 1, and so do semicolons; with counts tied, the comma wins because it is
    // the earlier candidate.
    QTest::newRow("tie goes to earlier") << "a,b;c" << "1,2;3" << ",";
    // Both semicolons in the first line sit inside quotes and are not counted, so the comma, once
    // outside quotes in each line, wins.
    QTest::newRow("quoted delimiters not counted") << "\"a;b\",\"c;d\"" << "1,2" << ",";
    // Every pipe sits inside quotes, so no candidate counts outside them and the choice falls back
    // to raw counts, which include quoted text.
    QTest::newRow("raw counts when no outside match") << "\"a|b\"" << "\"c|d\"" << "|";
    // The plus sign appears twice in the first line and never in the second; it still wins as the
    // most frequent candidate in either line.
    QTest::newRow("most frequent in either line") << "a+b+c" << "x" << "+";
    // With no candidate in either line, the comma is returned by default.
    QTest::newRow("single column") << "a" << "b" << ",";
    QTest::newRow("ampersand last candidate") << "a&b" << "c&d" << "&";
    // Names with dashes must not split a file whose comma splits both lines alike.
    QTest::newRow("comma splits both lines alike") << "Fun-name_001,Fun-code_002" << "ring-all,8-9" << ",";
    // Outside quotes, the comma splits each line once, while the dash counts 0 and 2, so the comma
    // is kept.
    QTest::newRow("comma with quoted fields") << "\"a-b-c\",x" << "d-e-f,\"g,h\"" << ",";
    // Here the comma counts 1 and 0 but the dash counts 2 and 2; the dash splits both lines alike
    // and wins.
    QTest::newRow("comma splits lines differently") << "a,b-c-d" << "x-y-z" << "-";
    QTest::newRow("no comma") << "a-b-c" << "d-e-f" << "-";
}

void TestCsvGrid::delimiterChoice()
{
    QFETCH(QString, line1);
    QFETCH(QString, line2);
    QFETCH(QString, expected);
    // chooseDelimiter returns a single char, which is wrapped as a QString to match the column
    // type.
    QCOMPARE(QString(QLatin1Char(CsvDialect::chooseDelimiter(line1, line2))), expected);
}

void TestCsvGrid::readFields_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Rows>("expected");
    QTest::newRow("quoted with doubled quotes")
        << QByteArray("T,U\r\n\"a,\"\"b\"\"\",c\r\n") << Rows{{"T", "U"}, {"a,\"b\"", "c"}};
    QTest::newRow("vertical tab becomes CR LF")
        << QByteArray("T,U\r\n\"x\x0By\",z\r\n") << Rows{{"T", "U"}, {"x\r\ny", "z"}};
    QTest::newRow("ragged lines widen the grid")
        << QByteArray("T\r\n1,2,3\r\n4\r\n") << Rows{{"T", "", ""}, {"1", "2", "3"}, {"4", "", ""}};
    QTest::newRow("empty line gives an empty row")
        << QByteArray("T,U\r\n\r\n1,2\r\n") << Rows{{"T", "U"}, {"", ""}, {"1", "2"}};
    QTest::newRow("trailing delimiter gives an empty field") << QByteArray("a,b,\r\nc,d,\r\n")
                                                             << Rows{{"a", "b", ""}, {"c", "d", ""}};
    QTest::newRow("unclosed quote runs to end of line")
        << QByteArray("T,U\r\n\"abc,d\r\n1,2\r\n") << Rows{{"T", "U"}, {"abc,d", ""}, {"1", "2"}};
    QTest::newRow("empty quoted field") << QByteArray("\"\",b\r\n\"\",c\r\n") << Rows{{"", "b"}, {"", "c"}};
    QTest::newRow("no final line end") << QByteArray("a,b\r\n1,2") << Rows{{"a", "b"}, {"1", "2"}};
    // Text after a closing quote is appended to the same field rather than starting a new one.
    QTest::newRow("text after the closing quote") << QByteArray("T,U\r\n\"ab\"c,d\r\n") << Rows{{"T", "U"}, {"abc", "d"}};
    QTest::newRow("vertical tab outside quotes") << QByteArray("T,U\r\nx\x0By,z\r\n") << Rows{{"T", "U"}, {"x\r\ny", "z"}};
    QTest::newRow("changed and plain fields mixed")
        << QByteArray("\"a\"\"b\",c\r\nd,\"e\x0B" "f\",\"g\"\r\n\"\"\"\",h\r\n")
        << Rows{{"a\"b", "c", ""}, {"d", "e\r\nf", "g"}, {"\"", "h", ""}};
    // LF alone, CR alone and CR LF each end a line.
    QTest::newRow("lines end in LF or CR") << QByteArray("a,b\n1,2\r3,4\r\n") << Rows{{"a", "b"}, {"1", "2"}, {"3", "4"}};
    // Same lines as the dash case in delimiterChoice: reading them must split on the comma, not on
    // the dashes.
    QTest::newRow("names with dashes") << QByteArray("Fun-name_001,Fun-code_002\r\nring-all,8-9\r\n")
                                       << Rows{{"Fun-name_001", "Fun-code_002"}, {"ring-all", "8-9"}};
}

void TestCsvGrid::readFields()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Rows, expected);
    // loadCsv reads from any open QIODevice; a QBuffer over the row's bytes stands in for a file.
    StringGrid grid;
    QBuffer buffer(&bytes);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    QVERIFY(grid.loadCsv(buffer));
    // allRowCount counts every row, whatever the filter; filterAndIndexes shows displayedRowCount
    // can differ.
    QCOMPARE(grid.allRowCount(), int(expected.size()));
    for (int r = 0; r < expected.size(); ++r)
        QCOMPARE(grid.rowCells(r), expected[r]);
}

void TestCsvGrid::writeQuoting_data()
{
    // Each row is written with the GBK codec and compared byte for byte.
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("plain cells") << Rows{{"a", "b"}} << QByteArray("a,b\r\n");
    // An empty cell is written as two quotes, never as nothing between delimiters.
    QTest::newRow("empty cell is two quotes") << Rows{{"", "b"}} << QByteArray("\"\",b\r\n");
    // The comma forces quotes, and the CR LF inside the cell becomes one VT byte so that the
    // record stays on one line.
    QTest::newRow("comma quoted, CR LF to VT") << Rows{{"a,b\r\nc", "d"}} << QByteArray("\"a,b\x0B" "c\",d\r\n");
    QTest::newRow("quote without comma") << Rows{{"say \"hi\"", "x"}} << QByteArray("\"say \"\"hi\"\"\",x\r\n");
    QTest::newRow("every line ends CR LF") << Rows{{"a"}, {"b"}} << QByteArray("a\r\nb\r\n");
    // The short row is padded to three columns, and each padding cell is written as an empty
    // quoted pair.
    QTest::newRow("short row gets every column") << Rows{{"a", "b", "c"}, {"d"}}
                                                 << QByteArray("a,b,c\r\nd,\"\",\"\"\r\n");
    // Non-ASCII text goes through the given codec, so the expected bytes are its GBK encoding.
    QTest::newRow("code page") << Rows{{"端口"}} << QByteArray("\xB6\xCB\xBF\xDA\r\n");
    // A single line is sniffed on raw counts alone: the comma keeps it while no other candidate is
    // more frequent; otherwise the line is joined with that candidate, which the reader then picks.
    QTest::newRow("single line, comma as frequent as another") << Rows{{"a#b", "c"}} << QByteArray("a#b,c\r\n");
    // Joined with commas the line would hold three number signs against two commas, so the writer
    // uses the number sign instead and quotes every cell containing one.
    QTest::newRow("single line rich in number signs")
        << Rows{{"#71", "#72", "#73"}} << QByteArray("\"#71\"#\"#72\"#\"#73\"\r\n");
    // Joined with commas the line holds four dashes against three commas, one of them quoted, so
    // dashes separate the cells; the cell with a comma is still quoted.
    QTest::newRow("single line rich in minus signs")
        << Rows{{"a-b-c-d-e", "f", "g,h"}} << QByteArray("\"a-b-c-d-e\"-f-\"g,h\"\r\n");
    // With two lines, the comma splits each line once outside quotes, so commas are kept and the
    // number signs stay unquoted.
    QTest::newRow("two lines rich in number signs keep commas")
        << Rows{{"#71", "#72"}, {"#1", "##2"}} << QByteArray("#71,#72\r\n#1,##2\r\n");
    // A single column writes no delimiter; cells holding a candidate character are quoted so the
    // reader does not count them as separators.
    QTest::newRow("one column, candidates quoted on every line")
        << Rows{{"a"}, {"b#"}, {"c-d"}} << QByteArray("a\r\n\"b#\"\r\n\"c-d\"\r\n");
}

void TestCsvGrid::writeQuoting()
{
    QFETCH(Rows, rows);
    QFETCH(QByteArray, expected);
    QCOMPARE(CsvDialect::write(rows, TextCodec("GBK")), expected);
}

void TestCsvGrid::writtenReadsBack_data()
{
    // Each row is written and read back; the read must return exactly the rows given.
    QTest::addColumn<Rows>("rows");
    QTest::newRow("mixed") << Rows{{"Port_001", "Type_002", "Name_003"},
                                   {"1", "", "a,b"},
                                   {"2", "\"q\"", "line\r\nbreak"},
                                   {"3", "中文", "x;y#z"}};
    QTest::newRow("line break without comma") << Rows{{"T", "U"}, {"a\r\nb", "c"}};
    QTest::newRow("all empty") << Rows{{"", ""}, {"", ""}};
    QTest::newRow("one column") << Rows{{"Title"}, {"a-b"}, {"c+d"}};
    QTest::newRow("semicolons outnumber commas")
        << Rows{{"a;b;c", "d;e;f"}, {"1;2;3", "4;5;6"}, {"x;y", "z"}};
    // Found by fuzzing: read from "#"#"#\x03\0\0\0, written with commas, it read back split elsewhere.
    QTest::newRow("number sign line with control characters")
        << Rows{{"#", QString::fromLatin1("#\x03\0\0\0", 5)}};
    // Lines rich in each candidate the reader weighs against the comma.
    for (const char c : {',', ';', '#', '\t', '|', '@', '*', '-', '+', '&'}) {
        const QString d(QLatin1Char{c});
        // A tab is named TAB so the generated row name stays printable.
        const QString name = c == '\t' ? QStringLiteral("TAB") : d;
        QTest::addRow("single line rich in %s", qPrintable(name)) << Rows{{d + "71" + d, d + "72", "x" + d + d}};
        QTest::addRow("single line rich in %s, with a comma and quotes", qPrintable(name))
            << Rows{{"a," + d + d + d, "\"" + d + "\"", "", d}};
        QTest::addRow("single line of two cells with %s", qPrintable(name)) << Rows{{d, d + d}};
        QTest::addRow("first of two lines rich in %s", qPrintable(name))
            << Rows{{d + d + "1", d + "2", d}, {"3", "4", ""}};
        QTest::addRow("two lines rich in %s", qPrintable(name)) << Rows{{d + "1" + d, d}, {d + d, "x" + d}};
        QTest::addRow("one column, single line of %s", qPrintable(name)) << Rows{{d + "1" + d}};
        QTest::addRow("one column, two lines of %s", qPrintable(name)) << Rows{{d + "x"}, {"y" + d + d}};
    }
}

void TestCsvGrid::writtenReadsBack()
{
    QFETCH(Rows, rows);
    // Both sides use TextCodec::ansi(), so only quoting and delimiter choice decide whether the
    // round trip holds.
    const QByteArray bytes = CsvDialect::write(rows, TextCodec::ansi());
    QCOMPARE(CsvDialect::read(bytes, TextCodec::ansi()), rows);
}

void TestCsvGrid::missingOrEmptyFile()
{
    // The temporary directory starts empty, so missing.csv does not exist.
    QTemporaryDir dir;
    StringGrid grid;
    QString error;
    QVERIFY(!grid.loadCsvFile(dir.filePath(QStringLiteral("missing.csv")), &error));
    // A file that does not exist reports the same message as an empty one.
    QCOMPARE(error, QStringLiteral("File is empty"));
    QFile empty(dir.filePath(QStringLiteral("empty.csv")));
    QVERIFY(empty.open(QIODevice::WriteOnly));
    empty.close();
    error.clear();
    QVERIFY(!grid.loadCsvFile(empty.fileName(), &error));
    QCOMPARE(error, QStringLiteral("File is empty"));
}

void TestCsvGrid::binaryJunkNeverCrashes()
{
    QByteArray junk;
    // A linear congruential generator with a fixed seed gives the same 64 KiB of junk on every
    // run; each byte is the top 8 bits of the state.
    quint32 x = 12345;
    for (int i = 0; i < 65536; ++i) {
        x = x * 1103515245u + 12345u;
        junk.append(char(x >> 24));
    }
    const Rows rows = CsvDialect::read(junk, TextCodec::ansi());
    // Even random bytes yield at least one row, and the grid takes them without changing the row
    // count.
    QVERIFY(!rows.isEmpty());
    StringGrid grid;
    grid.setAllRows(rows);
    QCOMPARE(grid.allRowCount(), int(rows.size()));
}

void TestCsvGrid::gbkSecondByteIsNotADelimiter()
{
    // "丂" is 0x81 0x40 in GBK: its second byte is '@'.
    const QByteArray bytes("\x81\x40,a\r\n\x81\x40,b\r\n");
    const Rows rows = CsvDialect::read(bytes, TextCodec("GBK"));
    QCOMPARE(rows, (Rows{{"丂", "a"}, {"丂", "b"}}));
    // A line that does not decode stays a line of its own; the next line reads as usual.
    const Rows broken = CsvDialect::read(QByteArray("x,\x81\r\n\xB6\xCB,y\r\n"), TextCodec("GBK"));
    // The line that fails to decode still counts as one row, so two rows come back.
    QCOMPARE(broken.size(), 2);
    QCOMPARE(broken.at(1), (QStringList{"端", "y"}));
}

void TestCsvGrid::filterAndIndexes()
{
    // Six rows, row 0 being the title row, and three columns; rows 2 and 4 get "even" in column 1,
    // while rows 1, 3 and 5 get "odd".
    StringGrid grid(6, 3);
    for (int r = 1; r < 6; ++r)
        grid.setCell(r, 1, r % 2 ? QStringLiteral("odd") : QStringLiteral("even"));
    // Setting a filter has no effect until it is made active.
    grid.setFilter(1, QStringLiteral("even"));
    QCOMPARE(grid.displayedRowCount(), 6);
    grid.setFilterActive(true);
    QCOMPARE(grid.displayedRowCount(), 3); // title row, 2, 4
    QCOMPARE(grid.displayedToAll(0), 0);
    QCOMPARE(grid.displayedToAll(1), 2);
    QCOMPARE(grid.displayedToAll(2), 4);
    // Displayed index 3 is past the three shown rows and maps to -1.
    QCOMPARE(grid.displayedToAll(3), -1);
    QCOMPARE(grid.allToDisplayed(4), 2);
    // Row 3 is hidden by the filter, so it has no displayed index.
    QCOMPARE(grid.allToDisplayed(3), -1);
    // Writes through the mapping: displayed row 2 is row 4 of all rows.
    grid.setDisplayedCell(2, 2, QStringLiteral("x"));
    QCOMPARE(grid.cell(4, 2), QStringLiteral("x"));
    grid.clearFilter();
    QCOMPARE(grid.displayedRowCount(), 6);
    // Once the filter is cleared, the mapping is the identity again.
    QCOMPARE(grid.allToDisplayed(3), 3);
    // Out-of-range access never touches memory it does not own.
    grid.setCell(99, 1, QStringLiteral("y"));
    grid.setCell(1, 99, QStringLiteral("y"));
    // An out-of-range read returns a null QString.
    QCOMPARE(grid.cell(99, 1), QString());
}

void TestCsvGrid::modelContract()
{
    // 1025 rows by 34 columns; the tester is attached before any change, so every later change is
    // checked against the model rules.
    StringGrid grid(1025, 34);
    QAbstractItemModelTester tester(&grid, QAbstractItemModelTester::FailureReportingMode::QtTest);
    grid.setTitles({QStringLiteral("Port_001"), QStringLiteral("Type_002")});
    // The header for column 1 is the second title given to setTitles.
    QCOMPARE(grid.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Type_002"));
    QCOMPARE(grid.rowCount(), 1025);
    QCOMPARE(grid.columnCount(), 34);
    QSignalSpy changed(&grid, &QAbstractItemModel::dataChanged);
    // setData on a valid index returns true and emits exactly one dataChanged signal.
    QVERIFY(grid.setData(grid.index(5, 3), QStringLiteral("v")));
    QCOMPARE(changed.size(), 1);
    QCOMPARE(grid.cell(5, 3), QStringLiteral("v"));
    grid.setFilter(3, QStringLiteral("v"));
    grid.setFilterActive(true);
    // Only row 5 holds "v" in column 3, so the filtered model shows the title row and that row:
    // two rows.
    QCOMPARE(grid.rowCount(), 2);
    grid.setAllRows({{QStringLiteral("a")}, {QStringLiteral("b"), QStringLiteral("c")}});
    // setAllRows resets the column count to the widest new row, two here.
    QCOMPARE(grid.columnCount(), 2);
}

QTEST_GUILESS_MAIN(TestCsvGrid)
#include "tst_csvgrid.moc"
