// The number plan on the sample library and variants of it: what a caller reaches with a number at
// a given time, and the saved dial tests.

#include "core/check/CheckInput.h"
#include "core/check/LibraryCheck.h"
#include "core/check/LibraryImage.h"
#include "core/i18n/TLanguage_Pack.h"
#include "core/library/LibraryFileSet.h"
#include "core/numbering/DialCall.h"
#include "core/numbering/NumberPlan.h"
#include "support/CraftedLibrary.h"

#include <QTest>

using namespace taroba;

namespace {

// Program folder given by the build, used here only for the English language pack.
const QString kProgram = QStringLiteral(TAROBA_PROGRAM_DIR "/");

// Starts from the crafted sample library, applies the edits (a failed edit stops the run with its
// reason), and places each file at the slot that LibraryFileSet gives for its name.
LibraryImage imageOf(const QStringList &edits)
{
    testfiles::Files files = craftedlibrary::sample();
    QString why;
    if (!craftedlibrary::apply(files, edits, &why))
        qFatal("%s", qPrintable(why));
    LibraryImage image;
    for (const auto &[name, bytes] : files)
        image.set(LibraryFileSet::indexOf(name), name, bytes);
    return image;
}

// The plan is built from the same checked input the library check reads, so an edit reaches the
// plan exactly as it would reach the check.
NumberPlan planOf(const QStringList &edits)
{
    return NumberPlan::fromInput(CheckInput::read(imageOf(edits)));
}

} // namespace

class TestNumberPlan : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void dial_data();
    void dial();
    void longestPatternIsTaken();
    void explanationInThePacksLanguage();
    void whenIsParsed_data();
    void whenIsParsed();
    void badTestLines_data();
    void badTestLines();
    void savedTestsRunWithTheCheck();

private:
    TLanguage_Pack m_english;
};

void TestNumberPlan::initTestCase()
{
    // Pack id 1 is the one whose texts the explanation tests compare in English.
    m_english.LoadLanguagePack(kProgram + QStringLiteral("ini/") + TLanguage_Pack::packFileName(1));
}

void TestNumberPlan::dial_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("at");
    QTest::addColumn<QString>("expect");
    // Expectations take the forms port:N, function:name, route:N, barred and unknown; a time is
    // "weekday HH:MM" with weekday 1 to 7, and an empty time means no time given.
    QTest::addColumn<int>("classInForce");

    // Port 1 is of class 2 (long distance), which the time switch makes class 5 (night) in the
    // evenings of Monday to Friday and all day at the weekend; port 10 is of class 1 (unlimited).
    QTest::newRow("extension") << 1 << "8010" << "1 10:00" << "port:10" << 2;
    QTest::newRow("a trunk's number") << 1 << "8105" << "1 10:00" << "port:105" << 2;
    QTest::newRow("function") << 1 << "*71" << "1 10:00" << "function:无条件转移" << 2;
    // Digits after the function code are its argument, so the function still matches.
    QTest::newRow("function with its argument") << 1 << "*718011" << "1 10:00" << "function:无条件转移" << 2;
    QTest::newRow("the outside line alone") << 1 << "9" << "1 10:00" << "function:出局" << 2;
    QTest::newRow("emergency without the outside line") << 1 << "110" << "1 10:00" << "route:1" << 2;
    QTest::newRow("city number") << 1 << "92345678" << "1 10:00" << "route:2" << 2;
    QTest::newRow("mobile by day") << 1 << "913812345678" << "1 10:00" << "route:3" << 2;
    QTest::newRow("mobile barred at night by the time switch") << 1 << "913812345678" << "1 20:00" << "barred" << 5;
    QTest::newRow("mobile barred at the weekend") << 1 << "913812345678" << "6 10:00" << "barred" << 5;
    QTest::newRow("long distance of any length") << 1 << "9075512345678" << "2 09:00" << "route:4" << 2;
    QTest::newRow("abroad: a barred item") << 1 << "900441234567" << "2 09:00" << "barred" << 2;
    QTest::newRow("long distance not granted to class 3") << 2 << "9075512345678" << "2 09:00" << "barred" << 3;
    QTest::newRow("abroad for the unlimited class") << 10 << "900441234567" << "2 09:00" << "route:5" << 1;
    QTest::newRow("nothing answers") << 1 << "7777" << "1 10:00" << "unknown" << 2;
    // A number that is only the start of a longer pattern answers unknown, not the nearest partial
    // match.
    QTest::newRow("only the beginning of routes") << 1 << "91" << "1 10:00" << "unknown" << 2;
    QTest::newRow("only the beginning of extensions") << 1 << "80" << "1 10:00" << "unknown" << 2;
    // Without a time no time slot applies, so the mobile number stays open by the port's own class
    // 2.
    QTest::newRow("no time: the port's own class") << 1 << "913812345678" << "" << "route:3" << 2;
}

void TestNumberPlan::dial()
{
    QFETCH(int, from);
    QFETCH(QString, number);
    QFETCH(QString, at);
    QFETCH(QString, expect);
    QFETCH(int, classInForce);

    const NumberPlan plan = planOf({});
    DialCall::When when;
    // Every row's time must parse, so a failure here points at the table rather than the plan.
    QCOMPARE(DialCall::parseWhen(at, &when), DialCall::WhenProblem::None);
    const DialCall call = DialCall::call(plan, from, number, when);
    QCOMPARE(call.problem, DialCall::Problem::None);
    QCOMPARE(call.expectation(plan), expect);
    QCOMPARE(call.classInForce, classInForce);
    // A slot is set exactly when the time switch changed the class: in the night row class 5
    // differs from the caller's 2, so slot is above 0; by day both are 2 and slot is 0.
    QCOMPARE(call.slot > 0, classInForce != call.callerClass);
}

void TestNumberPlan::longestPatternIsTaken()
{
    // 92XXXXXXX and 9234 both take 92345678; the longer stem is the more specific.
    const NumberPlan plan = planOf({"Rtn.csv|+|29,6,,9234,1,测试"});
    // Port 10 has the unlimited class, so no bar hides which route wins; both matches stay listed
    // in the resolution, and the expected route 6 is the one of the longer stem 9234.
    const DialCall call = DialCall::call(plan, 10, QStringLiteral("92345678"), DialCall::When());
    QCOMPARE(call.expectation(plan), QStringLiteral("route:6"));
    QCOMPARE(call.resolution.routes.size(), 2);
    const QString explained = call.explain(plan, m_english).join(QLatin1Char('\n'));
    QVERIFY2(explained.contains(QStringLiteral("92XXXXXXX, 9234")), qPrintable(explained));
    QVERIFY2(explained.contains(QStringLiteral("The longest is taken")), qPrintable(explained));
}

void TestNumberPlan::explanationInThePacksLanguage()
{
    const NumberPlan plan = planOf({});
    DialCall::When when;
    DialCall::parseWhen(QStringLiteral("1 20:00"), &when);
    const DialCall call = DialCall::call(plan, 1, QStringLiteral("913812345678"), when);
    const QStringList lines = call.explain(plan, m_english);
    QCOMPARE(lines.value(0), QStringLiteral("Caller: port 1, service class 2."));
    QCOMPARE(lines.value(1), QStringLiteral("Class in force: 5, switched by time slot 1 (Skip.csv line 4)."));
    QVERIFY2(lines.value(2).startsWith(QStringLiteral("Barred: service class 5 does not grant route group 3 (移动电话)")),
             qPrintable(lines.join(QLatin1Char('\n'))));
    // 913812345678 has 12 digits; the matched stem 913 takes 3, which leaves the 9 named here.
    QVERIFY2(lines.value(3).contains(QStringLiteral("9 more digits after 913")), qPrintable(lines.value(3)));
}

void TestNumberPlan::whenIsParsed_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("problem");
    QTest::addColumn<int>("weekday");
    QTest::addColumn<int>("minute");

    // The minute counts from midnight: 08:30 is 8 × 60 + 30 = 510, and 9:05 below is 545.
    QTest::newRow("Monday morning") << "1 08:30" << int(DialCall::WhenProblem::None) << 1 << 510;
    QTest::newRow("one-digit hour") << "7 9:05" << int(DialCall::WhenProblem::None) << 7 << 545;
    QTest::newRow("day 0") << "0 08:00" << int(DialCall::WhenProblem::BadDay) << 0 << 0;
    QTest::newRow("day 8") << "8 08:00" << int(DialCall::WhenProblem::BadDay) << 0 << 0;
    QTest::newRow("no time") << "3" << int(DialCall::WhenProblem::BadTime) << 0 << 0;
    QTest::newRow("hour 24") << "3 24:00" << int(DialCall::WhenProblem::BadTime) << 0 << 0;
    QTest::newRow("minute 60") << "3 10:60" << int(DialCall::WhenProblem::BadTime) << 0 << 0;
    // The day must be a number from 1 to 7, so a weekday name fails as a bad day, not a bad time.
    QTest::newRow("words") << "Monday 10:00" << int(DialCall::WhenProblem::BadDay) << 0 << 0;
}

void TestNumberPlan::whenIsParsed()
{
    QFETCH(QString, text);
    QFETCH(int, problem);
    QFETCH(int, weekday);
    QFETCH(int, minute);
    DialCall::When when;
    QCOMPARE(int(DialCall::parseWhen(text, &when)), problem);
    // set is true only on success, and weekday and minute are compared only then.
    QCOMPARE(when.set, problem == int(DialCall::WhenProblem::None));
    if (when.set) {
        QCOMPARE(when.weekday, weekday);
        QCOMPARE(when.minute, minute);
    }
}

void TestNumberPlan::badTestLines_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("problem");

    // A line needs four fields, from, number, at and expect, even when at is empty.
    QTest::newRow("three fields") << QByteArray("1,8010,port:10") << int(DialTest::Problem::Fields);
    QTest::newRow("port 0") << QByteArray("0,8010,,port:10") << int(DialTest::Problem::Port);
    QTest::newRow("port in words") << QByteArray("one,8010,,port:10") << int(DialTest::Problem::Port);
    QTest::newRow("a letter in the number") << QByteArray("1,80a0,,port:10") << int(DialTest::Problem::Number);
    QTest::newRow("day 9") << QByteArray("1,8010,9 10:00,port:10") << int(DialTest::Problem::Day);
    QTest::newRow("a time that is none") << QByteArray("1,8010,1 25:00,port:10") << int(DialTest::Problem::Time);
    QTest::newRow("an unknown outcome") << QByteArray("1,8010,,reached") << int(DialTest::Problem::Expect);
}

void TestNumberPlan::badTestLines()
{
    QFETCH(QByteArray, line);
    QFETCH(int, problem);
    QList<DialTest> tests;
    int badLine = 0;
    DialTest::Problem found = DialTest::Problem::None;
    QVERIFY(!DialTest::parse("from,number,at,expect\r\n1,8010,,port:10\r\n" + line + "\r\n", &tests, &badLine, &found));
    QCOMPARE(int(found), problem);
    QCOMPARE(badLine, 3);
}

void TestNumberPlan::savedTestsRunWithTheCheck()
{
    // One test passes, one fails: the failing one is an error finding on its own line; the tests
    // read back as written.
    QList<DialTest> tests;
    int badLine = 0;
    DialTest::Problem problem = DialTest::Problem::None;
    // The 20:00 Monday call meets the night time switch that bars the mobile route, so only the
    // second test fails.
    const QByteArray file = "from,number,at,expect\r\n"
                            "1,913812345678,1 10:00,route:3\r\n"
                            "1,913812345678,1 20:00,route:3\r\n"
                            "10,*71,,function:*71\r\n";
    QVERIFY(DialTest::parse(file, &tests, &badLine, &problem));
    QCOMPARE(tests.size(), 3);
    // Writing the parsed tests must give back the file byte for byte, header and CRLF line ends
    // included.
    QCOMPARE(DialTest::write(tests), file);

    const LibraryCheck::DialTests saved{QStringLiteral("dialtests.csv"), file};
    const CheckFindings findings = LibraryCheck(m_english).run(imageOf({}), &saved);
    QCOMPARE(findings.size(), 1);
    QCOMPARE(findings.first().file, QStringLiteral("dialtests.csv"));
    QCOMPARE(findings.first().line, 3);
    QCOMPARE(findings.first().rule, QStringLiteral("dial-test"));
    QCOMPARE(findings.first().severity, CheckFinding::Severity::Error);
    QCOMPARE(findings.first().message,
             QStringLiteral("Port 1 dialling 913812345678 at 1 20:00 should give route:3 but gives barred."));
}

QTEST_GUILESS_MAIN(TestNumberPlan)
#include "tst_numberplan.moc"
