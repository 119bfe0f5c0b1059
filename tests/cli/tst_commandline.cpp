// The device commands of taroba against a simulated exchange started by the test.

#include "cli/CliTexts.h"
#include "cli/CommandLine.h"
#include "core/i18n/TLanguage_Pack.h"
#include "exchange-sim/ExchangeSim.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "support/TestFiles.h"

using testfiles::readAll;
using testfiles::writeFile;

using exchangesim::ExchangeSim;
using exchangesim::SimFault;
using taroba::TLanguage_Pack;

namespace {



// Binds a loopback server to port 0 so the system picks a free port, reads that number, and lets
// the server close as it goes out of scope. The returned port was just free and now has no
// listener, which the "nobody listening" row uses through %C.
quint16 closedPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

} // namespace

// Each test runs the command line in-process through runTaroba against the simulator that init
// starts in this thread. rebootOnClosingLink and programsEndToEnd also start the built taroba and
// exchange-sim binaries as separate processes. File paths in the data rows are relative to the
// per-test temporary folder and resolved through path.
class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init before every test function and every data row, and cleanup after, so each
    // row gets a fresh folder, fresh files and a fresh simulator with no faults left over.
    void init();
    void cleanup();
    void commands_data();
    void commands();
    void refusalsBeforeLogin_data();
    void refusalsBeforeLogin();
    void help_data();
    void help();
    void libraryCommands_data();
    void libraryCommands();
    void rebootOnClosingLink();
    void oneLanguagePerRun_data();
    void oneLanguagePerRun();
    void everyOwnLineTranslated();
    void programsEndToEnd();

private:
    // Only valid between init and cleanup: cleanup resets m_dir, and the temporary folder is
    // removed with it.
    QString path(const QString &relative) const { return m_dir->filePath(relative); }
    // Replaces what init put under root with the sample library in every slot. Files written by
    // init there, such as lib_b/Pwd.csv, are gone afterwards.
    void seedLibraries();
    // Runs taroba with %P, %C and %D of args replaced; fills out and err.
    int runTaroba(QStringList args, QString *out, QString *err);

    // Owns the temporary folder that holds home (the program folder), root (the simulator's store)
    // and local (the user's files).
    std::unique_ptr<QTemporaryDir> m_dir;
    // The in-process simulator. Its store lives under m_dir, which is why cleanup destroys it
    // first.
    std::unique_ptr<ExchangeSim> m_sim;
};

void TestCommandLine::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // Every later path depends on this folder existing, so the test stops here if it could not be
    // created.
    QVERIFY(m_dir->isValid());
    // The program folder names the exchange in its settings, as TarobaMgr leaves them.
    // The program folder names the exchange in its settings, as TarobaMgr leaves them, and English
    // as the language last chosen.
    writeFile(path(QStringLiteral("home/INI/sys.ini")),
              "[loginParam]\r\nloginName=admin\r\nhostIP=127.0.0.1\r\n[Sys]\r\nLan=1\r\n");
    // The three packs, as a program folder has them.
    for (int id = 0; id < 3; ++id)
        writeFile(path(QStringLiteral("home/INI/") + TLanguage_Pack::packFileName(id)),
                  readAll(QStringLiteral(TAROBA_SOURCE_DIR "/data/ini/") + TLanguage_Pack::packFileName(id)));
    // 3000 bytes of 'p', the exchange-side file the get rows fetch and compare byte for byte.
    writeFile(path(QStringLiteral("root/lib_a/TP.csv")), QByteArray(3000, 'p'));
    // Known contents that the failed-put and refusal checks expect to find unchanged afterwards.
    writeFile(path(QStringLiteral("root/lib_b/Pwd.csv")), "old\r\n");
    // A 1700-byte upload source, used by the put rows including the one whose third block is
    // refused.
    writeFile(path(QStringLiteral("local/up.csv")), QByteArray(1700, 'u'));
    // Zero bytes, so the "put, empty file" row can check that an empty upload is refused.
    writeFile(path(QStringLiteral("local/empty.csv")), QByteArray());
    m_sim = std::make_unique<ExchangeSim>();
    // The store is rooted inside the temporary folder, so the copy checks can read exchange files
    // as root/... through path.
    m_sim->store().setRoot(path(QStringLiteral("root")));
    // Matches loginName=admin in sys.ini. Runs whose TAROBA_PASSWORD is not "vexol" fail at login.
    m_sim->setUser(QStringLiteral("admin"), QStringLiteral("vexol"));
    QString error;
    QVERIFY2(m_sim->store().prepare(&error), qPrintable(error));
    // Port 0 lets the system choose; runTaroba later reads the chosen port back through serverPort
    // for %P.
    QVERIFY2(m_sim->listen(QHostAddress::LocalHost, 0, &error), qPrintable(error));
}

void TestCommandLine::cleanup()
{
    // Environment variables outlive the test function, so the password is removed to keep one
    // test's value from reaching the next.
    qunsetenv("TAROBA_PASSWORD");
    // The simulator goes before the folder that holds its store.
    m_sim.reset();
    m_dir.reset();
}

void TestCommandLine::commands_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QStringList>("args"); // %P: the exchange's port, %D: the test folder, %C: a closed port
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output"); // expected in standard output, or in standard error on failure
    // The text before '=' names the source and the text after it the destination, both relative to
    // the test folder.
    QTest::addColumn<QString>("copy");   // "FROM=TO": two files that must then be equal

    // Shared prefix for the get rows: settings from the test's program folder, port of the
    // in-process simulator. Rows append the remote and local paths.
    const QStringList get{"get", "--home", "%D/home", "--port", "%P"};
    const QStringList put{"put", "--home", "%D/home", "--port", "%P"};
    // The remote name is given in lower case while the store holds TP.csv. The row still expects
    // success and a local copy equal to the 3000-byte file.
    QTest::newRow("get") << "vexol" << "" << get + QStringList{"lib_a/tp.csv", "%D/local/tp.csv"} << 0
                         << "received lib_a/tp.csv" << "root/lib_a/TP.csv=local/tp.csv";
    // No --home here: host, port, user, timeout and language all come from options, written in the
    // --name=value form.
    QTest::newRow("get, every option given") << "vexol" << ""
                                             << QStringList{"get", "--host=127.0.0.1", "--port=%P", "--user=admin",
                                                            "--timeout=5", "--lang=1", "lib_a/tp.csv", "%D/local/tp.csv"}
                                             << 0 << "received" << "root/lib_a/TP.csv=local/tp.csv";
    // The exchange's own code and reason must appear on standard error, with exit code 1 for a
    // failed device operation.
    QTest::newRow("get, no such file") << "vexol" << "" << get + QStringList{"lib_a/none.csv", "%D/local/x.csv"} << 1
                                       << "errCode:6001;errDesc:文件不存在" << "";
    QTest::newRow("put") << "vexol" << "" << put + QStringList{"%D/local/up.csv", "lib_b/pwd.csv"} << 0 << "sent"
                         << "local/up.csv=root/lib_b/Pwd.csv";
    // The fault has the simulator answer step 3 of the upload with code 4111. commands then also
    // checks that Pwd.csv still reads "old".
    QTest::newRow("put, third block refused") << "vexol" << "code=4111,step=3"
                                              << put + QStringList{"%D/local/up.csv", "lib_b/pwd.csv"} << 1
                                              << "errCode:4111;errDesc:主机写数据错误" << "";
    // Success needs both exit code 0 and exactly one rebootRequested signal, which commands
    // checks.
    QTest::newRow("reboot") << "vexol" << "" << QStringList{"reboot", "--home", "%D/home", "--port", "%P"} << 0
                            << "the restart request reached the exchange" << "";
    // The simulator knows "vexol", so "guess" is rejected at login with the exchange's error.
    QTest::newRow("wrong password") << "guess" << "" << get + QStringList{"lib_a/tp.csv", "%D/local/tp.csv"} << 1
                                    << "errCode:1002;errDesc:登录密码不正确!" << "";
    // Long enough for a progress line, which must not come: standard error is no terminal here.
    QTest::newRow("silent exchange") << "vexol" << "silence=2"
                                     << get + QStringList{"--timeout", "2", "lib_a/tp.csv", "%D/local/tp.csv"} << 1
                                     << "did not answer for 2 s" << "";
    // The exchange leaves the restart request unread and resets the link: not restarted.
    QTest::newRow("reboot, request left unread")
        << "vexol" << "reset=2" << QStringList{"reboot", "--home", "%D/home", "--port", "%P"} << 1
        << "the restart request did not reach the exchange; it was not restarted: errCode:" << "";
    // --lang 0 selects the Chinese texts of the command line itself.
    QTest::newRow("get, Chinese") << "vexol" << "" << get + QStringList{"--lang", "0", "lib_a/tp.csv", "%D/local/tp.csv"}
                                  << 0 << "已收到 lib_a/tp.csv" << "root/lib_a/TP.csv=local/tp.csv";
    // --lang comes before --home here, so option order after the command does not matter.
    QTest::newRow("reboot, Traditional Chinese")
        << "vexol" << "" << QStringList{"reboot", "--lang", "2", "--home", "%D/home", "--port", "%P"} << 0
        << "重新啟動請求已送達交換機" << "";
    // %C becomes a port nobody listens on, so the connection fails before any exchange answer.
    // Only the "errCode:" prefix is required.
    QTest::newRow("nobody listening") << "vexol" << ""
                                      << QStringList{"reboot", "--host", "127.0.0.1", "--port", "%C"} << 1
                                      << "errCode:" << "";
    // Usage errors exit with 2, apart from device failures (1). No password is needed because
    // nothing is contacted.
    QTest::newRow("unknown command") << "" << "" << QStringList{"frobnicate"} << 2 << "unknown command" << "";
    // The general help must name the environment variable that carries the password.
    QTest::newRow("help") << "" << "" << QStringList{"--help"} << 0 << "TAROBA_PASSWORD" << "";
}

void TestCommandLine::commands()
{
    QFETCH(QString, password);
    QFETCH(QString, fault);
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    QFETCH(QString, copy);

    // The fault text is parsed by SimFault::parse and dereferenced; every fault string in the data
    // rows must therefore parse.
    if (!fault.isEmpty())
        m_sim->addFault(*SimFault::parse(fault));
    // Rows with an empty password still set the variable, to the empty string.
    qputenv("TAROBA_PASSWORD", password.toUtf8());
    // Counts restart requests the simulator acted on during this row.
    QSignalSpy reboots(m_sim.get(), &ExchangeSim::rebootRequested);

    QString out;
    QString err;
    QCOMPARE(runTaroba(args, &out, &err), exitCode);
    // On failure the expected text is searched in standard error. Both streams are printed,
    // separated by '|', if it is absent.
    QVERIFY2((exitCode == 0 ? out : err).contains(output), qPrintable(out + QLatin1Char('|') + err));
    // A carriage return would mark a progress line being redrawn. No row runs on a terminal, so
    // none may appear.
    QVERIFY2(!err.contains(QLatin1Char('\r')), "progress line on a stream that is no terminal");
    // A successful run writes nothing at all to standard error.
    if (exitCode == 0)
        QVERIFY2(err.isEmpty(), qPrintable(err));
    // Checked on every row, including the failing ones whose messages quote arguments and exchange
    // answers.
    QVERIFY2(!err.contains(QLatin1String("vexol")) && !out.contains(QLatin1String("vexol")), "password shown");
    if (!copy.isEmpty()) {
        // For "root/lib_a/TP.csv=local/tp.csv", section 0 gives root/lib_a/TP.csv and section 1
        // gives local/tp.csv.
        const QByteArray from = readAll(path(copy.section(QLatin1Char('='), 0, 0)));
        // A non-empty source keeps the comparison from passing on two absent or empty files.
        QVERIFY(!from.isEmpty());
        QCOMPARE(readAll(path(copy.section(QLatin1Char('='), 1))), from);
    }
    // Exactly one restart for a successful reboot row and none otherwise. For example, "reboot,
    // request left unread" exits 1 and must leave the count at 0.
    QCOMPARE(reboots.count(), args.value(0) == QLatin1String("reboot") && exitCode == 0 ? 1 : 0);
    // A failed upload leaves the exchange's file as it was.
    if (args.value(0) == QLatin1String("put") && exitCode != 0)
        QCOMPARE(readAll(path(QStringLiteral("root/lib_b/Pwd.csv"))), QByteArray("old\r\n"));
}

void TestCommandLine::seedLibraries()
{
    // Every slot of the exchange holds the sample library; the program folder has the reference
    // tables of the route and service class tables.
    const QString samples = QStringLiteral(TAROBA_SOURCE_DIR "/data/samples");
    // Clears everything init wrote into the store before the samples go in.
    QVERIFY(QDir(path(QStringLiteral("root"))).removeRecursively());
    QString error;
    // The store is prepared again on the now empty root before it can be seeded.
    QVERIFY(m_sim->store().prepare(&error));
    // seed must report more than zero files, or the library rows would run against an empty store.
    QVERIFY2(m_sim->store().seed(samples, &error) > 0, qPrintable(error));
    // The four reference tables are copied from the source tree's data/ini into the program
    // folder's INI, beside the packs init placed there.
    for (const QString &reference : {QStringLiteral("Rtn_FieldsIDTbl.csv"), QStringLiteral("Rtn_Def.csv"),
                                     QStringLiteral("Srv_FieldsIDTbl.csv"), QStringLiteral("Srv_Def.csv")})
        writeFile(path(QStringLiteral("home/INI/") + reference),
                  readAll(QStringLiteral(TAROBA_SOURCE_DIR "/data/ini/") + reference));
}

// Each run gets a fresh CommandLine, so no parsing state carries over between rows or between the
// repeated runs of one test.
int TestCommandLine::runTaroba(QStringList args, QString *out, QString *err)
{
    // %P is the in-process simulator's live port. %C is a fresh port with no listener, taken on
    // every call even when unused.
    args.replaceInStrings(QStringLiteral("%P"), QString::number(m_sim->serverPort()));
    // closedPort runs on every call, even for rows that do not use %C.
    args.replaceInStrings(QStringLiteral("%C"), QString::number(closedPort()));
    args.replaceInStrings(QStringLiteral("%D"), m_dir->path());
    // The program name comes first, as it would in the process arguments.
    args.prepend(QStringLiteral("taroba"));
    // The text streams write into the caller's strings. They are destroyed on return, after run,
    // which flushes anything still buffered into out and err before the caller reads them.
    QTextStream outStream(out);
    QTextStream errStream(err);
    taroba::cli::CommandLine commandLine(&outStream, &errStream);
    return commandLine.run(args);
}

void TestCommandLine::refusalsBeforeLogin_data()
{
    // These rows must fail before the simulator sees any connection, which refusalsBeforeLogin
    // checks with its log spy.
    QTest::addColumn<QStringList>("args"); // %P: the exchange's port, %D: the test folder
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message"); // expected in standard error

    const QStringList get{"get", "--home", "%D/home", "--port", "%P"};
    const QStringList put{"put", "--home", "%D/home", "--port", "%P"};
    // What the exchange cannot take.
    QTest::newRow("get, remote path of 17 bytes")
        << get + QStringList{"lib_a/abcdefg.csv", "%D/local/x.csv"} << 1
        << "remote path lib_a/abcdefg.csv is 17 bytes in code page GBK; the exchange takes at most 16";
    // 12 characters, but two bytes each for the three Chinese ones.
    QTest::newRow("get, remote path of 18 bytes in the code page")
        << get + QStringList{"lib_a/端口表表.csv", "%D/local/x.csv"} << 1 << "is 18 bytes in code page GBK";
    // The character is not in GBK, so the path cannot be sent at all; the refusal happens on
    // encoding, not length.
    QTest::newRow("get, remote path not in the code page")
        << get + QStringList{"lib_a/\u0e01.csv", "%D/local/x.csv"} << 1 << "code page GBK cannot hold";
    // A trailing backslash makes the remote path a folder, which get refuses.
    QTest::newRow("get, remote folder") << get + QStringList{"lib_a\\", "%D/local/x.csv"} << 1 << "names a folder";
    // "lib_b/" plus "abcdefghijk" is 6 + 11 = 17 bytes.
    QTest::newRow("put, remote path of 17 bytes")
        << put + QStringList{"%D/local/up.csv", "lib_b/abcdefghijk"} << 1 << "is 17 bytes in code page GBK";
    // No folder part: the name alone has 13 characters, and the limit checked here is 12
    // characters rather than bytes.
    QTest::newRow("put, remote name of 13 characters")
        << put + QStringList{"%D/local/up.csv", "abcdefghijklm"} << 1
        << "remote file name abcdefghijklm has 13 characters; the exchange takes at most 12";
    // What is missing here.
    QTest::newRow("get, no local folder") << get + QStringList{"lib_a/tp.csv", "%D/nowhere/tp.csv"} << 1
                                          << "folder %D/nowhere does not exist";
    // The local target exists but is a folder, so a file name is demanded.
    QTest::newRow("get, local folder named") << get + QStringList{"lib_a/tp.csv", "%D/local"} << 1
                                             << "is a folder; name the local file";
    // Uploading the zero-byte file would empty the exchange's Pwd.csv, so the run refuses before
    // connecting.
    QTest::newRow("put, empty file") << put + QStringList{"%D/local/empty.csv", "lib_b/pwd.csv"} << 1
                                     << "empty.csv is empty; the exchange's file would be left empty";
    QTest::newRow("put, no local file") << put + QStringList{"%D/local/none.csv", "lib_b/pwd.csv"} << 1
                                        << "no file %D/local/none.csv";
    // An existing folder given as the upload source fails with a read error.
    QTest::newRow("put, local folder") << put + QStringList{"%D/local", "lib_b/pwd.csv"} << 1 << "cannot read";
    // What the command line itself refuses.
    QTest::newRow("password as argument") << get + QStringList{"--password", "x", "a", "b"} << 2
                                          << "never an argument";
    QTest::newRow("missing argument") << get + QStringList{"lib_a/tp.csv"} << 2 << "expected REMOTE LOCAL";
    // A timeout of 0 is rejected as a value rather than taken as "no limit".
    QTest::newRow("no timeout") << get + QStringList{"--timeout", "0", "a", "b"} << 2 << "bad value for --timeout: 0";
    // 70000 is beyond the largest TCP port, 65535.
    QTest::newRow("port out of range") << get + QStringList{"--port=70000", "a", "b"} << 2
                                       << "bad value for --port: 70000";
    // The message points to the command's own help.
    QTest::newRow("unknown option") << get + QStringList{"--frob", "a", "b"} << 2 << "taroba get --help";
    // reboot takes options only, so the positional "now" is a usage error.
    QTest::newRow("reboot with an argument") << QStringList{"reboot", "--port", "%P", "now"} << 2
                                             << "reboot takes no arguments";
}

void TestCommandLine::refusalsBeforeLogin()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, message);

    // A valid password is set, so every refusal comes from the arguments and not from a missing
    // password.
    qputenv("TAROBA_PASSWORD", "vexol");
    // logLine is taken here as any activity of the simulator. A count of zero shows nothing
    // reached it.
    QSignalSpy seen(m_sim.get(), &ExchangeSim::logLine);
    QString out;
    QString err;
    QCOMPARE(runTaroba(args, &out, &err), exitCode);
    // Expected messages may contain %D, which stands for the actual temporary folder path in the
    // output.
    message.replace(QStringLiteral("%D"), m_dir->path());
    QVERIFY2(err.contains(message), qPrintable(err));
    // Refusals print only to standard error.
    QVERIFY2(out.isEmpty(), qPrintable(out));
    // The exchange never heard of it: refused before the login.
    QCoreApplication::processEvents();
    QCOMPARE(seen.count(), 0);
    // Every put refusal leaves the exchange file as init wrote it.
    QCOMPARE(readAll(path(QStringLiteral("root/lib_b/Pwd.csv"))), QByteArray("old\r\n"));
}

void TestCommandLine::help_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("expected"); // each in standard output

    // The device options every device command's help must list, along with the password variable.
    const QStringList deviceOptions{"--host <ADDR>", "--port <N>", "--user <NAME>", "--timeout <S>", "--home <DIR>",
                                    "TAROBA_PASSWORD"};
    // Top-level help lists the commands; the two spaces before each name match the indented
    // listing.
    QTest::newRow("taroba --help") << QStringList{"--help"}
                                   << QStringList{"Usage: taroba", "  get ", "  put ", "  reboot ", "TAROBA_PASSWORD"};
    QTest::newRow("taroba help") << QStringList{"help"} << QStringList{"  get ", "  put ", "  reboot "};
    QTest::newRow("get --help") << QStringList{"get", "--help"}
                                << QStringList{"Usage: taroba get [options] REMOTE LOCAL", "Fetch one file", "REMOTE",
                                               "LOCAL"} + deviceOptions;
    QTest::newRow("put -h") << QStringList{"put", "-h"}
                            << QStringList{"Usage: taroba put [options] LOCAL REMOTE", "up to 12 characters"}
            + deviceOptions;
    QTest::newRow("reboot --help") << QStringList{"reboot", "--help"}
                                   << QStringList{"Usage: taroba reboot [options]\n", "Restart the exchange"}
            + deviceOptions;
    // A global --home before "help reboot" must not stop the command's help from printing.
    QTest::newRow("help reboot") << QStringList{"--home", "%D/home", "help", "reboot"}
                                 << QStringList{"Usage: taroba reboot [options]"};
    // --help wins even after the positional arguments.
    QTest::newRow("--help after the arguments") << QStringList{"get", "a", "b", "--help"}
                                                << QStringList{"Usage: taroba get"};
    // The expected version matches what help sets with setApplicationVersion. The trailing newline
    // checks that it ends the line.
    QTest::newRow("--version") << QStringList{"--version"} << QStringList{"taroba 9.8.7\n"};
}

void TestCommandLine::help()
{
    QFETCH(QStringList, args);
    QFETCH(QStringList, expected);

    // The application version is shared process-wide. It is saved and restored so other tests see
    // the original.
    const QString version = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion(QStringLiteral("9.8.7"));
    QString out;
    QString err;
    const int code = runTaroba(args, &out, &err);
    // Restored before the first check, because a failing QCOMPARE returns from the function and
    // would skip a later restore.
    QCoreApplication::setApplicationVersion(version);
    QCOMPARE(code, 0);
    // Help goes to standard output only, and with exit code 0.
    QVERIFY2(err.isEmpty(), qPrintable(err));
    for (const QString &text : expected)
        QVERIFY2(out.contains(text), qPrintable(text + QLatin1String(" not in:\n") + out));
    // The hidden option stays hidden, and so do the options of Qt itself.
    QVERIFY(!out.contains(QLatin1String("--password")));
    QVERIFY(!out.contains(QLatin1String("--help-all")));
}

void TestCommandLine::libraryCommands_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("remove");   // file of the exchange removed first
    QTest::addColumn<QStringList>("args"); // %P: the exchange's port, %D: the test folder
    QTest::addColumn<int>("exitCode");
    // "%T599" means pack text 599 of the English pack, looked up in libraryCommands. Other values
    // are plain text.
    QTest::addColumn<QString>("output");   // in standard output, or standard error on failure; %T: a pack text
    QTest::addColumn<QString>("same");     // "FROM=TO": two files that must then be equal

    const QStringList download{"download", "--home", "%D/home", "--port", "%P"};
    const QStringList upload{"upload", "--home", "%D/home", "--port", "%P"};
    const QString samples = QStringLiteral(TAROBA_SOURCE_DIR "/data/samples");
    // The program folder's copy is expected under the lower-case name fun.csv, while the store
    // holds Fun.csv.
    QTest::newRow("download A") << "" << "" << download + QStringList{"A"} << 0 << "downloaded lib_a"
                                << "root/lib_a/Fun.csv=home/data/lib_a/fun.csv";
    // A lower-case slot letter is accepted. The store's root-level sys.cfg is expected inside the
    // lib_d folder of the program folder.
    QTest::newRow("download d, the shared files into its folder")
        << "" << "" << download + QStringList{"d"} << 0 << "downloaded lib_d" << "root/sys.cfg=home/data/lib_d/sys.cfg";
    // Removing OFC.csv from the store first makes the C download fail on that file.
    QTest::newRow("download C, a file missing") << "" << "lib_c/OFC.csv" << download + QStringList{"C"} << 1 << "%T599"
                                                << "";
    // The simulator stays silent longer than the one-second timeout, so the run gives up with pack
    // text 980.
    QTest::newRow("download A, exchange silent") << "silence=5" << "" << download + QStringList{"--timeout", "1", "A"}
                                                 << 1 << "%T980" << "";
    // The library comes from the samples folder via --from. Afterwards the program folder's lib_d
    // copy of Fun.csv must match the exchange's.
    QTest::newRow("upload a folder library to D") << "" << "" << upload + QStringList{"--from", samples, "D"} << 0
                                                  << "%T569" << "home/data/lib_d/Fun.csv=root/lib_d/Fun.csv";
    // The simulator drops the link at step 4, in the middle of the upload.
    QTest::newRow("upload, link dropped") << "close=4" << "" << upload + QStringList{"--from", samples, "A"} << 1
                                          << "%T980" << "";
    // Uploads from home/data/lib_c, which libraryCommands creates empty, and expects pack text
    // 577.
    QTest::newRow("upload C, empty slot folder") << "" << "" << upload + QStringList{"C"} << 1 << "%T577" << "";
    QTest::newRow("upload, no such folder") << "" << "" << upload + QStringList{"--from", "%D/none", "A"} << 1
                                            << "does not exist" << "";
    // Only existing slots are accepted; E is refused with a message naming it.
    QTest::newRow("download E") << "" << "" << download + QStringList{"E"} << 1 << "slot E does not exist" << "";
}

void TestCommandLine::libraryCommands()
{
    QFETCH(QString, fault);
    QFETCH(QString, remove);
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    QFETCH(QString, same);

    // Each row starts from the seeded sample library, discarding what init put in the store.
    seedLibraries();
    // The run speaks the language of the settings: English.
    TLanguage_Pack pack;
    // Pack 1 is the one sys.ini selects with Lan=1, so expected texts match what the run prints.
    pack.LoadLanguagePack(path(QStringLiteral("home/INI/") + TLanguage_Pack::packFileName(1)));
    if (output.startsWith(QLatin1String("%T"))) {
        const QString text = pack.text(output.mid(2).toInt());
        // Pack texts may hold a %s that the program fills in. For a text of the form "prefix %s
        // rest" only " rest" is kept, which appears however %s was filled.
        output = text.contains(QLatin1String("%s")) ? text.section(QLatin1String("%s"), 1) : text;
    }
    QDir().mkpath(path(QStringLiteral("home/data/lib_c"))); // an empty slot folder
    if (!remove.isEmpty())
        QVERIFY(QFile::remove(path(QStringLiteral("root/") + remove)));
    if (!fault.isEmpty())
        m_sim->addFault(*SimFault::parse(fault));
    // A snapshot of the settings: the run may read sys.ini but must leave it byte for byte the
    // same, checked after the run.
    const QByteArray settings = readAll(path(QStringLiteral("home/INI/sys.ini")));
    qputenv("TAROBA_PASSWORD", "vexol");

    QString out;
    QString err;
    QCOMPARE(runTaroba(args, &out, &err), exitCode);
    QVERIFY2((exitCode == 0 ? out : err).contains(output), qPrintable(out + QLatin1Char('|') + err));
    if (exitCode == 0)
        QVERIFY2(err.isEmpty(), qPrintable(err));
    QVERIFY2(!err.contains(QLatin1Char('\r')), "progress line on a stream that is no terminal");
    // The password goes nowhere but to the exchange.
    QVERIFY(!err.contains(QLatin1String("vexol")) && !out.contains(QLatin1String("vexol")));
    QCOMPARE(readAll(path(QStringLiteral("home/INI/sys.ini"))), settings);
    if (!same.isEmpty()) {
        const QByteArray from = readAll(path(same.section(QLatin1Char('='), 0, 0)));
        QVERIFY(!from.isEmpty());
        QCOMPARE(readAll(path(same.section(QLatin1Char('='), 1))), from);
    }
}

// The exchange closes the link right behind its login answer. Whether its close arrives before or
// after the restart request left, the request was never read: no run may report it as done.
void TestCommandLine::rebootOnClosingLink()
{
    // The simulator closes the link at step 2, right after answering the login.
    m_sim->addFault(*SimFault::parse(QStringLiteral("close=2")));
    qputenv("TAROBA_PASSWORD", "vexol");
    QSignalSpy reboots(m_sim.get(), &ExchangeSim::rebootRequested);
    // The close and the request race, so ten runs give the different orderings a chance. Every one
    // must exit 1.
    for (int run = 0; run < 10; ++run) {
        QString out;
        QString err;
        // Exit 1, never 0: a request the exchange did not read is not reported as sent.
        QCOMPARE(runTaroba({"reboot", "--home", "%D/home", "--port", "%P"}, &out, &err), 1);
        QVERIFY2(err.contains(QLatin1String("the restart request did not reach the exchange")), qPrintable(err));
        QVERIFY2(out.isEmpty(), qPrintable(out));
    }
    // Checked once over all ten runs: the simulator never acted on a restart.
    QCOMPARE(reboots.count(), 0);

    // The same with the exchange and taroba as processes of their own, where the close and the
    // request cross on the wire.
    const QString bin = QStringLiteral(TAROBA_PROGRAM_DIR);
    QProcess sim;
    // A separate simulator process with its own store under simroot and its own user tester with
    // password s3cret, closing after the login answer as above.
    sim.start(bin + QStringLiteral("/exchange-sim"),
              {QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--root"),
               path(QStringLiteral("simroot")), QStringLiteral("--user"), QStringLiteral("tester:s3cret"),
               QStringLiteral("--fault"), QStringLiteral("close=2")});
    QVERIFY(sim.waitForStarted());
    // Waits, within QTRY_VERIFY's default limit, for the simulator's first line, which carries the
    // address it listens on.
    QTRY_VERIFY(sim.canReadLine());
    const QString port = QString::fromUtf8(sim.readLine()).trimmed().section(QLatin1Char(':'), -1);
    QVERIFY(port.toInt() > 0);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child process gets the password through its environment, the only way the command line
    // accepts it.
    env.insert(QStringLiteral("TAROBA_PASSWORD"), QStringLiteral("s3cret"));
    for (int run = 0; run < 10; ++run) {
        QProcess taroba;
        taroba.setProcessEnvironment(env);
        taroba.start(bin + QStringLiteral("/taroba"),
                     {QStringLiteral("reboot"), QStringLiteral("--home"), path(QStringLiteral("home")),
                      QStringLiteral("--host"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"), port,
                      QStringLiteral("--user"), QStringLiteral("tester")});
        // Each run must end within 20 seconds; a hang fails the test.
        QVERIFY(taroba.waitForFinished(20000));
        // A crash would also give a non-zero code, so normal exit is checked first.
        QCOMPARE(taroba.exitStatus(), QProcess::NormalExit);
        // Standard error is shown when the exit code is not 1.
        QVERIFY2(taroba.exitCode() == 1, qPrintable(QString::fromUtf8(taroba.readAllStandardError())));
    }
    // The simulator's log holds no restart.
    sim.terminate();
    QVERIFY(sim.waitForFinished(5000));
    const QString log = QString::fromUtf8(sim.readAllStandardError());
    // A log line containing "] reboot" would mean the separate simulator acted on a restart
    // request.
    QVERIFY2(!log.contains(QLatin1String("] reboot")), qPrintable(log));
}

void TestCommandLine::oneLanguagePerRun_data()
{
    QTest::addColumn<int>("language");
    QTest::newRow("--lang 0") << 0;
    QTest::newRow("--lang 1") << 1;
    QTest::newRow("--lang 2") << 2;
}

// A download whose first file the exchange refuses, on a stream that is no terminal: every line in
// the language asked for, and the exchange's code and reason printed all the same.
void TestCommandLine::oneLanguagePerRun()
{
    QFETCH(int, language);
    seedLibraries();
    // The simulator answers the request for lib_a/TP.csv with code 6002, so the download of slot A
    // fails on that file.
    m_sim->addFault(*SimFault::parse(QStringLiteral("code=6002,file=lib_a/TP.csv")));
    qputenv("TAROBA_PASSWORD", "vexol");
    QString out;
    QString err;
    // Exit 1: the failed file stops the library download.
    QCOMPARE(runTaroba({"download", "--lang", QString::number(language), "--home", "%D/home", "--port", "%P", "A"},
                       &out, &err),
             1);
    TLanguage_Pack pack;
    // The pack for the language under test, to find the message the run should print in it.
    pack.LoadLanguagePack(path(QStringLiteral("home/INI/") + TLanguage_Pack::packFileName(language)));
    const QString all = out + err;
    // The exchange's own reason arrives in Chinese and is printed unchanged, whatever the run's
    // language.
    QVERIFY2(err.contains(QStringLiteral("errCode:6002;errDesc:远程主机打开文件错误")), qPrintable(err));
    // Pack text 596 must appear in the chosen language.
    QVERIFY2(err.contains(pack.text(596)), qPrintable(err));
    // The summary line comes from the command line's own table for the same language, with the
    // slot folder filled in.
    QVERIFY2(err.contains(taroba::cli::CliTexts::text(language, "the download of %1 did not complete").arg("lib_a")),
             qPrintable(err));
    // What is left once the exchange's own words are taken out is in one language.
    QString own = all;
    // Removes each "errCode:" text to the end of its line, dropping the exchange's words before
    // the language check.
    own.remove(QRegularExpression(QStringLiteral("errCode:[^\\n]*")));
    // Matches any Han character, which the English run must not print.
    static const QRegularExpression han(QStringLiteral("\\p{Han}"));
    // A few common English words from the command line's texts; Chinese runs must print none of
    // them outside the exchange's words.
    static const QRegularExpression englishWord(QStringLiteral("\\b(the|did|not|of|file|download)\\b"));
    // Language 1 is English here; languages 0 and 2 are the Chinese packs.
    if (language == 1)
        QVERIFY2(!own.contains(han), qPrintable(own));
    else
        QVERIFY2(!own.contains(englishWord), qPrintable(own));
}

// Every line the command line says in the run's language has its three versions: a line missing
// from the table would print in English in a Chinese run.
void TestCommandLine::everyOwnLineTranslated()
{
    // say("..." "...") and CliTexts::text(id, "..."), adjacent literals joined.
    static const QRegularExpression call(QStringLiteral(
        "(?:say|CliTexts::text)\\((?:[^,()\"]*,)?\\s*((?:\"(?:[^\"\\\\]|\\\\.)*\"\\s*)+)\\)"));
    // Captures the inside of one double-quoted literal, letting escaped quotes and backslashes
    // pass without ending it.
    static const QRegularExpression literal(QStringLiteral("\"((?:[^\"\\\\]|\\\\.)*)\""));
    // Counts the texts found, checked at the end of the test.
    int lines = 0;
    // Only the command line's own .cpp sources are scanned, read from the source tree.
    const QDir sources(QStringLiteral(TAROBA_SOURCE_DIR "/src/cli"));
    for (const QString &name : sources.entryList({QStringLiteral("*.cpp")})) {
        const QString code = QString::fromUtf8(readAll(sources.filePath(name)));
        for (auto it = call.globalMatch(code); it.hasNext();) {
            QString english;
            // Adjacent literals of one call are joined in order. Escape sequences stay as written
            // in the source, not turned into the characters they stand for.
            for (auto part = literal.globalMatch(it.next().captured(1)); part.hasNext();)
                english += part.next().captured(1);
            ++lines;
            // The joined text must be a key of CliTexts; the failure names the source file and the
            // text.
            QVERIFY2(taroba::cli::CliTexts::has(english.toUtf8().constData()), qPrintable(name + ": " + english));
        }
    }
    // Makes sure the pattern still finds calls at all: if it matched nothing, the loop above would
    // pass with no check made.
    QVERIFY(lines > 40);
}

void TestCommandLine::programsEndToEnd()
{
    const QString bin = QStringLiteral(TAROBA_PROGRAM_DIR);
    QProcess sim;
    // A separate simulator seeded with the built sample library and started with --quiet; login as
    // tester with password s3cret.
    sim.start(bin + QStringLiteral("/exchange-sim"),
              {QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--root"),
               path(QStringLiteral("simroot")), QStringLiteral("--seed"), bin + QStringLiteral("/data/samples"),
               QStringLiteral("--user"), QStringLiteral("tester:s3cret"), QStringLiteral("--quiet")});
    QVERIFY(sim.waitForStarted());
    // Waits up to five seconds for output, or goes on if a whole line is already buffered.
    QVERIFY(sim.waitForReadyRead(5000) || sim.canReadLine());
    QTRY_VERIFY(sim.canReadLine());
    const QString line = QString::fromUtf8(sim.readLine()).trimmed();
    // The first line announces the listening address, which the port is taken from.
    QVERIFY2(line.startsWith(QLatin1String("listening 127.0.0.1:")), qPrintable(line));
    const QString port = line.section(QLatin1Char(':'), -1);
    QVERIFY(port.toInt() > 0);

    // The program folder holds the reference tables the library's route and service tables need,
    // beside its packs (one ini folder: a second one spelt otherwise would hide the packs).
    for (const QString &reference : {QStringLiteral("Rtn_FieldsIDTbl.csv"), QStringLiteral("Rtn_Def.csv"),
                                     QStringLiteral("Srv_FieldsIDTbl.csv"), QStringLiteral("Srv_Def.csv")})
        writeFile(path(QStringLiteral("home/INI/") + reference), readAll(bin + QStringLiteral("/ini/") + reference));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TAROBA_PASSWORD"), QStringLiteral("s3cret"));
    // Builds one run: the command first, then the fixed connection options, then the rest of the
    // given arguments. For example, {"download", "B"} becomes download, the options, then B.
    auto taroba = [&](const QStringList &args) {
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(bin + QStringLiteral("/taroba"),
                      QStringList{args.first(), QStringLiteral("--home"), path(QStringLiteral("home")),
                                  QStringLiteral("--host"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"), port,
                                  QStringLiteral("--user"), QStringLiteral("tester")}
                          + args.mid(1));
        // The wait's result is not checked; the exit status below decides.
        process.waitForFinished(20000);
        if (process.exitCode() != 0)
            qWarning("%s", process.readAllStandardError().constData());
        // -1 for a crash, so it can never pass a comparison with 0.
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    };
    // The seeded sample library serves every slot; the shared files sit once in the root.
    QCOMPARE(taroba({QStringLiteral("get"), QStringLiteral("lib_c/TP.csv"), path(QStringLiteral("local/tp.csv"))}), 0);
    QCOMPARE(readAll(path(QStringLiteral("local/tp.csv"))), readAll(bin + QStringLiteral("/data/samples/TP.csv")));
    // A remote name without a folder lands at the store's root.
    QCOMPARE(taroba({QStringLiteral("put"), path(QStringLiteral("local/up.csv")), QStringLiteral("Skip.csv")}), 0);
    QCOMPARE(readAll(path(QStringLiteral("simroot/Skip.csv"))), readAll(path(QStringLiteral("local/up.csv"))));
    // A whole library down and back up through the slot folder of the program folder.
    QCOMPARE(taroba({QStringLiteral("download"), QStringLiteral("B")}), 0);
    // The root-level Skip.csv just uploaded is expected inside the program folder's lib_b folder
    // after the download.
    QCOMPARE(readAll(path(QStringLiteral("home/data/lib_b/Skip.csv"))), readAll(path(QStringLiteral("simroot/Skip.csv"))));
    const QByteArray pwd = readAll(path(QStringLiteral("simroot/lib_b/Pwd.csv")));
    // Changes the exchange's copy so that only the upload can bring the original contents back.
    writeFile(path(QStringLiteral("simroot/lib_b/Pwd.csv")), "changed\r\n");
    QCOMPARE(taroba({QStringLiteral("upload"), QStringLiteral("B")}), 0);
    // The upload sends the program folder's lib_b, downloaded before the change, so Pwd.csv
    // returns to what it was.
    QCOMPARE(readAll(path(QStringLiteral("simroot/lib_b/Pwd.csv"))), pwd);
    // Without faults the restart request goes through and the run exits 0.
    QCOMPARE(taroba({QStringLiteral("reboot")}), 0);

    // The simulator is stopped and must exit within five seconds.
    sim.terminate();
    QVERIFY(sim.waitForFinished(5000));
}

// Creates a QCoreApplication without a GUI, which the socket events, QProcess and
// applicationVersion used above depend on.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
