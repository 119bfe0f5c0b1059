/*
 * Tests a table of sixteen prefix groups. Row 0 holds the titles, and rows 1 to 16 hold a fixed
 * two-digit group number in column 0 and an editable prefix in column 1. The groups are filled
 * from one comma-separated text split by splitDelimited and written back as sixteen comma-joined
 * items. Values that are read but that the writer cannot store back are reported when read and
 * again by settingProblem. Each test starts from init with a synthetic pack, a fresh
 * RecordingPrompter and a table after InitVpnPrefixes.
 */
#include "support/DialPlanFixture.h"

#include "core/tables/dialplan/VpnPrefixTable.h"

#include <QAbstractItemModelTester>
#include <QTest>

using namespace taroba;

class TestVpnPrefixes : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The prompter is replaced each time, so texts recorded by one test never show up in the next.
    void init()
    {
        pack = syntheticPack();
        prompter = RecordingPrompter();
        table = std::make_unique<VpnPrefixTable>(pack, prompter);
        table->InitVpnPrefixes();
    }

    void initNumbersTheGroups();
    void split_data();
    void split();
    void fromText_data();
    void fromText();
    void toTextAlwaysSixteenItems();
    void readValuesThatCannotBeWrittenBackAreReported();
    void validation_data();
    void validation();
    void sampleHostSettings();

private:
    // Groups are numbered from 1, so this gives the sixteen prefixes in group order.
    QStringList prefixes() const
    {
        QStringList out;
        for (int g = 1; g <= 16; ++g)
            out << table->prefix(g);
        return out;
    }
    // Pads with empty strings up to sixteen, matching a table whose later groups are empty.
    static QStringList padded(QStringList items)
    {
        while (items.size() < 16)
            items << QString();
        return items;
    }

    TLanguage_Pack pack;
    RecordingPrompter prompter;
    std::unique_ptr<VpnPrefixTable> table;
};

void TestVpnPrefixes::initNumbersTheGroups()
{
    // The tester lives to the end of the test, so it also checks the model signals sent by the
    // VpnPrefixesFromText call at the end.
    QAbstractItemModelTester tester(&table->grid(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(table->grid().allRowCount(), 17);
    QCOMPARE(table->grid().titles(), QStringList({"s760", "s761"}));
    QCOMPARE(table->grid().cell(1, 0), QStringLiteral("01"));
    QCOMPARE(table->grid().cell(16, 0), QStringLiteral("16"));
    QCOMPARE(table->grid().columnWidth(1), 200);
    QVERIFY(!(table->grid().flags(table->grid().index(1, 0)) & Qt::ItemIsEditable));
    QVERIFY(table->grid().flags(table->grid().index(1, 1)) & Qt::ItemIsEditable);
    // Setting pack text 761 and calling retitle shows that column 1's title is read from that
    // text.
    pack.texts[761] = QStringLiteral("VPN prefix");
    table->retitle();
    QCOMPARE(table->grid().cell(0, 1), QStringLiteral("VPN prefix"));
    table->VpnPrefixesFromText(QStringLiteral("1,2"));
}

void TestVpnPrefixes::split_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("items");
    QTest::newRow("empty value") << "" << QStringList{};
    QTest::newRow("blanks only") << "   " << QStringList{};
    QTest::newRow("two") << "8001,8002" << QStringList{"8001", "8002"};
    QTest::newRow("empty between commas") << "a,,b" << QStringList{"a", "", "b"};
    QTest::newRow("trailing comma") << "a," << QStringList{"a", ""};
    QTest::newRow("lone comma") << "," << QStringList{"", ""};
    QTest::newRow("leading comma") << ",a" << QStringList{"", "a"};
    // A blank outside quotes ends an item, so "80 01" gives two items.
    QTest::newRow("blank ends an item") << "80 01,9" << QStringList{"80", "01", "9"};
    // The text ends at a NUL, as the platform's parser reads it: never a scan that stops moving.
    QTest::newRow("NUL ends the text") << QStringLiteral("61,62,%1%1,9").arg(QChar(0)) << QStringList{"61", "62", ""};
    QTest::newRow("blanks around items") << " a , b " << QStringList{"a", "b"};
    QTest::newRow("tab is a blank") << "a\tb" << QStringList{"a", "b"};
    QTest::newRow("blank after comma then comma") << "a, ,b" << QStringList{"a", "", "b"};
    QTest::newRow("quoted comma and blank") << "\"a, b\",c" << QStringList{"a, b", "c"};
    QTest::newRow("doubled quote") << "\"a\"\"b\"" << QStringList{"a\"b"};
    QTest::newRow("empty quoted") << "\"\",x" << QStringList{"", "x"};
    // Text after a closing quote starts a new item instead of joining the quoted one.
    QTest::newRow("text after closing quote") << "\"ab\"cd,x" << QStringList{"ab", "cd", "x"};
    QTest::newRow("unclosed quote runs to the end") << "x,\"ab,c" << QStringList{"x", "ab,c"};
    QTest::newRow("quote inside an item") << "a\"b,c" << QStringList{"a\"b", "c"};
    // Fifteen commas give sixteen empty items, the width that VpnPrefixesToText writes.
    QTest::newRow("fifteen commas") << ",,,,,,,,,,,,,,," << QStringList(16);
}

void TestVpnPrefixes::split()
{
    QFETCH(QString, value);
    QFETCH(QStringList, items);
    QCOMPARE(VpnPrefixTable::splitDelimited(value), items);
}

void TestVpnPrefixes::fromText_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("prefixes");
    QTest::newRow("two groups, rest cleared") << "8001,8002" << padded({"8001", "8002"});
    // Items past the sixteenth are dropped.
    QTest::newRow("twenty items: four dropped")
        << "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20"
        << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16"};
    QTest::newRow("fifteen commas") << ",,,,,,,,,,,,,,," << QStringList(16);
    // Because the blank splits "80 01", the 9 moves to group 3.
    QTest::newRow("a blank shifts the later groups") << "80 01,9" << padded({"80", "01", "9"});
}

void TestVpnPrefixes::fromText()
{
    QFETCH(QString, value);
    QFETCH(QStringList, prefixes);
    // Every group is filled with x first, so the test shows that groups past the end of value are
    // cleared.
    table->VpnPrefixesFromText(QStringLiteral("x,x,x,x,x,x,x,x,x,x,x,x,x,x,x,x"));
    table->VpnPrefixesFromText(value);
    QCOMPARE(this->prefixes(), prefixes);
    QCOMPARE(prompter.texts(), QStringList());
    QCOMPARE(table->grid().cell(16, 0), QStringLiteral("16"));
}

void TestVpnPrefixes::toTextAlwaysSixteenItems()
{
    // With all groups empty the text still holds sixteen items, so fifteen commas. Reading it back
    // clears every group.
    QCOMPARE(table->VpnPrefixesToText(), QStringLiteral(",,,,,,,,,,,,,,,"));
    table->VpnPrefixesFromText(table->VpnPrefixesToText());
    QCOMPARE(prefixes(), QStringList(16));
    QVERIFY(table->grid().setData(table->grid().index(2, 1), QStringLiteral("62")));
    QVERIFY(table->grid().setData(table->grid().index(16, 1), QStringLiteral("*9#")));
    // settingText uses the same sixteen-item layout, here with only groups 2 and 16 set.
    QCOMPARE(table->settingText(), QStringLiteral(",62,,,,,,,,,,,,,,*9#"));
    QCOMPARE(table->settingProblem(), QString());
}

void TestVpnPrefixes::readValuesThatCannotBeWrittenBackAreReported()
{
    // The items are: 61; a quoted value with a blank; a quoted value with a comma; a value that
    // starts with a doubled quote; and y"z with a quote in the middle.
    table->setFromSettingText(QStringLiteral("61,\"6 2\",\"a,b\",\"\"\"x\",y\"z"));
    QCOMPARE(prefixes(), padded({"61", "6 2", "a,b", "\"x", "y\"z"}));
    // A quote inside an item reads back as it is; a leading one does not.
    QCOMPARE(prompter.texts(), QStringList({"s921 2, 3, 4"}));
    // settingProblem names only the lowest group still at fault, with the column title and the
    // character. After groups 2 and 3 are replaced, group 4's leading quote is next, and after
    // group 4 is replaced nothing remains.
    QCOMPARE(table->settingProblem(), QStringLiteral("VPN: s922 2|s761|' '"));
    table->grid().setCell(2, 1, QStringLiteral("62"));
    table->grid().setCell(3, 1, QStringLiteral("63"));
    QCOMPARE(table->settingProblem(), QStringLiteral("VPN: s922 4|s761|'\"'"));
    table->grid().setCell(4, 1, QStringLiteral("64"));
    QCOMPARE(table->settingProblem(), QString());
}

void TestVpnPrefixes::validation_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message"); // empty: stored
    QTest::newRow("prefix") << "8001" << "";
    QTest::newRow("star and hash") << "*8#" << "";
    // The refusal message carries the offending character. A printable character is put in quotes,
    // and control characters are spelled TAB, CR/LF or VT. A character outside the code page gets
    // a different message.
    QTest::newRow("blank") << "80 01" << "s870 ' '";
    QTest::newRow("tab") << "80\t1" << "s870 TAB";
    QTest::newRow("comma") << "80,1" << "s870 ','";
    QTest::newRow("quote") << "\"80" << "s870 '\"'";
    QTest::newRow("line break") << "80\n" << "s870 CR/LF";
    QTest::newRow("vertical tab") << QString(QChar(11)) << "s870 VT";
    QTest::newRow("outside the code page") << QString::fromUtf8("\xF0\x9F\x98\x80") << QString::fromUtf8("s871 \xF0\x9F\x98\x80");
}

void TestVpnPrefixes::validation()
{
    QFETCH(QString, value);
    QFETCH(QString, message);
    // A known prefix is set first, so the test can show that a refused edit leaves it unchanged.
    table->VpnPrefixesFromText(QStringLiteral("old"));
    QCOMPARE(table->grid().setData(table->grid().index(1, 1), value), message.isEmpty());
    QCOMPARE(table->prefix(1), message.isEmpty() ? value : QStringLiteral("old"));
    QCOMPARE(prompter.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    // Column 0 refuses every edit, so the group numbers stay fixed.
    QVERIFY(!table->grid().setData(table->grid().index(1, 0), QStringLiteral("07"))); // group numbers stay
}

void TestVpnPrefixes::sampleHostSettings()
{
    QFile cfg(QStringLiteral(TAROBA_SOURCE_DIR "/data/samples/sys.cfg"));
    QVERIFY(cfg.open(QIODevice::ReadOnly));
    QString value;
    // mid(9) skips the nine characters of "VPN_CAPS=".
    for (const QByteArray &line : cfg.readAll().split('\n'))
        if (line.startsWith("VPN_CAPS="))
            value = QString::fromLatin1(line.mid(9)).trimmed();
    QCOMPARE(value, QStringLiteral("61,62,,,,,,,,,,,,,,"));
    table->VpnPrefixesFromText(value);
    QCOMPARE(prefixes(), padded({"61", "62"}));
    // The sample value is written back exactly as it was read.
    QCOMPARE(table->VpnPrefixesToText(), value);
}

QTEST_GUILESS_MAIN(TestVpnPrefixes)
#include "tst_vpnprefixes.moc"
