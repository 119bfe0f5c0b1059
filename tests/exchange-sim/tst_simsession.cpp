// The simulated exchange against a client that does not follow the control's order of requests.

#include "devicelink/wire/Wire.h"
#include "exchange-sim/ExchangeSim.h"

#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

using exchangesim::ExchangeSim;
using exchangesim::SimFault;
namespace wire = taroba::wire;

// Drives an ExchangeSim over a real loopback TCP socket with raw wire frames in an order the
// control would not send. It compares the request and status codes of each reply.
class TestSimSession : public QObject
{
    Q_OBJECT

private slots:
    void outOfOrderRequests_data();
    void outOfOrderRequests();
};

void TestSimSession::outOfOrderRequests_data()
{
    QTest::addColumn<bool>("loggedIn");
    QTest::addColumn<QString>("fault");
    // A 4100 request is sent as a three-byte block whatever follows the code.
    QTest::addColumn<QStringList>("requests"); // "CODE" or "CODE PATH"
    // Several replies to one request are joined with "|".
    QTest::addColumn<QStringList>("replies");  // "CODE STATUS" per request; "-" for none

    // Before login, a session request gets 1119 instead of the 1110 it gets after login.
    QTest::newRow("session before login") << false << "" << QStringList{"1000"} << QStringList{"1000 1119"};
    QTest::newRow("download before login") << false << "" << QStringList{"6000 sys.cfg"} << QStringList{"6000 6002"};
    QTest::newRow("block without upload") << true << "" << QStringList{"4100"} << QStringList{"4100 4111"};
    QTest::newRow("end without upload") << true << "" << QStringList{"4200 sys.cfg"} << QStringList{"4200 4211"};
    // The fault replaces the status the sim would otherwise send, 4211, with 4210.
    QTest::newRow("forced end without upload") << true << "code=4210" << QStringList{"4200 sys.cfg"}
                                               << QStringList{"4200 4210"};
    QTest::newRow("next without download") << true << "" << QStringList{"6010 sys.cfg"} << QStringList{"6010 6012"};
    // After the forced 6008 no download is open, so the following 6010 gets the same 6012 as a
    // 6010 that comes without any download.
    QTest::newRow("forced open of a missing file") << true << "code=6008" << QStringList{"6000 none.cfg", "6010 none.cfg"}
                                                   << QStringList{"6000 6008", "6010 6012"};
    // Requests 2000 and 4300 get no reply, and the session still answers afterwards, so staying
    // silent does not close the connection.
    QTest::newRow("requests without answer") << true << "" << QStringList{"2000", "4300", "1000"}
                                             << QStringList{"-", "-", "1000 1110"};
}

void TestSimSession::outOfOrderRequests()
{
    QFETCH(bool, loggedIn);
    QFETCH(QString, fault);
    QFETCH(QStringList, requests);
    QFETCH(QStringList, replies);

    QTemporaryDir dir;
    ExchangeSim sim;
    sim.store().setRoot(dir.path());
    sim.setUser(QStringLiteral("admin"), QStringLiteral("pw"));
    // The parse result is dereferenced unchecked, so every fault in the table must be one that
    // parses.
    if (!fault.isEmpty())
        sim.addFault(*SimFault::parse(fault));
    // The root is set before prepare, and the result of prepare is checked before the server
    // starts.
    QVERIFY(sim.store().prepare(nullptr));
    // Port 0 lets the system choose a free port, which is read back with serverPort.
    QVERIFY(sim.listen(QHostAddress::LocalHost, 0));

    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, sim.serverPort());
    QVERIFY(socket.waitForConnected(3000));
    // The scanner lives outside the lambda, so bytes of an incomplete frame from one read are kept
    // for the next.
    wire::FrameScanner scanner(wire::FrameScanner::Framing::LengthField);
    QStringList heard;
    auto exchange = [&](const wire::Bytes &frame) {
        heard.clear();
        socket.write(reinterpret_cast<const char *>(frame.data()), qint64(frame.size()));
        // Both ends run on this thread: wait with the event loop running. No answer is an answer too.
        const bool answered = QTest::qWaitFor([&] { return socket.bytesAvailable() > 0; }, 300);
        Q_UNUSED(answered)
        const QByteArray bytes = socket.readAll();
        scanner.feed(reinterpret_cast<const std::uint8_t *>(bytes.constData()), std::size_t(bytes.size()),
                     [&](const wire::Bytes &reply) {
                         wire::Reply parsed;
                         // Frames that fail to parse are dropped, so if nothing else arrived they
                         // show up as "-".
                         if (wire::parseReply(reply, parsed) == wire::ReplyError::None)
                             heard << QStringLiteral("%1 %2").arg(parsed.requestCode).arg(parsed.statusCode);
                         return true;
                     });
        return heard.isEmpty() ? QStringLiteral("-") : heard.join(QLatin1Char('|'));
    };
    if (loggedIn) {
        // A successful login is reported with status -1.
        QCOMPARE(exchange(wire::buildLoginRequest("admin", "pw")), QStringLiteral("1000 -1"));
        QCOMPARE(exchange(wire::buildCommandRequest("1000")), QStringLiteral("1000 1110"));
    }
    for (int i = 0; i < requests.size(); ++i) {
        const std::string code = requests.at(i).section(QLatin1Char(' '), 0, 0).toStdString();
        const std::string path = requests.at(i).section(QLatin1Char(' '), 1).toStdString();
        const std::uint8_t block[] = {1, 2, 3};
        const wire::Bytes frame = code == "4100"   ? wire::buildBlockRequest(block, sizeof block)
                                  : path.empty() ? wire::buildCommandRequest(code)
                                                 : wire::buildPathRequest(code, path);
        QCOMPARE(exchange(frame), replies.at(i));
    }
    // The connection must still be open after all requests, so no out-of-order request makes the
    // sim drop the client.
    QCOMPARE(socket.state(), QAbstractSocket::ConnectedState);
}

QTEST_GUILESS_MAIN(TestSimSession)
#include "tst_simsession.moc"
