// The library download and upload chains against a simulated exchange started by the test.

#include "core/base/FileLookup.h"
#include "core/i18n/TLanguage_Pack.h"
#include "core/library/LibrarySet.h"
#include "core/library/LibraryTransfer.h"
#include "core/library/TManage_DataLib.h"
#include "core/settings/VoiceScript.h"
#include "core/tables/grid/CellChecks.h"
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
using testfiles::readAll;
using testfiles::writeFile;

namespace {

const QString kSamples = QStringLiteral(TAROBA_SOURCE_DIR "/data/samples/");
constexpr int kChainMs = 20000;

// Where each file of a slot lies on the simulated exchange, by position of the transfer list.
QString exchangePath(const QString &root, const QString &slot, int position)
{
    static const char *names[] = {"TP.csv",  "Fun.csv",  "Rtn.csv", "Srv.csv",  "OFC.csv",
                                  "sys.cfg", "hivr.cfg", "Pwd.csv", "RADR.csv", "Skip.csv"};
    const bool perSlot = position <= 4 || position == 7;
    return root + (perSlot ? QLatin1Char('/') + slot : QString()) + QLatin1Char('/') + QLatin1String(names[position]);
}

// Program folder, library set and manager, the control logged in to a simulated exchange seeded
// with the sample library, and the chain between them.
struct Bench {
    QTemporaryDir dir;
    TLanguage_Pack pack;
    RecordingPrompter prompter;
    RecordingProgress progress;
    std::unique_ptr<LibrarySet> set;
    std::unique_ptr<TManage_DataLib> manager;
    ExchangeSim sim;
    mtc control;
    std::unique_ptr<LibraryTransfer> transfer;
    bool loggedIn = true;

    Bench()
    {
        pack.LoadLanguagePack(QStringLiteral(TAROBA_SOURCE_DIR "/data/ini/") + TLanguage_Pack::packFileName(1));
        QDir(home()).mkpath(QStringLiteral("data"));
        set = std::make_unique<LibrarySet>(pack, prompter, ProgramFolder(home(), QStringLiteral(TAROBA_SOURCE_DIR "/data")));
        set->tables().setUpAll();
        manager = std::make_unique<TManage_DataLib>(home(), set->tables(), pack, prompter);
        sim.store().setRoot(root());
        sim.setUser(QStringLiteral("admin"), QStringLiteral("vexol"));
        QString error;
        if (!sim.store().prepare(&error) || sim.store().seed(kSamples, &error) < 0
            || !sim.listen(QHostAddress::LocalHost, 0, &error))
            qFatal("simulated exchange: %s", qPrintable(error));
        control.setLogFolder(dir.filePath(QStringLiteral("logs")));
        control.setRemoteHostIP(QStringLiteral("127.0.0.1"));
        control.setRemotePort(sim.serverPort());
        transfer = std::make_unique<LibraryTransfer>(*manager, control, pack, prompter, progress);
        transfer->setLoggedInCheck([this] { return loggedIn; });
    }

    QString home() const { return dir.filePath(QStringLiteral("home")); }
    QString root() const { return dir.filePath(QStringLiteral("exchange")); }
    QString slotFolder(const QString &slot) const { return home() + QStringLiteral("/data/") + slot + QLatin1Char('/'); }

    bool login()
    {
        QSignalSpy ok(&control, &mtc::loginOK);
        control.login(QStringLiteral("admin"), QStringLiteral("vexol"));
        return ok.wait(5000);
    }
    // Waits for the running chain to end; its outcome.
    bool chainEnds()
    {
        QSignalSpy ended(transfer.get(), &LibraryTransfer::chainEnded);
        if (!transfer->isRunning())
            return false;
        if (!ended.wait(kChainMs))
            return false;
        return ended.first().at(0).toBool();
    }
};

} // namespace

class TestLibraryTransfer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void transferFileList();
    void downloadsEachSlot_data();
    void downloadsEachSlot();
    void downloadWithFilesMissing_data();
    void downloadWithFilesMissing();
    void uploadRefusals_data();
    void uploadRefusals();
    void uploadsWhatWasDownloaded();
    void secondChainRefused();
    void downloadWhoseOpenFailsOpensNothing();
    void linkFailsMidChain_data();
    void linkFailsMidChain();
    void cancelEndsTheChainQuietly();
    void slotFolderNotWritable();
};

void TestLibraryTransfer::transferFileList()
{
    QCOMPARE(LibraryTransfer::transferFileList(QStringLiteral("lib_b"), false),
             (QStringList{"lib_b\\TP.csv", "lib_b\\fun.csv", "lib_b\\rtn.csv", "lib_b\\srv.csv", "lib_b\\ofc.csv",
                          "sys.cfg", "hivr.cfg", "lib_b\\Pwd.csv", "radr.csv", "Skip.csv"}));
    QCOMPARE(LibraryTransfer::transferFileList(QStringLiteral("lib_d"), true).at(8), QStringLiteral("RADR.csv"));
}

void TestLibraryTransfer::downloadsEachSlot_data()
{
    QTest::addColumn<int>("slot");
    for (int slot = 0; slot < 4; ++slot)
        QTest::newRow(qPrintable(LibraryTransfer::slotName(slot))) << slot;
}

void TestLibraryTransfer::downloadsEachSlot()
{
    QFETCH(int, slot);
    Bench b;
    QVERIFY(b.login());
    const QString name = LibraryTransfer::slotName(slot);
    // Stale copies in other letter cases from an earlier run must not outlive the download.
    writeFile(b.slotFolder(name) + QStringLiteral("tp.CSV"), "stale");
    writeFile(b.slotFolder(name) + QStringLiteral("SYS.CFG"), "stale");
    QSignalSpy sent(&b.sim, &ExchangeSim::fileSent);
    QSignalSpy running(b.transfer.get(), &LibraryTransfer::runningChanged);

    QVERIFY(b.transfer->downloadCommand(slot));
    QCOMPARE(b.manager->transferKind, 1 + slot);
    QVERIFY(b.chainEnds());

    QCOMPARE(b.prompter.texts(), QStringList());
    QCOMPARE(b.manager->openSlot, name);
    QVERIFY(b.manager->pendingSlot.isEmpty());
    QVERIFY(b.manager->windowTitle().endsWith(name));
    QCOMPARE(sent.count(), 10); // each file asked for once
    const QStringList files = QDir(b.slotFolder(name)).entryList(QDir::Files);
    QCOMPARE(files.size(), 10);
    for (int position = 0; position < 10; ++position)
        QCOMPARE(readAll(b.transfer->localPath(position)), readAll(exchangePath(b.root(), name, position)));
    // The window is up from the first request to the end and moves one tenth per file.
    QStringList steps;
    for (const QString &event : b.progress.events) {
        QVERIFY2(event != QLatin1String("close") || event == b.progress.events.last(), qPrintable(event));
        if (event.startsWith(QLatin1String("step:")))
            steps << event.mid(5);
    }
    QCOMPARE(steps, (QStringList{"10", "20", "30", "40", "50", "60", "70", "80", "90", "100"}));
    QVERIFY(b.progress.events.first().startsWith(QLatin1String("show:")));
    QCOMPARE(b.progress.statusLine, formatPackText(b.pack.text(550 + 3 * slot), QStringLiteral("Skip.csv")));
    QCOMPARE(running.count(), 2);
    QVERIFY(!b.transfer->isRunning());
    // The password went to the exchange only: not into the link logs, not into a message.
    const QDir logs(b.dir.filePath(QStringLiteral("logs")));
    for (const QString &log : logs.entryList(QDir::Files))
        QVERIFY2(!readAll(logs.filePath(log)).contains("vexol"), qPrintable(log));
    QVERIFY(!b.progress.events.join(QLatin1Char('|')).contains(QLatin1String("vexol")));
}

void TestLibraryTransfer::downloadWithFilesMissing_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<QStringList>("missing"); // files removed from the exchange
    QTest::addColumn<bool>("completes");
    QTest::addColumn<int>("message"); // text of the warning, 0: none
    QTest::addColumn<QString>("status");

    const QStringList optional{"lib_a/OFC.csv", "lib_a/Pwd.csv", "hivr.cfg", "RADR.csv", "Skip.csv"};
    QTest::newRow("A without its optional files") << 0 << optional << true << 0 << "Library A: Skip.csv Not exsit! downloaded";
    QTest::newRow("C at the first missing file")
        << 2 << QStringList{"lib_c/OFC.csv", "hivr.cfg"} << false << 599 << "getFile Error! errcode:6001;errDesc:文件不存在";
    QTest::newRow("B without its prefix codes") << 1 << QStringList{"lib_b/OFC.csv"} << true << 0
                                                << "Library B: Skip.csv downloaded";
    QTest::newRow("B without its functions") << 1 << QStringList{"lib_b/Fun.csv"} << false << 598
                                             << "getFile Error! errcode:6001;errDesc:文件不存在";
    QTest::newRow("A without its port table") << 0 << QStringList{"lib_a/TP.csv"} << false << 596
                                              << "getFile Error! errcode:6001;errDesc:文件不存在";
}

void TestLibraryTransfer::downloadWithFilesMissing()
{
    QFETCH(int, slot);
    QFETCH(QStringList, missing);
    QFETCH(bool, completes);
    QFETCH(int, message);
    QFETCH(QString, status);

    Bench b;
    for (const QString &file : missing)
        QVERIFY(QFile::remove(b.root() + QLatin1Char('/') + file));
    const QString name = LibraryTransfer::slotName(slot);
    // Copies of the optional files from an earlier download, in other letter cases.
    writeFile(b.slotFolder(name) + QStringLiteral("PWD.csv"), "old");
    writeFile(b.slotFolder(name) + QStringLiteral("Hivr.CFG"), "old");
    writeFile(b.slotFolder(name) + QStringLiteral("Skip.csv"), "old");
    QVERIFY(b.login());

    QVERIFY(b.transfer->downloadCommand(slot));
    QCOMPARE(b.chainEnds(), completes);
    QCOMPARE(b.prompter.texts(), message ? QStringList{b.pack.text(message)} : QStringList());
    QCOMPARE(b.progress.statusLine, status);
    QVERIFY(!b.progress.shown);
    QCOMPARE(b.manager->openSlot, completes ? name : QString());
    if (completes) {
        // What the exchange lacks is missing here too, in every letter case, and the open treats it so.
        for (const QString &file : missing)
            QVERIFY2(!existsCaseBlind(b.slotFolder(name), file.section(QLatin1Char('/'), -1)), qPrintable(file));
        if (missing.contains(QStringLiteral("hivr.cfg")))
            QVERIFY(b.set->voiceScript().isEmpty());
    } else {
        QCOMPARE(b.manager->pendingSlot, name); // kept until the next download
        QVERIFY(b.manager->windowTitle().isEmpty());
        // and the slot folder holds what it held.
        QCOMPARE(QDir(b.slotFolder(name)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 (QStringList{"Hivr.CFG", "PWD.csv", "Skip.csv"}));
        QCOMPARE(readAll(b.slotFolder(name) + QStringLiteral("Skip.csv")), QByteArray("old"));
    }
}

void TestLibraryTransfer::downloadWhoseOpenFailsOpensNothing()
{
    // Every file arrives, but the port table the exchange holds does not load: nothing is opened,
    // the slot folder keeps the library it had, and the slot is no library an upload could send.
    Bench b;
    writeFile(b.root() + QStringLiteral("/lib_c/TP.csv"), readAll(QStringLiteral(TAROBA_TEST_DATA "/ports/bad_port.csv")));
    writeFile(b.slotFolder(QStringLiteral("lib_c")) + QStringLiteral("TP.csv"), "the slot's old copy\r\n");
    QVERIFY(b.login());
    QVERIFY(b.transfer->downloadCommand(2));
    QVERIFY(!b.chainEnds());
    QVERIFY(b.manager->openSlot.isEmpty());
    QVERIFY(!b.manager->isOpen());
    QCOMPARE(QDir(b.slotFolder(QStringLiteral("lib_c"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"TP.csv"});
    QCOMPARE(readAll(b.slotFolder(QStringLiteral("lib_c")) + QStringLiteral("TP.csv")),
             QByteArray("the slot's old copy\r\n"));
    b.prompter.messages.clear();
    QSignalSpy received(&b.sim, &ExchangeSim::frameReceived);
    QVERIFY(!b.transfer->uploadCommand(2));
    QCOMPARE(b.prompter.texts(), QStringList{b.pack.text(612)});
    QCOMPARE(received.count(), 0);
}

void TestLibraryTransfer::uploadRefusals_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<bool>("loggedIn");
    QTest::addColumn<QString>("open"); // "": nothing open, "folder": a folder library
    QTest::addColumn<int>("message");  // 0: accepted

    QTest::newRow("A, not logged in") << 0 << false << "folder" << 601;
    QTest::newRow("D, not logged in") << 3 << false << "" << 613;
    QTest::newRow("A, nothing open") << 0 << true << "" << 604;
    QTest::newRow("B, a folder library") << 1 << true << "folder" << 608;
    QTest::newRow("C, a folder library") << 2 << true << "folder" << 612;
    QTest::newRow("A, a folder library") << 0 << true << "folder" << 0;
}

void TestLibraryTransfer::uploadRefusals()
{
    QFETCH(int, slot);
    QFETCH(bool, loggedIn);
    QFETCH(QString, open);
    QFETCH(int, message);

    Bench b;
    QVERIFY(b.login());
    b.loggedIn = loggedIn;
    if (open == QLatin1String("folder"))
        QVERIFY(b.manager->OpenFolderLibrary(kSamples));
    // The files no table of this program writes come from an earlier download of the slot.
    const QString name = LibraryTransfer::slotName(slot);
    for (const char *file : {"Fun.csv", "Rtn.csv", "Srv.csv", "OFC.csv", "Pwd.csv", "RADR.csv", "Skip.csv"})
        writeFile(b.slotFolder(name) + QString::fromLatin1(file).toLower(), readAll(kSamples + QLatin1String(file)));
    QSignalSpy stored(&b.sim, &ExchangeSim::fileStored);

    const bool started = b.transfer->uploadCommand(slot);
    QCOMPARE(started, message == 0);
    if (message) {
        QCOMPARE(b.prompter.texts(), QStringList{b.pack.text(message)});
        QVERIFY(b.progress.events.isEmpty());
        QCOMPARE(stored.count(), 0);
        return;
    }
    QCOMPARE(b.manager->transferKind, 5 + slot);
    QVERIFY(b.chainEnds());
    QCOMPARE(stored.count(), 10);
    QCOMPARE(b.prompter.texts(), QStringList{b.pack.text(566 + slot)});
    QCOMPARE(readAll(exchangePath(b.root(), name, 1)), readAll(kSamples + QStringLiteral("Fun.csv")));
    QCOMPARE(readAll(exchangePath(b.root(), name, 0)), readAll(b.slotFolder(name) + QStringLiteral("TP.csv")));
    QStringList steps;
    for (const QString &event : b.progress.events)
        if (event.startsWith(QLatin1String("step:")))
            steps << event.mid(5);
    QCOMPARE(steps, (QStringList{"10", "20", "30", "40", "50", "60", "70", "80", "90", "100"}));
    QVERIFY(!b.progress.shown);
}

void TestLibraryTransfer::uploadsWhatWasDownloaded()
{
    Bench b;
    QVERIFY(b.login());
    QVERIFY(b.transfer->downloadCommand(1));
    QVERIFY(b.chainEnds());
    // The exchange's copy changes; the upload puts the downloaded library back.
    const QString exchangePwd = exchangePath(b.root(), QStringLiteral("lib_b"), 7);
    const QByteArray pwd = readAll(exchangePwd);
    writeFile(exchangePwd, "changed\r\n");
    b.prompter.messages.clear();
    QVERIFY(b.transfer->uploadCommand(1));
    QVERIFY(b.chainEnds());
    QCOMPARE(b.prompter.texts(), QStringList{b.pack.text(567)});
    QCOMPARE(readAll(exchangePwd), pwd);
    QCOMPARE(b.progress.statusLine, formatPackText(b.pack.text(562), QDir::toNativeSeparators(b.transfer->localPath(9))));
}

void TestLibraryTransfer::secondChainRefused()
{
    Bench b;
    QVERIFY(b.login());
    QVERIFY(b.manager->OpenFolderLibrary(kSamples));
    QVERIFY(b.transfer->downloadCommand(0));
    QVERIFY(b.transfer->isRunning());
    QVERIFY(!b.transfer->downloadCommand(1));
    QVERIFY(!b.transfer->uploadCommand(0));
    b.transfer->StartLibraryDownload(QStringLiteral("lib_c"));
    // The link's guard refuses them, naming what runs.
    const QString refusal = formatPackText(b.pack.text(984), b.pack.text(985));
    QCOMPARE(b.prompter.texts(), QStringList(3, refusal));
    QCOMPARE(b.manager->transferKind, 1);
    QVERIFY(b.chainEnds());
    QCOMPARE(b.manager->openSlot, QStringLiteral("lib_a"));
    QVERIFY(!QDir(b.slotFolder(QStringLiteral("lib_c"))).exists());
}

void TestLibraryTransfer::linkFailsMidChain_data()
{
    QTest::addColumn<bool>("upload");
    QTest::addColumn<QString>("fault"); // %N: the frames the exchange sends before the second block of the file
    QTest::addColumn<int>("position");  // entry that does not arrive

    QTest::newRow("download, exchange silent inside the port table") << false << "silence=%N" << 0;
    QTest::newRow("download, link closed inside the port table") << false << "close=%N" << 0;
    QTest::newRow("download, link closed inside the third file") << false << "close=%N" << 2;
    QTest::newRow("download, exchange silent inside the last file") << false << "silence=%N" << 9;
    // The upload's first frames: login, session, "4010", the first block's "4110".
    QTest::newRow("upload, exchange silent at the first block") << true << "silence=3" << 0;
    QTest::newRow("upload, link closed inside the port table") << true << "close=4" << 0;
}

void TestLibraryTransfer::linkFailsMidChain()
{
    QFETCH(bool, upload);
    QFETCH(QString, fault);
    QFETCH(int, position);

    Bench b;
    constexpr int block = 200; // several blocks per file
    b.sim.setBlockSize(block);
    b.control.setReplyTimeout(500);
    const QString name = QStringLiteral("lib_a");
    writeFile(b.slotFolder(name) + QStringLiteral("TP.csv"), "whole old copy\r\n");
    QVERIFY(b.login());
    // Frames of a download: login and session, then per file "6008", its blocks, "6018".
    int frames = 2;
    for (int p = 0; p < position; ++p)
        frames += 2 + int((QFileInfo(exchangePath(b.root(), name, p)).size() + block - 1) / block);
    b.sim.addFault(*SimFault::parse(QString(fault).replace(QStringLiteral("%N"), QString::number(frames + 2))));
    if (upload) {
        QVERIFY(b.manager->OpenFolderLibrary(kSamples));
        QVERIFY(b.transfer->uploadCommand(0));
    } else {
        QVERIFY(b.transfer->downloadCommand(0));
    }
    QVERIFY(!b.chainEnds());
    QVERIFY(!b.transfer->isRunning());
    QVERIFY(!b.progress.shown);
    QCOMPARE(b.progress.events.last(), QStringLiteral("close"));
    // The user is told which file did not arrive.
    QCOMPARE(b.prompter.messages.size(), 1);
    const QString text = b.prompter.texts().last();
    QVERIFY2(text.startsWith(b.pack.text(upload ? 618 : 596)), qPrintable(text));
    QVERIFY2(text.contains(formatPackText(b.pack.text(980), b.transfer->fileList().at(position))), qPrintable(text));
    QVERIFY(b.manager->openSlot.isEmpty());
    if (!upload) {
        // A download that fails leaves the slot folder exactly as it was: no new file, no half
        // file, no file gone.
        QCOMPARE(QDir(b.slotFolder(name)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"TP.csv"});
        QCOMPARE(readAll(b.slotFolder(name) + QStringLiteral("TP.csv")), QByteArray("whole old copy\r\n"));
        QCOMPARE(b.manager->pendingSlot, name);
    }
    // The chain is over: an event that still comes moves nothing.
    b.transfer->mtc1getFileOK(QStringLiteral("lib_a\\TP.csv"));
    b.transfer->mtc1putFileOK(QStringLiteral("x"));
    QVERIFY(!b.transfer->isRunning());
    QCOMPARE(b.prompter.messages.size(), 1);
}

void TestLibraryTransfer::cancelEndsTheChainQuietly()
{
    // Cancel in the progress window ends a running download as a lost link does, without a
    // message: the progress window closes, nothing opens, and the file still under way moves
    // nothing when it arrives. A new chain then runs as usual.
    Bench b;
    b.sim.setBlockSize(200);
    QVERIFY(b.login());
    QSignalSpy done(b.transfer.get(), &LibraryTransfer::fileDone);
    QSignalSpy ended(b.transfer.get(), &LibraryTransfer::chainEnded);
    QSignalSpy arrived(&b.control, &mtc::getFileOK);
    QSignalSpy failed(&b.control, &mtc::getFileErr);
    QVERIFY(b.transfer->downloadCommand(0));
    QVERIFY(done.wait(kChainMs));
    QVERIFY(b.transfer->isRunning());
    const int arrivedBefore = int(arrived.size() + failed.size());

    b.transfer->cancelChain();
    QCOMPARE(ended.size(), 1);
    QCOMPARE(ended.first().at(0).toBool(), false);
    QVERIFY(!b.transfer->isRunning());
    QVERIFY(!b.transfer->lastChainCompleted());
    QVERIFY(!b.progress.shown);
    QCOMPARE(b.progress.events.last(), QStringLiteral("close"));
    QVERIFY(b.prompter.messages.isEmpty());
    QVERIFY(b.manager->openSlot.isEmpty());

    const int doneAtCancel = int(done.size());
    // The file under way ends either way (its stage went with the chain).
    QTRY_VERIFY_WITH_TIMEOUT(arrived.size() + failed.size() > arrivedBefore, kChainMs);
    QCOMPARE(int(done.size()), doneAtCancel);
    QVERIFY(!b.transfer->isRunning());
    QCOMPARE(ended.size(), 1);
    b.transfer->cancelChain(); // nothing runs: nothing to end
    QCOMPARE(ended.size(), 1);

    QVERIFY(b.transfer->downloadCommand(0));
    QVERIFY(b.chainEnds());
    QCOMPARE(b.manager->openSlot, QStringLiteral("lib_a"));
    QVERIFY(b.prompter.messages.isEmpty());
}

void TestLibraryTransfer::slotFolderNotWritable()
{
    Bench b;
    QVERIFY(b.login());
    QVERIFY(b.manager->OpenFolderLibrary(kSamples));
    writeFile(b.home() + QStringLiteral("/data/lib_a"), "a file where the slot folder belongs");
    QSignalSpy received(&b.sim, &ExchangeSim::frameReceived);
    QVERIFY(!b.transfer->uploadCommand(0));
    QVERIFY(!b.transfer->isRunning());
    QVERIFY(!b.progress.shown);
    QCOMPARE(b.progress.events.last(), QStringLiteral("close"));
    QCOMPARE(b.prompter.messages.size(), 1);
    QVERIFY(b.prompter.texts().first().startsWith(b.pack.text(983)));
    QCOMPARE(received.count(), 0);
}

QTEST_GUILESS_MAIN(TestLibraryTransfer)
#include "tst_librarytransfer.moc"
