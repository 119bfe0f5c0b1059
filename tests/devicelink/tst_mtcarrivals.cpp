// How the mtc control takes in what the exchange sends: odd arrivals must neither be acted on
// wrongly nor stop the link from hearing the next answer.

#include "support/LoopbackPeer.h"

#include "devicelink/mtc.h"

#include <QtTest>

#include <QStringDecoder>

#include "support/TestFiles.h"

using namespace taroba::wire;

namespace {

QByteArray qb(const Bytes &b)
{
    return QByteArray(reinterpret_cast<const char *>(b.data()), qsizetype(b.size()));
}

QString logText(const QString &folder, const char *name)
{
    return QStringDecoder("GBK").decode(testfiles::readAll(folder + QLatin1Char('/') + QLatin1String(name)));
}

} // namespace

class TestMtcArrivals : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void oversizedArrivalIsDiscardedWhole();

private:
    void loginTo(mtc &control, LoopbackPeer &peer);

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_folder;
};

void TestMtcArrivals::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_folder = m_dir->path();
}

void TestMtcArrivals::cleanup()
{
    m_dir.reset();
}

void TestMtcArrivals::loginTo(mtc &control, LoopbackPeer &peer)
{
    loginThrough(control, peer, m_folder);
}

void TestMtcArrivals::oversizedArrivalIsDiscardedWhole()
{
    LoopbackPeer peer;
    mtc control;
    loginTo(control, peer);
    // More than 32767 bytes at once, a well-formed answer at the very end.
    const QByteArray answer = qb(buildCommandReply(code::DownloadStart, 6001));
    peer.hook = [&peer, answer](const Request &r) {
        if (r.requestCode != code::DownloadStart)
            return false;
        peer.send(QByteArray(40000 - answer.size(), '\0') + answer);
        return true;
    };
    QSignalSpy getErr(&control, &mtc::getFileErr);
    QSignalSpy loginErr(&control, &mtc::loginErr);
    control.getFile(QStringLiteral("x.csv"), m_folder + QStringLiteral("/x.csv"));
    QTRY_VERIFY_WITH_TIMEOUT(!logText(m_folder, "errLog.txt").isEmpty(), 5000);
    QTest::qWait(100);
    QCOMPARE(getErr.size(), 0);
    const QString errors = logText(m_folder, "errLog.txt");
    QCOMPARE(errors.count(QStringLiteral("\r\n")), 1);
    QVERIFY2(errors.contains(QStringLiteral("](2):")), qPrintable(errors));

    // The link is whole: the next answer is heard, once.
    peer.reply(buildCommandReply(code::DownloadStart, 6001));
    QVERIFY(getErr.wait(5000));
    QTest::qWait(50);
    QCOMPARE(getErr.size(), 1);
    QCOMPARE(getErr.at(0).at(1).toString(), QStringLiteral("6001"));
    QCOMPARE(loginErr.size(), 0);
    QVERIFY(control.isConnected());
}

QTEST_GUILESS_MAIN(TestMtcArrivals)
#include "tst_mtcarrivals.moc"
