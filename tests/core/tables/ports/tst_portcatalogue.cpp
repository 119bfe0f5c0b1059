/*
 * Checks PortCatalogue through PortFixture. For each language pack it checks how catalogue field
 * ids are bound to grid columns, and it checks the name tables the pack supplies. It also checks
 * how ApplyPortType locks, colours and empties the fields of each port type, and how TTP_Port_Type
 * records are read with defaults and written back. The fixture holds the grid and the table; f.col
 * maps a field id to a grid column, and f.cell and f.setCell are called with catalogue field ids
 * such as 35 and 43, which lie past the 34 grid columns. Lock state is read back through isLocked
 * and the rules' colours.
 */
#include "support/PortFixture.h"

#include "core/tables/ports/PortCatalogue.h"

#include <QtTest>

using namespace taroba;
using Pack = PortFixture::Pack;

// Registers Pack as a metatype so it can be used as a QTest data column.
Q_DECLARE_METATYPE(PortFixture::Pack)

class TestPortCatalogue : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void bindingFollowsPack_data();
    void bindingFollowsPack();
    void nameTablesFromPack();
    void applyPortType_data();
    void applyPortType();
    void readRecordFillsDefaults();
    void writeRecordFillsEmptySwitches();
    void recordsStayInsideTable();
};

void TestPortCatalogue::bindingFollowsPack_data()
{
    QTest::addColumn<Pack>("pack");
    QTest::newRow("synthetic") << Pack::Distinct;
    QTest::newRow("chinese") << Pack::Chinese;
    QTest::newRow("english") << Pack::English;
    QTest::newRow("big5") << Pack::Big5;
}

void TestPortCatalogue::bindingFollowsPack()
{
    QFETCH(Pack, pack);
    // The fixture starts on the Distinct pack and then loads the pack under test over it, so a
    // binding left over from the first pack would show here.
    PortFixture f(Pack::Distinct);
    if (!f.load(pack))
        QSKIP("language pack not in the source tree");
    QCOMPARE(f.table->bindingProblems(), QList<int>());
    const QStringList titles = f.grid().titles();
    // Every pack yields 34 titles, and column 26 has the same title in every pack.
    QCOMPARE(titles.size(), 34);
    QCOMPARE(titles.at(26), QStringLiteral("Terminal"));
    // 1025 rows: the title row plus rows 1 to 1024, each with its port number in column 0.
    QCOMPARE(f.grid().allRowCount(), 1025);
    QCOMPARE(f.grid().cell(1024, 0), QStringLiteral("1024"));
    // Every field of the catalogue lands on a column of its own, id 5 on none.
    QSet<int> columns;
    // Field id 5 must be unbound; every other id must bind to a column, and the set of columns
    // must reach 34 distinct entries.
    for (int id : PortCatalogue::fieldIds()) {
        if (id == 5) {
            QCOMPARE(f.col(id), -1);
            continue;
        }
        QVERIFY2(f.col(id) >= 0, qPrintable(QString::number(id)));
        columns.insert(f.col(id));
    }
    QCOMPARE(columns.size(), 34);
    // Some bindings are fixed whatever the pack: id 1 to column 0, id 4 to column 1, id 42 to
    // column 4 and id 26 to column 30.
    QCOMPARE(f.col(1), 0);
    QCOMPARE(f.col(4), 1);
    QCOMPARE(f.col(42), 4);
    QCOMPARE(f.col(26), 30);
    QCOMPARE(f.grid().columnWidth(1), 100);
    QCOMPARE(f.grid().columnWidth(f.col(38)), 80);
    QCOMPARE(f.grid().columnWidth(f.col(26)), 70);
}

void TestPortCatalogue::nameTablesFromPack()
{
    PortFixture f;
    // fieldTitles has 44 entries, for ids 0 to 43; the listed ids all read as the title "null".
    QCOMPARE(f.names.fieldTitles.size(), 44);
    for (int id : {0, 7, 12, 16, 27, 31, 32, 33, 34})
        QCOMPARE(f.names.fieldTitle(id), QStringLiteral("null"));
    QCOMPARE(f.names.fieldTitle(2), QStringLiteral("s141"));
    QCOMPARE(f.names.fieldTitle(26), QStringLiteral("s815"));
    QCOMPARE(f.names.fieldTitle(43), QStringLiteral("s837"));
    QCOMPARE(f.names.prefixKinds, (QStringList{"s336", "s337", "s338"}));
    // typeNames has 18 entries; the applyPortType rows use the same indexes for the types.
    QCOMPARE(f.names.typeNames.size(), 18);
    QCOMPARE(f.names.typeNames.at(3), QStringLiteral("DTMF"));
    QCOMPARE(f.names.typeNames.at(7), QStringLiteral("GSM1"));
    QCOMPARE(f.names.typeNames.at(17), QStringLiteral("s826"));
    // Entry 0 of trunkDirections and of clockModes is empty.
    QCOMPARE(f.names.trunkDirections,
             (QStringList{"", "s171", "s172", "s173", "DID", "ACD", "s174", "DDID", "VPN", "s774"}));
    QCOMPARE(f.names.radiobSendModes.at(7), QStringLiteral("8-VPN"));
    QCOMPARE(f.names.radiobSendModes.at(8), QStringLiteral("s798"));
    QCOMPARE(f.names.forceInserts, (QStringList{"s764", "s765", "s766", "s767"}));
    QCOMPARE(f.names.clockModes, (QStringList{"", "s828", "s829"}));
}

void TestPortCatalogue::applyPortType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QList<int>>("applicable");
    // The field ids left open by the widest types, AMU and SS1D; without() returns this list minus
    // the given ids, keeping its order.
    const QList<int> all = {2, 3, 6, 8, 9, 11, 13, 14, 15, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 28, 29,
                            30, 35, 36, 37, 38, 39, 40, 41, 43};
    auto without = [&](QList<int> drop) {
        QList<int> out;
        for (int id : all)
            if (!drop.contains(id))
                out << id;
        return out;
    };
    // Types 5, 9, 12 and 14 share this set of open fields.
    const QList<int> trunk = {2, 3, 11, 13, 14, 18, 21, 22, 26, 28, 29, 35, 36, 37, 38, 39, 40, 41};
    // A name that is no type leaves no field open: every field is locked.
    QTest::newRow("not a type name") << -1 << QList<int>();
    QTest::newRow("0 none") << 0 << QList<int>();
    QTest::newRow("1 ALU") << 1 << without({17, 22});
    QTest::newRow("2 AMU") << 2 << all;
    QTest::newRow("3 DTMF") << 3 << QList<int>();
    QTest::newRow("4 DTEL_1") << 4 << without({22});
    QTest::newRow("5 LSTRUNK") << 5 << trunk;
    QTest::newRow("6 IVRA") << 6 << QList<int>{2, 11, 18, 21, 37};
    QTest::newRow("7 GSM1") << 7 << QList<int>{2, 15};
    QTest::newRow("8 PRID") << 8 << QList<int>{2, 11, 13, 36, 37};
    QTest::newRow("9 PRIB") << 9 << trunk;
    QTest::newRow("10 PRIS") << 10 << QList<int>();
    QTest::newRow("11 RADIOD") << 11 << QList<int>{36};
    QTest::newRow("12 RADIOB") << 12 << trunk;
    // RADIOM is the only type here that opens id 42, which is missing from the list of all fields.
    QTest::newRow("13 RADIOM") << 13 << QList<int>{2, 6, 9, 13, 15, 23, 36, 42};
    QTest::newRow("14 SS1B") << 14 << trunk;
    QTest::newRow("15 SS1S") << 15 << QList<int>{13};
    QTest::newRow("16 SS1D") << 16 << all;
    QTest::newRow("17 MFC") << 17 << QList<int>();
}

void TestPortCatalogue::applyPortType()
{
    QFETCH(int, type);
    QFETCH(QList<int>, applicable);
    PortFixture f;
    const int port = 77;
    // Columns 1 to 33 get the text x<column>, so the test can tell a cleared cell from a kept one.
    for (int column = 1; column < 34; ++column)
        f.grid().setCell(port, column, QStringLiteral("x%1").arg(column));
    // A type applied over an earlier one starts from scratch: no lock of the earlier type stays.
    f.table->ApplyPortType(port, f.typeName(4));
    // Only columns from 2 up are refilled: the final check shows that column 1 still holds x1
    // after both calls.
    for (int column = 2; column < 34; ++column)
        f.grid().setCell(port, column, QStringLiteral("x%1").arg(column));

    const QString name = type < 0 ? QStringLiteral("no such type") : f.typeName(type);
    f.table->ApplyPortType(port, name);
    // Ids 1 and 4 are bound to columns 0 and 1 and are checked after the loop; id 5 has no column.
    for (int id : PortCatalogue::fieldIds()) {
        if (id == 1 || id == 4 || id == 5)
            continue;
        const int column = f.col(id);
        const bool applies = applicable.contains(id);
        // A field is locked exactly when the type does not open it; a locked cell is coloured
        // Locked and emptied, while an open one keeps its text.
        QVERIFY2(f.table->isLocked(port, column) == !applies, qPrintable(QStringLiteral("id %1").arg(id)));
        QCOMPARE(f.table->rules().colour(port, column), applies ? CellColour::Normal : CellColour::Locked);
        QCOMPARE(f.grid().cell(port, column), applies ? QStringLiteral("x%1").arg(column) : QString());
    }
    // Column 0 keeps the port number and column 1 keeps its text; ApplyPortType changes neither.
    QCOMPARE(f.grid().cell(port, 0), QStringLiteral("77"));
    QCOMPARE(f.grid().cell(port, 1), QStringLiteral("x1"));
}

void TestPortCatalogue::readRecordFillsDefaults()
{
    PortFixture f;
    // The type is written straight into column 1, so the read takes it from the grid with no
    // ApplyPortType call.
    f.grid().setCell(9, 1, f.typeName(1));
    f.setCell(9, 2, QStringLiteral("801"));
    // A field holding only spaces reads back as "0", the same as an empty one.
    f.setCell(9, 28, QStringLiteral("  "));
    f.setCell(9, 29, QStringLiteral("1.5"));
    f.setCell(9, 43, QStringLiteral("s411"));
    // The port number comes from the row, "9" here.
    const TTP_Port_Type r = f.table->ReadPortRecord(9);
    QCOMPARE(r.portNumber(), QStringLiteral("9"));
    QCOMPARE(r.typeName(), f.typeName(1));
    QCOMPARE(r.telephoneNumber(), QStringLiteral("801"));
    QCOMPARE(r.field(28), QStringLiteral("0"));
    QCOMPARE(r.field(29), QStringLiteral("1.5"));
    // Fields 30, 35, 41 and 42 were left empty and read back as their defaults; field 43 keeps the
    // value set.
    QCOMPARE(r.field(30), QStringLiteral("s480"));
    QCOMPARE(r.field(35), QStringLiteral("s481"));
    QCOMPARE(r.field(41), QStringLiteral("s526"));
    QCOMPARE(r.field(42), QStringLiteral("s526"));
    QCOMPARE(r.field(43), QStringLiteral("s411"));
    // Field 5 has no column and reads back empty both through field() and in values.
    QCOMPARE(r.field(5), QString());
    QCOMPARE(r.values[5], QString());
    // Row 10 has nothing set, so field 43 gets a default of its own.
    QCOMPARE(f.table->ReadPortRecord(10).field(43), QStringLiteral("s445"));
}

void TestPortCatalogue::writeRecordFillsEmptySwitches()
{
    PortFixture f;
    // Port 3 has no type: every field is locked. Port 4 is RADIOM: id 42 is open, 43 locked.
    // Port 5 is an analog extension: 43 open, 42 locked.
    f.table->ApplyPortType(3, QString());
    f.table->ApplyPortType(4, f.typeName(13));
    f.table->ApplyPortType(5, f.typeName(1));
    // values[0] carries a port number that is not written: each row keeps its own port number.
    // Field 5 has no column, so "hidden" is never written.
    TTP_Port_Type r;
    r.values[0] = QStringLiteral("999");
    r.values[1] = f.typeName(2);
    r.setField(3, QStringLiteral("abc"));
    r.setField(5, QStringLiteral("hidden"));
    for (int port : {3, 4, 5})
        f.table->WritePortRecord(r, port);

    for (int port : {3, 4, 5}) {
        // Column 0 keeps each row's own number, not 999, and column 1 takes the record's type
        // name.
        QCOMPARE(f.grid().cell(port, 0), QString::number(port));
        QCOMPARE(f.grid().cell(port, 1), f.typeName(2));
        QCOMPARE(f.cell(port, 3), QStringLiteral("abc"));
        // Fields 35 and 41 are empty in the record, and writing fills them with defaults on every
        // port.
        QCOMPARE(f.cell(port, 35), QStringLiteral("s467"));
        QCOMPARE(f.cell(port, 41), QStringLiteral("s448"));
        QVERIFY(!f.grid().rowCells(port).contains(QStringLiteral("hidden")));
    }
    // Fields 42 and 43 get defaults only where the lock set before the write left them open: 42 on
    // port 4, 43 on port 5, neither on port 3.
    QCOMPARE(f.cell(3, 42), QString());
    QCOMPARE(f.cell(3, 43), QString());
    QCOMPARE(f.cell(4, 42), QStringLiteral("s448"));
    QCOMPARE(f.cell(4, 43), QString());
    QCOMPARE(f.cell(5, 42), QString());
    QCOMPARE(f.cell(5, 43), QStringLiteral("s445"));
}

void TestPortCatalogue::recordsStayInsideTable()
{
    PortFixture f;
    TTP_Port_Type r;
    r.values[1] = f.typeName(1);
    const QStringList titles = f.grid().titles();
    // Row 0 is the title row and 1025 is past the last port: both writes are ignored, the titles
    // stay and no row is added.
    f.table->WritePortRecord(r, 0);
    f.table->WritePortRecord(r, 1025);
    QCOMPARE(f.grid().titles(), titles);
    QCOMPARE(f.grid().allRowCount(), 1025);
    // A row whose port number is not a port sets no lock.
    f.grid().setCell(6, 0, QStringLiteral("2000"));
    f.table->ApplyPortType(6, QString());
    // No lock is set for port 2000, and cell 5 of row 6 keeps the normal colour.
    QVERIFY(!f.table->isLocked(2000, 5));
    QCOMPARE(f.table->rules().colour(6, 5), CellColour::Normal);
}

QTEST_GUILESS_MAIN(TestPortCatalogue)
#include "tst_portcatalogue.moc"
