/*
 * Exercises the editing rules of the port table through a PortFixture, which owns the table, its
 * grid model, the text pack, the name tables and a prompter that records messages instead of
 * showing them. Most tests first give ports a type with pickType and then probe the table's rules
 * object: validation verdicts and messages, editor kinds and list items, whether a cell may be
 * edited, and the one-time gain warning. Other tests watch the grid model itself: a type change
 * rewrites its row, header titles in row 0 follow the current port's type, and the type filter
 * picks the rows shown. Expected texts are pack texts by key, and a test overrides a few keys
 * where a format or list entry must be checked.
 */
#include "support/PortFixture.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

using namespace taroba;

// Each slot with a matching _data slot runs once per data row, fetching its columns with QFETCH.
class TestPortEditing : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void validate_data();
    void validate();
    void pickingNoTypeLocksPort();
    void typeChangeDefaults_data();
    void typeChangeDefaults();
    void typeChangeRepaintsItsRowOnce_data();
    void typeChangeRepaintsItsRowOnce();
    void editors_data();
    void editors();
    void mayEditAndGainWarning();
    void titlesFollowCurrentPort();
    void typeFilterAndRetitle();
};

// Rows name the port row, the type given to that row, the field id (mapped to a grid column by
// f.col), the typed value, the expected verdict kind and the exact prompter messages in order.
void TestPortEditing::validate_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("verdict");
    QTest::addColumn<QStringList>("messages");
    const int accept = int(CellVerdict::Kind::Accept);
    const int refuse = int(CellVerdict::Kind::Refuse);
    const int replace = int(CellVerdict::Kind::Replace);
    const QStringList none;
    const QString digits21 = QStringLiteral("123456789012345678901");
    // Port 9 is the port being edited; validate() gives port 5 the number 801, so these rows check
    // number shape and conflicts against that one number.
    QTest::newRow("tel star first") << 9 << 1 << 2 << "*801" << refuse << QStringList{"s472"};
    QTest::newRow("tel hash first") << 9 << 1 << 2 << "#1" << refuse << QStringList{"s472"};
    QTest::newRow("tel letter") << 9 << 1 << 2 << "80a" << refuse << QStringList{"s472"};
    QTest::newRow("tel star and hash later") << 9 << 1 << 2 << "9*1#" << accept << none;
    QTest::newRow("tel empty") << 9 << 1 << 2 << "" << accept << none;
    // A conflict goes both ways: "8012" begins with 801 and "80" is the start of 801, so both are
    // refused with port 5 named through the "taken by %d" text.
    QTest::newRow("tel longer prefix of other") << 9 << 1 << 2 << "8012" << refuse << QStringList{"taken by 5"};
    QTest::newRow("tel begins other") << 9 << 1 << 2 << "80" << refuse << QStringList{"taken by 5"};
    // Port 5 entering its own number again is no conflict.
    QTest::newRow("tel same port again") << 5 << 1 << 2 << "801" << accept << none;
    QTest::newRow("tel 21 digits") << 9 << 1 << 2 << digits21 << refuse << QStringList{"s471"};
    // Twenty digits plus a letter is 21 characters, so both the length message and the character
    // message come, in that order.
    QTest::newRow("tel 21 with letter") << 9 << 1 << 2 << digits21.left(20) + "x" << refuse
                                        << QStringList{"s471", "s472"};
    // Picking the no-type entry gives Replace rather than Accept; validate() checks that the
    // replacement text is empty.
    QTest::newRow("type no-type entry") << 9 << 1 << 4 << "s130" << replace << none;
    QTest::newRow("type entry") << 9 << 1 << 4 << "s131" << accept << none;
    QTest::newRow("8 digits") << 9 << 1 << 8 << "123" << accept << none;
    QTest::newRow("8 empty") << 9 << 1 << 8 << "" << accept << none;
    QTest::newRow("8 letter") << 9 << 1 << 8 << "12a" << refuse << QStringList{"s475"};
    QTest::newRow("15 letter") << 9 << 1 << 15 << "x" << refuse << QStringList{"s476"};
    // For field 18 the rule depends on the port's type: ranges with a hyphen pass for ALU, a
    // letter is refused for ALU and DTEL, and LSTRUNK accepts any text.
    QTest::newRow("18 ALU range") << 9 << 1 << 18 << "1-3" << accept << none;
    QTest::newRow("18 ALU comma") << 9 << 1 << 18 << "1,3" << refuse << QStringList{"s870"};
    QTest::newRow("18 ALU letter") << 9 << 1 << 18 << "1a" << refuse << QStringList{"s477"};
    QTest::newRow("18 DTEL letter") << 9 << 4 << 18 << "a" << refuse << QStringList{"s477"};
    QTest::newRow("18 LSTRUNK anything") << 9 << 5 << 18 << "1a3" << accept << none;
    // Field 19 takes 1 to 256 only; an empty value is refused too.
    QTest::newRow("19 zero") << 9 << 1 << 19 << "0" << refuse << QStringList{"s478"};
    QTest::newRow("19 257") << 9 << 1 << 19 << "257" << refuse << QStringList{"s478"};
    QTest::newRow("19 empty") << 9 << 1 << 19 << "" << refuse << QStringList{"s478"};
    QTest::newRow("19 one") << 9 << 1 << 19 << "1" << accept << none;
    QTest::newRow("19 256") << 9 << 1 << 19 << "256" << accept << none;
    // Field 21 has a lower bound of 1 and no upper check at 256, and text that is no number is
    // refused.
    QTest::newRow("21 zero") << 9 << 1 << 21 << "0" << refuse << QStringList{"s479"};
    QTest::newRow("21 not a number") << 9 << 1 << 21 << "x" << refuse << QStringList{"s479"};
    QTest::newRow("21 256") << 9 << 1 << 21 << "256" << accept << none;
    // The port file is written without quotes: what its reader takes apart never enters a cell.
    QTest::newRow("3 comma") << 9 << 1 << 3 << "a,b" << refuse << QStringList{"s870"};
    // The separator rule holds for every text field whatever the type, here field 36 on an LSTRUNK
    // port.
    QTest::newRow("36 comma") << 9 << 5 << 36 << "1,2" << refuse << QStringList{"s870"};
    QTest::newRow("40 comma") << 9 << 1 << 40 << "," << refuse << QStringList{"s870"};
    QTest::newRow("3 leading quote") << 9 << 1 << 3 << "\"Li" << refuse << QStringList{"s870"};
    QTest::newRow("3 line break") << 9 << 1 << 3 << "a\nb" << refuse << QStringList{"s870"};
    QTest::newRow("3 vertical tab") << 9 << 1 << 3 << "a\vb" << refuse << QStringList{"s870"};
    // Limits count bytes of the code page: a Chinese character takes two.
    QTest::newRow("3 ten Chinese") << 9 << 1 << 3 << QString(10, QChar(0x5F20)) << accept << none;
    QTest::newRow("3 twelve Chinese") << 9 << 1 << 3 << QString(12, QChar(0x5F20)) << refuse << QStringList{"s471"};
    // A character the code page cannot encode gets its own message, not the length one.
    QTest::newRow("3 not in code page") << 9 << 1 << 3 << QString::fromUtf8("Ana \xF0\x9F\x98\x80") << refuse
                                        << QStringList{"s871"};
    QTest::newRow("9 text") << 9 << 13 << 9 << "Zhang San" << accept << none;
    QTest::newRow("3 too long") << 9 << 1 << 3 << QString(21, 'x') << refuse << QStringList{"s471"};
    // Texts that match an entry of the field's list pass whatever their length; one letter short
    // of the entry it is plain text and fails the 20-byte limit.
    QTest::newRow("long type entry") << 9 << 1 << 4 << "Wireless trunk RADIOD" << accept << none;
    QTest::newRow("long charging entry") << 9 << 5 << 22 << "Polarity reversal charging" << accept << none;
    QTest::newRow("long text not in list") << 9 << 5 << 22 << "Polarity reversal chargin" << refuse
                                           << QStringList{"s471"};
}

// Builds the same table for every row: port 5 as ALU with number 801, port 9 given the row's type
// by writing only its type cell, then asks the rules for a verdict.
void TestPortEditing::validate()
{
    QFETCH(int, row);
    QFETCH(int, type);
    QFETCH(int, id);
    QFETCH(QString, value);
    QFETCH(int, verdict);
    QFETCH(QStringList, messages);
    PortFixture f;
    // These keys are overridden before FillValueLists so the lists built from the pack contain the
    // long entries the data rows use.
    f.pack.texts[473] = QStringLiteral("taken by %d");
    f.pack.texts[783] = QStringLiteral("Wireless trunk RADIOD");
    f.pack.texts[170] = QStringLiteral("Polarity reversal charging");
    f.names.FillValueLists(f.pack);
    f.pickType(5, 1);
    f.setCell(5, 2, QStringLiteral("801"));
    // Writing the type cell straight into the grid sets the type without the defaults pickType
    // would apply.
    f.grid().setCell(9, 1, f.typeName(type));
    f.table->portType_TeSComboBoxChange(3); // the filter does not hide port 5 from the check
    // The verdict comes from the rules alone, so nothing is written to the grid by the check
    // itself.
    const CellVerdict v = f.table->rules().validate(row, f.col(id), value);
    QCOMPARE(int(v.kind), verdict);
    if (v.kind == CellVerdict::Kind::Replace)
        QCOMPARE(v.text, QString());
    QCOMPARE(f.prompter.texts(), messages);
    // Every validation message comes without an icon.
    for (const auto &m : f.prompter.messages)
        QCOMPARE(m.icon, Prompter::Icon::None);
}

// Choosing the no-type entry for a port that has a number and a type must clear the port and lock
// it.
void TestPortEditing::pickingNoTypeLocksPort()
{
    PortFixture f;
    f.pickType(9, 1);
    f.setCell(9, 2, QStringLiteral("801"));
    // The view stores what validation hands back, then reports the commit.
    const CellVerdict v = f.table->rules().validate(9, 1, f.pack.text(474));
    QCOMPARE(v.kind, CellVerdict::Kind::Replace);
    f.grid().setCell(9, 1, v.text);
    // The commit notice, not the validation, is what clears and locks the row; skipping it would
    // leave the number cell filled.
    f.table->rules().committed(9, 1);
    QCOMPARE(f.grid().cell(9, 1), QString());
    QCOMPARE(f.cell(9, 2), QString());
    // Columns 2 to 33 are every column after the type column.
    for (int column = 2; column < 34; ++column)
        QCOMPARE(f.table->rules().colour(9, column), CellColour::Locked);
}

// Each row lists, as "id=text", every field a freshly picked type fills in; ids 1 and 4 are left
// out because typeChangeDefaults() checks the port and type columns on their own.
void TestPortEditing::typeChangeDefaults_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("expected"); // "id=text" of every non-empty field
    // Fields 35 and 41 are filled for every type, though RADIOB puts another text in field 35;
    // extension types also fill field 43.
    const QStringList always = {"35=s467", "41=s448"};
    const QStringList extension = always + QStringList{"43=s445"};
    QTest::newRow("0") << 0 << always;
    QTest::newRow("1 ALU") << 1
                           << QStringList{"6=1",     "8=0",     "11=s531", "13=s527", "19=1",    "20=s528", "21=1",
                                          "23=s529", "24=s530", "25=s532", "28=0",    "29=0",    "35=s467", "41=s448",
                                          "43=s445"};
    QTest::newRow("2 AMU") << 2 << extension;
    QTest::newRow("3 DTMF") << 3 << always;
    QTest::newRow("4 DTEL_1") << 4
                              << QStringList{"6=1",     "8=0",     "11=s537", "13=s533", "17=s538", "19=1",
                                             "20=s534", "21=1",    "23=s535", "24=s536", "25=s539", "28=0",
                                             "29=0",    "35=s467", "41=s448", "43=s445"};
    QTest::newRow("5 LSTRUNK") << 5 << QStringList{"11=s542", "13=s540", "18=1", "21=1", "22=s541", "35=s467", "41=s448"};
    QTest::newRow("6 IVRA") << 6 << QStringList{"11=s546", "35=s467", "41=s448"};
    QTest::newRow("7 GSM1") << 7 << always;
    QTest::newRow("8 PRID") << 8 << QStringList{"11=s547", "35=s467", "41=s448"};
    QTest::newRow("9 PRIB") << 9 << QStringList{"11=s545", "13=s543", "18=1", "21=1", "22=s544", "35=s467", "41=s448"};
    QTest::newRow("10 PRIS") << 10 << always;
    QTest::newRow("11 RADIOD") << 11 << always;
    QTest::newRow("12 RADIOB") << 12
                               << QStringList{"11=s545", "13=s793", "18=1", "21=1", "28=0", "29=0", "35=s178",
                                              "41=s448"};
    // RADIOM is the only row here that also fills field 42.
    QTest::newRow("13 RADIOM") << 13 << QStringList{"6=s808", "13=s789", "35=s467", "41=s448", "42=s448"};
    QTest::newRow("14 SS1B") << 14 << QStringList{"11=s545", "13=s543", "18=1", "21=1", "22=s544", "35=s467", "41=s448"};
    QTest::newRow("15 SS1S") << 15 << QStringList{"13=s828", "35=s467", "41=s448"};
    QTest::newRow("16 SS1D") << 16 << extension;
    QTest::newRow("17 MFC") << 17 << always;
}

// Row 12 starts as type 2 with every field set to "old"; no expected list contains "old", so a
// type change clears each field before writing the new type's defaults.
void TestPortEditing::typeChangeDefaults()
{
    QFETCH(int, type);
    QFETCH(QStringList, expected);
    PortFixture f;
    f.table->ApplyPortType(12, f.typeName(2));
    for (int column = 2; column < 34; ++column)
        f.grid().setCell(12, column, QStringLiteral("old"));
    f.pickType(12, type);
    QStringList actual;
    // Walks the catalogue's field ids in their order, so the expected lists are written in that
    // order.
    for (int id : PortCatalogue::fieldIds())
        if (id != 1 && id != 4 && !f.cell(12, id).isEmpty())
            actual << QStringLiteral("%1=%2").arg(id).arg(f.cell(12, id));
    QCOMPARE(actual, expected);
    // The port number in column 0 survives the rewrite of the row.
    QCOMPARE(f.grid().cell(12, 0), QStringLiteral("12"));
    QCOMPARE(f.grid().cell(12, 1), f.typeName(type));
}

// Rows give the port's type, the field id, the editor kind expected, its list items and, for spin
// editors only, the maximum; the minimum of a spin editor is always 1.
void TestPortEditing::editors_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<int>("maximum");
    const int list = int(CellEditor::Kind::List);
    const int spin = int(CellEditor::Kind::Spin);
    const int text = int(CellEditor::Kind::Text);
    QStringList classes;
    // Field 6 for types other than RADIOM offers the classes 1 to 32 as strings.
    for (int i = 1; i <= 32; ++i)
        classes << QString::number(i);
    QTest::newRow("6 RADIOM") << 13 << 6 << list << QStringList{"s808", "s809", "s810", "s811"} << 0;
    QTest::newRow("6 classes") << 1 << 6 << list << classes << 0;
    QTest::newRow("11") << 1 << 11 << list << QStringList{"s411", "s412", "s865"} << 0;
    // LSTRUNK offers six entries for field 13 while SS1B offers nine, the first six being the
    // same.
    QTest::newRow("13 LSTRUNK") << 5 << 13 << list << QStringList{"s171", "s172", "s173", "DID", "ACD", "s174"} << 0;
    QTest::newRow("13 SS1B") << 14 << 13 << list
                             << QStringList{"s171", "s172", "s173", "DID", "ACD", "s174", "DDID", "VPN", "s774"} << 0;
    QTest::newRow("13 PRID") << 8 << 13 << list << QStringList{"s175", "s176"} << 0;
    QTest::newRow("13 RADIOB") << 12 << 13 << list
                               << QStringList{"s792", "s793", "s794", "s795", "s796", "s797", "8-VPN", "s798"} << 0;
    QTest::newRow("13 RADIOM") << 13 << 13 << list << QStringList{"s788", "s789", "s790", "s791"} << 0;
    QTest::newRow("13 SS1S") << 15 << 13 << list << QStringList{"s828", "s829"} << 0;
    QTest::newRow("13 call modes") << 2 << 13 << list
                                   << QStringList{"s163", "s164", "s165", "s166", "s167", "s168", "s757", "s780"} << 0;
    QTest::newRow("17") << 4 << 17 << list << QStringList{"s413", "s414"} << 0;
    // Field 18 is free text for ALU but a spin box for LSTRUNK, matching the validation rules
    // above.
    QTest::newRow("18 ALU") << 1 << 18 << text << QStringList() << 0;
    QTest::newRow("18 LSTRUNK") << 5 << 18 << spin << QStringList() << 256;
    QTest::newRow("19") << 1 << 19 << spin << QStringList() << 256;
    QTest::newRow("21") << 5 << 21 << spin << QStringList() << 256;
    QTest::newRow("22") << 5 << 22 << list << QStringList{"s169", "s170"} << 0;
    QTest::newRow("23 RADIOM") << 13 << 23 << list << QStringList{"s832", "s833", "s834", "s835"} << 0;
    QTest::newRow("23") << 1 << 23 << list << QStringList{"s417", "s418", "s419"} << 0;
    QTest::newRow("26") << 1 << 26 << list << QStringList{"s813", "s814"} << 0;
    QTest::newRow("28 gains") << 1 << 28 << list << PortCatalogue::gainList() << 0;
    QTest::newRow("30") << 1 << 30 << list << QStringList{"s424", "s425", "s426"} << 0;
    QTest::newRow("35") << 5 << 35 << list << QStringList{"s427", "s428"} << 0;
    QTest::newRow("42") << 13 << 42 << list << QStringList{"s427", "s428"} << 0;
    QTest::newRow("38") << 1 << 38 << list << QStringList{"s764", "s765", "s766", "s767"} << 0;
    QTest::newRow("39") << 1 << 39 << list << QStringList{"s768", "s769", "s770", "s771"} << 0;
    QTest::newRow("43") << 1 << 43 << list << QStringList{"s411", "s412"} << 0;
    QTest::newRow("2 text") << 1 << 2 << text << QStringList() << 0;
    QTest::newRow("37 text") << 1 << 37 << text << QStringList() << 0;
}

// Port 20 gets the row's type, then the editor for the field's column is compared kind, items and
// bounds.
void TestPortEditing::editors()
{
    QFETCH(int, type);
    QFETCH(int, id);
    QFETCH(int, kind);
    QFETCH(QStringList, items);
    QFETCH(int, maximum);
    PortFixture f;
    f.pickType(20, type);
    const CellEditor e = f.table->rules().editorFor(20, f.col(id));
    QCOMPARE(int(e.kind), kind);
    QCOMPARE(e.items, items);
    if (e.kind == CellEditor::Kind::Spin) {
        QCOMPARE(e.minimum, 1);
        QCOMPARE(e.maximum, maximum);
    }
    // The type column's editor lists the type names whatever type the port has.
    QCOMPARE(f.table->rules().editorFor(20, 1).items, f.names.typeNames);
}

// Row 0 is the title row and column 0 the port number, and neither may be edited; for an ALU port
// field 22 is locked while 3 and 28 are open.
void TestPortEditing::mayEditAndGainWarning()
{
    PortFixture f;
    f.pickType(2, 1);
    QVERIFY(!f.table->rules().mayEdit(0, 3));
    QVERIFY(!f.table->rules().mayEdit(2, 0));
    QVERIFY(f.table->rules().mayEdit(2, 1));
    QVERIFY(f.table->rules().mayEdit(2, f.col(3)));
    QVERIFY(!f.table->rules().mayEdit(2, f.col(22)));
    QVERIFY(f.table->rules().mayEdit(2, f.col(28)));
    // Asking is pure: the gain warning waits for a real attempt to edit, then comes once.
    QVERIFY(f.prompter.messages.isEmpty());
    // Asking mayEdit for field 28 above did not use up the warning.
    QVERIFY(f.table->gainWarningPending());
    f.table->rules().editStarting(2, f.col(3));
    QVERIFY(f.prompter.messages.isEmpty());
    // Only starting an edit of a gain field raises the warning; field 29 afterwards adds no second
    // message.
    f.table->rules().editStarting(2, f.col(28));
    QCOMPARE(f.prompter.texts(), QStringList{"s410"});
    f.table->rules().editStarting(2, f.col(29));
    QCOMPARE(f.prompter.messages.size(), 1);
    QVERIFY(!f.table->gainWarningPending());
    // The model asks the same rules.
    const QModelIndex locked = f.grid().index(2, f.col(22));
    QVERIFY(!(f.grid().flags(locked) & Qt::ItemIsEditable));
    QVERIFY(f.grid().flags(f.grid().index(2, f.col(3))) & Qt::ItemIsEditable);
    QVERIFY(!(f.grid().flags(f.grid().index(0, f.col(3))) & Qt::ItemIsEditable));
}

// Row 0 of the grid carries column titles that depend on the type of the current port, and the
// table signals the current port's info whenever that port or its cells change.
void TestPortEditing::titlesFollowCurrentPort()
{
    PortFixture f;
    // Ports 3 to 6 get types 13, 5, 1 and 8, so moving between them switches title sets.
    f.pickType(3, 13);
    f.setCell(3, 2, QStringLiteral("803"));
    f.pickType(4, 5);
    f.pickType(5, 1);
    f.pickType(6, 8);
    QSignalSpy info(f.table.get(), &PortTable::currentPortInfoChanged);
    // A title is read from row 0 at the column of a field id.
    auto title = [&](int id) { return f.grid().cell(0, f.col(id)); };

    f.grid().setCurrentCell(3, 2);
    QCOMPARE(title(6), QStringLiteral("s812"));
    QCOMPARE(title(36), QStringLiteral("s786"));
    QCOMPARE(title(13), QStringLiteral("s787"));
    QCOMPARE(title(15), QStringLiteral("s406"));
    QCOMPARE(title(23), QStringLiteral("s831"));
    QCOMPARE(info.count(), 1);
    // The info list pairs a title key with a value: port number, type name, phone number and one
    // more field.
    QCOMPARE(info.at(0).at(0).toStringList(),
             (QStringList{"s139:3", "s140:" + f.typeName(13), "s141:803", "s822:s448"}));
    // Moving within the same port neither changes titles nor sends the info signal again.
    f.grid().setCurrentCell(3, 5);
    QCOMPARE(info.count(), 1);

    f.grid().setCurrentCell(4, 2); // loop trunk: the RADIOM title of id 6 stays
    QCOMPARE(title(6), QStringLiteral("s812"));
    QCOMPARE(title(14), QStringLiteral("s403"));
    QCOMPARE(title(13), QStringLiteral("s404"));
    QCOMPARE(title(36), QStringLiteral("s758"));
    QCOMPARE(title(37), QStringLiteral("s759"));
    f.grid().setCurrentCell(6, 2);
    QCOMPARE(title(13), QStringLiteral("s405"));
    QCOMPARE(title(36), QStringLiteral("DDID"));
    QCOMPARE(title(37), QStringLiteral("DDOD"));
    f.grid().setCurrentCell(5, 2);
    QCOMPARE(title(6), QStringLiteral("s144"));
    QCOMPARE(title(13), QStringLiteral("s408"));
    QCOMPARE(title(14), QStringLiteral("s407"));
    QCOMPARE(title(15), QStringLiteral("s409"));
    QCOMPARE(title(23), QStringLiteral("s147"));
    QCOMPARE(title(36), QStringLiteral("s758"));
    QCOMPARE(title(37), QStringLiteral("s759"));
    // Four moves to different ports so far, four signals.
    QCOMPARE(info.count(), 4);
    QCOMPARE(f.table->currentPortInfo(5).at(1), "s140:" + f.typeName(1));
    // The labels follow any change of the current port's cells, not only a move.
    QVERIFY(f.grid().setData(f.grid().index(5, 1), f.typeName(5)));
    QCOMPARE(info.count(), 5);
    QCOMPARE(info.last().at(0).toStringList().at(1), "s140:" + f.typeName(5));
}

// The filter list is two fixed entries followed by the type names, and index k from 2 on shows
// ports of type k-1; a language change must retitle without moving columns or losing cells.
void TestPortEditing::typeFilterAndRetitle()
{
    PortFixture f;
    // The tester checks the grid's model for consistency through every filter change and retitle
    // below.
    QAbstractItemModelTester tester(&f.grid(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    f.pickType(3, 1);
    f.pickType(5, 1);
    f.pickType(8, 5);
    const QStringList entries = f.table->typeFilterEntries();
    // 19 entries: two fixed ones plus types 1 to 17.
    QCOMPARE(entries.size(), 19);
    QCOMPARE(entries.at(0), QStringLiteral("s401"));
    QCOMPARE(entries.at(1), QStringLiteral("s402"));
    QCOMPARE(entries.at(2), f.typeName(1));
    QCOMPARE(entries.at(18), f.typeName(17));

    // Index 2 is type 1: the title row plus ports 3 and 5, and displayed row 2 maps back to port
    // 5.
    f.table->portType_TeSComboBoxChange(2);
    QCOMPARE(f.grid().displayedRowCount(), 3);
    QCOMPARE(f.grid().displayedToAll(2), 5);
    // Index 1 shows ports with no type: the title row plus 1024 minus the three typed ports.
    f.table->portType_TeSComboBoxChange(1);
    QCOMPARE(f.grid().displayedRowCount(), 1 + 1021);
    // Index 6 is type 5: the title row and port 8.
    f.table->portType_TeSComboBoxChange(6);
    QCOMPARE(f.grid().displayedRowCount(), 2);
    QCOMPARE(f.grid().displayedToAll(1), 8);

    // A new language: new titles and filter texts, the same binding, the same cells.
    const int telColumn = f.col(2);
    f.pack.texts[139] = QStringLiteral("Port!");
    f.pack.texts[401] = QStringLiteral("All!");
    // The name tables and value lists are rebuilt from the changed pack before the grid is
    // retitled, as a language change would do.
    f.names.FillNameTables(f.pack);
    f.names.FillValueLists(f.pack);
    f.table->RetitlePortGrid();
    QCOMPARE(f.grid().cell(0, 0), QStringLiteral("Port!"));
    QCOMPARE(f.table->typeFilterEntries().at(0), QStringLiteral("All!"));
    // The filter keeps its index across the retitle, so the same type stays shown.
    QCOMPARE(f.table->typeFilterIndex(), 6);
    QCOMPARE(f.col(2), telColumn);
    // The type cell now holds the type's name from the rebuilt tables.
    QCOMPARE(f.grid().cell(8, 1), f.typeName(5));
    f.table->portType_TeSComboBoxChange(0);
    // Index 0 shows every row: the title row plus 1024 ports.
    QCOMPARE(f.grid().displayedRowCount(), 1025);
}

// Changes to, from and between types, each starting from a port with a number.
void TestPortEditing::typeChangeRepaintsItsRowOnce_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::newRow("no type to analog extension") << 0 << 1;
    QTest::newRow("analog extension to GSM1") << 1 << 7;
    QTest::newRow("GSM1 to no type") << 7 << 0;
}

void TestPortEditing::typeChangeRepaintsItsRowOnce()
{
    // A type change rewrites its row whole (cleared cells, defaults, locks): one change of the
    // row, all its cells in it, so that a view repaints it once.
    QFETCH(int, from);
    QFETCH(int, to);
    PortFixture f;
    f.pickType(5, from);
    f.setCell(5, 2, QStringLiteral("805"));
    // The new type name is written into the cell first, as a view committing its combo box would,
    // and only then is the change handled.
    f.grid().setCell(5, 1, f.typeName(to));
    QSignalSpy changed(&f.grid(), &QAbstractItemModel::dataChanged);
    f.table->AdvStringGrid1ComboChange(5, f.typeName(to));
    QCOMPARE(changed.size(), 1);
    const QModelIndex first = changed.first().at(0).toModelIndex();
    const QModelIndex last = changed.first().at(1).toModelIndex();
    // The signal carries displayed rows, so port 5 is converted with allToDisplayed before
    // comparing.
    QCOMPARE(first.row(), f.grid().allToDisplayed(5));
    QCOMPARE(last.row(), first.row());
    QCOMPARE(first.column(), 0);
    // The single change spans from column 0 to the last column.
    QCOMPARE(last.column(), f.grid().columnCount() - 1);
    QCOMPARE(f.grid().cell(5, 0), QStringLiteral("5"));
}

QTEST_GUILESS_MAIN(TestPortEditing)
#include "tst_portediting.moc"
