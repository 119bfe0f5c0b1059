/*
 * Checks PortRecordCopy on a PortFixture table. It covers copying one port's record, pasting it
 * onto other ports, clearing ports after a Yes/No question, batch-filling a port range with
 * auto-numbered telephone numbers under a duplicate policy, and parsing the batch dialog's four
 * texts. A copy has to be taken before pasting or filling, which prepareSource does with
 * TP_RecCopy_N1Click. Answers are queued on f.prompter and the messages shown are recorded there,
 * so the tests can check both the texts and the branch taken.
 */
#include "support/PortFixture.h"

#include "core/tables/ports/PortRecordCopy.h"

#include <QtTest>

#include <limits>

using namespace taroba;
using Outcome = BatchFillResult::Outcome;

class TestPortCopy : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void copyAndPaste();
    void deleteAsksFirst_data();
    void deleteAsksFirst();
    void batchFill_data();
    void batchFill();
    void batchFillFieldsAndDialog();
    void batchDialogTexts_data();
    void batchDialogTexts();
};

namespace {

// Port 2: an analog extension with number 801 and a few fields set; it is the record copied.
void prepareSource(PortFixture &f, PortRecordCopy &copy)
{
    // Port 2 gets type index 1, and fields 2, 3 and 8 are set before the copy is taken.
    f.pickType(2, 1);
    f.setCell(2, 2, QStringLiteral("801"));
    f.setCell(2, 3, QStringLiteral("abc"));
    f.setCell(2, 8, QStringLiteral("5"));
    copy.TP_RecCopy_N1Click(2);
}

} // namespace

void TestPortCopy::copyAndPaste()
{
    PortFixture f;
    PortRecordCopy copy(*f.table);
    // No copy is held until TP_RecCopy_N1Click runs.
    QVERIFY(!copy.hasCopy());
    prepareSource(f, copy);
    QVERIFY(copy.hasCopy());
    QCOMPARE(copy.copiedRecord().field(30), QStringLiteral("s480")); // read with its defaults

    // Port 10 starts as type 5 with a number and a field 22 value, so the test can check what the
    // paste overwrites.
    f.pickType(10, 5);
    f.setCell(10, 2, QStringLiteral("555"));
    f.setCell(10, 22, QStringLiteral("s169"));
    // Pasting gives ports 10 and 11 the source's type and field values, but no telephone number;
    // field 22, which type 1 does not open, ends up empty and locked.
    copy.TP_RecV_N2Click({10, 11});
    for (int port : {10, 11}) {
        QCOMPARE(f.grid().cell(port, 0), QString::number(port));
        QCOMPARE(f.grid().cell(port, 1), f.typeName(1));
        QCOMPARE(f.cell(port, 2), QString());
        QCOMPARE(f.cell(port, 3), QStringLiteral("abc"));
        QCOMPARE(f.cell(port, 8), QStringLiteral("5"));
        QCOMPARE(f.cell(port, 22), QString());
        // Ids 10, 17, 22 and 42 are closed for type 1, matching the type 1 row of the catalogue
        // test, while id 3 stays open.
        for (int id : {10, 17, 22, 42})
            QVERIFY(f.table->isLocked(port, f.col(id)));
        QVERIFY(!f.table->isLocked(port, f.col(3)));
    }
    // The copy held carries no telephone number, while port 2 keeps 801.
    QCOMPARE(copy.copiedRecord().telephoneNumber(), QString());
    QCOMPARE(f.cell(2, 2), QStringLiteral("801"));
}

void TestPortCopy::deleteAsksFirst_data()
{
    // The answer is a Prompter button value, stored as int for the data column.
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("cleared");
    QTest::newRow("yes") << int(Prompter::Yes) << true;
    QTest::newRow("no") << int(Prompter::No) << false;
}

void TestPortCopy::deleteAsksFirst()
{
    QFETCH(int, answer);
    QFETCH(bool, cleared);
    PortFixture f;
    for (int port : {4, 5, 6}) {
        f.pickType(port, 1);
        f.setCell(port, 2, QString::number(800 + port));
    }
    f.prompter.answers << answer;
    PortRecordCopy copy(*f.table);
    // N4Click returns true only when the answer is Yes.
    QCOMPARE(copy.N4Click({4, 5, 6}), cleared);
    // One question is asked for the whole selection, not one per port.
    QCOMPARE(f.prompter.messages.size(), 1);
    QCOMPARE(f.prompter.messages.at(0).text, QStringLiteral("s630"));
    QCOMPARE(f.prompter.messages.at(0).icon, Prompter::Icon::Information);
    QCOMPARE(f.prompter.messages.at(0).buttons, int(Prompter::Yes | Prompter::No));
    for (int port : {4, 5, 6}) {
        QCOMPARE(f.grid().cell(port, 0), QString::number(port));
        QCOMPARE(f.cell(port, 2), cleared ? QString() : QString::number(800 + port));
        // A cleared port has no type, so field 3 becomes locked and columns 1 to 33 are emptied;
        // column 0 keeps the port number.
        QCOMPARE(f.table->isLocked(port, f.col(3)), cleared);
        if (cleared)
            for (int column = 1; column < 34; ++column)
                QCOMPARE(f.grid().cell(port, column), QString());
    }
}

void TestPortCopy::batchFill_data()
{
    QTest::addColumn<QStringList>("presets"); // "port=number" before the fill
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<qint64>("number");
    QTest::addColumn<int>("increment");
    QTest::addColumn<int>("policy");
    QTest::addColumn<bool>("autoNumber");
    QTest::addColumn<QStringList>("numbers"); // ports 10, 11, 12 afterwards
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QStringList>("messages");
    // The policies are stored as ints because the data column is int.
    const int skip = int(BatchFillParameters::DuplicatePolicy::Skip);
    const int pause = int(BatchFillParameters::DuplicatePolicy::Pause);
    const QStringList none;
    // 8001 is free and goes to port 10; 8002 is held by port 5 and skipped; ports 11 and 12 get
    // 8003 and 8004.
    QTest::newRow("skip over a taken number") << QStringList{"5=8002"} << 10 << 12 << qint64(8001) << 1 << skip << true
                                              << QStringList{"8001", "8003", "8004"} << int(Outcome::Done) << none;
    // The fill stops at the first duplicate after filling port 10, and the message names the port
    // that holds the number and the number itself.
    QTest::newRow("pause at a taken number")
        << QStringList{"5=8002"} << 10 << 12 << qint64(8001) << 1 << pause << true
        << QStringList{"8001", "", ""} << int(Outcome::Paused)
        << QStringList{QStringLiteral("自动编号时号码重复！端口号:5,号码:8002")};
    // A target's own earlier number counts as taken: port 10 holds 8001, so numbering starts at
    // 8002.
    QTest::newRow("target holds the number, skip") << QStringList{"10=8001"} << 10 << 12 << qint64(8001) << 1 << skip
                                                   << true << QStringList{"8002", "8003", "8004"}
                                                   << int(Outcome::Done) << none;
    QTest::newRow("target holds the number, pause")
        << QStringList{"10=8001"} << 10 << 12 << qint64(8001) << 1 << pause << true << QStringList{"8001", "", ""}
        << int(Outcome::Paused) << QStringList{QStringLiteral("自动编号时号码重复！端口号:10,号码:8001")};
    // 80 begins 8001, which port 5 holds, so it counts as taken and the fill starts at 81.
    QTest::newRow("number begins a taken one") << QStringList{"5=8001"} << 10 << 12 << qint64(80) << 1 << skip << true
                                               << QStringList{"81", "82", "83"} << int(Outcome::Done) << none;
    // 8 is held, so 9 goes to port 10 and 10 goes to port 11; the fill covers only ports 10 and
    // 11.
    QTest::newRow("taken number begins it") << QStringList{"5=8"} << 10 << 11 << qint64(8) << 1 << skip << true
                                            << QStringList{"9", "10", ""} << int(Outcome::Done) << none;
    // A short number held by a port covers every longer number that begins with it; the fill
    // passes such a run of numbers at once instead of trying them one by one.
    QTest::newRow("short number covers long ones") << QStringList{"900=8"} << 10 << 12 << qint64(80000000) << 1 << skip
                                                   << true << QStringList{"90000000", "90000001", "90000002"}
                                                   << int(Outcome::Done) << none;
    // Port 5's 80 covers every number from 8000000 to 8099999; stepping by 7, the first number
    // past that run is 8000000 + 7 × 14286 = 8100002, and the next is 8100009.
    QTest::newRow("covered run with increment") << QStringList{"5=80"} << 10 << 11 << qint64(8000000) << 7 << skip
                                                << true << QStringList{"8100002", "8100009", ""} << int(Outcome::Done)
                                                << none;
    // Every number begins with a taken one: the fill ends, says so and leaves the ports as they were.
    QTest::newRow("no free number left")
        << QStringList{"1=1", "3=2", "4=3", "5=4", "6=5", "7=6", "8=7", "9=8", "13=9"} << 10 << 12 << qint64(8001) << 1
        << skip << true << QStringList{"", "", ""} << int(Outcome::Refused)
        << QStringList{QStringLiteral("自动编号时号码重复！端口号:13,号码:9000000000000000000")};
    QTest::newRow("increment") << QStringList() << 10 << 12 << qint64(8001) << 2 << skip << true
                               << QStringList{"8001", "8003", "8005"} << int(Outcome::Done) << none;
    // With numbering off, no number is written or checked: port 11 keeps 777, and the duplicate
    // 8002 raises nothing.
    QTest::newRow("numbering off") << QStringList{"11=777", "5=8002"} << 10 << 12 << qint64(8001) << 1 << pause << false
                                   << QStringList{"", "777", ""} << int(Outcome::Done) << none;
    // A range with last before first fills nothing and shows no message.
    QTest::newRow("last before first") << QStringList() << 12 << 10 << qint64(8001) << 1 << skip << true
                                       << QStringList{"", "", ""} << int(Outcome::NothingToDo) << none;
    // Port 0 is outside the table; the fill is refused with a message that names the port.
    QTest::newRow("first port 0") << QStringList() << 0 << 12 << qint64(8001) << 1 << skip << true
                                  << QStringList{"", "", ""} << int(Outcome::Refused) << QStringList{"s139: 0"};
    // The counter never leaves 64 bits: at the top it stops, a step that does not climb is refused.
    QTest::newRow("largest number last") << QStringList() << 10 << 10 << std::numeric_limits<qint64>::max() << 1024
                                         << skip << true << QStringList{"9223372036854775807", "", ""}
                                         << int(Outcome::Done) << none;
    // Port 10 takes the largest number, but there is no next number for port 11, so the outcome is
    // Refused with no message.
    QTest::newRow("no number after the largest")
        << QStringList() << 10 << 11 << std::numeric_limits<qint64>::max() << 1 << skip << true
        << QStringList{"9223372036854775807", "", ""} << int(Outcome::Refused) << none;
    // A negative increment is refused before any port is filled, and the message gives the
    // increment.
    QTest::newRow("negative increment") << QStringList() << 10 << 12 << std::numeric_limits<qint64>::min() << -1
                                        << skip << true << QStringList{"", "", ""} << int(Outcome::Refused)
                                        << QStringList{QStringLiteral("递增值:-1")};
    QTest::newRow("zero increment") << QStringList{"5=8001"} << 10 << 12 << qint64(8001) << 0 << skip << true
                                    << QStringList{"", "", ""} << int(Outcome::Refused)
                                    << QStringList{QStringLiteral("递增值:0")};
    // Port 1025 is past the last port, so the range is refused.
    QTest::newRow("last port 1025") << QStringList() << 10 << 1025 << qint64(8001) << 1 << skip << true
                                    << QStringList{"", "", ""} << int(Outcome::Refused) << QStringList{"s139: 1025"};
}

void TestPortCopy::batchFill()
{
    QFETCH(QStringList, presets);
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(qint64, number);
    QFETCH(int, increment);
    QFETCH(int, policy);
    QFETCH(bool, autoNumber);
    QFETCH(QStringList, numbers);
    QFETCH(int, outcome);
    QFETCH(QStringList, messages);
    PortFixture f;
    PortRecordCopy copy(*f.table);
    prepareSource(f, copy);
    f.setCell(2, 2, QString()); // the source's own number takes no part
    // Each preset "port=number" gets type index 1 and that number before the fill.
    for (const QString &preset : presets) {
        const int port = preset.section(QLatin1Char('='), 0, 0).toInt();
        f.pickType(port, 1);
        f.setCell(port, 2, preset.section(QLatin1Char('='), 1));
    }
    BatchFillParameters p;
    p.firstPort = first;
    p.lastPort = last;
    p.firstNumber = number;
    p.increment = increment;
    p.policy = BatchFillParameters::DuplicatePolicy(policy);
    p.autoNumber = autoNumber;
    const BatchFillResult result = copy.Confirm_TeButtonClick(p);
    QCOMPARE(int(result.outcome), outcome);
    QCOMPARE(f.prompter.texts(), messages);
    QCOMPARE((QStringList{f.cell(10, 2), f.cell(11, 2), f.cell(12, 2)}), numbers);
    // portsFilled is compared only on Done, where it must equal the range size.
    if (outcome == int(Outcome::Done))
        QCOMPARE(result.portsFilled, last - first + 1);
    // Field 3 of the source reaches only the first portsFilled ports of the range; the others stay
    // empty.
    for (int port = 10; port <= 12; ++port)
        QCOMPARE(f.cell(port, 3), port >= first && port < first + result.portsFilled ? QStringLiteral("abc") : QString());
}

void TestPortCopy::batchFillFieldsAndDialog()
{
    PortFixture f;
    PortRecordCopy copy(*f.table);
    prepareSource(f, copy);
    // The dialog presets for port 2 are a one-port range starting at that port's own number.
    const BatchDialogPresets presets = copy.TP_RecVAutoNum_N9Click(2);
    QCOMPARE(presets.firstPort, 2);
    QCOMPARE(presets.lastPort, 2);
    QCOMPARE(presets.firstNumber, QStringLiteral("801"));
    const QList<BatchFieldEntry> fields = copy.batchFieldEntries();
    // 31 entries for columns 3 to 33, each captioned with its title from row 0.
    QCOMPARE(fields.size(), 31);
    QCOMPARE(fields.first().column, 3);
    QCOMPARE(fields.first().caption, f.grid().cell(0, 3));
    QCOMPARE(fields.last().column, 33);

    // Port 20 was a loop trunk: field 3 is not selected and keeps its text; the charging mode
    // that an analog extension does not have is emptied.
    f.pickType(20, 5);
    f.setCell(20, 3, QStringLiteral("keep"));
    f.setCell(20, 22, QStringLiteral("s169"));
    f.setCell(20, 2, QStringLiteral("700"));
    f.table->portType_TeSComboBoxChange(2 + 5); // only loop trunks shown: rows still mean ports
    BatchFillParameters p;
    p.firstPort = 19;
    p.lastPort = 20;
    p.firstNumber = 9001;
    // copyColumn is indexed by grid column; false leaves that column of each target as it was.
    p.copyColumn[f.col(3)] = false;
    QCOMPARE(int(copy.Confirm_TeButtonClick(p).outcome), int(Outcome::Done));
    QCOMPARE(f.cell(19, 2), QStringLiteral("9001"));
    QCOMPARE(f.cell(20, 2), QStringLiteral("9002"));
    QCOMPARE(f.cell(19, 3), QString());
    QCOMPARE(f.cell(20, 3), QStringLiteral("keep"));
    QCOMPARE(f.cell(20, 8), QStringLiteral("5"));
    // Field 22 is emptied and locked because the pasted type 1 does not open it.
    QCOMPARE(f.cell(20, 22), QString());
    QCOMPARE(f.grid().cell(20, 1), f.typeName(1));
    QVERIFY(f.table->isLocked(20, f.col(22)));
    // Filling the range leaves the source port's number unchanged.
    QCOMPARE(f.cell(2, 2), QStringLiteral("801"));
}

void TestPortCopy::batchDialogTexts_data()
{
    using Field = BatchTextsCheck::Field;
    QTest::addColumn<QStringList>("texts"); // first port, last port, first number, increment
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("message");
    // An increment of 1024 is accepted, while 0 and 1025 are refused, so accepted increments run
    // from 1 to 1024.
    QTest::newRow("whole range") << QStringList{"1", "1024", "8001", "1024"} << int(Field::None) << QString();
    // Spaces around each text are trimmed before parsing.
    QTest::newRow("spaces around") << QStringList{" 3", "4 ", " 801 ", "2"} << int(Field::None) << QString();
    // A typed port beyond the table is refused, not cut to another range.
    QTest::newRow("end port above 1024") << QStringList{"1", "1025", "8001", "1"} << int(Field::LastPort) << "s887";
    QTest::newRow("end port 2000") << QStringList{"10", "2000", "8001", "1"} << int(Field::LastPort) << "s887";
    QTest::newRow("first port 0") << QStringList{"0", "5", "8001", "1"} << int(Field::FirstPort) << "s887";
    QTest::newRow("empty first port") << QStringList{"", "5", "8001", "1"} << int(Field::FirstPort) << "s887";
    QTest::newRow("empty first number") << QStringList{"1", "5", "", "1"} << int(Field::FirstNumber) << "s886";
    QTest::newRow("letters in number") << QStringList{"1", "5", "80a", "1"} << int(Field::FirstNumber) << "s886";
    // Telephone numbers begin with a digit: a sign would write numbers the port rules refuse.
    QTest::newRow("negative number") << QStringList{"1", "5", "-80", "1"} << int(Field::FirstNumber) << "s886";
    // A 19-digit first number is refused.
    QTest::newRow("number too long") << QStringList{"1", "5", "1234567890123456789", "1"} << int(Field::FirstNumber)
                                     << "s886";
    QTest::newRow("increment 0") << QStringList{"1", "5", "8001", "0"} << int(Field::Increment) << "s888";
    QTest::newRow("increment 1025") << QStringList{"1", "5", "8001", "1025"} << int(Field::Increment) << "s888";
}

void TestPortCopy::batchDialogTexts()
{
    QFETCH(QStringList, texts);
    QFETCH(int, field);
    QFETCH(QString, message);
    PortFixture f;
    PortRecordCopy copy(*f.table);
    BatchFillParameters p;
    p.firstPort = 7;
    // The four texts are parsed into p; on failure, check names the first bad field and the
    // message the dialog shows.
    const BatchTextsCheck check = copy.readBatchTexts({texts[0], texts[1], texts[2], texts[3]}, &p);
    QCOMPARE(int(check.field), field);
    QCOMPARE(check.message, message);
    QVERIFY(f.prompter.messages.isEmpty()); // the dialog shows the message, not the table
    if (check.ok()) {
        QCOMPARE(p.firstPort, texts[0].trimmed().toInt());
        QCOMPARE(p.lastPort, texts[1].trimmed().toInt());
        QCOMPARE(p.firstNumber, texts[2].trimmed().toLongLong());
        QCOMPARE(p.increment, texts[3].trimmed().toInt());
    } else {
        QCOMPARE(p.firstPort, 7); // untouched
    }
}

QTEST_GUILESS_MAIN(TestPortCopy)
#include "tst_portcopy.moc"
