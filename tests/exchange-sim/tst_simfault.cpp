/*
 * Table-driven Qt tests for SimFault. The parse rows check which fault texts are accepted and what
 * canonical text toString() gives back for them. The matches rows check which request code, file
 * name and step a parsed status fault applies to. Each _data method declares columns that its test
 * method fetches by name and type, so the two must be changed together.
 */
#include "exchange-sim/SimFault.h"

#include <QTest>

using exchangesim::SimFault;

class TestSimFault : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void matches_data();
    void matches();
};

void TestSimFault::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    // Empty for rows that must fail, since toString() is never reached there.
    QTest::addColumn<QString>("normal"); // toString() of the parsed fault

    // A backslash in the file part reads back as a forward slash, so the parser stores paths with
    // one separator.
    QTest::newRow("status for one file") << "code=6001,file=lib_a\\tp.csv" << true << "code=6001,file=lib_a/tp.csv";
    QTest::newRow("status on the third block") << "code=4111,step=3" << true << "code=4111,step=3";
    QTest::newRow("login result") << "code=1003" << true << "code=1003";
    // "split" without a count reads back bare, while "garbage" without a count reads back as
    // garbage=7: the kinds differ in whether a count is optional, defaulted or required.
    QTest::newRow("split default") << "split" << true << "split";
    QTest::newRow("split bytes") << "split=5" << true << "split=5";
    QTest::newRow("garbage default") << "garbage" << true << "garbage=7";
    // Kind names are case-blind: BADSUM reads back in lower case.
    QTest::newRow("badsum") << "BADSUM=2" << true << "badsum=2";
    // A count of zero is allowed, unlike a step of zero.
    QTest::newRow("silence now") << "silence=0" << true << "silence=0";
    QTest::newRow("close") << "close=3" << true << "close=3";
    QTest::newRow("reset") << "reset=2" << true << "reset=2";
    QTest::newRow("reset without a count") << "reset" << false << "";
    QTest::newRow("data block code is no status") << "code=6019" << false << "";
    QTest::newRow("unknown code") << "code=7000" << false << "";
    QTest::newRow("step zero") << "code=4111,step=0" << false << "";
    QTest::newRow("unknown part") << "code=4111,when=3" << false << "";
    QTest::newRow("silence needs a count") << "silence" << false << "";
    QTest::newRow("negative") << "close=-1" << false << "";
    // Parts such as file= belong to code= faults only.
    QTest::newRow("parts on split") << "split=3,file=x" << false << "";
    QTest::newRow("unknown kind") << "drop=1" << false << "";
}

void TestSimFault::parse()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(QString, normal);
    QString error;
    const auto fault = SimFault::parse(text, &error);
    // parse returns something testable as bool and usable with ->, empty on failure.
    QCOMPARE(bool(fault), valid);
    if (valid)
        QCOMPARE(fault->toString(), normal);
    else
        QVERIFY(error.contains(text));
}

void TestSimFault::matches_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("request");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("step");
    QTest::addColumn<bool>("match");

    // The file comparison ignores case and treats a backslash as a slash, so "LIB_A\TP.CSV" hits
    // lib_a/tp.csv.
    QTest::newRow("file, case-blind") << "code=6001,file=lib_a/tp.csv" << 6000 << "LIB_A\\TP.CSV" << 1 << true;
    QTest::newRow("other file") << "code=6001,file=lib_a/tp.csv" << 6000 << "lib_b/tp.csv" << 1 << false;
    // A status fault is tied to the request it answers, as 6001 to 6000 here and 4111 to 4100
    // below; 6010 is another request.
    QTest::newRow("other request") << "code=6001,file=lib_a/tp.csv" << 6010 << "lib_a/tp.csv" << 1 << false;
    QTest::newRow("third block") << "code=4111,step=3" << 4100 << "x" << 3 << true;
    QTest::newRow("second block") << "code=4111,step=3" << 4100 << "x" << 2 << false;
    QTest::newRow("session") << "code=1112" << 1000 << "" << 1 << true;
    // Code 1003 answers request 1, the login.
    QTest::newRow("login") << "code=1003" << 1 << "admin" << 1 << true;
    // A fault that is no status code matches no request at all.
    QTest::newRow("not a status fault") << "split" << 6000 << "" << 1 << false;
}

void TestSimFault::matches()
{
    QFETCH(QString, fault);
    QFETCH(int, request);
    QFETCH(QString, file);
    QFETCH(int, step);
    QFETCH(bool, match);
    // The error argument is optional here.
    const auto parsed = SimFault::parse(fault);
    QVERIFY(parsed);
    QCOMPARE(parsed->matches(request, file, step), match);
}

QTEST_GUILESS_MAIN(TestSimFault)
#include "tst_simfault.moc"
