/*
 * Drives an mtc control against a LoopbackPeer on localhost and checks its signals, the requests
 * and frames the peer records, the local files and the two log files. Each test gets a fresh
 * temporary folder in init() that serves as the log folder, the download target and the upload
 * source. loginTo() logs in and then empties the peer's records so later checks see only the
 * operation under test. Spies counts the six result signals apart from notice, so a test can
 * assert that exactly one outcome, or none, was reported. The peer's answer map and hook let a
 * test force a status, drop the link or inject bytes for a chosen request code.
 */
#include "support/LoopbackPeer.h"

#include "devicelink/mtc.h"

#include <QtTest>

#include <QStringDecoder>

#include "support/TestFiles.h"

using testfiles::readAll;
using testfiles::writeFile;

using namespace taroba::wire;

namespace {

// Every signal of one control.
struct Spies {
    // Each spy must exist before the call under test, because QSignalSpy only records emissions
    // made after it connects.
    explicit Spies(mtc &c)
        : getOK(&c, &mtc::getFileOK), putOK(&c, &mtc::putFileOK), loginOK(&c, &mtc::loginOK),
          loginErr(&c, &mtc::loginErr), getErr(&c, &mtc::getFileErr), putErr(&c, &mtc::putFileErr),
          notice(&c, &mtc::notice)
    {
    }
    int events() const
    {
        // notice is left out: a refusal shows as one notice and zero events, and tests check the
        // two separately.
        return int(getOK.size() + putOK.size() + loginOK.size() + loginErr.size() + getErr.size() + putErr.size());
    }
    QSignalSpy getOK, putOK, loginOK, loginErr, getErr, putErr, notice;
};

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}


// Fills size bytes with (i * 7 + i / 251) & 0xFF; the i / 251 term shifts the sequence so it does
// not repeat every 256 bytes. For i = 251, 251 * 7 + 1 = 1758, and 1758 & 0xFF = 222.
QByteArray pattern(int size)
{
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i)
        b[i] = char((i * 7 + i / 251) & 0xFF);
    return b;
}

// Reads one log file from the folder and decodes it as GBK; a missing file gives an empty string,
// which some tests rely on.
QString logText(const QString &folder, const char *name)
{
    return QStringDecoder("GBK").decode(readFile(folder + QLatin1Char('/') + QLatin1String(name)));
}

} // namespace

class TestMtc : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void refusals_data();
    void refusals();
    void getFileWhileConnectingEndsTheAttempt();
    void putFileOfMissingFileReportsError();
    void remotePathTooLongForTheField();

    void loginReplies_data();
    void loginReplies();
    void loginOnConnectedLinkSendsAtOnce();
    void loginToClosedPortIsLoginErr();
    void rebootSendsFrameAndNoReply();
    void rebootAfterTheExchangeClosedTheLink();

    void downloadReplacesLongerFile();
    void downloadPathGoesOutWithSlashes();
    void nextTransferFromInsideTheEvent();
    void downloadErrorsKeepLocalFile_data();
    void downloadErrorsKeepLocalFile();
    void downloadIntoUncreatableFile();
    void linkLossDuringDownloadIsLoginErr();

    void uploads_data();
    void uploads();
    void uploadOfEmptyFile();
    void uploadErrors_data();
    void uploadErrors();

    void splitReplies();
    void garbageAndBadChecksumAreDropped();
    void brokenRepliesGoToErrorLog_data();
    void brokenRepliesGoToErrorLog();
    void unknownRequestCodeIsNoticed();
    void silentExchangeTimesOut();

    void linkLogLines();
    void unwritableLogIsLostSilently();

private:
    void loginTo(mtc &control, LoopbackPeer &peer);

    QTemporaryDir *m_dir = nullptr;
    QString m_folder;
};

void TestMtc::init()
{
    // Heap allocation lets cleanup() delete the folder after each data row, so files from one row
    // never reach the next.
    m_dir = new QTemporaryDir;
    QVERIFY(m_dir->isValid());
    m_folder = m_dir->path();
}

void TestMtc::cleanup()
{
    delete m_dir;
    m_dir = nullptr;
}

void TestMtc::loginTo(mtc &control, LoopbackPeer &peer)
{
    loginThrough(control, peer, m_folder);
    // Clearing after login leaves only the operation under test in the peer's requests and frames,
    // so request-code lists start at the transfer.
    peer.requests.clear();
    peer.frames.clear();
}

// --- refusals before anything is sent ---

void TestMtc::refusals_data()
{
    // In every path and text column "@" stands for the temporary folder and is replaced in
    // refusals() before use.
    QTest::addColumn<bool>("connected");
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");

    const QString get = QStringLiteral("文件下载");
    const QString put = QStringLiteral("文件上传");
    QTest::newRow("get: both empty") << true << "get" << "" << "" << get << "下载目标文件不能为空";
    QTest::newRow("get: remote empty") << true << "get" << "" << "@/x.csv" << get << "下载源文件不能为空";
    QTest::newRow("get: local folder missing")
        << true << "get" << "tp.csv" << "@/none/x.csv" << get << "路径@/none/不存在：";
    QTest::newRow("get: not connected")
        << false << "get" << "tp.csv" << "@/x.csv" << get << "未登录远程交换机，不能下载文件!";
    QTest::newRow("put: remote empty") << true << "put" << "@/up.pcm" << "" << put << "远程文件不允许为空";
    // "abcdefghi.pcm" after the folder part is 13 characters, which the control is expected to
    // refuse by name length before sending anything.
    QTest::newRow("put: remote name of 13 characters")
        << true << "put" << "@/up.pcm" << "d/abcdefghi.pcm" << put << "上传文件名太长";
    QTest::newRow("put: local without folder") << true << "put" << "up.pcm" << "up.pcm" << put << "目录不存在!";
    QTest::newRow("put: not connected")
        << false << "put" << "@/up.pcm" << "up.pcm" << put << "未登录远程交换机，不能上送文件!";
    QTest::newRow("reboot: not connected") << false << "reboot" << "" << "" << "远程重启" << "未登录远程交换机，不能重新启动";
}

void TestMtc::refusals()
{
    QFETCH(bool, connected);
    QFETCH(QString, call);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, title);
    QFETCH(QString, text);

    // The same substitution runs on the expected text, because the missing-folder message quotes
    // the full local path.
    first.replace(QLatin1Char('@'), m_folder);
    second.replace(QLatin1Char('@'), m_folder);
    text.replace(QLatin1Char('@'), m_folder);
    writeFile(m_folder + QStringLiteral("/up.pcm"), "pcm");
    const QString previous = QDir::currentPath();
    // Relative local paths such as "up.pcm" resolve against the current folder, so it is moved
    // into the temporary folder and restored after the call.
    QDir::setCurrent(m_folder);

    LoopbackPeer peer;
    mtc control;
    if (connected)
        loginTo(control, peer);
    control.setLogFolder(m_folder);
    Spies spies(control);
    if (call == QLatin1String("get"))
        control.getFile(first, second);
    else if (call == QLatin1String("put"))
        control.putFile(first, second);
    else
        control.reboot();
    // Gives any queued signal or network write time to happen, so the checks below would catch a
    // late emission or request.
    QTest::qWait(50);
    QDir::setCurrent(previous);

    QCOMPARE(spies.notice.size(), 1);
    QCOMPARE(spies.notice.at(0).at(0).toString(), title);
    QCOMPARE(spies.notice.at(0).at(1).toString(), text);
    // A refusal is a notice only: no result signal fires and the peer never receives a request.
    QCOMPARE(spies.events(), 0);
    QVERIFY(peer.requests.isEmpty());
}

void TestMtc::getFileWhileConnectingEndsTheAttempt()
{
    LoopbackPeer peer;
    mtc control;
    control.setLogFolder(m_folder);
    control.setRemoteHostIP(QStringLiteral("127.0.0.1"));
    control.setRemotePort(peer.port());
    Spies spies(control);
    // login() only starts the connection; isConnected() stays false until the socket connects,
    // which is the window this test uses.
    control.login();
    QVERIFY(!control.isConnected());
    control.getFile(QStringLiteral("tp.csv"), m_folder + QStringLiteral("/tp.csv"));
    QCOMPARE(spies.notice.size(), 1);
    QCOMPARE(spies.notice.at(0).at(1).toString(), QStringLiteral("未登录远程交换机，不能下载文件!"));
    // Waits long enough for the interrupted connection attempt to report anything; the test
    // expects nothing, and the link stays down.
    QTest::qWait(100);
    QCOMPARE(spies.events(), 0);
    QVERIFY(!control.isConnected());
    QVERIFY(peer.requests.isEmpty());
}

void TestMtc::putFileOfMissingFileReportsError()
{
    mtc control;
    control.setLogFolder(m_folder);
    Spies spies(control);
    const QString missing = m_folder + QStringLiteral("/missing.pcm");
    control.putFile(missing, QStringLiteral("m.pcm"));
    QCOMPARE(spies.putErr.size(), 1);
    // The three arguments are the local path, the number "0" and an empty description; no notice
    // is shown and the reason goes to the link log.
    QCOMPARE(spies.putErr.at(0), (QVariantList{missing, QStringLiteral("0"), QString()}));
    QCOMPARE(spies.notice.size(), 0);
    QVERIFY(logText(m_folder, "mtcLog.txt").contains(QStringLiteral("(0):开始上传文件错误") + missing));
}

void TestMtc::remotePathTooLongForTheField()
{
    LoopbackPeer peer;
    mtc control;
    loginTo(control, peer);
    Spies spies(control);
    const QString local = m_folder + QStringLiteral("/up.pcm");
    writeFile(local, "x");
    // "lib_a/abcdefghijk" is 5 + 1 + 11 = 17 characters and "lib_abcdefg/a.pcm" is 11 + 1 + 5 =
    // 17, one more than the 16-byte path field the frame checks below show.
    control.getFile(QStringLiteral("lib_a/abcdefghijk"), local);
    control.putFile(local, QStringLiteral("lib_abcdefg/a.pcm"));
    QCOMPARE(spies.getErr.size(), 1);
    // The error number is EINVAL from errno.h, passed as text in the second signal argument.
    QCOMPARE(spies.getErr.at(0).at(1).toString(), QString::number(EINVAL));
    QCOMPARE(spies.putErr.size(), 1);
    QCOMPARE(spies.putErr.at(0).at(0).toString(), local);
    QCOMPARE(spies.putErr.at(0).at(1).toString(), QString::number(EINVAL));
    QTest::qWait(20);
    QVERIFY(peer.requests.isEmpty());
}

// --- login ---

void TestMtc::loginReplies_data()
{
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("session");
    // Rows with an error leave errCode as the text of a number; the "other result" row expects an
    // empty code.
    QTest::addColumn<QString>("errCode");  // "ok" for loginOK
    QTest::addColumn<QString>("errDesc");
    QTest::addColumn<bool>("staysConnected");
    QTest::addColumn<QString>("logLine");

    QTest::newRow("session ready") << 1000 << 1110 << "ok" << "" << true << "(0):登录成功！";
    QTest::newRow("no such user") << 1001 << 0 << "1001" << "用户名不存在!" << true << "(0):用户名不存在！";
    QTest::newRow("wrong password") << 1002 << 0 << "1002" << "登录密码不正确!" << true << "(0):登录密码不正确！";
    QTest::newRow("already logged in") << 1003 << 0 << "1003" << "用户已登录!" << false << "(0):用户已登录！";
    // Results other than 1000 to 1003 are expected to log nothing and to close the link.
    QTest::newRow("other result") << 1009 << 0 << "" << "登录时出现未知错误!" << false << "";
    QTest::newRow("task not created") << 1000 << 1111 << "1111" << "远程主机创建任务失败!" << false
                                      << "(0):主机创建任务失败！";
    QTest::newRow("upgrade running") << 1000 << 1112 << "1112" << "不能同时运行升级程序和远程维护!" << true
                                     << "(0):不能同时运行升级程序和远程维护！";
    // When a session status is unknown, the log line carries that status in parentheses, and the
    // message reuses the login result 1000.
    QTest::newRow("other session status") << 1000 << 1234 << "1000" << "未知错误1000!" << false
                                          << "(1234):未知错误1000!";
}

void TestMtc::loginReplies()
{
    QFETCH(int, result);
    QFETCH(int, session);
    QFETCH(QString, errCode);
    QFETCH(QString, errDesc);
    QFETCH(bool, staysConnected);
    QFETCH(QString, logLine);

    LoopbackPeer peer;
    peer.answer[LoginFrame] = result;
    peer.answer[code::SessionStart] = session;
    mtc control;
    control.setLogFolder(m_folder);
    control.setRemoteHostIP(QStringLiteral("127.0.0.1"));
    control.setRemotePort(peer.port());
    Spies spies(control);
    control.login(QStringLiteral("admin"), QStringLiteral("s3cret"));
    // Waits for the first outcome, then pauses 20 ms and checks again so a second, late signal
    // would fail the row.
    QTRY_COMPARE_WITH_TIMEOUT(spies.events(), 1, 5000);
    QTest::qWait(20);
    QCOMPARE(spies.events(), 1);

    if (errCode == QLatin1String("ok")) {
        QCOMPARE(spies.loginOK.size(), 1);
    } else {
        QCOMPARE(spies.loginErr.size(), 1);
        QCOMPARE(spies.loginErr.at(0), (QVariantList{errCode, errDesc}));
    }
    QCOMPARE(control.isConnected(), staysConnected);
    QCOMPARE(peer.requests.first().userName, std::string("admin"));
    QCOMPARE(peer.requests.first().password, std::string("s3cret"));
    // Request code 16 is the login; the SessionStart request follows only when the login result is
    // 1000.
    QCOMPARE(peer.requestCodes(), result == 1000 ? (QList<int>{16, 1000}) : QList<int>{16});
    const QString log = logText(m_folder, "mtcLog.txt");
    if (logLine.isEmpty())
        QVERIFY(log.isEmpty());
    else
        QVERIFY2(log.contains(logLine + QStringLiteral("\r\n")), qPrintable(log));
    // Whatever the outcome, the password must never reach the link log.
    QVERIFY(!log.contains(QStringLiteral("s3cret")));

    // The rows for an unknown user and a wrong password also keep the link open, and a download
    // over it is expected to succeed.
    if (staysConnected) {
        // The connection test is all a transfer needs, whatever the login said.
        const QString local = m_folder + QStringLiteral("/got.csv");
        control.getFile(QStringLiteral("tp.csv"), local);
        QTRY_COMPARE_WITH_TIMEOUT(spies.getOK.size(), 1, 5000);
        QCOMPARE(spies.notice.size(), 0);
    }
}

void TestMtc::loginOnConnectedLinkSendsAtOnce()
{
    LoopbackPeer peer;
    mtc control;
    loginTo(control, peer);
    QSignalSpy ok(&control, &mtc::loginOK);
    control.login(QStringLiteral("other"));
    QVERIFY(ok.wait(5000));
    // One connection means the second login reused the open socket instead of connecting again.
    QCOMPARE(peer.connections, 1);
    QCOMPARE(peer.requests.first().userName, std::string("other"));
    // The password is not passed this time, so the control is expected to resend the one from the
    // earlier login.
    QCOMPARE(peer.requests.first().password, std::string("s3cret"));
    QCOMPARE(control.userName(), QStringLiteral("other"));
}

void TestMtc::loginToClosedPortIsLoginErr()
{
    // The port is bound and then released as probe goes out of scope, which leaves a local port
    // where nothing is listening.
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = probe.serverPort();
    }
    mtc control;
    control.setLogFolder(m_folder);
    control.setRemoteHostIP(QStringLiteral("127.0.0.1"));
    control.setRemotePort(closedPort);
    Spies spies(control);
    control.login();
    QVERIFY(spies.loginErr.wait(5000));
    const QString number = QString::number(int(QAbstractSocket::ConnectionRefusedError));
    QCOMPARE(spies.loginErr.at(0).at(0).toString(), number);
    const QString description = spies.loginErr.at(0).at(1).toString();
    QVERIFY(!description.isEmpty());
    // The log line ends with the socket error number and its description, matching the two
    // loginErr arguments.
    QVERIFY(logText(m_folder, "mtcLog.txt").endsWith(QStringLiteral("](%1):%2\r\n").arg(number, description)));
    QCOMPARE(spies.events(), 1);
}

void TestMtc::rebootSendsFrameAndNoReply()
{
    LoopbackPeer peer;
    mtc control;
    loginTo(control, peer);
    Spies spies(control);
    QSignalSpy reached(&control, &mtc::rebootOK);
    QSignalSpy notReached(&control, &mtc::rebootErr);
    QVERIFY(control.reboot());
    QTRY_COMPARE_WITH_TIMEOUT(peer.frames.size(), 1, 5000);
    // The reboot frame is compared byte for byte against a fixed hex string.
    QCOMPARE(peer.frames.first().toHex(), QByteArray("12191039f80005000100020000000000"));
    // No answer to it: an exchange that acknowledged the bytes and kept the link whole for the
    // grace has taken the request. The session is over then.
    QVERIFY(reached.wait(5000));
    QCOMPARE(notReached.count(), 0);
    QVERIFY(!control.isConnected());
    QCOMPARE(spies.events() + int(spies.notice.size()), 0);
}

void TestMtc::rebootAfterTheExchangeClosedTheLink()
{
    // The close arrives behind the last reply; the control has not handled it when the host reboots.
    LoopbackPeer peer;
    mtc control;
    loginTo(control, peer);
    Spies spies(control);
    // The drop has not been processed yet, so isConnected() still reports true on the next line.
    peer.dropConnection();
    QVERIFY(control.isConnected());
    // reboot() must notice the closed socket itself, return false, mark the control disconnected
    // and show a notice.
    QVERIFY(!control.reboot());
    QVERIFY(!control.isConnected());
    QCOMPARE(spies.notice.size(), 1);
    QCOMPARE(spies.notice.at(0).at(1).toString(), QStringLiteral("未登录远程交换机，不能重新启动"));
    QCOMPARE(spies.events(), 0);
}

// --- download ---

void TestMtc::downloadReplacesLongerFile()
{
    LoopbackPeer peer;
    // 3000 bytes is three data blocks, so the expected codes are one 6000 followed by four 6010
    // requests.
    peer.download = pattern(3000); // three data blocks
    mtc control;
    loginTo(control, peer);
    const QString local = m_folder + QStringLiteral("/TP.csv");
    // The old file is longer than the download; comparing the whole file afterwards proves it was
    // replaced, not overwritten in place.
    writeFile(local, QByteArray(5000, 'o'));
    Spies spies(control);
    control.getFile(QStringLiteral("lib_b/TP.csv"), local);
    QVERIFY(spies.getOK.wait(5000));
    QCOMPARE(spies.getOK.at(0).at(0).toString(), QStringLiteral("lib_b/TP.csv"));
    QCOMPARE(readFile(local), peer.download);
    QCOMPARE(peer.requestCodes(), (QList<int>{6000, 6010, 6010, 6010, 6010}));
    // The handle is checked only for being non-zero.
    QVERIFY(control.fileHand() != 0);
    QCOMPARE(spies.events(), 1);
}

void TestMtc::downloadPathGoesOutWithSlashes()
{
    LoopbackPeer peer;
    peer.download = "x";
    mtc control;
    loginTo(control, peer);
    Spies spies(control);
    // The remote name is set through the property and getFile() gets an empty first argument, so
    // the property supplies it.
    control.setGetRemoteFile(QStringLiteral("lib_a\\tp.csv"));
    control.getFile(QString(), m_folder + QStringLiteral("/tp.csv"));
    QVERIFY(spies.getOK.wait(5000));
    QCOMPARE(spies.getOK.at(0).at(0).toString(), QStringLiteral("lib_a\\tp.csv"));
    // Skipping the first 19 frame bytes leaves the 16-byte path field: 12 characters of
    // "lib_a/tp.csv" padded with 4 NUL bytes, with the backslash turned into a slash.
    QCOMPARE(peer.frames.first().mid(19), QByteArray("lib_a/tp.csv") + QByteArray(4, '\0'));
    // The signal and the log keep the backslash as given; only the frame uses the slash.
    QVERIFY(logText(m_folder, "mtcLog.txt").contains(QStringLiteral("(6018):文件下载完成lib_a\\tp.csv\r\n")));
}

void TestMtc::nextTransferFromInsideTheEvent()
{
    LoopbackPeer peer;
    peer.download = pattern(1500);
    mtc control;
    loginTo(control, peer);
    // A short reply timeout means any pending timer after the last logout would fire within the
    // 400 ms wait below.
    control.setReplyTimeout(200);
    const QString first = m_folder + QStringLiteral("/first.csv");
    const QString second = m_folder + QStringLiteral("/second.csv");
    QStringList done;
    // The second getFile() and the logout() run inside the getFileOK handler, so the control must
    // accept calls made while it emits.
    connect(&control, &mtc::getFileOK, this, [&](const QString &name) {
        done << name;
        if (done.size() == 1)
            control.getFile(QStringLiteral("lib_a/two.csv"), second);
        else
            control.logout();
    });
    Spies spies(control);
    control.getFile(QStringLiteral("lib_a/one.csv"), first);
    QTRY_COMPARE_WITH_TIMEOUT(done.size(), 2, 5000);
    QCOMPARE(done, (QStringList{"lib_a/one.csv", "lib_a/two.csv"}));
    QCOMPARE(readFile(first), peer.download);
    QCOMPARE(readFile(second), peer.download);
    // Closed from inside the last event: nothing more is reported, not even a time-out.
    QTest::qWait(400);
    QCOMPARE(spies.events(), 2);
    QVERIFY(!control.isConnected());
}

void TestMtc::downloadErrorsKeepLocalFile_data()
{
    QTest::addColumn<int>("requestCode");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("errDesc");
    QTest::newRow("6001") << 6000 << 6001 << "文件不存在";
    QTest::newRow("6002") << 6000 << 6002 << "远程主机打开文件错误";
    QTest::newRow("6011") << 6010 << 6011 << "远程主机分配文件缓冲区时产生错误";
    QTest::newRow("6012") << 6010 << 6012 << "远程主机读文件时产生错误";
}

void TestMtc::downloadErrorsKeepLocalFile()
{
    QFETCH(int, requestCode);
    QFETCH(int, status);
    QFETCH(QString, errDesc);

    LoopbackPeer peer;
    peer.download = "new";
    // The peer answers the given request code with the error status, at the start (6000) or on a
    // data block (6010).
    peer.answer[requestCode] = status;
    mtc control;
    loginTo(control, peer);
    const QString local = m_folder + QStringLiteral("/keep.csv");
    writeFile(local, "previous");
    Spies spies(control);
    control.getFile(QStringLiteral("x.csv"), local);
    QVERIFY(spies.getErr.wait(5000));
    QCOMPARE(spies.getErr.at(0), (QVariantList{QStringLiteral("x.csv"), QString::number(status), errDesc}));
    QCOMPARE(readFile(local), QByteArray("previous"));
    // Only keep.csv matches "keep": no side file of the failed download is left in the folder.
    QCOMPARE(QDir(m_folder).entryList(QDir::Files).filter(QStringLiteral("keep")), QStringList{"keep.csv"});
    QVERIFY(logText(m_folder, "mtcLog.txt").contains(QStringLiteral("(%1):").arg(status)));
    QCOMPARE(spies.events(), 1);
}

void TestMtc::downloadIntoUncreatableFile()
{
    LoopbackPeer peer;
    peer.download = "data";
    mtc control;
    loginTo(control, peer);
    // A folder stands where the file should go.
    const QString local = m_folder + QStringLiteral("/taken");
    QVERIFY(QDir(m_folder).mkdir(QStringLiteral("taken")));
    Spies spies(control);
    control.getFile(QStringLiteral("x.csv"), local);
    QVERIFY(spies.getErr.wait(5000));
    // The error reuses the request code 6000 as its number because the local file could not be
    // created.
    QCOMPARE(spies.getErr.at(0), (QVariantList{QStringLiteral("x.csv"), QStringLiteral("6000"),
                                               QStringLiteral("建立本地文件时出错")}));
    // The control stops after the first reply, so no 6010 request is sent.
    QCOMPARE(peer.requestCodes(), QList<int>{6000});
}

void TestMtc::linkLossDuringDownloadIsLoginErr()
{
    LoopbackPeer peer;
    peer.download = pattern(4000);
    peer.hook = [&peer](const Request &r) {
        // Requests were cleared after login, so the third request is 6000 followed by the second
        // 6010; the peer drops the link instead of answering it.
        if (r.requestCode == code::DownloadNext && peer.requests.size() == 3) {
            peer.dropConnection();
            return true;
        }
        return false;
    };
    mtc control;
    loginTo(control, peer);
    const QString local = m_folder + QStringLiteral("/lost.csv");
    writeFile(local, "previous");
    Spies spies(control);
    control.getFile(QStringLiteral("x.csv"), local);
    QVERIFY(spies.loginErr.wait(5000));
    QCOMPARE(spies.loginErr.at(0).at(0).toString(), QString::number(int(QAbstractSocket::RemoteHostClosedError)));
    QVERIFY(!spies.loginErr.at(0).at(1).toString().isEmpty());
    // Losing the link is reported as loginErr with the socket error, not as a download error, and
    // the old file is left untouched.
    QCOMPARE(spies.getErr.size(), 0);
    QCOMPARE(spies.events(), 1);
    QVERIFY(!control.isConnected());
    QCOMPARE(readFile(local), QByteArray("previous"));
}

// --- upload ---

void TestMtc::uploads_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<QList<int>>("blocks");
    QTest::addColumn<bool>("fromProperties"); // putFile() with no arguments
    // Upload blocks are at most 800 bytes: 801 bytes go as 800 and 1, 1601 as 800, 800 and 1.
    QTest::newRow("800") << 800 << QList<int>{800} << false;
    QTest::newRow("801") << 801 << QList<int>{800, 1} << false;
    QTest::newRow("1600") << 1600 << QList<int>{800, 800} << true;
    QTest::newRow("1601") << 1601 << QList<int>{800, 800, 1} << false;
}

void TestMtc::uploads()
{
    QFETCH(int, size);
    QFETCH(QList<int>, blocks);
    QFETCH(bool, fromProperties);

    LoopbackPeer peer;
    mtc control;
    loginTo(control, peer);
    const QString local = m_folder + QStringLiteral("/talk10.pcm");
    writeFile(local, pattern(size));
    Spies spies(control);
    // The 1600 row sets the local and remote names as properties and calls putFile() without
    // arguments.
    if (fromProperties) {
        control.setPutlocalFile(local);
        control.setPutRemoteFile(QStringLiteral("talk10.pcm"));
        control.putFile();
    } else {
        control.putFile(local, QStringLiteral("talk10.pcm"));
    }
    QVERIFY(spies.putOK.wait(5000));
    QCOMPARE(spies.putOK.at(0).at(0).toString(), local);
    QCOMPARE(peer.uploaded, pattern(size));
    QCOMPARE(peer.blockSizes, blocks);
    // The expected codes are one 4000, one 4100 per block and a closing 4200.
    QList<int> codes{4000};
    for (int i = 0; i < blocks.size(); ++i)
        codes << 4100;
    codes << 4200;
    QCOMPARE(peer.requestCodes(), codes);
    // The remote name fills the 16-byte path field: 10 characters of "talk10.pcm" and 6 NUL bytes.
    QCOMPARE(peer.frames.first().mid(19), QByteArray("talk10.pcm") + QByteArray(6, '\0'));
    QCOMPARE(peer.requests.last().remotePath, std::string("talk10.pcm"));
    QCOMPARE(spies.events(), 1);
}

void TestMtc::uploadOfEmptyFile()
{
    LoopbackPeer peer;
    mtc control;
    loginTo(control, peer);
    const QString local = m_folder + QStringLiteral("/empty.pcm");
    writeFile(local, QByteArray());
    Spies spies(control);
    control.putFile(local, QStringLiteral("empty.pcm"));
    QVERIFY(spies.notice.wait(5000));
    // An empty file is refused with an untitled notice that quotes the local path.
    QCOMPARE(spies.notice.at(0),
             (QVariantList{QString(), QStringLiteral("源文件不存在或文件长度为0 (") + local + QStringLiteral(")")}));
    QTest::qWait(50);
    QCOMPARE(spies.events(), 0);
    // The refusal comes after the upload start (4000) was sent, so the peer records one request
    // and no data.
    QCOMPARE(peer.requestCodes(), QList<int>{4000});
}

void TestMtc::uploadErrors_data()
{
    QTest::addColumn<int>("requestCode");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("errCode");
    QTest::addColumn<QString>("errDesc");
    QTest::addColumn<QList<int>>("codes");
    QTest::addColumn<QString>("logLine");
    QTest::addColumn<int>("logLines");

    // "@" in the log line is replaced with the local path; a failed create is expected to send
    // 4300 after the 4000.
    QTest::newRow("create failed") << 4000 << 4011 << "4011" << "主机创建文件错误" << QList<int>{4000, 4300}
                                   << "(0):远程主机创建文件失败@" << 1;
    QTest::newRow("write failed") << 4100 << 4111 << "4111" << "主机写数据错误" << QList<int>{4000, 4100}
                                  << "(0):升级时远程主机写数据出错up.pcm" << 1;
    QTest::newRow("block status unknown") << 4100 << 4199 << "" << "4100:主机写数据出现未知错误"
                                          << QList<int>{4000, 4100} << "(4199):主机写数据出现未知错误up.pcm" << 1;
    // An unknown status on the end reply still writes the completion line; the test expects that
    // line twice in the log.
    QTest::newRow("end status unknown") << 4200 << 4211 << "" << "4200:主机写数据出现未知错误"
                                        << QList<int>{4000, 4100, 4200} << "(4211):文件传输完成up.pcm" << 2;
}

void TestMtc::uploadErrors()
{
    QFETCH(int, requestCode);
    QFETCH(int, status);
    QFETCH(QString, errCode);
    QFETCH(QString, errDesc);
    QFETCH(QList<int>, codes);
    QFETCH(QString, logLine);
    QFETCH(int, logLines);

    LoopbackPeer peer;
    peer.answer[requestCode] = status;
    mtc control;
    loginTo(control, peer);
    const QString local = m_folder + QStringLiteral("/up.pcm");
    writeFile(local, "abc");
    Spies spies(control);
    control.putFile(local, QStringLiteral("up.pcm"));
    QVERIFY(spies.putErr.wait(5000));
    // Waits past the first putErr so a second outcome would break the single-event check.
    QTest::qWait(20);
    QCOMPARE(spies.putErr.at(0), (QVariantList{local, errCode, errDesc}));
    QCOMPARE(peer.requestCodes(), codes);
    QCOMPARE(spies.events(), 1);
    logLine.replace(QLatin1Char('@'), local);
    // Counts whole lines, with the CRLF ending, so the row's count is exact rather than just
    // present.
    QCOMPARE(logText(m_folder, "mtcLog.txt").count(logLine + QStringLiteral("\r\n")), logLines);
}

// --- faults on the link ---

void TestMtc::splitReplies()
{
    LoopbackPeer peer;
    // The peer splits each reply into pieces, so the control has to rebuild frames across several
    // reads.
    peer.splitReplies = true;
    peer.download = pattern(2500);
    mtc control;
    loginTo(control, peer);
    const QString local = m_folder + QStringLiteral("/split.csv");
    Spies spies(control);
    control.getFile(QStringLiteral("split.csv"), local);
    QVERIFY(spies.getOK.wait(5000));
    QCOMPARE(readFile(local), peer.download);
}

void TestMtc::garbageAndBadChecksumAreDropped()
{
    LoopbackPeer peer;
    mtc control;
    loginTo(control, peer);
    peer.hook = [&peer](const Request &r) {
        if (r.requestCode != code::UploadStart)
            return false;
        Bytes bad = buildCommandReply(code::UploadStart, 4011);
        // Flipping one bit of an otherwise valid reply breaks its check, so the control must drop
        // it rather than act on status 4011.
        bad[4] ^= 0x10;
        Bytes other = buildRawReply(9, Bytes(30, 0x12));
        // The length is given explicitly because the literal starts with a NUL byte that would
        // otherwise end it.
        QByteArray all("\x00\x12\x19\x12garbage", 11);
        all += QByteArray(reinterpret_cast<const char *>(bad.data()), qsizetype(bad.size()));
        all += QByteArray(reinterpret_cast<const char *>(other.data()), qsizetype(other.size()));
        peer.send(all);
        // Only this valid reply, sent after the junk, is expected to be acted on, so the upload
        // continues and succeeds.
        peer.reply(buildCommandReply(code::UploadStart, 4010));
        return true;
    };
    const QString local = m_folder + QStringLiteral("/up.pcm");
    writeFile(local, "abc");
    Spies spies(control);
    control.putFile(local, QStringLiteral("up.pcm"));
    QVERIFY(spies.putOK.wait(5000));
    QCOMPARE(spies.events(), 1);
    QCOMPARE(spies.notice.size(), 0);
    // Dropped garbage and bad checksums are expected to leave no line in the error log.
    QVERIFY(logText(m_folder, "errLog.txt").isEmpty());
}

void TestMtc::brokenRepliesGoToErrorLog_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("errLine");

    // Copies a Bytes buffer into a QByteArray so it can be a QTest data column.
    auto qb = [](const Bytes &b) { return QByteArray(reinterpret_cast<const char *>(b.data()), qsizetype(b.size())); };
    QTest::newRow("data block count beyond its data")
        << qb(buildRawReply(CommandFrame, Bytes{'6', '0', '1', '9', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                0, 0, 0, 0, '9', '9', 0, 0, 0, 0, 0, 0, 0, 0, 'a'}))
        << "(3):7 line,data block byte count exceeds its data";
    QTest::newRow("reply of 12 bytes") << qb(buildRawReply(CommandFrame, {})) << "(3):7 line,reply holds no code";
    QTest::newRow("status that is no number")
        << qb(buildRawReply(CommandFrame, Bytes{'6', '0', '0', '0', 0, 0, 0, 'x', 'y', 0, 0, 0, 0, 0}))
        << "(3):7 line,reply 6000 holds no status code";
    // The 1300-byte payload makes the frame longer than the control's frame buffer.
    QByteArray tooLong = qb(buildRawReply(CommandFrame, Bytes(1300, 0)));
    QTest::newRow("frame longer than the buffer") << tooLong << "(1):5 line,frame longer than the frame buffer";
}

void TestMtc::brokenRepliesGoToErrorLog()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, errLine);

    LoopbackPeer peer;
    mtc control;
    loginTo(control, peer);
    // The broken reply is dropped, so the download only ends when this timeout fires.
    control.setReplyTimeout(300);
    peer.hook = [&peer, reply](const Request &r) {
        if (r.requestCode != code::DownloadStart)
            return false;
        peer.send(reply);
        return true;
    };
    Spies spies(control);
    control.getFile(QStringLiteral("x.csv"), m_folder + QStringLiteral("/x.csv"));
    // The frame is logged and dropped; the exchange that never answers properly ends the wait.
    QVERIFY(spies.loginErr.wait(5000));
    QCOMPARE(spies.loginErr.at(0).at(0).toString(), QString::number(mtc::kTimeoutErrorNumber));
    QCOMPARE(spies.events(), 1);
    const QString errors = logText(m_folder, "errLog.txt");
    // The error log must hold exactly one line: a bracketed prefix, the expected text and CRLF,
    // with nothing after it.
    QVERIFY2(QRegularExpression(QStringLiteral("^\\[[^\\]]+\\]") + QRegularExpression::escape(errLine)
                                + QStringLiteral("\r\n$"))
                 .match(errors)
                 .hasMatch(),
             qPrintable(errors));
}

void TestMtc::unknownRequestCodeIsNoticed()
{
    LoopbackPeer peer;
    mtc control;
    loginTo(control, peer);
    // Three replies answer any request; the test expects a notice only for 7000, and no signal at
    // all for 2000 and 4300.
    peer.hook = [&peer](const Request &) {
        peer.reply(buildCommandReply(7000, 1));
        peer.reply(buildCommandReply(2000, 1));
        peer.reply(buildCommandReply(4300, 1));
        return true;
    };
    Spies spies(control);
    control.getFile(QStringLiteral("x.csv"), m_folder + QStringLiteral("/x.csv"));
    QVERIFY(spies.notice.wait(5000));
    QTest::qWait(50);
    QCOMPARE(spies.notice.size(), 1);
    QCOMPARE(spies.notice.at(0), (QVariantList{QStringLiteral("文件传输"), QStringLiteral("远程主机返回未知子类型码（7000)")}));
    QCOMPARE(spies.events(), 0);
}

void TestMtc::silentExchangeTimesOut()
{
    LoopbackPeer peer;
    mtc control;
    loginTo(control, peer);
    // Returning true without replying swallows every request, so the control only ever hits its
    // reply timeout.
    peer.hook = [](const Request &) { return true; };
    control.setReplyTimeout(200);
    Spies spies(control);
    control.getFile(QStringLiteral("x.csv"), m_folder + QStringLiteral("/x.csv"));
    QVERIFY(spies.loginErr.wait(5000));
    QCOMPARE(spies.loginErr.at(0).at(0).toString(), QString::number(mtc::kTimeoutErrorNumber));
    QVERIFY(!control.isConnected());
    // The timeout is logged with kTimeoutErrorNumber in parentheses.
    QVERIFY(logText(m_folder, "mtcLog.txt").contains(QStringLiteral("(%1):").arg(mtc::kTimeoutErrorNumber)));

    // A finished operation waits for nothing: no time-out follows it.
    peer.hook = nullptr;
    mtc idle;
    loginTo(idle, peer);
    // With no operation pending, an idle control must not time out, even after three times its
    // timeout.
    idle.setReplyTimeout(100);
    QSignalSpy idleErr(&idle, &mtc::loginErr);
    QTest::qWait(300);
    QCOMPARE(idleErr.size(), 0);
}

// --- log files ---

void TestMtc::linkLogLines()
{
    LoopbackPeer peer;
    mtc control;
    loginTo(control, peer);
    const QByteArray raw = readFile(m_folder + QStringLiteral("/mtcLog.txt"));
    const QString text = QStringDecoder("GBK").decode(raw);
    // The first log line is a bracketed timestamp followed by the login line and CRLF, and nothing
    // else.
    QVERIFY2(QRegularExpression(QStringLiteral("^\\[\\S+ \\S+.*\\]\\(0\\):登录成功！\r\n$")).match(text).hasMatch(),
             qPrintable(text));
    // Written in the 8-bit code page.
    QVERIFY(raw.contains(QByteArray("\xB5\xC7\xC2\xBC"))); // "登录" in GBK

    // Appended, never truncated.
    QSignalSpy ok(&control, &mtc::loginOK);
    // A second login on the same control must add a second line rather than replace the file.
    control.login();
    QVERIFY(ok.wait(5000));
    QCOMPARE(logText(m_folder, "mtcLog.txt").count(QStringLiteral("登录成功！")), 2);
}

void TestMtc::unwritableLogIsLostSilently()
{
    // Folders stand where the log files should be.
    QVERIFY(QDir(m_folder).mkdir(QStringLiteral("mtcLog.txt")));
    QVERIFY(QDir(m_folder).mkdir(QStringLiteral("errLog.txt")));
    LoopbackPeer peer;
    peer.download = "abc";
    mtc control;
    loginTo(control, peer);
    Spies spies(control);
    control.getFile(QStringLiteral("x.csv"), m_folder + QStringLiteral("/x.csv"));
    QVERIFY(spies.getOK.wait(5000));
    QCOMPARE(spies.notice.size(), 0);
    QCOMPARE(readFile(m_folder + QStringLiteral("/x.csv")), QByteArray("abc"));
}

QTEST_GUILESS_MAIN(TestMtc)
#include "tst_mtc.moc"
