// The one operation guard of the link: the library chains, the music upload, the restart and a
// single transfer share one guard; a second operation is refused whichever started the first, and
// the guard comes back at every end. Against a simulated exchange started by the test.

#include "core/base/ProfileIni.h"
#include "core/i18n/TLanguage_Pack.h"
#include "core/library/LibrarySet.h"
#include "core/library/LibraryTransfer.h"
#include "core/library/TManage_DataLib.h"
#include "core/ops/LinkGuard.h"
#include "core/ops/LoginSession.h"
#include "core/ops/MusicUpload.h"
#include "core/ops/OpsTexts.h"
#include "devicelink/mtc.h"
#include "exchange-sim/ExchangeSim.h"
#include "support/RecordingPrompter.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace taroba;
using exchangesim::ExchangeSim;
using exchangesim::SimFault;

namespace {

const QString kSamples = QStringLiteral(TAROBA_SOURCE_DIR "/data/samples/");
constexpr int kEndMs = 20000;

enum class Op { Download, Upload, Music, Restart, File };

// Program folder with the sample library open, a simulated exchange seeded with it, the control
// logged in through the login session, and every operation of the link over one guard.
struct Bench {
    QTemporaryDir dir;
    TLanguage_Pack pack;
    RecordingPrompter prompter;
    RecordingProgress progress;
    ExchangeSim sim;
    mtc control;
    LinkGuard guard;
    std::unique_ptr<ProfileIni> settings;
    std::unique_ptr<LibrarySet> set;
    std::unique_ptr<TManage_DataLib> manager;
    std::unique_ptr<LoginSession> session;
    std::unique_ptr<LibraryTransfer> transfer;
    std::unique_ptr<MusicUpload> music;

    Bench()
    {
        pack.LoadLanguagePack(QStringLiteral(TAROBA_SOURCE_DIR "/data/ini/") + TLanguage_Pack::packFileName(1));
        QDir(home()).mkpath(QStringLiteral("data"));
        QDir(home()).mkpath(QStringLiteral("ini"));
        testfiles::writeFile(dir.filePath(QStringLiteral("local/talk1.pcm")), QByteArray(2500, '1'));
        settings = std::make_unique<ProfileIni>(home() + QStringLiteral("/ini/sys.ini"));
        set = std::make_unique<LibrarySet>(pack, prompter,
                                           ProgramFolder(home(), QStringLiteral(TAROBA_SOURCE_DIR "/data")));
        set->tables().setUpAll();
        manager = std::make_unique<TManage_DataLib>(home(), set->tables(), pack, prompter);
        sim.store().setRoot(dir.filePath(QStringLiteral("exchange")));
        sim.setUser(QStringLiteral("admin"), QStringLiteral("vexol"));
        QString error;
        if (!sim.store().prepare(&error) || sim.store().seed(kSamples, &error) < 0
            || !sim.listen(QHostAddress::LocalHost, 0, &error))
            qFatal("simulated exchange: %s", qPrintable(error));
        control.setLogFolder(dir.filePath(QStringLiteral("logs")));
        control.setRemotePort(sim.serverPort());
        control.setReplyTimeout(5000);

        session = std::make_unique<LoginSession>(control, *settings, pack, prompter, &progress);
        session->setLinkGuard(guard);
        transfer = std::make_unique<LibraryTransfer>(*manager, control, pack, prompter, progress);
        transfer->setLinkGuard(guard);
        transfer->setLoggedInCheck([this] { return session->LoggedIn(); });
        music = std::make_unique<MusicUpload>(control, pack, prompter);
        music->setLinkGuard(guard);
        music->setLibraryManager(manager.get());
    }

    QString home() const { return dir.filePath(QStringLiteral("home")); }

    bool login()
    {
        QSignalSpy ok(session.get(), &LoginSession::loginSucceeded);
        session->Login(QStringLiteral("127.0.0.1"), QStringLiteral("admin"), QStringLiteral("vexol"));
        return ok.wait(5000);
    }

    // Starts op as its command does; true when it started. A second download asks for slot C.
    bool start(Op op, bool second = false)
    {
        switch (op) {
        case Op::Download:
            return transfer->downloadCommand(second ? 2 : 1);
        case Op::Upload:
            return transfer->uploadCommand(0);
        case Op::Music:
            music->setFiles({dir.filePath(QStringLiteral("local/talk1.pcm"))});
            return music->Upload();
        case Op::Restart:
            prompter.answers = {Prompter::Yes};
            return session->Reboot();
        case Op::File:
            // As taroba get: the guard, then the control.
            if (!guard.acquire(LinkGuard::Operation::FileTransfer))
                return false;
            control.getFile(QStringLiteral("lib_a/TP.csv"), dir.filePath(QStringLiteral("local/tp.csv")));
            return true;
        }
        return false;
    }

    // Waits for the end of op, started before; whether it went through.
    bool ends(Op op)
    {
        switch (op) {
        case Op::Download:
        case Op::Upload: {
            QSignalSpy ended(transfer.get(), &LibraryTransfer::chainEnded);
            return transfer->isRunning() && ended.wait(kEndMs) && ended.first().at(0).toBool();
        }
        case Op::Music: {
            QSignalSpy finished(music.get(), &MusicUpload::finished);
            return music->isSending() && finished.wait(kEndMs) && finished.first().at(0).toBool();
        }
        case Op::Restart: {
            QSignalSpy finished(session.get(), &LoginSession::rebootFinished);
            return session->isRebooting() && finished.wait(kEndMs) && finished.first().at(0).toBool();
        }
        case Op::File: {
            QSignalSpy ok(&control, &mtc::getFileOK);
            QSignalSpy err(&control, &mtc::getFileErr);
            const bool answered = QTest::qWaitFor([&] { return ok.count() + err.count() > 0; }, kEndMs);
            guard.release(LinkGuard::Operation::FileTransfer);
            return answered && ok.count() == 1;
        }
        }
        return false;
    }

    static LinkGuard::Operation guardOperation(Op op)
    {
        switch (op) {
        case Op::Download:
        case Op::Upload:
            return LinkGuard::Operation::LibraryTransfer;
        case Op::Music:
            return LinkGuard::Operation::MusicUpload;
        case Op::Restart:
            return LinkGuard::Operation::Restart;
        case Op::File:
            return LinkGuard::Operation::FileTransfer;
        }
        return LinkGuard::Operation::None;
    }
};

const char *opName(Op op)
{
    switch (op) {
    case Op::Download: return "library download";
    case Op::Upload: return "library upload";
    case Op::Music: return "music upload";
    case Op::Restart: return "restart";
    case Op::File: return "single transfer";
    }
    return "";
}

} // namespace

Q_DECLARE_METATYPE(Op)

class TestLinkGuard : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void guardRules();
    void secondOperationRefused_data();
    void secondOperationRefused();
    void releasedAtEveryEnd_data();
    void releasedAtEveryEnd();
};

void TestLinkGuard::guardRules()
{
    TLanguage_Pack pack;
    pack.texts[984] = QStringLiteral("busy with %s.");
    pack.texts[986] = QStringLiteral("music");
    LinkGuard guard;
    QSignalSpy busy(&guard, &LinkGuard::busyChanged);
    QVERIFY(guard.isFree());
    QVERIFY(guard.acquire(LinkGuard::Operation::MusicUpload));
    QVERIFY(!guard.acquire(LinkGuard::Operation::Restart));
    QVERIFY(!guard.acquire(LinkGuard::Operation::MusicUpload));
    QCOMPARE(guard.refusalText(pack), QStringLiteral("busy with music."));
    // Only the holder gives the guard back: a refused operation that cleans up frees nothing.
    guard.release(LinkGuard::Operation::Restart);
    QCOMPARE(guard.holder(), LinkGuard::Operation::MusicUpload);
    guard.release(LinkGuard::Operation::MusicUpload);
    QVERIFY(guard.isFree());
    guard.release(LinkGuard::Operation::MusicUpload);
    QCOMPARE(busy.count(), 2);
}

void TestLinkGuard::secondOperationRefused_data()
{
    QTest::addColumn<Op>("first");
    QTest::addColumn<Op>("second");
    for (Op first : {Op::Download, Op::Upload, Op::Music, Op::Restart, Op::File}) {
        for (Op second : {Op::Download, Op::Upload, Op::Music, Op::Restart}) {
            // A second music upload is the dialog's own matter: the chain is not choosing then.
            if (first == Op::Music && second == Op::Music)
                continue;
            QTest::newRow(qPrintable(QStringLiteral("%1 running, %2 asked").arg(opName(first), opName(second))))
                << first << second;
        }
    }
}

void TestLinkGuard::secondOperationRefused()
{
    QFETCH(Op, first);
    QFETCH(Op, second);
    Bench b;
    QVERIFY(b.login());
    QVERIFY(b.manager->OpenFolderLibrary(kSamples));
    QSignalSpy stored(&b.sim, &ExchangeSim::fileStored);
    QSignalSpy sent(&b.sim, &ExchangeSim::fileSent);
    QSignalSpy reboots(&b.sim, &ExchangeSim::rebootRequested);
    b.prompter.messages.clear();

    QVERIFY(b.start(first));
    QCOMPARE(b.guard.holder(), Bench::guardOperation(first));
    const int messagesBefore = b.prompter.messages.size();
    QVERIFY(!b.start(second, true));

    // Refused with the guard's text naming the operation that runs, and nothing else asked.
    const QString refusal = formatPackTexts(b.pack.text(984), {LinkGuard::operationName(b.pack, b.guard.holder())});
    QVERIFY(refusal.contains(LinkGuard::operationName(b.pack, Bench::guardOperation(first))));
    QCOMPARE(b.prompter.texts().mid(messagesBefore), QStringList{refusal});
    QCOMPARE(b.prompter.messages.last().icon, Prompter::Icon::Warning);

    // The first goes through undisturbed and gives the guard back.
    QVERIFY(b.ends(first));
    QVERIFY(b.guard.isFree());
    // Nothing of the second reached the exchange.
    int expectedStored = first == Op::Upload ? LibraryTransfer::FileCount : first == Op::Music ? 1 : 0;
    QCOMPARE(stored.count(), expectedStored);
    for (const auto &args : sent)
        QVERIFY2(!args.at(0).toString().startsWith(QLatin1String("lib_c")), qPrintable(args.at(0).toString()));
    QCOMPARE(reboots.count(), first == Op::Restart ? 1 : 0);
}

void TestLinkGuard::releasedAtEveryEnd_data()
{
    QTest::addColumn<Op>("op");
    QTest::addColumn<QString>("fault"); // played by the exchange; "logout": the link closed by the program
    QTest::addColumn<int>("replyTimeout");

    QTest::newRow("download, file refused") << Op::Download << "code=6002,file=lib_b/TP.csv" << 5000;
    QTest::newRow("download, link lost") << Op::Download << "close=3" << 5000;
    QTest::newRow("download, exchange silent") << Op::Download << "silence=3" << 300;
    QTest::newRow("upload, file refused") << Op::Upload << "code=4011,file=lib_a/TP.csv" << 5000;
    QTest::newRow("upload, link lost") << Op::Upload << "close=3" << 5000;
    QTest::newRow("upload, exchange silent") << Op::Upload << "silence=3" << 300;
    QTest::newRow("music, block refused") << Op::Music << "code=4111" << 5000;
    QTest::newRow("music, link lost") << Op::Music << "close=3" << 5000;
    QTest::newRow("music, exchange silent") << Op::Music << "silence=3" << 300;
    QTest::newRow("restart, request left unread") << Op::Restart << "reset=2" << 5000;
    QTest::newRow("restart, link closed by the exchange") << Op::Restart << "close=2" << 5000;
    QTest::newRow("restart, cancelled by a logout") << Op::Restart << "logout" << 5000;
}

void TestLinkGuard::releasedAtEveryEnd()
{
    QFETCH(Op, op);
    QFETCH(QString, fault);
    QFETCH(int, replyTimeout);
    Bench b;
    // Frame counts are per connection: the fault is in place before the login.
    if (fault != QLatin1String("logout"))
        b.sim.addFault(*SimFault::parse(fault));
    QVERIFY(b.login());
    QVERIFY(b.manager->OpenFolderLibrary(kSamples));
    b.control.setReplyTimeout(replyTimeout);

    // A close right behind the login answer may be seen before the request leaves: then the
    // restart is refused at once, which ends it as well.
    if (b.start(op)) {
        if (fault == QLatin1String("logout"))
            b.control.logout();
        QVERIFY(!b.ends(op));
    }
    QVERIFY(b.guard.isFree());
    QVERIFY(b.guard.acquire(LinkGuard::Operation::FileTransfer));
    b.guard.release(LinkGuard::Operation::FileTransfer);
}

QTEST_GUILESS_MAIN(TestLinkGuard)
#include "tst_linkguard.moc"
