/*
 * Exercises reading and writing the port file: the codec that turns one field's cell text into its
 * file code and back, the export of lines, and loading and saving through PortTable. A load either
 * applies all its lines or, on a bad value or unreadable source, leaves cells, locks and type
 * filter as they were and reports one message with path, value and line. Files are matched by the
 * numeric suffix of each header title, so titles may follow the language while the codes stay the
 * same. Round-trip tests fill every type, export, load into a second fixture and compare rows and
 * bytes, and saves refuse any value the file's code page or comma-separated format cannot hold.
 */
#include "support/PortFixture.h"
#include "support/TableContract.h"
#include "support/TestFiles.h"

#include "core/tables/ports/PortFileCodec.h"

#include <QBuffer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace taroba;
using Pack = PortFixture::Pack;

// Lets a Pack value be a QTest data column in roundTrip_data.
Q_DECLARE_METATYPE(PortFixture::Pack)

namespace {

// Folder of the CSV files the load tests read.
const QString kData = QStringLiteral(TAROBA_TEST_DATA "/ports/");

// A device that fails every read.
class BrokenDevice : public QIODevice
{
public:
    // Opened read-only so that a load sees an open device whose every read returns -1.
    BrokenDevice() { open(QIODevice::ReadOnly); }
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *, qint64) override { return -1; }
};

// Every type in three ports each, every editable cell holding a value its editor offers.
void fillEveryType(PortFixture &f)
{
    // The port number runs on across rounds, so each type from 1 to TypeCount-1 lands on three
    // different ports.
    int port = 1;
    for (int round = 0; round < 3; ++round) {
        for (int type = 1; type < PortCatalogue::TypeCount; ++type, ++port) {
            f.pickType(port, type);
            for (int column = 2; column < PortCatalogue::ColumnCount; ++column) {
                if (!f.table->rules().mayEdit(port, column))
                    continue;
                const int id = f.table->idOfColumn(column);
                const CellEditor editor = f.table->rules().editorFor(port, column);
                QString value;
                // List values are spread over the entries by port and column; with port 1 and
                // column 2 the index is 3 modulo the list size.
                if (editor.kind == CellEditor::Kind::List)
                    value = editor.items.at((port + column) % editor.items.size());
                else if (editor.kind == CellEditor::Kind::Spin)
                    value = QString::number(1 + (port * 7 + column) % 256);
                else if (id == 2)
                    value = QString::number(8000 + port);
                else if (id == 8 || id == 15 || id == 18)
                    value = QString::number(port * 3 + column);
                else
                    value = QStringLiteral("名%1").arg(port);
                // The writer keeps these two only for the types that own them.
                if (id == 17 && type != PortCatalogue::TypeDTEL)
                    value = f.pack.text(453);
                // Field 22 is emptied for the types that do not own it, so the cell does not
                // differ from what a reload gives.
                if (id == 22 && type != PortCatalogue::TypeLSTRUNK && type != PortCatalogue::TypePRIB
                    && type != PortCatalogue::TypeSS1B)
                    value.clear();
                f.grid().setCell(port, column, value);
            }
        }
    }
}

// Returns the bytes writePortTable produced; a failure is only warned about, so a caller comparing
// bytes sees whatever was written.
QByteArray exported(PortFixture &f)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QString error;
    if (!f.table->writePortTable(buffer, &error))
        qWarning("%s", qPrintable(error));
    return buffer.data();
}

} // namespace

class TestPortFile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void encodeField_data();
    void encodeField();
    void encodeMarginalTexts();
    void decodeField_data();
    void decodeField();
    void exportLinesAndSkips();
    void unreadableFile_data();
    void unreadableFile();
    void loadStops_data();
    void loadStops();
    void outOfRangePortsSkipped();
    void partialFile();
    void roundTrip_data();
    void roundTrip();
    void languageChangeKeepsCodes();
    void saveIsAtomic();
    void tableContract();
    void extraFieldsIgnored();
    void saveRefusesWhatTheFileCannotHold_data();
    void saveRefusesWhatTheFileCannotHold();
    void chineseTitlesAndTexts();
};

// Rows give the field id, the port's type, the cell text and the expected file code.
void TestPortFile::encodeField_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("code");
    // Field 4 is the type: its code comes from the type name in the record, and type 0 writes
    // nothing.
    QTest::newRow("4 RADIOM") << 4 << 13 << "" << "RADIOM";
    QTest::newRow("4 DTEL_1") << 4 << 4 << "" << "DTEL_1";
    QTest::newRow("4 none") << 4 << 0 << "" << "";
    QTest::newRow("2 as is") << 2 << 1 << "80*1#" << "80*1#";
    QTest::newRow("40 as is") << 40 << 1 << "139" << "139";
    // RADIOM entries for field 6 are written as their position plus one; unknown, empty and blank
    // text all fall back to "1", and for other types the class number goes out as it is.
    QTest::newRow("6 RADIOM entry") << 6 << 13 << "s809" << "2";
    QTest::newRow("6 RADIOM unknown") << 6 << 13 << "zz" << "1";
    QTest::newRow("6 empty") << 6 << 1 << "" << "1";
    QTest::newRow("6 blank") << 6 << 1 << "  " << "1";
    QTest::newRow("6 class") << 6 << 1 << "12" << "12";
    QTest::newRow("10 always 0") << 10 << 1 << "7" << "0";
    QTest::newRow("11 on") << 11 << 1 << "s440" << "1";
    QTest::newRow("11 third") << 11 << 1 << "s865" << "2";
    QTest::newRow("11 other") << 11 << 1 << "s411" << "0";
    // For RADIOB "8-VPN" writes 8 and the last entry writes 10; text outside the list writes a
    // per-type default: 0 for RADIOB, PRID and RADIOM, 1 for SS1S, 2 for PRIB, and nothing for the
    // call-mode list.
    QTest::newRow("13 RADIOB 8-VPN") << 13 << 12 << "8-VPN" << "8";
    QTest::newRow("13 RADIOB entry 8") << 13 << 12 << "s798" << "10";
    QTest::newRow("13 RADIOB entry 2") << 13 << 12 << "s793" << "2";
    QTest::newRow("13 RADIOB unknown") << 13 << 12 << "zz" << "0";
    QTest::newRow("13 SS1S unknown") << 13 << 15 << "zz" << "1";
    QTest::newRow("13 SS1S slave") << 13 << 15 << "s829" << "2";
    QTest::newRow("13 PRIB unknown") << 13 << 9 << "zz" << "2";
    QTest::newRow("13 PRIB ninth") << 13 << 9 << "s774" << "9";
    QTest::newRow("13 PRID unknown") << 13 << 8 << "zz" << "0";
    QTest::newRow("13 RADIOM unknown") << 13 << 13 << "zz" << "0";
    QTest::newRow("13 RADIOM entry 4") << 13 << 13 << "s791" << "4";
    QTest::newRow("13 call mode") << 13 << 1 << "s780" << "8";
    QTest::newRow("13 call mode unknown") << 13 << 1 << "zz" << "";
    QTest::newRow("17 DTEL on") << 17 << 4 << "s442" << "1";
    QTest::newRow("17 DTEL other") << 17 << 4 << "s413" << "0";
    // Field 17 gets a code from its text only for DTEL; other types write "0".
    QTest::newRow("17 other type") << 17 << 2 << "s442" << "0";
    QTest::newRow("20 on") << 20 << 1 << "s438" << "1";
    QTest::newRow("20 other") << 20 << 1 << "s455" << "0";
    // Field 21 is written as the number minus one: 256 gives 255, 1 gives 0, and empty or
    // non-numeric text gives 0.
    QTest::newRow("21 256") << 21 << 1 << "256" << "255";
    QTest::newRow("21 1") << 21 << 1 << "1" << "0";
    QTest::newRow("21 empty") << 21 << 1 << "" << "0";
    QTest::newRow("21 not a number") << 21 << 1 << "abc" << "0";
    // The arithmetic stays inside 64 bits: a number without neighbour counts as no number.
    QTest::newRow("21 smallest") << 21 << 1 << "-999999999999999999" << "-1000000000000000000";
    // The smallest 64-bit value has no predecessor, so it is treated as no number and written as
    // 0.
    QTest::newRow("21 beyond 64 bits") << 21 << 1 << "-9223372036854775808" << "0";
    // Field 22 writes the entry position for LSTRUNK, PRIB and SS1B, and 0 for empty text or other
    // types.
    QTest::newRow("22 LSTRUNK") << 22 << 5 << "s170" << "2";
    QTest::newRow("22 PRIB") << 22 << 9 << "s169" << "1";
    QTest::newRow("22 SS1B empty") << 22 << 14 << "" << "0";
    QTest::newRow("22 other type") << 22 << 2 << "s169" << "0";
    // Field 23 uses a different list for RADIOM, so text from the general list there writes 0.
    QTest::newRow("23 RADIOM") << 23 << 13 << "s835" << "3";
    QTest::newRow("23 RADIOM other") << 23 << 13 << "s510" << "0";
    QTest::newRow("23 third") << 23 << 1 << "s510" << "2";
    QTest::newRow("23 second") << 23 << 1 << "s509" << "1";
    QTest::newRow("23 other") << 23 << 1 << "s517" << "0";
    QTest::newRow("24 on") << 24 << 1 << "s444" << "1";
    QTest::newRow("25 on") << 25 << 1 << "s446" << "1";
    QTest::newRow("26 on") << 26 << 1 << "s814" << "1";
    QTest::newRow("26 off") << 26 << 1 << "s813" << "0";
    QTest::newRow("28 as is") << 28 << 1 << "-1.5" << "-1.5";
    QTest::newRow("30 third") << 30 << 1 << "s521" << "2";
    QTest::newRow("30 other") << 30 << 1 << "s524" << "0";
    QTest::newRow("35 on") << 35 << 1 << "s448" << "1";
    QTest::newRow("35 other") << 35 << 1 << "s449" << "0";
    QTest::newRow("38 entry 3") << 38 << 1 << "s767" << "3";
    QTest::newRow("38 unknown") << 38 << 1 << "zz" << "";
    QTest::newRow("39 entry 0") << 39 << 1 << "s768" << "0";
    // Fields 41 and 35 map the same two texts to opposite codes.
    QTest::newRow("41 on") << 41 << 1 << "s449" << "1";
    QTest::newRow("41 other") << 41 << 1 << "s448" << "0";
    QTest::newRow("42 on") << 42 << 13 << "s449" << "1";
    QTest::newRow("43 on") << 43 << 1 << "s440" << "1";
    QTest::newRow("43 other") << 43 << 1 << "s411" << "0";
}

// The record holds the type name in values[1]; field 4 is not set, since its code is derived from
// that type name.
void TestPortFile::encodeField()
{
    QFETCH(int, id);
    QFETCH(int, type);
    QFETCH(QString, text);
    QFETCH(QString, code);
    PortFixture f;
    TTP_Port_Type record;
    if (id != 4)
        record.setField(id, text);
    record.values[1] = f.typeName(type);
    QCOMPARE(PortFileCodec(f.pack, f.names, f.prompter).encodeField(id, record), code);
}

void TestPortFile::encodeMarginalTexts()
{
    PortFixture f;
    // The third entry of field 11 is no code of its own when it reads like the "off" text.
    f.pack.texts[865] = f.pack.texts[441];
    TTP_Port_Type record;
    record.values[1] = f.typeName(1);
    record.setField(11, f.pack.text(865));
    QCOMPARE(PortFileCodec(f.pack, f.names, f.prompter).encodeField(11, record), QStringLiteral("0"));
    // A type cell that is no type name gets no code.
    record.values[1] = QStringLiteral("no such type");
    QCOMPARE(PortFileCodec(f.pack, f.names, f.prompter).encodeField(4, record), QString());
}

// Rows give the field id, the type, the code from the file, whether the file has that column at
// all, the expected cell text and whether the code counts as valid.
void TestPortFile::decodeField_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("present");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    // Fields read as they are pass their code through unchanged.
    QTest::newRow("2 as is") << 2 << 1 << "801" << true << "801" << true;
    QTest::newRow("10 as is") << 10 << 1 << "7" << true << "7" << true;
    QTest::newRow("6 RADIOM") << 6 << 13 << "2" << true << "s809" << true;
    QTest::newRow("6 RADIOM empty") << 6 << 13 << "" << true << "" << true;
    // A code beyond the RADIOM list fails the field, while an empty code gives an empty cell and
    // passes.
    QTest::newRow("6 RADIOM beyond") << 6 << 13 << "5" << true << "" << false;
    QTest::newRow("6 class") << 6 << 1 << "17" << true << "17" << true;
    QTest::newRow("11 1") << 11 << 1 << "1" << true << "s450" << true;
    QTest::newRow("11 0") << 11 << 1 << "0" << true << "s451" << true;
    QTest::newRow("11 2") << 11 << 1 << "2" << true << "s865" << true;
    // Some fields are lenient: code 3 for field 11 gives an empty cell without failing.
    QTest::newRow("11 3") << 11 << 1 << "3" << true << "" << true;
    QTest::newRow("13 RADIOB 10") << 13 << 12 << "10" << true << "s798" << true;
    // RADIOB codes 7 and 8 both read as "8-VPN", while 9 has no entry and fails.
    QTest::newRow("13 RADIOB 8") << 13 << 12 << "8" << true << "8-VPN" << true;
    QTest::newRow("13 RADIOB 7") << 13 << 12 << "7" << true << "8-VPN" << true;
    QTest::newRow("13 RADIOB 9") << 13 << 12 << "9" << true << "" << false;
    QTest::newRow("13 empty") << 13 << 1 << "" << true << "" << true;
    QTest::newRow("13 not a number") << 13 << 1 << "abc" << true << "" << true;
    QTest::newRow("13 call mode 8") << 13 << 1 << "8" << true << "s780" << true;
    QTest::newRow("13 call mode 9") << 13 << 1 << "9" << true << "" << false;
    QTest::newRow("13 PRIB 7") << 13 << 9 << "7" << true << "DDID" << true;
    // LSTRUNK reads all nine service entries, the ninth included, though its editor offers only
    // six.
    QTest::newRow("13 LSTRUNK full list") << 13 << 5 << "9" << true << "s774" << true;
    QTest::newRow("13 SS1S 2") << 13 << 15 << "2" << true << "s829" << true;
    QTest::newRow("13 PRID 3") << 13 << 8 << "3" << true << "" << false;
    QTest::newRow("13 negative") << 13 << 1 << "-1" << true << "" << false;
    // Field 17 turns every code other than 1 and 0, empty included, into text 454.
    QTest::newRow("17 1") << 17 << 4 << "1" << true << "s452" << true;
    QTest::newRow("17 0") << 17 << 4 << "0" << true << "s453" << true;
    QTest::newRow("17 empty") << 17 << 4 << "" << true << "s454" << true;
    QTest::newRow("17 other") << 17 << 4 << "5" << true << "s454" << true;
    QTest::newRow("20 1") << 20 << 1 << "1" << true << "s455" << true;
    QTest::newRow("20 0") << 20 << 1 << "0" << true << "s456" << true;
    QTest::newRow("20 other") << 20 << 1 << "x" << true << "" << true;
    // Field 21 is read as the code plus one; empty or non-numeric codes read as 1.
    QTest::newRow("21 0") << 21 << 1 << "0" << true << "1" << true;
    QTest::newRow("21 255") << 21 << 1 << "255" << true << "256" << true;
    QTest::newRow("21 empty") << 21 << 1 << "" << true << "1" << true;
    QTest::newRow("21 not a number") << 21 << 1 << "abc" << true << "1" << true;
    QTest::newRow("21 largest") << 21 << 1 << "999999999999999999" << true << "1000000000000000000" << true;
    // The largest 64-bit value has no successor, so it counts as no number and reads as 1, as does
    // a number wider than 64 bits.
    QTest::newRow("21 beyond 64 bits") << 21 << 1 << "9223372036854775807" << true << "1" << true;
    QTest::newRow("21 far beyond") << 21 << 1 << "99999999999999999999999" << true << "1" << true;
    QTest::newRow("22 2") << 22 << 5 << "2" << true << "s170" << true;
    QTest::newRow("22 empty") << 22 << 5 << "" << true << "" << true;
    QTest::newRow("22 beyond") << 22 << 5 << "3" << true << "" << false;
    // When the file lacks the column, the field takes a default text rather than an empty cell.
    QTest::newRow("22 no column") << 22 << 5 << "" << false << "s457" << true;
    QTest::newRow("23 RADIOM 3") << 23 << 13 << "3" << true << "s835" << true;
    QTest::newRow("23 2") << 23 << 1 << "2" << true << "s518" << true;
    QTest::newRow("23 3") << 23 << 1 << "3" << true << "" << true;
    // Field 23 is strict about non-numeric and empty codes but reads code 3 as an empty cell.
    QTest::newRow("23 not a number") << 23 << 1 << "x" << true << "" << false;
    QTest::newRow("23 empty") << 23 << 1 << "" << true << "" << false;
    QTest::newRow("23 no column") << 23 << 1 << "" << false << "" << true;
    QTest::newRow("24 1") << 24 << 1 << "1" << true << "s458" << true;
    QTest::newRow("24 0") << 24 << 1 << "0" << true << "s459" << true;
    QTest::newRow("25 0") << 25 << 1 << "0" << true << "s461" << true;
    QTest::newRow("25 no column") << 25 << 1 << "" << false << "s462" << true;
    QTest::newRow("26 1") << 26 << 1 << "1" << true << "s814" << true;
    QTest::newRow("26 0") << 26 << 1 << "0" << true << "s813" << true;
    // A blank gain reads as 0.
    QTest::newRow("28 blank") << 28 << 1 << " " << true << "0" << true;
    QTest::newRow("29 gain") << 29 << 1 << "2.5" << true << "2.5" << true;
    QTest::newRow("30 2") << 30 << 1 << "2" << true << "s524" << true;
    QTest::newRow("30 5") << 30 << 1 << "5" << true << "" << true;
    QTest::newRow("30 not a number") << 30 << 1 << "a" << true << "" << false;
    QTest::newRow("35 0") << 35 << 1 << "0" << true << "s525" << true;
    QTest::newRow("35 1") << 35 << 1 << "1" << true << "s526" << true;
    QTest::newRow("35 2") << 35 << 1 << "2" << true << "" << true;
    QTest::newRow("38 3") << 38 << 1 << "3" << true << "s767" << true;
    QTest::newRow("38 empty") << 38 << 1 << "" << true << "s764" << true;
    QTest::newRow("38 beyond") << 38 << 1 << "4" << true << "" << false;
    QTest::newRow("39 1") << 39 << 1 << "1" << true << "s769" << true;
    QTest::newRow("41 0") << 41 << 1 << "0" << true << "s526" << true;
    QTest::newRow("41 1") << 41 << 1 << "1" << true << "s525" << true;
    QTest::newRow("42 not a number") << 42 << 13 << "yes" << true << "" << false;
    QTest::newRow("43 1") << 43 << 1 << "1" << true << "s450" << true;
    QTest::newRow("43 0") << 43 << 1 << "0" << true << "s451" << true;
}

void TestPortFile::decodeField()
{
    QFETCH(int, id);
    QFETCH(int, type);
    QFETCH(QString, code);
    QFETCH(bool, present);
    QFETCH(QString, text);
    QFETCH(bool, ok);
    PortFixture f;
    // Starts true so that a false result can only come from decodeField.
    bool decoded = true;
    QCOMPARE(PortFileCodec(f.pack, f.names, f.prompter).decodeField(id, code, type, present, &decoded), text);
    QCOMPARE(decoded, ok);
}

// Export leaves out ports that need a number and have none, and rows with no port number; PRIS is
// kept without a number.
void TestPortFile::exportLinesAndSkips()
{
    PortFixture f;
    f.pickType(1, 1); // analog extension without number: left out
    f.pickType(2, 1);
    f.setCell(2, 2, QStringLiteral("801"));
    f.pickType(3, 10); // PRIS needs no number
    f.pickType(4, 6);  // operator without number: left out
    f.pickType(5, 1);
    f.setCell(5, 2, QStringLiteral("805"));
    f.grid().setCell(5, 0, QString()); // a row without port number is left out
    f.pickType(6, 5);
    f.setCell(6, 2, QStringLiteral("806"));
    f.table->portType_TeSComboBoxChange(2); // the filter does not matter

    const QStringList lines = f.table->ExportPortTable();
    // The header line plus ports 2, 3 and 6.
    QCOMPARE(lines.size(), 4);
    // Header fields are a title key, an underscore and the field id in three digits, 34 in all.
    const QStringList header = lines.at(0).split(QLatin1Char(','));
    QCOMPARE(header.size(), 34);
    QCOMPARE(header.at(0), QStringLiteral("s139_001"));
    QCOMPARE(header.at(3), QStringLiteral("s140_004"));
    QCOMPARE(header.at(29), QStringLiteral("s815_026"));
    QCOMPARE(header.at(33), QStringLiteral("s837_043"));
    // An ALU port with only its number set writes the type's default codes in every other field.
    QCOMPARE(lines.at(1), QStringLiteral("2,801,,ALU,1,0,,0,0,,,,0,,1,0,0,0,0,0,0,0,0,0,0,,,,,0,,0,0,0"));
    QVERIFY(lines.at(2).startsWith(QStringLiteral("3,,,PRIS,1,")));
    QVERIFY(lines.at(3).startsWith(QStringLiteral("6,806,,LSTRUNK,")));

    const QByteArray bytes = exported(f);
    // Every line, the last included, ends in CRLF: four lines, four CRLF pairs.
    QVERIFY(bytes.endsWith("\r\n"));
    QCOMPARE(bytes.count("\r\n"), 4);
}

void TestPortFile::unreadableFile_data()
{
    QTest::addColumn<QString>("source");
    QTest::newRow("missing") << "missing";
    QTest::newRow("empty") << "empty";
    QTest::newRow("failing device") << "device";
}

// A missing file, an empty file and a device that fails reading all give the same single "cannot
// read" message with the path, and the table is left as it was.
void TestPortFile::unreadableFile()
{
    QFETCH(QString, source);
    PortFixture f;
    f.pack.texts[436] = QStringLiteral("cannot read %s");
    f.pickType(9, 1);
    f.setCell(9, 2, QStringLiteral("999"));
    f.table->portType_TeSComboBoxChange(2);
    bool loaded = true;
    QString path;
    if (source == QLatin1String("device")) {
        BrokenDevice device;
        path = QStringLiteral("broken.csv");
        loaded = f.table->LoadPortTable(device, path);
    } else {
        path = kData + source + QStringLiteral(".csv");
        loaded = f.table->LoadPortTable(path);
    }
    QVERIFY(!loaded);
    QCOMPARE(f.prompter.texts(), QStringList{QStringLiteral("cannot read ") + path});
    // Port 9's number, the filter index and the active filter show the failed load touched
    // nothing.
    QCOMPARE(f.cell(9, 2), QStringLiteral("999"));
    QCOMPARE(f.table->typeFilterIndex(), 2);
    QVERIFY(f.grid().filterActive());
}

// Each file stops the load at a bad value; the detail is the value in quotes and its line number,
// and loadedPort is a port named on a line read before the bad one, or 0 when the header itself
// fails.
void TestPortFile::loadStops_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<int>("loadedPort");
    QTest::newRow("header not a number") << "bad_header" << ": \"0x2\" #1" << 0;
    QTest::newRow("port not a number") << "bad_port" << ": \"x3\" #3" << 3;
    QTest::newRow("strict code") << "bad_code" << ": \"on\" #3" << 3;
    QTest::newRow("force-insert beyond") << "beyond_list" << ": \"4\" #3" << 3;
    QTest::newRow("service type beyond") << "beyond_service" << ": \"5\" #3" << 3;
    QTest::newRow("mode beyond") << "beyond_mode" << ": \"9\" #3" << 3;
}

// Snapshots every cell and the lock of every port in columns 2 to 33, then checks a failed load
// restores them exactly.
void TestPortFile::loadStops()
{
    QFETCH(QString, file);
    QFETCH(QString, detail);
    QFETCH(int, loadedPort);
    PortFixture f;
    f.pack.texts[872] = QStringLiteral("wrong value in %s");
    f.pickType(9, 1);
    f.setCell(9, 2, QStringLiteral("999"));
    // The port after the one the file loads is given type 13 so its locks differ from a no-type
    // port's.
    f.pickType(loadedPort + 1, 13);
    f.table->portType_TeSComboBoxChange(2);
    const QList<QStringList> before = f.grid().allRows();
    QList<bool> locksBefore;
    for (int port = 1; port <= 1024; ++port)
        for (int column = 2; column < 34; ++column)
            locksBefore << f.table->isLocked(port, column);
    const QString path = kData + file + QStringLiteral(".csv");
    QVERIFY(!f.table->LoadPortTable(path));
    QCOMPARE(f.prompter.texts(), QStringList{QStringLiteral("wrong value in ") + path + detail});
    // The lines read before the bad value went nowhere: cells, locks and filter are as they were.
    QCOMPARE(f.grid().allRows(), before);
    QList<bool> locksAfter;
    for (int port = 1; port <= 1024; ++port)
        for (int column = 2; column < 34; ++column)
            locksAfter << f.table->isLocked(port, column);
    QCOMPARE(locksAfter, locksBefore);
    QCOMPARE(f.table->typeFilterIndex(), 2);
    QVERIFY(f.grid().filterActive());
    QCOMPARE(f.cell(9, 2), QStringLiteral("999"));
    if (loadedPort > 0)
        QCOMPARE(f.cell(loadedPort, 2), QString());
}

// Ports outside 1 to 1024 are reported one by one with value and line, followed by a message
// without detail, and the load still succeeds with the grid keeping 1025 rows.
void TestPortFile::outOfRangePortsSkipped()
{
    PortFixture f;
    QVERIFY(f.table->LoadPortTable(kData + QStringLiteral("port_range.csv")));
    QCOMPARE(f.prompter.texts(), (QStringList{QStringLiteral("s437: \"2000\" #2"), QStringLiteral("s437: \"0\" #3"),
                                              QStringLiteral("s437")}));
    QCOMPARE(f.cell(7, 2), QStringLiteral("803"));
    QCOMPARE(f.grid().cell(7, 1), f.typeName(1));
    QCOMPARE(f.grid().allRowCount(), 1025);
    // Only port 7 is named in range, so every other port has an empty type cell.
    for (int row = 1; row <= 1024; ++row)
        if (row != 7)
            QVERIFY2(f.grid().cell(row, 1).isEmpty(), qPrintable(QString::number(row)));
}

// A successful load replaces the whole table: port 100, set before, ends empty, and the type
// filter goes back to index 0 with one signal.
void TestPortFile::partialFile()
{
    PortFixture f;
    f.pickType(100, 1);
    f.setCell(100, 2, QStringLiteral("100"));
    f.table->portType_TeSComboBoxChange(3);
    QSignalSpy filterSpy(f.table.get(), &PortTable::typeFilterIndexChanged);

    QVERIFY(f.table->LoadPortTable(kData + QStringLiteral("two_ports.csv")));
    QVERIFY(f.prompter.messages.isEmpty());
    QCOMPARE(f.table->typeFilterIndex(), 0);
    QVERIFY(!f.grid().filterActive());
    QCOMPARE(filterSpy.count(), 1);

    // Loop trunk: charging mode from the missing column's default; field 25 does not apply.
    QCOMPARE(f.grid().cell(7, 1), f.typeName(5));
    QCOMPARE(f.cell(7, 2), QStringLiteral("701"));
    QCOMPARE(f.cell(7, 13), QStringLiteral("s173"));
    QCOMPARE(f.cell(7, 22), QStringLiteral("s457"));
    QCOMPARE(f.cell(7, 25), QString());
    QCOMPARE(f.cell(7, 28), QStringLiteral("0"));
    // Analog extension, named twice: the later line wins.
    QCOMPARE(f.cell(3, 2), QStringLiteral("309"));
    QCOMPARE(f.cell(3, 13), QStringLiteral("s164"));
    QCOMPARE(f.cell(3, 22), QString());
    QCOMPARE(f.cell(3, 25), QStringLiteral("s462"));
    QCOMPARE(f.cell(3, 28), QStringLiteral("-1.5"));
    QCOMPARE(f.cell(3, 29), QStringLiteral("0"));
    // Every port the file does not name is empty and locked.
    for (int port : {1, 100, 1024}) {
        QCOMPARE(f.grid().cell(port, 0), QString::number(port));
        // Columns 1 to 33 of an unnamed port are empty; only the port number stays in column 0.
        for (int column = 1; column < 34; ++column)
            QCOMPARE(f.grid().cell(port, column), QString());
        QVERIFY(f.table->isLocked(port, f.col(2)));
        QVERIFY(f.table->isLocked(port, 33));
    }
}

// The synthetic pack is built in; the others are read from language pack files.
void TestPortFile::roundTrip_data()
{
    QTest::addColumn<Pack>("pack");
    QTest::newRow("synthetic") << Pack::Consistent;
    QTest::newRow("chinese") << Pack::Chinese;
    QTest::newRow("english") << Pack::English;
    QTest::newRow("big5") << Pack::Big5;
}

// Both fixtures start from Pack::Distinct and then load the same pack, so both have identical name
// tables for the comparison.
void TestPortFile::roundTrip()
{
    QFETCH(Pack, pack);
    PortFixture f(Pack::Distinct);
    if (!f.load(pack))
        QSKIP("language pack not in the source tree");
    fillEveryType(f);
    // What the grid holds in cells that do not apply never reaches the file.
    for (int row = 1; row <= 1024; ++row)
        f.table->ApplyPortType(row, f.grid().cell(row, 1));
    // The bytes written after ApplyPortType are what the second fixture reads.
    const QByteArray bytes = exported(f);

    PortFixture g(Pack::Distinct);
    QVERIFY(g.load(pack));
    QBuffer buffer;
    buffer.setData(bytes);
    QVERIFY(g.table->LoadPortTable(buffer, QStringLiteral("TP.csv")));
    QCOMPARE(g.prompter.texts(), QStringList());
    for (int row = 1; row <= 1024; ++row)
        QCOMPARE(g.grid().rowCells(row), f.grid().rowCells(row));
    QCOMPARE(exported(g), bytes);
}

// Exports from a fixture in one language and loads into one in another; the loader matches columns
// by field id and texts by code, not by title text.
void TestPortFile::languageChangeKeepsCodes()
{
    PortFixture chinese(Pack::Distinct);
    PortFixture english(Pack::Distinct);
    if (!chinese.load(Pack::Chinese) || !english.load(Pack::English))
        QSKIP("language packs not in the source tree");
    fillEveryType(chinese);
    const QByteArray bytes = exported(chinese);
    QBuffer buffer;
    buffer.setData(bytes);
    QVERIFY(english.table->LoadPortTable(buffer, QStringLiteral("TP.csv")));
    QList<QByteArray> before = bytes.split('\n');
    QList<QByteArray> after = exported(english).split('\n');
    // The titles follow the language, the codes do not.
    QVERIFY(before.takeFirst() != after.takeFirst());
    QCOMPARE(after, before);
    // Type cells take the loading fixture's names.
    QCOMPARE(english.grid().cell(2, 1), english.typeName(2));
}

// SavePortTable writes the same bytes as writePortTable, fails with an error text for a folder
// that does not exist, and writePortTable fails on a read-only device.
void TestPortFile::saveIsAtomic()
{
    PortFixture f;
    f.pickType(2, 1);
    f.setCell(2, 2, QStringLiteral("801"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("TP.csv"));
    QString error;
    QVERIFY(f.table->SavePortTable(path, &error));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), exported(f));
    file.close();

    QVERIFY(!f.table->SavePortTable(dir.filePath(QStringLiteral("no/such/TP.csv")), &error));
    QVERIFY(!error.isEmpty());

    QBuffer readOnly;
    readOnly.open(QIODevice::ReadOnly);
    // Qt prints this warning when a write reaches a read-only buffer; ignoreMessage keeps it from
    // failing the test.
    QTest::ignoreMessage(QtWarningMsg, "QIODevice::write (QBuffer): ReadOnly device");
    QVERIFY(!f.table->writePortTable(readOnly, &error));
}

// Runs the shared table contract checks against the sample TP.csv, loaded with the Chinese pack
// and without any message.
void TestPortFile::tableContract()
{
    PortFixture f(Pack::Distinct);
    if (!f.load(Pack::Chinese))
        QSKIP("language pack not in the source tree");
    const QByteArray sample = testfiles::readAll(QStringLiteral(TAROBA_SOURCE_DIR "/data/samples/TP.csv"));
    QVERIFY(!sample.isEmpty());
    tablecontract::checkModels(*f.table, sample);
    QCOMPARE(f.prompter.texts(), QStringList());
    // The sample library's file is written back as it is.
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    QVERIFY(f.table->save(out, nullptr));
    QCOMPARE(out.data(), sample);
    tablecontract::checkRoundTrip(*f.table);
    tablecontract::checkFailingSave(*f.table);
    // An empty file must fail and name TP.csv; a file whose titles are unknown but whose ids are
    // valid must load without messages, since only the number after the underscore picks the
    // column.
    tablecontract::checkBrokenFile(*f.table, f.prompter, {QByteArray(), false, {"TP.csv"}});
    tablecontract::checkBrokenFile(*f.table, f.prompter, {QByteArray("x_001,y_004\r\n7,ALU\r\n"), true, {}});
}

// Headers are matched by their id suffix, so titles a, b and c still map to port, type and number.
void TestPortFile::extraFieldsIgnored()
{
    // A trailing comma gives a line one field more than the header names: it names no column.
    PortFixture f;
    QBuffer buffer;
    // The second data line carries two fields past the header, and they are ignored too.
    buffer.setData(QByteArray("a_001,b_004,c_002\r\n7,ALU,807,\r\n8,ALU,808,x,y\r\n"));
    QVERIFY(f.table->LoadPortTable(buffer, QStringLiteral("TP.csv")));
    QCOMPARE(f.prompter.texts(), QStringList());
    QCOMPARE(f.cell(7, 2), QStringLiteral("807"));
    QCOMPARE(f.cell(8, 2), QStringLiteral("808"));
}

// Each row gives a value that cannot go into the file and the reason text expected in the error.
void TestPortFile::saveRefusesWhatTheFileCannotHold_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("reason");
    QTest::newRow("outside the code page") << QStringLiteral("user \U0001F600") << "cannot store user \U0001F600";
    QTest::newRow("outside the code page, Korean") << QStringLiteral("안녕") << "cannot store 안녕";
    QTest::newRow("comma") << QStringLiteral("a,b") << "may not hold ','";
    QTest::newRow("double quote") << QStringLiteral("a\"b") << "may not hold '\"'";
    QTest::newRow("line break") << QStringLiteral("a\r\nb") << "may not hold CR/LF";
}

// A first save writes a good file; putting the bad value into field 3 must then fail with port,
// column title and reason while the file keeps its earlier bytes.
void TestPortFile::saveRefusesWhatTheFileCannotHold()
{
    // A value that reached the grid past the editor (a load from another tool, code) is never
    // written as '?' or as a line whose fields shift: the save stops and names port and column.
    QFETCH(QString, value);
    QFETCH(QString, reason);
    PortFixture f;
    // The error's three texts are overridden so the full message can be compared as plain text.
    f.pack.texts[880] = QStringLiteral("port %s, column %s:");
    f.pack.texts[870] = QStringLiteral("may not hold %s");
    f.pack.texts[871] = QStringLiteral("cannot store %s");
    f.pickType(7, 1);
    f.setCell(7, 2, QStringLiteral("807"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("TP.csv"));
    QString error;
    QVERIFY(f.table->SavePortTable(path, &error));
    const QByteArray saved = testfiles::readAll(path);

    f.setCell(7, 3, value);
    QVERIFY(!f.table->SavePortTable(path, &error));
    QCOMPARE(error, QStringLiteral("port 7, column ") + f.names.fieldTitle(3) + QStringLiteral(": ") + reason);
    QCOMPARE(testfiles::readAll(path), saved);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(!f.table->writePortTable(buffer, &error));
    // Nothing is written to the buffer either: the check runs before any byte goes out.
    QCOMPARE(buffer.size(), 0);
    QVERIFY(f.table->ExportPortTable().size() == 2); // the lines themselves are still there to see
}

// Fills all 1024 ports as ALU with numbers 100001 to 101024 and names in Chinese, exports, loads
// into a fresh fixture and checks that three sample ports read back the same.
void TestPortFile::chineseTitlesAndTexts()
{
    // Titles and texts of the code page's own script travel both ways through one converter.
    PortFixture f(Pack::Distinct);
    if (!f.load(Pack::Chinese))
        QSKIP("language pack not in the source tree");
    for (int port = 1; port <= 1024; ++port) {
        f.pickType(port, 1);
        f.setCell(port, 2, QString::number(100000 + port));
        f.setCell(port, 3, QStringLiteral("用户%1").arg(port));
    }
    const QByteArray bytes = exported(f);
    QVERIFY(!bytes.isEmpty());
    PortFixture g(Pack::Distinct);
    QVERIFY(g.load(Pack::Chinese));
    QBuffer buffer;
    buffer.setData(bytes);
    QVERIFY(g.table->LoadPortTable(buffer, QStringLiteral("TP.csv")));
    for (int port : {1, 512, 1024}) {
        QCOMPARE(g.grid().cell(port, 1), f.grid().cell(port, 1));
        QCOMPARE(g.cell(port, 2), QString::number(100000 + port));
        QCOMPARE(g.cell(port, 3), QStringLiteral("用户%1").arg(port));
    }
    // Written again, the titles and names come out byte for byte (the list fields the type's
    // defaults left empty now carry entry 0, as a load gives them).
    const QList<QByteArray> again = exported(g).split('\n');
    const QList<QByteArray> first = bytes.split('\n');
    // Splitting on LF leaves an empty last element after the final CRLF, so the loop below stops
    // before it.
    QCOMPARE(again.size(), first.size());
    QCOMPARE(again.first(), first.first());
    // Only the part of each line before ",ALU," is compared: the port, number and name fields.
    for (int i = 1; i < first.size() - 1; ++i)
        QCOMPARE(again.at(i).left(first.at(i).indexOf(",ALU,")), first.at(i).left(first.at(i).indexOf(",ALU,")));
}

QTEST_GUILESS_MAIN(TestPortFile)
#include "tst_portfile.moc"
