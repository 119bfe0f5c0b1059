// The simulated exchange driven by the mtc control: every reply the control knows, the refusals
// of the exchange, and the faults it plays on request.

#include "devicelink/mtc.h"
#include "exchange-sim/ExchangeSim.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

#include "support/TestFiles.h"

using testfiles::readAll;
using testfiles::writeFile;

using exchangesim::ExchangeSim;
using exchangesim::SimFault;

namespace {

// Each byte is seed plus (i * 7 mod 251), wrapping in char. The content changes along the file,
// and different seeds give different files, so misplaced blocks show up.
QByteArray pattern(int size, char seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char(seed + i * 7 % 251);
    return bytes;
}



} // namespace

class TestExchangeSim : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void replies_data();
    void replies();
    void refusesFileRequestsBeforeLogin();
    void transportFaults_data();
    void transportFaults();
    void downloadsInBlocks_data();
    void downloadsInBlocks();
    void rebootEndsTheConnection();

signals:
    void eventRecorded();

private:
    void record(const QStringList &event);
    // The final event of an operation, as "signal" followed by its arguments.
    QStringList waitForEvent(int ms = 3000);
    void login(const QString &user = QStringLiteral("admin"), const QString &password = QStringLiteral("vexol"));
    // Paths under root/ are what the simulated exchange serves.
    QString rootPath(const QString &relative) const { return m_dir->filePath(QStringLiteral("root/") + relative); }
    // Paths under local/ are what the control reads and writes.
    QString local(const QString &name) const { return m_dir->filePath(QStringLiteral("local/") + name); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ExchangeSim> m_sim;
    std::unique_ptr<mtc> m_control;
    // The control's signals are queued here in the order they arrive, and waitForEvent takes them
    // one at a time.
    QList<QStringList> m_events;
};

void TestExchangeSim::init()
{
    // Every test gets a fresh directory, exchange and control, so faults and files from one row
    // cannot leak into the next.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir().mkpath(local(QString())));
    m_sim = std::make_unique<ExchangeSim>();
    m_sim->store().setRoot(m_dir->filePath(QStringLiteral("root")));
    QString error;
    QVERIFY2(m_sim->store().prepare(&error), qPrintable(error));
    // The stored names use mixed case, while the tests ask for other cases, so lookups must ignore
    // case.
    writeFile(rootPath(QStringLiteral("lib_a/TP.csv")), pattern(2500, 'a'));
    writeFile(rootPath(QStringLiteral("lib_b/Pwd.csv")), "old passwords\r\n");
    writeFile(rootPath(QStringLiteral("sys.cfg")), "[SYS]\r\n");
    // This file sits beside root/, not inside it, so a request that reaches it would show an
    // escape from the root.
    writeFile(m_dir->filePath(QStringLiteral("outside.txt")), "not the exchange's");
    m_sim->setUser(QStringLiteral("admin"), QStringLiteral("vexol"));
    // Port 0 lets the system choose a free port, which the control then reads through serverPort.
    QVERIFY2(m_sim->listen(QHostAddress::LocalHost, 0, &error), qPrintable(error));

    m_control = std::make_unique<mtc>();
    m_control->setLogFolder(m_dir->path());
    m_control->setReplyTimeout(1500);
    m_control->setRemoteHostIP(QStringLiteral("127.0.0.1"));
    m_control->setRemotePort(m_sim->serverPort());
    m_events.clear();
    mtc *control = m_control.get();
    // Each signal is recorded as its name followed by its arguments, matching the lists in the
    // data rows.
    connect(control, &mtc::loginOK, this, [this] { record({QStringLiteral("loginOK")}); });
    connect(control, &mtc::loginErr, this, [this](const QString &code, const QString &desc) {
        record({QStringLiteral("loginErr"), code, desc});
    });
    connect(control, &mtc::getFileOK, this, [this](const QString &name) {
        record({QStringLiteral("getFileOK"), name});
    });
    connect(control, &mtc::putFileOK, this, [this](const QString &name) {
        record({QStringLiteral("putFileOK"), name});
    });
    connect(control, &mtc::getFileErr, this, [this](const QString &name, const QString &code, const QString &desc) {
        record({QStringLiteral("getFileErr"), name, code, desc});
    });
    connect(control, &mtc::putFileErr, this, [this](const QString &name, const QString &code, const QString &desc) {
        record({QStringLiteral("putFileErr"), name, code, desc});
    });
    // The first argument of notice is not recorded; only the text is.
    connect(control, &mtc::notice, this, [this](const QString &, const QString &text) {
        record({QStringLiteral("notice"), text});
    });
}

void TestExchangeSim::record(const QStringList &event)
{
    m_events.append(event);
    emit eventRecorded();
}

void TestExchangeSim::cleanup()
{
    // Both ends are torn down before the temporary directory that holds their files.
    m_control.reset();
    m_sim.reset();
    m_dir.reset();
}

QStringList TestExchangeSim::waitForEvent(int ms)
{
    // A plain event loop: both ends run on this thread, and a polling wait would slow every
    // round trip down to its polling pace.
    if (m_events.isEmpty()) {
        // The loop ends either on the first recorded event or when the timer runs out.
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        QMetaObject::Connection woken = connect(this, &TestExchangeSim::eventRecorded, &loop, &QEventLoop::quit);
        loop.exec();
        disconnect(woken);
    }
    if (m_events.isEmpty())
        return {QStringLiteral("none")};
    // Only the oldest event is returned; later ones stay queued for the next call.
    return m_events.takeFirst();
}

// Logs in and requires loginOK as the very next event.
void TestExchangeSim::login(const QString &user, const QString &password)
{
    m_control->login(user, password);
    QCOMPARE(waitForEvent(), QStringList{QStringLiteral("loginOK")});
}

void TestExchangeSim::replies_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("operation"); // login, get REMOTE, put REMOTE
    QTest::addColumn<QStringList>("event");  // "%L" stands for the local path

    const QStringList ok{QStringLiteral("loginOK")};
    QTest::newRow("1000 then 1110: logged in") << "vexol" << "" << "login" << ok;
    // "login nobody" sends the user name nobody, with an empty password.
    QTest::newRow("1001 no such user") << "" << "" << "login nobody" << QStringList{"loginErr", "1001", "用户名不存在!"};
    QTest::newRow("1002 wrong password") << "wrong" << "" << "login" << QStringList{"loginErr", "1002", "登录密码不正确!"};
    // The code fault makes the exchange give this answer to the login even though the password is
    // right.
    QTest::newRow("1003 already logged in") << "vexol" << "code=1003" << "login" << QStringList{"loginErr", "1003", "用户已登录!"};
    QTest::newRow("other login result") << "vexol" << "code=1004" << "login" << QStringList{"loginErr", "", "登录时出现未知错误!"};
    QTest::newRow("1111 no maintenance task") << "vexol" << "code=1111" << "login"
                                              << QStringList{"loginErr", "1111", "远程主机创建任务失败!"};
    QTest::newRow("1112 upgrade running") << "vexol" << "code=1112" << "login"
                                          << QStringList{"loginErr", "1112", "不能同时运行升级程序和远程维护!"};
    // An unknown session status is reported with code 1000, not with 1113.
    QTest::newRow("other session status") << "vexol" << "code=1113" << "login"
                                          << QStringList{"loginErr", "1000", "未知错误1000!"};

    QTest::newRow("6008 .. 6018: fetched") << "vexol" << "" << "get lib_a/tp.csv" << QStringList{"getFileOK", "lib_a/tp.csv"};
    // The stored file is sys.cfg, so this also checks that lookup ignores case for a file outside
    // the library folders.
    QTest::newRow("shared file") << "vexol" << "" << "get SYS.cfg" << QStringList{"getFileOK", "SYS.cfg"};
    QTest::newRow("6001 no such file") << "vexol" << "" << "get lib_a/none.csv"
                                       << QStringList{"getFileErr", "lib_a/none.csv", "6001", "文件不存在"};
    QTest::newRow("6001 on request") << "vexol" << "code=6001,file=lib_a/TP.csv" << "get lib_a/tp.csv"
                                     << QStringList{"getFileErr", "lib_a/tp.csv", "6001", "文件不存在"};
    // A path climbing out of the root is refused with 6002.
    QTest::newRow("6002 outside the root") << "vexol" << "" << "get ../outside.txt"
                                           << QStringList{"getFileErr", "../outside.txt", "6002", "远程主机打开文件错误"};
    // step=2 plays the fault on the second data request of the download, after one block has been
    // received.
    QTest::newRow("6011 on the second block") << "vexol" << "code=6011,step=2" << "get lib_a/tp.csv"
                                              << QStringList{"getFileErr", "lib_a/tp.csv", "6011", "远程主机分配文件缓冲区时产生错误"};
    QTest::newRow("6012 read error") << "vexol" << "code=6012" << "get lib_a/tp.csv"
                                     << QStringList{"getFileErr", "lib_a/tp.csv", "6012", "远程主机读文件时产生错误"};
    // Rows expecting "none" are waited on for only 400 ms, since no event is due.
    QTest::newRow("other 6000 status: nothing") << "vexol" << "code=6003" << "get lib_a/tp.csv" << QStringList{"none"};
    QTest::newRow("other 6010 status: nothing") << "vexol" << "code=6013,step=1" << "get lib_a/tp.csv" << QStringList{"none"};

    QTest::newRow("4010 .. 4210: stored, case-blind") << "vexol" << "" << "put LIB_B/pwd.CSV" << QStringList{"putFileOK", "%L"};
    QTest::newRow("new file") << "vexol" << "" << "put lib_c/new.csv" << QStringList{"putFileOK", "%L"};
    QTest::newRow("4011 create failed") << "vexol" << "code=4011" << "put LIB_B/pwd.CSV"
                                        << QStringList{"putFileErr", "%L", "4011", "主机创建文件错误"};
    // An upload outside the root is refused, and replies checks that no evil.csv appears beside
    // root/.
    QTest::newRow("4011 outside the root") << "vexol" << "" << "put ../evil.csv"
                                           << QStringList{"putFileErr", "%L", "4011", "主机创建文件错误"};
    QTest::newRow("4011 no such folder") << "vexol" << "" << "put lib_x/new.csv"
                                         << QStringList{"putFileErr", "%L", "4011", "主机创建文件错误"};
    QTest::newRow("4111 on the third block") << "vexol" << "code=4111,step=3" << "put LIB_B/pwd.CSV"
                                             << QStringList{"putFileErr", "%L", "4111", "主机写数据错误"};
    QTest::newRow("other 4100 status") << "vexol" << "code=4112,step=2" << "put LIB_B/pwd.CSV"
                                       << QStringList{"putFileErr", "%L", "", "4100:主机写数据出现未知错误"};
    QTest::newRow("4211 not completed") << "vexol" << "code=4211" << "put LIB_B/pwd.CSV"
                                        << QStringList{"putFileErr", "%L", "", "4200:主机写数据出现未知错误"};
    // Like 6003, an unknown status on the upload start ends with no event.
    QTest::newRow("other 4000 status: nothing") << "vexol" << "code=4012" << "put LIB_B/pwd.CSV" << QStringList{"none"};
}

void TestExchangeSim::replies()
{
    QFETCH(QString, password);
    QFETCH(QString, fault);
    QFETCH(QString, operation);
    QFETCH(QStringList, event);

    if (!fault.isEmpty()) {
        const auto parsed = SimFault::parse(fault);
        QVERIFY(parsed);
        m_sim->addFault(*parsed);
    }
    const QString verb = operation.section(QLatin1Char(' '), 0, 0);
    const QString name = operation.section(QLatin1Char(' '), 1);
    const QString localPath = local(QStringLiteral("file.csv"));
    // The 1700-byte upload checks that the blocks are joined in the right order.
    const QByteArray upload = pattern(1700, 'u'); // blocks of 800, 800 and 100 bytes
    // Captured before any upload, so a failed or misdirected upload can be checked against it.
    const QByteArray before = readAll(rootPath(QStringLiteral("lib_b/Pwd.csv")));
    const QString waitNone = QStringLiteral("none");

    if (verb == QLatin1String("login")) {
        // With no name given, the user is admin; the row's password is used either way.
        m_control->login(name.isEmpty() ? QStringLiteral("admin") : name, password);
    } else {
        login();
        if (verb == QLatin1String("get")) {
            m_control->getFile(name, localPath);
        } else {
            writeFile(localPath, upload);
            m_control->putFile(localPath, name);
        }
    }
    // Put events carry the local path, known only here, so the row's placeholder is filled in now.
    event.replaceInStrings(QStringLiteral("%L"), localPath);
    QCOMPARE(waitForEvent(event.first() == waitNone ? 400 : 3000), event);

    // Success events end in "OK", such as getFileOK and putFileOK; any other event is a failure or
    // "none".
    const bool done = event.first().endsWith(QLatin1String("OK"));
    if (verb == QLatin1String("get")) {
        QString remotePath;
        if (done) {
            // resolve finds the stored file whatever case the request used.
            QVERIFY(m_sim->store().resolve(name, &remotePath) == exchangesim::SimFileStore::Lookup::Found);
            QCOMPARE(readAll(localPath), readAll(remotePath));
        } else {
            // A failed download must leave no partial local file.
            QVERIFY(!QFile::exists(localPath));
        }
    } else if (verb == QLatin1String("put")) {
        if (done) {
            QString remotePath;
            QVERIFY(m_sim->store().resolve(name, &remotePath) == exchangesim::SimFileStore::Lookup::Found);
            QCOMPARE(readAll(remotePath), upload);
        }
        // A failed upload leaves the exchange's file whole, and no second file beside it.
        if (!done || name.startsWith(QLatin1String("lib_c")))
            QCOMPARE(readAll(rootPath(QStringLiteral("lib_b/Pwd.csv"))), before);
        // No temporary or second file may be left in lib_b.
        QCOMPARE(QDir(rootPath(QStringLiteral("lib_b"))).entryList(QDir::Files), QStringList{QStringLiteral("Pwd.csv")});
        QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("evil.csv"))));
    }
}

void TestExchangeSim::refusesFileRequestsBeforeLogin()
{
    // A wrong password keeps the link open; the control would send anything on it.
    m_control->login(QStringLiteral("admin"), QStringLiteral("guess"));
    // value(1) is the error code of loginErr.
    QCOMPARE(waitForEvent().value(1), QStringLiteral("1002"));
    QSignalSpy reboots(m_sim.get(), &ExchangeSim::rebootRequested);

    m_control->getFile(QStringLiteral("lib_a/tp.csv"), local(QStringLiteral("tp.csv")));
    // File errors put the name first, so the code is value(2).
    QCOMPARE(waitForEvent().value(2), QStringLiteral("6002"));
    QVERIFY(!QFile::exists(local(QStringLiteral("tp.csv"))));

    writeFile(local(QStringLiteral("up.csv")), "intruder");
    m_control->putFile(local(QStringLiteral("up.csv")), QStringLiteral("lib_b/Pwd.csv"));
    QCOMPARE(waitForEvent().value(2), QStringLiteral("4011"));
    QCOMPARE(readAll(rootPath(QStringLiteral("lib_b/Pwd.csv"))), QByteArray("old passwords\r\n"));

    // The reboot must be ignored: no rebootRequested is emitted, and the link stays up.
    m_control->reboot();
    QTest::qWait(200);
    QCOMPARE(reboots.count(), 0);
    QVERIFY(m_control->isConnected());
}

void TestExchangeSim::transportFaults_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("outcome"); // the final event of a download after a good login

    // Timeouts are reported with the control's own error number, not a socket error.
    const QString timeout = QString::number(mtc::kTimeoutErrorNumber);
    QTest::newRow("replies split over two writes") << "split" << "getFileOK";
    QTest::newRow("split inside the header") << "split=5" << "getFileOK";
    QTest::newRow("garbage before every frame") << "garbage=9" << "getFileOK";
    // Frames 1 and 2 are the login and session replies; frame 3 opens the download.
    QTest::newRow("bad checksum is dropped") << "badsum=3" << "loginErr " + timeout;
    QTest::newRow("silence after the login") << "silence=2" << "loginErr " + timeout;
    QTest::newRow("closed in the download") << "close=3" << "loginErr "
                                                             + QString::number(int(QAbstractSocket::RemoteHostClosedError));
}

void TestExchangeSim::transportFaults()
{
    QFETCH(QString, fault);
    QFETCH(QString, outcome);
    const auto parsed = SimFault::parse(fault);
    QVERIFY(parsed);
    m_sim->addFault(*parsed);
    // A short reply timeout keeps the silent and dropped-frame rows fast.
    m_control->setReplyTimeout(500);

    login();
    m_control->getFile(QStringLiteral("lib_a/tp.csv"), local(QStringLiteral("tp.csv")));
    const QStringList event = waitForEvent();
    // Only as many leading fields as the outcome has words are compared, so "loginErr" plus a
    // number ignores the description.
    QCOMPARE(event.mid(0, outcome.count(QLatin1Char(' ')) + 1).join(QLatin1Char(' ')), outcome);
    if (outcome == QLatin1String("getFileOK"))
        QCOMPARE(readAll(local(QStringLiteral("tp.csv"))), readAll(rootPath(QStringLiteral("lib_a/TP.csv"))));
    else
        QVERIFY(!QFile::exists(local(QStringLiteral("tp.csv"))));
    // Waits briefly to make sure the operation ended with exactly one event.
    QTest::qWait(50);
    QVERIFY2(m_events.isEmpty(), qPrintable(m_events.value(0).join(QLatin1Char(' '))));
}

void TestExchangeSim::downloadsInBlocks_data()
{
    QTest::addColumn<int>("blockSize");
    QTest::addColumn<int>("fileSize");

    QTest::newRow("default, three blocks") << int(ExchangeSim::DefaultBlockSize) << 2500;
    // A file of exactly two largest blocks tests the boundary where the last block is full.
    QTest::newRow("largest block, exact fit") << ExchangeSim::maxBlockSize() << 2 * ExchangeSim::maxBlockSize();
    QTest::newRow("one byte each") << 1 << 300;
    QTest::newRow("empty file") << 16 << 0;
}

void TestExchangeSim::downloadsInBlocks()
{
    QFETCH(int, blockSize);
    QFETCH(int, fileSize);
    // One over maxBlockSize is refused before the real block size is set.
    QVERIFY(!m_sim->setBlockSize(ExchangeSim::maxBlockSize() + 1));
    QVERIFY(m_sim->setBlockSize(blockSize));
    const QByteArray content = pattern(fileSize, 'k');
    writeFile(rootPath(QStringLiteral("lib_d/Big.csv")), content);
    int dataFrames = 0;
    connect(m_sim.get(), &ExchangeSim::frameReceived, this, [&](const QByteArray &frame) {
        // Bytes 12 to 15 hold the request code, right after the 12-byte header.
        if (frame.mid(12, 4) == "6010")
            ++dataFrames;
    });

    login();
    m_control->getFile(QStringLiteral("lib_d/big.csv"), local(QStringLiteral("big.csv")));
    QCOMPARE(waitForEvent(10000), (QStringList{QStringLiteral("getFileOK"), QStringLiteral("lib_d/big.csv")}));
    QCOMPARE(readAll(local(QStringLiteral("big.csv"))), content);
    // One request per block, and one more that hears the end of the file.
    QCOMPARE(dataFrames, (fileSize + blockSize - 1) / blockSize + 1);
}

void TestExchangeSim::rebootEndsTheConnection()
{
    QSignalSpy reboots(m_sim.get(), &ExchangeSim::rebootRequested);
    QSignalSpy closed(m_sim.get(), &ExchangeSim::sessionClosed);
    login();
    m_control->reboot();
    // The rebootRequested signal must arrive within two seconds.
    QVERIFY(reboots.wait(2000));
    // sessionClosed may already have fired while the reboot was awaited, so a count of one also
    // passes.
    QVERIFY(closed.wait(2000) || closed.count() == 1);
    // The control notices the close asynchronously, so the check is retried until it holds.
    QTRY_VERIFY(!m_control->isConnected());
    QCOMPARE(m_sim->sessionCount(), 0);
    QTest::qWait(50);
    // A reboot ends the link without any login or file event reaching the test.
    QVERIFY(m_events.isEmpty());
}

QTEST_GUILESS_MAIN(TestExchangeSim)
#include "tst_exchangesim.moc"
