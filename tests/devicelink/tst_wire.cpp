/*
 * Checks the framing layer from both sides. Request and reply builders are compared byte for byte
 * against expected frames. The checksum is probed by flipping single bits. A FrameScanner is fed
 * arrivals of chosen sizes and faults through the scan helper. parseReply and parseRequest are run
 * on built and hand-made frames. The helpers qb and bytes convert between Bytes and QByteArray so
 * QTest can compare and print frames. In most hand-built expected frames, byte 4 is copied from
 * the builder's own output, so the checksum value is judged by frameChecksumOk rather than written
 * into the test.
 */
#include "devicelink/wire/Wire.h"

#include <QtTest>

using namespace taroba::wire;

namespace {

// Copies a Bytes buffer into a QByteArray so that QCOMPARE can compare it and print it as hex.
QByteArray qb(const Bytes &b)
{
    return QByteArray(reinterpret_cast<const char *>(b.data()), static_cast<qsizetype>(b.size()));
}

// Does the reverse of qb, turning test data into the Bytes that the wire functions take.
Bytes bytes(const QByteArray &a)
{
    return Bytes(a.begin(), a.end());
}

QByteArray nuls(int n)
{
    return QByteArray(n, '\0');
}

// Builds the 19-byte expected start of a command frame: the 12-byte header, the four-character
// code, then three NULs. Byte 4 stays as the hex gives it. commandHeaderKnowsTenCodes compares
// this directly with buildCommandHeader, so callers building whole frames must overwrite byte 4.
QByteArray commandHeader(const char *code)
{
    return QByteArray::fromHex("1219103900000300010002 00").replace(' ', "") + QByteArray(code) + nuls(3);
}

// Runs arrivals through a scanner and collects the frames it hands on.
struct ScanRun {
    QList<QByteArray> frames;
    QList<ScanStatus> statuses;
};

// Feeds every arrival in order to one scanner, so a frame cut across arrivals can be reassembled.
// The handler always returns true so scanning never stops early, and one status is kept per
// arrival.
ScanRun scan(FrameScanner &scanner, const QList<QByteArray> &arrivals)
{
    ScanRun run;
    for (const QByteArray &a : arrivals) {
        const ScanResult r = scanner.feed(bytes(a), [&](const Bytes &f) {
            run.frames << qb(f);
            return true;
        });
        run.statuses << r.status;
    }
    return run;
}

} // namespace

// Registers ScanStatus so it can serve as a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(ScanStatus)

class TestWire : public QObject
{
    Q_OBJECT

private slots:
    void requestFrames_data();
    void requestFrames();
    void commandHeaderKnowsTenCodes_data();
    void commandHeaderKnowsTenCodes();
    void checksum();
    void replyScanner_data();
    void replyScanner();
    void scannerStopsWhenHandlerFails();
    void scannerRejectsHugeArrival();
    void parseReplies_data();
    void parseReplies();
    void requestScannerAndParser();
    void requestScannerSplitBlockAndBadFrames();
    void replyBuildersRoundTrip();
};

void TestWire::requestFrames_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QByteArray>("expected");

    // The only request here checked fully literally, checksum included: the 12-byte header, "1000"
    // and three NULs make 19 bytes.
    QTest::newRow("session start 1000")
        << qb(buildCommandRequest("1000"))
        << QByteArray::fromHex("12191039390003000100020031303030000000");
    QTest::newRow("reboot")
        << qb(buildRebootRequest()) << QByteArray::fromHex("12191039f80005000100020000000000");

    // A five-character user name is padded with 16 NULs to 21 bytes. The empty password then takes
    // 21 NULs, followed by "04" and five NULs.
    QByteArray login = QByteArray::fromHex("121910390000100001000200") + "admin" + nuls(16) + nuls(21) + "04" + nuls(5);
    login[4] = char(qb(buildLoginRequest("admin", ""))[4]);
    QTest::newRow("login, five-character user, empty password") << qb(buildLoginRequest("admin", "")) << login;

    // A 23-character user name is written whole with no padding. The password field ("pw" plus 19
    // NULs, 21 bytes) follows it directly, so this frame is two bytes longer than a 21-byte user
    // field would give.
    QByteArray longLogin = QByteArray::fromHex("121910390000100001000200") + QByteArray(23, 'u') + "pw" + nuls(19) + "04" + nuls(5);
    longLogin[4] = char(qb(buildLoginRequest(std::string(23, 'u'), "pw"))[4]);
    QTest::newRow("login, long user name goes out whole")
        << qb(buildLoginRequest(std::string(23, 'u'), "pw")) << longLogin;

    // The path field is 16 bytes, so the 10-character name is padded with six NULs.
    QByteArray upload = commandHeader("4000") + "talk10.pcm" + nuls(6);
    upload[4] = char(qb(buildPathRequest("4000", "talk10.pcm"))[4]);
    QTest::newRow("upload start talk10.pcm") << qb(buildPathRequest("4000", "talk10.pcm")) << upload;

    QByteArray download = commandHeader("6000") + "lib_a/tp.csv" + nuls(4);
    download[4] = char(qb(buildPathRequest("6000", "lib_a/tp.csv"))[4]);
    QTest::newRow("download start lib_a/tp.csv") << qb(buildPathRequest("6000", "lib_a/tp.csv")) << download;

    // A 16-character path fills the field exactly and gets no terminating NUL.
    QByteArray full = commandHeader("6010") + "0123456789abcdef";
    full[4] = char(qb(buildPathRequest("6010", "0123456789abcdef"))[4]);
    QTest::newRow("16-character path fills the field") << qb(buildPathRequest("6010", "0123456789abcdef")) << full;
    // One character over the field makes the builder return an empty frame; requestFrames then
    // skips the checksum check.
    QTest::newRow("17-character path cannot be sent") << qb(buildPathRequest("6010", "0123456789abcdefg")) << QByteArray();

    // 801 bytes is one over the largest block the builder accepts, so it returns an empty frame.
    const QByteArray block(801, 'x');
    QTest::newRow("block of 801 bytes is refused")
        << qb(buildBlockRequest(reinterpret_cast<const std::uint8_t *>(block.data()), 801)) << QByteArray();
    // Sixteen NULs follow the code's field before the single payload byte.
    QByteArray one = commandHeader("4100") + nuls(16) + "x";
    one[4] = char(qb(buildBlockRequest(reinterpret_cast<const std::uint8_t *>(block.data()), 1))[4]);
    QTest::newRow("block of 1 byte")
        << qb(buildBlockRequest(reinterpret_cast<const std::uint8_t *>(block.data()), 1)) << one;
}

void TestWire::requestFrames()
{
    QFETCH(QByteArray, frame);
    QFETCH(QByteArray, expected);
    // Comparing hex with spaces makes a failing row show where the bytes differ. An empty frame,
    // meaning a refused request, has no checksum to check.
    QCOMPARE(frame.toHex(' '), expected.toHex(' '));
    if (!frame.isEmpty())
        QVERIFY(frameChecksumOk(bytes(frame)));
}

void TestWire::commandHeaderKnowsTenCodes_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("known");
    for (const char *c : {"1000", "2000", "3000", "4000", "4100", "4200", "4300", "5000", "6000", "6010"})
        QTest::newRow(c) << QString::fromLatin1(c) << true;
    // The unknown codes include the empty string, a three-character code and a five-character
    // code, so the builder matches whole codes and not prefixes.
    for (const char *c : {"6019", "1001", "", "100", "10000"})
        QTest::newRow(qPrintable(QStringLiteral("unknown '%1'").arg(QLatin1String(c)))) << QString::fromLatin1(c) << false;
}

void TestWire::commandHeaderKnowsTenCodes()
{
    QFETCH(QString, code);
    QFETCH(bool, known);
    const Bytes h = buildCommandHeader(code.toStdString());
    if (!known) {
        // An unknown code yields an empty header rather than a header with a bad code.
        QVERIFY(h.empty());
        return;
    }
    QCOMPARE(qb(h), commandHeader(qPrintable(code)));
    // The login frame header does not depend on the code, so the same check runs in every row.
    QCOMPARE(qb(buildFrameHeader(LoginFrame)), QByteArray::fromHex("121910390000100001000200"));
}

void TestWire::checksum()
{
    Bytes f = buildPathRequest("6000", "sys.cfg");
    QVERIFY(frameChecksumOk(f));
    // Every byte from index 4 to the end is covered: flipping just the lowest bit of any one of
    // them must fail the check. The index is printed on failure.
    for (std::size_t i = 4; i < f.size(); ++i) {
        Bytes broken = f;
        broken[i] ^= 0x01;
        QVERIFY2(!frameChecksumOk(broken), qPrintable(QString::number(i)));
    }
    // The marker is not covered.
    Bytes marker = f;
    // Byte 0 lies outside the sum, so zeroing it still passes.
    marker[0] = 0;
    QVERIFY(frameChecksumOk(marker));
    // Three bytes are shorter than a header and never pass.
    QVERIFY(!frameChecksumOk(Bytes{0x12, 0x19, 0x10}));
}

void TestWire::replyScanner_data()
{
    QTest::addColumn<QList<QByteArray>>("arrivals");
    QTest::addColumn<QList<QByteArray>>("frames");
    QTest::addColumn<ScanStatus>("lastStatus");

    // A command reply, a login reply and a data block reply, used in the rows below.
    const QByteArray a = qb(buildCommandReply(6000, 6008));
    const QByteArray b = qb(buildLoginReply(1000));
    const QByteArray d = qb(buildDataBlockReply(reinterpret_cast<const std::uint8_t *>("hello"), 5));

    QTest::newRow("two frames in one arrival") << QList<QByteArray>{a + b} << QList<QByteArray>{a, b} << ScanStatus::Ok;
    // The junk contains a partial marker (12 19 10) followed by letters. The scanner must drop it
    // and still find a.
    QTest::newRow("garbage before the marker")
        << QList<QByteArray>{QByteArray("\x00\x12\x19\x10zz", 6) + a} << QList<QByteArray>{a} << ScanStatus::Ok;
    // A marker cut after two bytes directly before a makes the scanner lose a; b, later in the
    // same arrival, is still delivered.
    QTest::newRow("broken marker loses the frame at the second 0x12")
        << QList<QByteArray>{QByteArray::fromHex("1219") + a + b} << QList<QByteArray>{b} << ScanStatus::Ok;

    // An empty body gives a bare 12-byte header, which is a whole frame as soon as its header is
    // in.
    const QByteArray twelve = qb(buildRawReply(CommandFrame, {}));
    QTest::newRow("length 12 is complete after its header")
        << QList<QByteArray>{twelve + a} << QList<QByteArray>{twelve, a} << ScanStatus::Ok;

    // Bytes 10 and 11 hold the frame length, low byte first. Setting them to 11 claims a frame
    // shorter than its own header.
    QByteArray shortLength = a;
    shortLength[10] = 11;
    shortLength[11] = 0;
    QTest::newRow("length below 12 is dropped") << QList<QByteArray>{shortLength + b} << QList<QByteArray>{b} << ScanStatus::Ok;

    QByteArray badSum = a;
    // Byte 4 carries the checksum, so bumping it makes the frame fail the check. It is dropped
    // without any error status.
    badSum[4] = char(badSum[4] + 1);
    QTest::newRow("bad checksum is dropped silently") << QList<QByteArray>{badSum + b} << QList<QByteArray>{b} << ScanStatus::Ok;

    // The cut at byte 7 falls inside the header, before the length bytes at 10 and 11 have
    // arrived.
    QTest::newRow("reply split over two arrivals")
        << QList<QByteArray>{d.left(7), d.mid(7) + a} << QList<QByteArray>{d, a} << ScanStatus::Ok;
    QList<QByteArray> single;
    for (char c : d)
        single << QByteArray(1, c);
    QTest::newRow("reply one byte per arrival") << single << QList<QByteArray>{d} << ScanStatus::Ok;
    // Cutting after two bytes splits the marker of d across arrivals.
    QTest::newRow("split inside the marker")
        << QList<QByteArray>{b + d.left(2), d.mid(2)} << QList<QByteArray>{b, d} << ScanStatus::Ok;

    // A payload of kMaxDataBlockBytes gives a 1201-byte frame, the largest the scanner takes.
    const QByteArray max(int(kMaxDataBlockBytes), 'm');
    const QByteArray largest = qb(buildDataBlockReply(reinterpret_cast<const std::uint8_t *>(max.data()), max.size()));
    QTest::newRow("1201-byte frame fits") << QList<QByteArray>{largest} << QList<QByteArray>{largest} << ScanStatus::Ok;

    QByteArray tooLong = largest + "X";
    // The length claims 1202 bytes, one past the largest frame. The extra "X" makes the bytes
    // actually present match that claim.
    tooLong[10] = char((1202) & 0xFF);
    tooLong[11] = char(1202 >> 8);
    // The whole arrival is discarded, including the good b behind the oversized frame.
    QTest::newRow("frame past the buffer stops the arrival")
        << QList<QByteArray>{tooLong + "Y" + b} << QList<QByteArray>{} << ScanStatus::FrameTooLong;
    // Only the next arrival's b comes through; the first arrival leaves nothing behind.
    QTest::newRow("scanning resumes with the next arrival")
        << QList<QByteArray>{tooLong + "Y" + b, b} << QList<QByteArray>{b} << ScanStatus::Ok;
}

void TestWire::replyScanner()
{
    QFETCH(QList<QByteArray>, arrivals);
    QFETCH(QList<QByteArray>, frames);
    QFETCH(ScanStatus, lastStatus);

    FrameScanner scanner;
    const ScanRun run = scan(scanner, arrivals);
    QCOMPARE(run.frames, frames);
    QCOMPARE(run.statuses.last(), lastStatus);
    // In every row the scanner ends back in Hunting, holding no partial frame.
    QCOMPARE(scanner.state(), FrameScanner::Hunting);
}

void TestWire::scannerStopsWhenHandlerFails()
{
    const QByteArray a = qb(buildCommandReply(1000, 1110));
    const QByteArray b = qb(buildLoginReply(1000));
    FrameScanner scanner;
    int calls = 0;
    // The handler refuses the first frame, so b is never offered. The trailing five bytes of a are
    // not kept: the position returns to 0.
    const ScanResult r = scanner.feed(bytes(a + b + a.left(5)), [&](const Bytes &) {
        ++calls;
        return false;
    });
    QCOMPARE(calls, 1);
    QCOMPARE(r.status, ScanStatus::Stopped);
    QCOMPARE(scanner.state(), FrameScanner::Hunting);
    QCOMPARE(scanner.position(), std::size_t(0));
}

void TestWire::scannerRejectsHugeArrival()
{
    const QByteArray b = qb(buildLoginReply(1000));
    QByteArray huge = b;
    // Pads the arrival to one byte over kMaxArrivalSize.
    huge.append(QByteArray(int(FrameScanner::kMaxArrivalSize) + 1 - huge.size(), '\0'));
    FrameScanner scanner;
    ScanRun run = scan(scanner, {huge});
    QCOMPARE(run.frames.size(), 0);
    QCOMPARE(run.statuses.last(), ScanStatus::ArrivalTooLarge);
    // An arrival of exactly kMaxArrivalSize is accepted, and the NUL padding after b yields no
    // frame.
    run = scan(scanner, {huge.left(int(FrameScanner::kMaxArrivalSize))});
    QCOMPARE(run.frames, QList<QByteArray>{b});

    // A frame begun before a discarded arrival is dropped with it, and cannot swallow the next one.
    run = scan(scanner, {b.left(9), huge, b});
    QCOMPARE(run.frames, QList<QByteArray>{b});
    QCOMPARE(run.statuses.at(1), ScanStatus::ArrivalTooLarge);
}

void TestWire::parseReplies_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<int>("error");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("request");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("data");

    // Wraps buildRawReply so that rows can hand-make bodies with a chosen frame type.
    auto raw = [](std::uint16_t type, const QByteArray &body) { return qb(buildRawReply(type, bytes(body))); };
    // Most rows expect no error; the others name the ReplyError they must return.
    const int none = int(ReplyError::None);

    // A login reply carries only a request code, so its status reads -1.
    QTest::newRow("login accepted") << qb(buildLoginReply(1000)) << none << 16 << 1000 << -1 << QByteArray();
    QTest::newRow("session ready") << qb(buildCommandReply(1000, 1110)) << none << 3 << 1000 << 1110 << QByteArray();
    // Each code field is seven bytes. Leading NULs are skipped before the digits are read, giving
    // 4000 and 4010.
    QTest::newRow("leading NULs do not count") << raw(3, nuls(2) + "4000" + nuls(1) + nuls(2) + "4010" + nuls(1))
                                               << none << 3 << 4000 << 4010 << QByteArray();
    // A status that is not a number is reported as -1, not as an error.
    QTest::newRow("status that is no number") << raw(3, "6010" + nuls(3) + "60x8" + nuls(3))
                                              << none << 3 << 6010 << -1 << QByteArray();
    QTest::newRow("reply without status") << qb(buildCommandReply(2000, -1)) << none << 3 << 2000 << -1 << QByteArray();
    QTest::newRow("data block")
        << qb(buildDataBlockReply(reinterpret_cast<const std::uint8_t *>("abc\0e"), 5)) << none << 3 << 6019 << -1
        << QByteArray("abc\0e", 5);
    // An empty data block still parses, with code 6019 and no data.
    QTest::newRow("empty data block") << qb(buildDataBlockReply(nullptr, 0)) << none << 3 << 6019 << -1 << QByteArray();
    // The body is the code, 19 NULs, a ten-character byte count and then the data. A count of 6
    // over 5 data bytes is refused.
    QTest::newRow("data block count beyond its data")
        << raw(3, "6019" + nuls(19) + "6" + nuls(9) + "abcde") << int(ReplyError::ByteCountBeyondFrame) << 3 << 6019
        << -1 << QByteArray();
    QTest::newRow("data block count beyond a short frame")
        << raw(3, "6019" + nuls(19) + "1") << int(ReplyError::ByteCountBeyondFrame) << 3 << 6019 << -1 << QByteArray();
    // A count far beyond the frame is refused the same way, however large it is.
    QTest::newRow("data block huge count")
        << raw(3, "6019" + nuls(19) + "9999999999" + "abc") << int(ReplyError::ByteCountBeyondFrame) << 3 << 6019
        << -1 << QByteArray();
    // A count field of only NULs is a BadByteCount, not a count of zero.
    QTest::newRow("data block without count")
        << raw(3, "6019" + nuls(19) + nuls(10) + "abc") << int(ReplyError::BadByteCount) << 3 << 6019 << -1
        << QByteArray();
    // A bare 12-byte header of type 3 or 16 holds no code, so parsing stops with NoCode and the
    // request code stays -1.
    QTest::newRow("command reply of 12 bytes has no code")
        << raw(3, {}) << int(ReplyError::NoCode) << 3 << -1 << -1 << QByteArray();
    QTest::newRow("login reply of 12 bytes has no code")
        << raw(16, {}) << int(ReplyError::NoCode) << 16 << -1 << -1 << QByteArray();
    // Type 7 is outside the types read further, so the body is never looked at and no error
    // results.
    QTest::newRow("other frame types are read no further") << raw(7, "garbage") << none << 7 << -1 << -1 << QByteArray();
    // Five bytes cannot hold a header, so even the frame type stays 0.
    QTest::newRow("shorter than a header") << QByteArray::fromHex("1219103900") << int(ReplyError::BadFrameSize) << 0
                                           << -1 << -1 << QByteArray();
}

void TestWire::parseReplies()
{
    QFETCH(QByteArray, frame);
    QFETCH(int, error);
    QFETCH(int, type);
    QFETCH(int, request);
    QFETCH(int, status);
    QFETCH(QByteArray, data);

    Reply reply;
    // The error is compared as int because the expected value comes from the int column.
    QCOMPARE(int(parseReply(bytes(frame), reply)), error);
    QCOMPARE(int(reply.frameType), type);
    QCOMPARE(reply.requestCode, request);
    QCOMPARE(reply.statusCode, status);
    QCOMPARE(qb(reply.data), data);
}

void TestWire::requestScannerAndParser()
{
    const QByteArray block(800, 'b');
    const QList<QByteArray> sent = {
        qb(buildLoginRequest("admin", "secret")),
        qb(buildCommandRequest("1000")),
        qb(buildPathRequest("4000", "talk10.pcm")),
        qb(buildBlockRequest(reinterpret_cast<const std::uint8_t *>(block.data()), 800)),
        qb(buildBlockRequest(reinterpret_cast<const std::uint8_t *>(block.data()), 1)),
        qb(buildPathRequest("4200", "talk10.pcm")),
        qb(buildCommandRequest("4300")),
        qb(buildPathRequest("6010", "lib_a/tp.csv")),
        qb(buildLoginRequest("admin", std::string(25, 'p'))),
        qb(buildRebootRequest()),
    };
    // RequestLayout makes the scanner cut frames the way requests are built, not replies.
    FrameScanner scanner(FrameScanner::Framing::RequestLayout);
    // Lock-step: each request is one arrival.
    const ScanRun run = scan(scanner, sent);
    // Every request must come out unchanged as exactly one frame.
    QCOMPARE(run.frames, sent);

    Request r;
    QCOMPARE(parseRequest(bytes(run.frames[0]), r), RequestError::None);
    QCOMPARE(r.frameType, std::uint16_t(LoginFrame));
    QCOMPARE(r.userName, std::string("admin"));
    QCOMPARE(r.password, std::string("secret"));
    QCOMPARE(parseRequest(bytes(run.frames[1]), r), RequestError::None);
    QCOMPARE(r.requestCode, 1000);
    QCOMPARE(parseRequest(bytes(run.frames[2]), r), RequestError::None);
    QCOMPARE(r.remotePath, std::string("talk10.pcm"));
    // The 800-byte block is the largest accepted. Block requests parse with request code 4100, and
    // the payload comes back whole.
    QCOMPARE(parseRequest(bytes(run.frames[3]), r), RequestError::None);
    QCOMPARE(r.requestCode, 4100);
    QCOMPARE(qb(r.block), block);
    QCOMPARE(parseRequest(bytes(run.frames[4]), r), RequestError::None);
    QCOMPARE(qb(r.block), block.left(1));
    QCOMPARE(parseRequest(bytes(run.frames[7]), r), RequestError::None);
    QCOMPARE(r.requestCode, 6010);
    QCOMPARE(r.remotePath, std::string("lib_a/tp.csv"));
    // A 25-character password comes back whole.
    QCOMPARE(parseRequest(bytes(run.frames[8]), r), RequestError::None);
    QCOMPARE(r.password, std::string(25, 'p'));
    QCOMPARE(parseRequest(bytes(run.frames[9]), r), RequestError::None);
    QCOMPARE(r.frameType, std::uint16_t(RebootFrame));
}

void TestWire::requestScannerSplitBlockAndBadFrames()
{
    const QByteArray block(500, 'z');
    const QByteArray put = qb(buildBlockRequest(reinterpret_cast<const std::uint8_t *>(block.data()), 500));
    const QByteArray start = qb(buildCommandRequest("1000"));
    // Code 7000 is not a known command, and byte 4 is zeroed. This frame and the badSum copy of
    // start must both be dropped.
    QByteArray unknown = commandHeader("7000");
    unknown[4] = 0;
    QByteArray badSum = start;
    badSum[4] = char(badSum[4] + 1);

    FrameScanner scanner(FrameScanner::Framing::RequestLayout);
    // The 500-byte block is split after 100 bytes. The third arrival carries two frames to drop
    // and one good one.
    const ScanRun run = scan(scanner, {put.left(100), put.mid(100), unknown + badSum + start});
    QCOMPARE(run.frames, (QList<QByteArray>{put, start}));

    Request r;
    // A frame of type 9, built as a reply, is not a request type the parser knows.
    QCOMPARE(parseRequest(bytes(qb(buildRawReply(9, {}))), r), RequestError::UnknownType);
    // Start requests are 19 bytes, so 15 bytes are too short.
    QCOMPARE(parseRequest(bytes(start.left(15)), r), RequestError::BadFrameSize);
    // A path request is 35 bytes (19 for the header and code, 16 for the path), so 30 bytes are
    // too short.
    QCOMPARE(parseRequest(bytes(qb(buildPathRequest("6000", "x")).left(30)), r), RequestError::BadFrameSize);
}

void TestWire::replyBuildersRoundTrip()
{
    const QByteArray login = qb(buildLoginReply(1003));
    // A login reply is 19 bytes: the header, the code and three NULs. Its length field holds that
    // same 19.
    QCOMPARE(login.size(), 19);
    QCOMPARE(int(std::uint8_t(login[10])), 19);
    QVERIFY(frameChecksumOk(bytes(login)));
    // A command reply adds a second seven-byte code field, making 26 bytes.
    QCOMPARE(qb(buildCommandReply(6010, 6018)).size(), 26);
    // One byte over kMaxDataBlockBytes makes the builder return an empty frame; it does not
    // truncate.
    QVERIFY(buildDataBlockReply(reinterpret_cast<const std::uint8_t *>("x"), kMaxDataBlockBytes + 1).empty());
}

QTEST_APPLESS_MAIN(TestWire)
#include "tst_wire.moc"
