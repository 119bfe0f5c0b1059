// The device commands of taroba against a simulated exchange started by the test.

#include "cli/CommandLine.h"
#include "exchange-sim/ExchangeSim.h"

#include <QDir>
#include <QFile>
#include <QProcess>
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

namespace {



quint16 closedPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

} // namespace

class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void commands_data();
    void commands();
    void programsEndToEnd();

private:
    QString path(const QString &relative) const { return m_dir->filePath(relative); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ExchangeSim> m_sim;
};

void TestCommandLine::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The program folder names the exchange in its settings, as TarobaMgr leaves them.
    writeFile(path(QStringLiteral("home/INI/sys.ini")), "[loginParam]\r\nloginName=admin\r\nhostIP=127.0.0.1\r\n");
    writeFile(path(QStringLiteral("root/lib_a/TP.csv")), QByteArray(3000, 'p'));
    writeFile(path(QStringLiteral("root/lib_b/Pwd.csv")), "old\r\n");
    writeFile(path(QStringLiteral("local/up.csv")), QByteArray(1700, 'u'));
    writeFile(path(QStringLiteral("local/empty.csv")), QByteArray());
    m_sim = std::make_unique<ExchangeSim>();
    m_sim->store().setRoot(path(QStringLiteral("root")));
    m_sim->setUser(QStringLiteral("admin"), QStringLiteral("vexol"));
    QString error;
    QVERIFY2(m_sim->store().prepare(&error), qPrintable(error));
    QVERIFY2(m_sim->listen(QHostAddress::LocalHost, 0, &error), qPrintable(error));
}

void TestCommandLine::cleanup()
{
    qunsetenv("TAROBA_PASSWORD");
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
    QTest::addColumn<QString>("copy");   // "FROM=TO": two files that must then be equal

    const QStringList get{"get", "--home", "%D/home", "--port", "%P"};
    const QStringList put{"put", "--home", "%D/home", "--port", "%P"};
    QTest::newRow("get") << "vexol" << "" << get + QStringList{"lib_a/tp.csv", "%D/local/tp.csv"} << 0
                         << "received lib_a/tp.csv" << "root/lib_a/TP.csv=local/tp.csv";
    QTest::newRow("get, every option given") << "vexol" << ""
                                             << QStringList{"get", "--host=127.0.0.1", "--port=%P", "--user=admin",
                                                            "--timeout=5", "lib_a/tp.csv", "%D/local/tp.csv"}
                                             << 0 << "received" << "root/lib_a/TP.csv=local/tp.csv";
    QTest::newRow("get, no such file") << "vexol" << "" << get + QStringList{"lib_a/none.csv", "%D/local/x.csv"} << 1
                                       << "errCode:6001;errDesc:文件不存在" << "";
    QTest::newRow("get, no local folder") << "vexol" << "" << get + QStringList{"lib_a/tp.csv", "%D/nowhere/tp.csv"}
                                          << 1 << "不存在" << "";
    QTest::newRow("put") << "vexol" << "" << put + QStringList{"%D/local/up.csv", "lib_b/pwd.csv"} << 0 << "sent"
                         << "local/up.csv=root/lib_b/Pwd.csv";
    QTest::newRow("put, third block refused") << "vexol" << "code=4111,step=3"
                                              << put + QStringList{"%D/local/up.csv", "lib_b/pwd.csv"} << 1
                                              << "errCode:4111;errDesc:主机写数据错误" << "";
    QTest::newRow("put, name too long") << "vexol" << "" << put + QStringList{"%D/local/up.csv", "abcdefghijklm"} << 1
                                        << "上传文件名太长" << "";
    QTest::newRow("put, empty file") << "vexol" << "" << put + QStringList{"%D/local/empty.csv", "lib_b/e.csv"} << 1
                                     << "源文件不存在或文件长度为0" << "";
    QTest::newRow("put, no local file") << "vexol" << "" << put + QStringList{"%D/local/none.csv", "lib_b/x.csv"} << 1
                                        << "cannot read" << "";
    QTest::newRow("reboot") << "vexol" << "" << QStringList{"reboot", "--home", "%D/home", "--port", "%P"} << 0
                            << "reboot sent" << "";
    QTest::newRow("wrong password") << "guess" << "" << get + QStringList{"lib_a/tp.csv", "%D/local/tp.csv"} << 1
                                    << "errCode:1002;errDesc:登录密码不正确!" << "";
    QTest::newRow("silent exchange") << "vexol" << "silence=2"
                                     << get + QStringList{"--timeout", "1", "lib_a/tp.csv", "%D/local/tp.csv"} << 1
                                     << "did not answer for 1 s" << "";
    QTest::newRow("nobody listening") << "vexol" << ""
                                      << QStringList{"reboot", "--host", "127.0.0.1", "--port", "%C"} << 1
                                      << "errCode:" << "";
    QTest::newRow("password as argument") << "" << "" << get + QStringList{"--password", "x", "a", "b"} << 2
                                          << "never an argument" << "";
    QTest::newRow("missing argument") << "" << "" << get + QStringList{"lib_a/tp.csv"} << 2 << "expected REMOTE LOCAL"
                                      << "";
    QTest::newRow("no timeout") << "" << "" << get + QStringList{"--timeout", "0", "a", "b"} << 2 << "--timeout" << "";
    QTest::newRow("unknown command") << "" << "" << QStringList{"frobnicate"} << 2 << "unknown command" << "";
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

    if (!fault.isEmpty())
        m_sim->addFault(*SimFault::parse(fault));
    qputenv("TAROBA_PASSWORD", password.toUtf8());
    args.replaceInStrings(QStringLiteral("%P"), QString::number(m_sim->serverPort()));
    args.replaceInStrings(QStringLiteral("%C"), QString::number(closedPort()));
    args.replaceInStrings(QStringLiteral("%D"), m_dir->path());
    args.prepend(QStringLiteral("taroba"));
    QSignalSpy reboots(m_sim.get(), &ExchangeSim::rebootRequested);

    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    taroba::cli::CommandLine commandLine(&outStream, &errStream);
    QCOMPARE(commandLine.run(args), exitCode);
    QVERIFY2((exitCode == 0 ? out : err).contains(output), qPrintable(out + QLatin1Char('|') + err));
    QVERIFY2(!err.contains(QLatin1String("vexol")) && !out.contains(QLatin1String("vexol")), "password shown");
    if (!copy.isEmpty()) {
        const QByteArray from = readAll(path(copy.section(QLatin1Char('='), 0, 0)));
        QVERIFY(!from.isEmpty());
        QCOMPARE(readAll(path(copy.section(QLatin1Char('='), 1))), from);
    }
    QCOMPARE(reboots.count(), QTest::currentDataTag() == QByteArray("reboot") ? 1 : 0);
    // A failed upload leaves the exchange's file as it was.
    if (args.value(1) == QLatin1String("put") && exitCode != 0)
        QCOMPARE(readAll(path(QStringLiteral("root/lib_b/Pwd.csv"))), QByteArray("old\r\n"));
}

void TestCommandLine::programsEndToEnd()
{
    const QString bin = QStringLiteral(TAROBA_PROGRAM_DIR);
    QProcess sim;
    sim.start(bin + QStringLiteral("/exchange-sim"),
              {QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--root"),
               path(QStringLiteral("simroot")), QStringLiteral("--seed"), bin + QStringLiteral("/data/samples"),
               QStringLiteral("--user"), QStringLiteral("tester:s3cret"), QStringLiteral("--quiet")});
    QVERIFY(sim.waitForStarted());
    QVERIFY(sim.waitForReadyRead(5000) || sim.canReadLine());
    QTRY_VERIFY(sim.canReadLine());
    const QString line = QString::fromUtf8(sim.readLine()).trimmed();
    QVERIFY2(line.startsWith(QLatin1String("listening 127.0.0.1:")), qPrintable(line));
    const QString port = line.section(QLatin1Char(':'), -1);
    QVERIFY(port.toInt() > 0);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TAROBA_PASSWORD"), QStringLiteral("s3cret"));
    auto taroba = [&](const QStringList &args) {
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(bin + QStringLiteral("/taroba"),
                      QStringList{args.first(), QStringLiteral("--home"), path(QStringLiteral("home")),
                                  QStringLiteral("--port"), port, QStringLiteral("--user"), QStringLiteral("tester")}
                          + args.mid(1));
        process.waitForFinished(20000);
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    };
    // The seeded sample library serves every slot; the shared files sit once in the root.
    QCOMPARE(taroba({QStringLiteral("get"), QStringLiteral("lib_c/TP.csv"), path(QStringLiteral("local/tp.csv"))}), 0);
    QCOMPARE(readAll(path(QStringLiteral("local/tp.csv"))), readAll(bin + QStringLiteral("/data/samples/TP.csv")));
    QCOMPARE(taroba({QStringLiteral("put"), path(QStringLiteral("local/up.csv")), QStringLiteral("Skip.csv")}), 0);
    QCOMPARE(readAll(path(QStringLiteral("simroot/Skip.csv"))), readAll(path(QStringLiteral("local/up.csv"))));
    QCOMPARE(taroba({QStringLiteral("reboot")}), 0);

    sim.terminate();
    QVERIFY(sim.waitForFinished(5000));
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
