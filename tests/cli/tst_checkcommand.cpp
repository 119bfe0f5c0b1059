// "taroba check" and "taroba dial": the open's messages, the findings like a compiler's, JSON, the
// exit codes, saved dial tests; on libraries made from the sample with a planted fault, as folders
// and as archives.

#include "cli/CommandLine.h"
#include "core/i18n/TLanguage_Pack.h"
#include "exchange-sim/ExchangeSim.h"
#include "support/CraftedLibrary.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace taroba;

namespace {
// Path of the program folder, ending in a slash so that names such as "ini/" are appended
// directly; TAROBA_PROGRAM_DIR is given by the build.
const QString kProgram = QStringLiteral(TAROBA_PROGRAM_DIR "/");
const QString kPortClass = QStringLiteral("TP.csv|~,总经理,ALU,1,|,总经理,ALU,33,");
const QString kEmptyGroup = QStringLiteral("Srv.csv|20|5,,2,7,1,1");
} // namespace

// Tests of the check and dial subcommands, run in this process through cli::CommandLine with
// output caught in strings; init gives every test, and every data row, a new temporary folder
// whose home holds the program's ini files.
class TestCheckCommand : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void textOutput_data();
    void textOutput();
    void jsonOutput_data();
    void jsonOutput();
    void badFormatIsAUsageError();
    void slotIsFetchedAsideAndChecked();
    void checkIsOfWhatASaveWrites();
    void savedDialTests_data();
    void savedDialTests();
    void dialCommand_data();
    void dialCommand();
    void dialJson();

private:
    // Resolves a name inside the current temporary folder; m_dir exists only after init has run.
    QString path(const QString &relative) const { return m_dir->filePath(relative); }
    // The sample library with the edits, as a folder; as an archive beside it when asked.
    QString library(const QStringList &edits, bool archive);
    // Runs the command line with --home set to the test's home, writes standard output and error
    // into the two strings, and returns the exit code.
    int runTaroba(const QStringList &args, QString *out, QString *err);

    // Replaced in each init, which deletes the previous folder with everything a test wrote.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestCheckCommand::init()
{
    // Replacing the pointer destroys the previous QTemporaryDir and removes its folder, so
    // library() can reuse the fixed names "lib" and "lib.tzip" with no stale files.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The shipped packs and reference tables; settings that choose English.
    for (const QString &name : QDir(kProgram + QStringLiteral("ini")).entryList(QDir::Files))
        testfiles::writeFile(path(QStringLiteral("home/ini/") + name), testfiles::readAll(kProgram + QStringLiteral("ini/") + name));
    // Written after the copy loop so it replaces any sys.ini copied from the program folder; rows
    // that want another language pass --lang, as the Simplified Chinese row does with 0.
    testfiles::writeFile(path(QStringLiteral("home/ini/sys.ini")), "[Sys]\r\nLan=1\r\n");
}

// Builds the sample in memory, applies each edit and writes the result to "lib"; for an archive it
// packs that folder with taroba's own export into "lib.tzip" and deletes the folder.
QString TestCheckCommand::library(const QStringList &edits, bool archive)
{
    testfiles::Files files = craftedlibrary::sample();
    QString why;
    // qFatal ends the whole test program, not just the row, printing why the edit could not be
    // applied.
    if (!craftedlibrary::apply(files, edits, &why))
        qFatal("%s", qPrintable(why));
    const QString folder = path(QStringLiteral("lib"));
    craftedlibrary::writeTo(folder, files);
    if (!archive)
        return folder;
    const QString packed = path(QStringLiteral("lib.tzip"));
    QString out;
    QString err;
    // The archive depends on export working: an export that fails stops the run with its error
    // text.
    if (runTaroba({QStringLiteral("export"), folder, packed}, &out, &err) != 0)
        qFatal("export failed: %s", qPrintable(err));
    // With the folder gone the archive is the only copy, so a passing check can only have read the
    // archive.
    QDir(folder).removeRecursively();
    return packed;
}

int TestCheckCommand::runTaroba(const QStringList &args, QString *out, QString *err)
{
    // The streams write into the caller's strings and are flushed when they go out of scope at
    // return, before the caller reads them.
    QTextStream outStream(out);
    QTextStream errStream(err);
    cli::CommandLine commandLine(&outStream, &errStream);
    // The first element is the program name, and --home comes before the subcommand so every
    // command looks for ini and data under the test's home.
    return commandLine.run(QStringList{QStringLiteral("taroba"), QStringLiteral("--home"), path(QStringLiteral("home"))}
                           + args);
}

void TestCheckCommand::textOutput_data()
{
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<bool>("archive");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("lines"); // patterns of the lines of standard output, in order

    // The open message: "opened" and a path with no spaces; in the archive row the greedy \S+ must
    // end with lib.tzip.
    const QString opened = QStringLiteral("opened \\S+");
    QTest::newRow("sound folder") << QStringList() << false << QStringList() << 0 << QStringList{opened};
    QTest::newRow("sound archive") << QStringList() << true << QStringList() << 0 << QStringList{opened + "lib\\.tzip"};
    // Any error makes the exit code 1; a finding reads "file:line: severity: message [rule]" and
    // the summary counts errors, then warnings.
    QTest::newRow("error")
        << QStringList{kPortClass} << false << QStringList() << 1
        << QStringList{opened, "TP\\.csv:11: error: Port 10 uses service class 33; .* \\[port-class\\]",
                       "1 errors, 0 warnings"};
    // The same finding comes out of an archive, with the file name inside it and the same line
    // number.
    QTest::newRow("error in an archive")
        << QStringList{kPortClass} << true << QStringList() << 1
        << QStringList{opened, "TP\\.csv:11: error: .* \\[port-class\\]", "1 errors, 0 warnings"};
    // Warnings alone do not fail the check: the exit code stays 0 while the summary counts one
    // warning.
    QTest::newRow("warning alone")
        << QStringList{kEmptyGroup} << false << QStringList() << 0
        << QStringList{opened, "Srv\\.csv:20: warning: Service class 5, item 2, grants route group 7, .* "
                               "\\[empty-route-group\\]",
                       "0 errors, 1 warnings"};
    // With --lang 0 the open message, severity words, messages and summary change language, while
    // file names, line numbers and rule names in brackets stay as they are.
    QTest::newRow("in Simplified Chinese")
        << QStringList{kPortClass, kEmptyGroup} << false << QStringList{"--lang", "0"} << 1
        << QStringList{"已打开 \\S+", "TP\\.csv:11: 错误: 端口10的服务等级 33 .* \\[port-class\\]",
                       "Srv\\.csv:20: 警告: .* \\[empty-route-group\\]", "1 个错误，1 个警告"};
    // The open keeps the later line of a port given twice; the check says so of the file on disk.
    QTest::newRow("port given twice on disk")
        << QStringList{"TP.csv|+|5,8005,,ALU,3,0,,0,0,1,,,0,,1,1,0,0,0,0,0,0,0,0,1,,,0,0,1,,0,0,0"} << false << QStringList()
        << 1 << QStringList{opened, "TP\\.csv:122: error: Port 5 already has line 6; .* \\[duplicate-port\\]",
                            "1 errors, 0 warnings"};
    QTest::newRow("value without a line: the file alone")
        << QStringList{"sys.cfg|3|MUSIC_SOURCE_PORT=500"} << false << QStringList() << 1
        << QStringList{opened, "sys\\.cfg:3: error: .* \\[music-port\\]", "1 errors, 0 warnings"};
}

void TestCheckCommand::textOutput()
{
    QFETCH(QStringList, edits);
    QFETCH(bool, archive);
    QFETCH(QStringList, options);
    QFETCH(int, exitCode);
    QFETCH(QStringList, lines);

    const QString target = library(edits, archive);
    QString out;
    QString err;
    QCOMPARE(runTaroba(QStringList{QStringLiteral("check")} + options + QStringList{target}, &out, &err), exitCode);
    // Text output puts findings on standard output, so standard error must stay empty even for a
    // row that exits 1.
    QVERIFY2(err.isEmpty(), qPrintable(err));
    // SkipEmptyParts drops blank lines and the empty piece after the last newline, so only printed
    // text lines are counted.
    const QStringList printed = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Comparing counts first catches a missing or extra line and keeps the loop below from reading
    // past the end of printed.
    QCOMPARE(printed.size(), lines.size());
    for (int i = 0; i < lines.size(); ++i) {
        // anchoredPattern makes a pattern match the whole line, so ".*" can only fill the gap
        // between fixed parts.
        const QRegularExpression pattern(QRegularExpression::anchoredPattern(lines.at(i)));
        QVERIFY2(pattern.match(printed.at(i)).hasMatch(), qPrintable(printed.at(i) + QLatin1String("\n  expected: ") + lines.at(i)));
    }
}

void TestCheckCommand::jsonOutput_data()
{
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<QStringList>("without"); // files removed from the library
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("opened");
    QTest::addColumn<QString>("finding"); // "severity file line rule" of the first finding; empty: none

    QTest::newRow("sound") << QStringList() << QStringList() << 0 << true << QString();
    QTest::newRow("error") << QStringList{kPortClass} << QStringList() << 1 << true << "error TP.csv 11 port-class";
    QTest::newRow("warning") << QStringList{kEmptyGroup} << QStringList() << 0 << true
                             << "warning Srv.csv 20 empty-route-group";
    // Removing sys.cfg leaves a library that does not open: exit 2, "opened" false, no findings,
    // and a message on standard error.
    QTest::newRow("does not open") << QStringList() << QStringList{"sys.cfg"} << 2 << false << QString();
}

void TestCheckCommand::jsonOutput()
{
    QFETCH(QStringList, edits);
    QFETCH(QStringList, without);
    QFETCH(int, exitCode);
    QFETCH(bool, opened);
    QFETCH(QString, finding);

    const QString folder = library(edits, false);
    // The files go after library() has written the folder; a remove that fails means the name is
    // not in the sample.
    for (const QString &name : without)
        QVERIFY(QFile::remove(folder + QLatin1Char('/') + name));
    QString out;
    QString err;
    QCOMPARE(runTaroba({QStringLiteral("check"), QStringLiteral("--format"), QStringLiteral("json"), folder}, &out, &err),
             exitCode);
    // The open's messages stay on standard error; standard output is the document alone.
    QCOMPARE(err.isEmpty(), opened);
    QJsonParseError parseError;
    // object() of a document that did not parse is empty, so the parse error is checked next with
    // the raw output shown.
    const QJsonObject document = QJsonDocument::fromJson(out.toUtf8(), &parseError).object();
    QVERIFY2(parseError.error == QJsonParseError::NoError, qPrintable(out));
    QCOMPARE(document.value(QStringLiteral("opened")).toBool(), opened);
    const QJsonArray findings = document.value(QStringLiteral("findings")).toArray();
    if (finding.isEmpty()) {
        QVERIFY2(findings.isEmpty(), qPrintable(out));
        return;
    }
    QVERIFY(!findings.isEmpty());
    const QJsonObject first = findings.first().toObject();
    // Four fields joined with spaces, the line number as text, give one string to compare, such as
    // "error TP.csv 11 port-class".
    QCOMPARE(QStringList({first.value(QStringLiteral("severity")).toString(), first.value(QStringLiteral("file")).toString(),
                          QString::number(first.value(QStringLiteral("line")).toInt()),
                          first.value(QStringLiteral("rule")).toString()})
                 .join(QLatin1Char(' ')),
             finding);
    // Message and key are only required to be non-empty; their text is not compared.
    QVERIFY(!first.value(QStringLiteral("message")).toString().isEmpty());
    QVERIFY(!first.value(QStringLiteral("key")).toString().isEmpty());
    // Every row has at most one finding, so errors is 1 exactly when that finding is an error:
    // "error TP.csv 11 port-class" gives 1, "warning Srv.csv 20 empty-route-group" gives 0.
    QCOMPARE(document.value(QStringLiteral("errors")).toInt(), finding.startsWith(QLatin1String("error")) ? 1 : 0);
}

// An unknown --format value is a usage error: exit 2, the reason on standard error and nothing on
// standard output, on a sound library so only the option can cause it.
void TestCheckCommand::badFormatIsAUsageError()
{
    QString out;
    QString err;
    QCOMPARE(runTaroba({QStringLiteral("check"), QStringLiteral("--format"), QStringLiteral("xml"), library({}, false)},
                       &out, &err),
             2);
    QVERIFY2(err.contains(QStringLiteral("--format takes text or json, not xml")), qPrintable(err));
    QVERIFY(out.isEmpty());
}

void TestCheckCommand::slotIsFetchedAsideAndChecked()
{
    // A slot of the exchange is fetched into a folder of its own, with the device options, and
    // checked there; the program folder's slot folder stays as it was.
    exchangesim::ExchangeSim sim;
    // The simulated exchange keeps its store under the test folder.
    sim.store().setRoot(path(QStringLiteral("root")));
    // The password taroba sends comes from TAROBA_PASSWORD below and must match this user's.
    sim.setUser(QStringLiteral("admin"), QStringLiteral("vexol"));
    QString error;
    // prepare must succeed before seed fills the store.
    QVERIFY2(sim.store().prepare(&error), qPrintable(error));
    testfiles::Files faulty = craftedlibrary::sample();
    QVERIFY2(craftedlibrary::apply(faulty, {kPortClass}, &error), qPrintable(error));
    craftedlibrary::writeTo(path(QStringLiteral("faulty")), faulty);
    // seed loads the faulty folder into the store and returns a count; zero or less fails with the
    // error text.
    QVERIFY2(sim.store().seed(path(QStringLiteral("faulty")), &error) > 0, qPrintable(error));
    // Port 0 lets the system choose a free port, read back through serverPort.
    QVERIFY2(sim.listen(QHostAddress::LocalHost, 0, &error), qPrintable(error));
    // No option carries the password, so it reaches taroba through the environment until qunsetenv
    // at the end.
    qputenv("TAROBA_PASSWORD", "vexol");
    // The home's folder for slot b exists and is empty, so the test can show afterwards that the
    // check wrote nothing into it.
    QDir().mkpath(path(QStringLiteral("home/data/lib_b")));

    QString out;
    QString err;
    const QStringList device{QStringLiteral("--host"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"),
                             QString::number(sim.serverPort())};
    // "@b" names slot b of the exchange; the fetched library has the port-class error, so the exit
    // code is 1.
    QCOMPARE(runTaroba(QStringList{QStringLiteral("check"), QStringLiteral("@b")} + device, &out, &err), 1);
    // The open message names the slot, not the folder it was fetched into.
    QVERIFY2(out.startsWith(QStringLiteral("opened @b\n")), qPrintable(out));
    QVERIFY2(out.contains(QStringLiteral("TP.csv:")) && out.contains(QStringLiteral("[port-class]")), qPrintable(out));
    // The home's slot folder still has no files, so the fetch went to another folder.
    QCOMPARE(QDir(path(QStringLiteral("home/data/lib_b"))).entryList(QDir::Files), QStringList());

    // An exchange that does not answer: the check says the slot did not arrive.
    quint16 closed = 0;
    {
        // The server holds the port only while the block runs; once it closes, the number names a
        // port where this test no longer listens.
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        closed = server.serverPort();
    }
    out.clear();
    err.clear();
    // --timeout bounds the wait for the exchange; a slot that cannot be fetched gives exit code 2,
    // as a library that does not open does.
    QCOMPARE(runTaroba({QStringLiteral("check"), QStringLiteral("@A"), QStringLiteral("--host"), QStringLiteral("127.0.0.1"),
                        QStringLiteral("--port"), QString::number(closed), QStringLiteral("--timeout"), QStringLiteral("5")},
                       &out, &err),
             2);
    QVERIFY2(err.contains(QStringLiteral("Cannot fetch library @A")), qPrintable(err));
    qunsetenv("TAROBA_PASSWORD");
}

void TestCheckCommand::checkIsOfWhatASaveWrites()
{
    // Without PHONE_LEN a save writes the default, 3 digits: the check judges that, as the window's
    // does, and finds the same after a resave.
    const QString folder = library({"sys.cfg|2|; no extension length"}, false);
    QString before;
    QString err;
    QCOMPARE(runTaroba({QStringLiteral("check"), QStringLiteral("--format"), QStringLiteral("json"), folder}, &before, &err), 1);
    QVERIFY2(before.contains(QStringLiteral("number-length")), qPrintable(before));
    QString out;
    // The resave asks about the errors as the window's save does; --yes goes on.
    QCOMPARE(runTaroba({QStringLiteral("resave"), QStringLiteral("--yes"), folder}, &out, &err), 0);
    QString after;
    // The whole findings arrays, messages and line numbers included, must be equal, so the resave
    // must write the same default the check assumed.
    QCOMPARE(runTaroba({QStringLiteral("check"), QStringLiteral("--format"), QStringLiteral("json"), folder}, &after, &err), 1);
    QCOMPARE(QJsonDocument::fromJson(after.toUtf8()).object().value(QStringLiteral("findings")),
             QJsonDocument::fromJson(before.toUtf8()).object().value(QStringLiteral("findings")));
}

void TestCheckCommand::savedDialTests_data()
{
    // The file has the header "from,number,at,expect"; "at" is empty or "day HH:MM", and expect is
    // given as "port:N" or "route:N".
    QTest::addColumn<QByteArray>("tests");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("printed"); // a pattern of a line of standard output or error

    QTest::newRow("passing") << QByteArray("from,number,at,expect\n1,8010,,port:10\n10,92345678,1 10:00,route:2\n") << 0
                             << QString();
    QTest::newRow("one failing")
        << QByteArray("from,number,at,expect\n1,8010,,port:10\n1,913812345678,1 20:00,route:3\n") << 1
        << "tests\\.csv:3: error: Port 1 dialling 913812345678 at 1 20:00 should give route:3 but gives barred\\. "
           "\\[dial-test\\]";
    QTest::newRow("a line that is no test") << QByteArray("from,number,at,expect\n1,8010,,port:10\n1,8010\n") << 2
                                            << "taroba: .*tests\\.csv:3: a test line holds from,number,at,expect";
    // Day 8 is outside 1 to 7; the message gives the file and line, then the same text the dial
    // command prints for a bad --at.
    QTest::newRow("a day that is none") << QByteArray("from,number,at,expect\n1,8010,8 10:00,port:10\n") << 2
                                        << "taroba: .*tests\\.csv:2: The day must be 1 \\(Monday\\) to 7 \\(Sunday\\)\\.";
}

void TestCheckCommand::savedDialTests()
{
    QFETCH(QByteArray, tests);
    QFETCH(int, exitCode);
    QFETCH(QString, printed);
    // The tests file lies beside the library, not in it.
    testfiles::writeFile(path(QStringLiteral("tests.csv")), tests);
    QString out;
    QString err;
    QCOMPARE(runTaroba({QStringLiteral("check"), library({}, false), QStringLiteral("--tests"), path(QStringLiteral("tests.csv"))},
                       &out, &err),
             exitCode);
    // An empty pattern leaves the exit code as the only check.
    if (printed.isEmpty())
        return;
    // The pattern must start a line and end with a newline, and is searched in standard output and
    // error joined, so a row need not say which stream prints it.
    const QRegularExpression pattern(QStringLiteral("(^|\n)") + printed + QStringLiteral("\n"));
    QVERIFY2(pattern.match(out + err).hasMatch(), qPrintable(out + err));
}

void TestCheckCommand::dialCommand_data()
{
    // Arguments after the library: calling port, dialled number, options; exit 0 when the call
    // reaches something, 1 when barred or unknown, 2 for bad arguments, whose messages start with
    // "taroba:" and the argument's name.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("printed"); // a pattern of a line of standard output or error

    QTest::newRow("extension") << QStringList{"1", "8010", "--at", "1 10:00"} << 0 << "Reaches port 10 \\(number 8010\\)\\.";
    QTest::newRow("route") << QStringList{"10", "92345678", "--at", "1 10:00"} << 0 << "route";
    QTest::newRow("function") << QStringList{"1", "*71"} << 0 << "Reaches the function “无条件转移” \\(access code \\*71\\)\\.";
    QTest::newRow("barred at night") << QStringList{"1", "913812345678", "--at", "1 20:00"} << 1
                                     << "Class in force: 5, switched by time slot 1 \\(Skip\\.csv line 4\\)\\.";
    QTest::newRow("unknown") << QStringList{"1", "7777", "--at", "1 10:00"} << 1 << "unknown";
    // --lang 2 prints the first row's result in Traditional Chinese.
    QTest::newRow("in Traditional Chinese") << QStringList{"1", "8010", "--lang", "2"} << 0 << "接通埠10（號碼 8010）。";
    QTest::newRow("port 0") << QStringList{"0", "8010"} << 2 << "taroba: FROM: from must be a port number 1 to 1024";
    // 500 lies within 1 to 1024 yet does not exist or has no type in the sample.
    QTest::newRow("port without a type") << QStringList{"500", "8010"} << 2
                                         << "taroba: FROM: Port 500 does not exist or has no type\\.";
    // Port 105 exists but takes no service class, and a caller needs one.
    QTest::newRow("trunk as the caller") << QStringList{"105", "8010"} << 2
                                         << "taroba: FROM: Port 105 takes no service class, so it cannot be a caller\\.";
    QTest::newRow("number with a letter") << QStringList{"1", "80a0"} << 2
                                          << "taroba: NUMBER: The number may hold only the digits 0 to 9, \\* and #\\.";
    // Full-width digits are refused like letters; only the argument name is matched.
    QTest::newRow("full-width number") << QStringList{"1", "８０１０"} << 2 << "taroba: NUMBER: .*";
    QTest::newRow("day 8") << QStringList{"1", "8010", "--at", "8 10:00"} << 2
                           << "taroba: --at: The day must be 1 \\(Monday\\) to 7 \\(Sunday\\)\\.";
    // Hours run 00 to 23, so 25:00 is refused.
    QTest::newRow("time 25:00") << QStringList{"1", "8010", "--at", "1 25:00"} << 2
                                << "taroba: --at: The time must be HH:MM, from 00:00 to 23:59\\.";
}

void TestCheckCommand::dialCommand()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, printed);
    QString out;
    QString err;
    // The library comes right after "dial", before FROM and NUMBER.
    QCOMPARE(runTaroba(QStringList{QStringLiteral("dial"), library({}, false)} + args, &out, &err), exitCode);
    const QRegularExpression pattern(QStringLiteral("(^|\n)") + printed + QStringLiteral("\n"));
    QVERIFY2(pattern.match(out + err).hasMatch(), qPrintable(out + err));
}

void TestCheckCommand::dialJson()
{
    QString out;
    QString err;
    // Port 1 calling 900441234567 on day 2 at 09:00 is barred, with exit 1; --format json puts one
    // object on standard output.
    QCOMPARE(runTaroba({QStringLiteral("dial"), library({}, false), QStringLiteral("1"), QStringLiteral("900441234567"),
                        QStringLiteral("--at"), QStringLiteral("2 09:00"), QStringLiteral("--format"), QStringLiteral("json")},
                       &out, &err),
             1);
    const QJsonObject call = QJsonDocument::fromJson(out.toUtf8()).object();
    QCOMPARE(call.value(QStringLiteral("outcome")).toString(), QStringLiteral("barred"));
    // Class 2 is both the port's class and the one in force, with slot 0, unlike the night row
    // where time slot 1 switched the class.
    QCOMPARE(call.value(QStringLiteral("class")).toInt(), 2);
    QCOMPARE(call.value(QStringLiteral("classInForce")).toInt(), 2);
    QCOMPARE(call.value(QStringLiteral("slot")).toInt(), 0);
    QCOMPARE(call.value(QStringLiteral("routeGroup")).toInt(), 5);
    QCOMPARE(call.value(QStringLiteral("barredBecause")).toString(), QStringLiteral("barred-item"));
    const QJsonObject item = call.value(QStringLiteral("routeItem")).toObject();
    QCOMPARE(item.value(QStringLiteral("file")).toString(), QStringLiteral("Rtn.csv"));
    QCOMPARE(item.value(QStringLiteral("line")).toInt(), 25);
    QCOMPARE(item.value(QStringLiteral("pattern")).toString(), QStringLiteral("900"));
    QCOMPARE(call.value(QStringLiteral("matchingPatterns")).toArray().size(), 2);
}

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestCheckCommand)
#include "tst_checkcommand.moc"
