// taroba under faults, run as the user runs it: writes cut short by a full disk (a file-size limit
// stands in for it), kills at random moments, two saves into one folder at once. Whatever happens,
// a library folder holds the whole old library or the whole new one, and success is said only
// when it is true.

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>
#include <cstring>
#include <map>
#include <memory>
#include <sys/resource.h>

#include "support/TestFiles.h"

using testfiles::readAll;
using testfiles::Files;
using testfiles::filesOf;
using testfiles::writeFile;

namespace {

// Program folder with no trailing slash, so built paths add "/"; it holds the taroba and
// exchange-sim programs and the ini folder.
const QString kProgram = QStringLiteral(TAROBA_PROGRAM_DIR);
// Kills per loop: every run starts the program anew, which under the sanitizers takes seconds.
constexpr int kKills = 10;
// The sample library in the source tree: the newer library in these tests and the simulator's
// seed.
const QString kSamples = QStringLiteral(TAROBA_SOURCE_DIR "/data/samples");
// The ten library file names writeOlderLibrary copies from the samples.
const QStringList kLibrary = {QStringLiteral("TP.csv"),  QStringLiteral("Fun.csv"),  QStringLiteral("Rtn.csv"),
                              QStringLiteral("Srv.csv"), QStringLiteral("OFC.csv"),  QStringLiteral("sys.cfg"),
                              QStringLiteral("hivr.cfg"), QStringLiteral("Pwd.csv"), QStringLiteral("RADR.csv"),
                              QStringLiteral("Skip.csv")};

// The library files of a folder by name in lower case: the same library whatever spelling a
// slot save or a folder save gave the names.
Files libraryOf(const QString &folder)
{
    // Keys are lower-cased, so "Sys.cfg" and "sys.cfg" give one entry; a folder holding both
    // spellings would keep only one of them.
    Files files;
    for (const auto &[name, bytes] : filesOf(folder))
        files[name.toLower()] = bytes;
    return files;
}

} // namespace

// Fault tests that start the built taroba as a child process, so kills and file-size limits act on
// a real process; each test gets a new temporary folder whose home holds the program's ini files
// and an empty folder for slot A.
class TestCommandFaults : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void fullDisk_data();
    void fullDisk();
    void killedImportLeavesOldOrNew();
    void killedDownloadLeavesOldOrNew();
    void twoSavesIntoOneFolder();
    void withoutLanguagePackNothingIsWritten_data();
    void withoutLanguagePackNothingIsWritten();

private:
    QString path(const QString &relative) const { return m_dir->filePath(relative); }
    // Runs taroba with a file-size limit (bytes; negative: none); returns the exit code (-1: crashed).
    int taroba(const QStringList &args, qint64 limit = -1, QString *err = nullptr);
    // Builds, without starting, a taroba process with the password in its environment and --home
    // after the first argument; the caller owns it and must start it.
    QProcess *start(const QStringList &args);
    // Starts exchange-sim on a port the system chooses and keeps that port in m_port.
    void startSimulator();
    // An older library that opens: the sample with an edit in every file that has a port number.
    void writeOlderLibrary(const QString &folder, bool slotNames);

    std::unique_ptr<QTemporaryDir> m_dir;
    // The running simulator, if any; cleanup kills it.
    std::unique_ptr<QProcess> m_sim;
    // The simulator's port as text; start adds device options only when it is set.
    QString m_port;
};

void TestCommandFaults::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The program folder holds the reference tables the route and service tables need.
    for (const QString &name : QDir(kProgram + QStringLiteral("/ini")).entryList(QDir::Files))
        writeFile(path(QStringLiteral("home/ini/") + name), readAll(kProgram + QStringLiteral("/ini/") + name));
    // The home's folder for slot A, which download A writes into and fullDisk fills with an older
    // library.
    QDir().mkpath(path(QStringLiteral("home/data/lib_a")));
}

void TestCommandFaults::cleanup()
{
    // The simulator is killed and waited for before the temporary folder, which holds its root, is
    // removed.
    if (m_sim) {
        m_sim->kill();
        m_sim->waitForFinished(5000);
        m_sim.reset();
    }
    m_dir.reset();
}

void TestCommandFaults::startSimulator()
{
    m_sim = std::make_unique<QProcess>();
    // Port 0 makes the system choose; the store root lies in the test folder and is seeded from
    // the samples, with one user whose password start() also sends.
    m_sim->start(kProgram + QStringLiteral("/exchange-sim"),
                 {QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--root"),
                  path(QStringLiteral("simroot")), QStringLiteral("--seed"), kSamples, QStringLiteral("--user"),
                  QStringLiteral("tester:s3cret"), QStringLiteral("--quiet")});
    QVERIFY(m_sim->waitForStarted());
    // QTRY_VERIFY keeps the event loop running until the first line arrives, failing after its
    // default five seconds.
    QTRY_VERIFY(m_sim->canReadLine());
    const QString line = QString::fromUtf8(m_sim->readLine()).trimmed();
    QVERIFY2(line.startsWith(QLatin1String("listening 127.0.0.1:")), qPrintable(line));
    m_port = line.section(QLatin1Char(':'), -1);
}

QProcess *TestCommandFaults::start(const QStringList &args)
{
    // The process gets this object as parent, yet the callers hold it in a unique_ptr, which
    // deletes it; the parent drops it on deletion.
    auto *process = new QProcess(this);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TAROBA_PASSWORD"), QStringLiteral("s3cret"));
    process->setProcessEnvironment(env);
    // args.first() is the subcommand and goes first, then --home; args must not be empty.
    QStringList all{args.first(), QStringLiteral("--home"), path(QStringLiteral("home"))};
    // Device options are added only for get, download and upload, and only once a simulator has
    // given a port.
    if (!m_port.isEmpty() && QStringList{"get", "download", "upload"}.contains(args.first()))
        all << QStringLiteral("--host") << QStringLiteral("127.0.0.1") << QStringLiteral("--port") << m_port
            << QStringLiteral("--user") << QStringLiteral("tester");
    process->setProgram(kProgram + QStringLiteral("/taroba"));
    process->setArguments(all + args.mid(1));
    return process;
}

int TestCommandFaults::taroba(const QStringList &args, qint64 limit, QString *err)
{
    // The unique_ptr deletes the process at return; a process still running is killed then.
    std::unique_ptr<QProcess> process(start(args));
    if (limit >= 0) {
        // Runs in the child between fork and exec: SIGXFSZ is ignored, so a write past the limit
        // fails with EFBIG instead of killing the process, and only the soft file-size limit drops
        // to the given bytes; 0 makes any file write fail.
        process->setChildProcessModifier([limit] {
            ::signal(SIGXFSZ, SIG_IGN);
            struct rlimit full;
            ::getrlimit(RLIMIT_FSIZE, &full);
            full.rlim_cur = rlim_t(limit);
            ::setrlimit(RLIMIT_FSIZE, &full);
        });
    }
    process->start();
    // A run that has not finished within 60 seconds gives -2.
    if (!process->waitForFinished(60000))
        return -2;
    const QString text = QString::fromUtf8(process->readAllStandardError());
    if (err)
        *err = text;
    // A process killed by a signal, or crashed, gives -1 whatever its exit code reads.
    return process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
}

void TestCommandFaults::writeOlderLibrary(const QString &folder, bool slotNames)
{
    for (const QString &name : kLibrary) {
        QByteArray bytes = readAll(kSamples + QLatin1Char('/') + name);
        // Trailing blank lines are read past: the older library opens and differs in every file.
        bytes += "\r\n";
        // With slotNames sys.cfg is written as Sys.cfg; libraryOf lowercases names, so the two
        // compare equal.
        const QString target = slotNames && name == QLatin1String("sys.cfg") ? QStringLiteral("Sys.cfg") : name;
        writeFile(folder + QLatin1Char('/') + target, bytes);
    }
}

void TestCommandFaults::fullDisk_data()
{
    QTest::addColumn<QStringList>("args"); // %D: the test folder
    QTest::addColumn<QString>("kept");     // the folder (or file) that must stay as it was
    QTest::addColumn<bool>("device");
    // Each command runs under a limit of 0 bytes and of 4096; the limit travels as the last
    // argument and fullDisk takes it off before running.
    for (const qint64 limit : {0, 4096}) {
        const QString at = QStringLiteral(", %1 bytes").arg(limit);
        QTest::newRow(qPrintable(QStringLiteral("resave") + at))
            << QStringList{"resave", kSamples, "%D/old", QString::number(limit)} << "old" << false;
        QTest::newRow(qPrintable(QStringLiteral("import") + at))
            << QStringList{"import", "%D/sample.tzip", "%D/old", QString::number(limit)} << "old" << false;
        // get copies one file from the device into the folder "old".
        QTest::newRow(qPrintable(QStringLiteral("get") + at))
            << QStringList{"get", "lib_a/TP.csv", "%D/old/TP.csv", QString::number(limit)} << "old" << true;
        // download A replaces the home's slot A folder.
        QTest::newRow(qPrintable(QStringLiteral("download") + at))
            << QStringList{"download", "A", QString::number(limit)} << "home/data/lib_a" << true;
        // upload writes into the simulator's store, so the simulator's slot A folder is the one
        // that must stay unchanged.
        QTest::newRow(qPrintable(QStringLiteral("upload --from") + at))
            << QStringList{"upload", "A", "--from", "%D/old", QString::number(limit)} << "simroot/lib_a" << true;
    }
}

void TestCommandFaults::fullDisk()
{
    QFETCH(QStringList, args);
    QFETCH(QString, kept);
    QFETCH(bool, device);
    // The limit is taken off before %D is replaced, so it never reaches taroba.
    const qint64 limit = args.takeLast().toLongLong();
    for (QString &arg : args)
        arg.replace(QStringLiteral("%D"), m_dir->path());
    if (device)
        startSimulator();
    // Both possible targets hold the older library, and sample.tzip is made for the import rows,
    // all before the limited run.
    writeOlderLibrary(path(QStringLiteral("old")), false);
    writeOlderLibrary(path(QStringLiteral("home/data/lib_a")), true);
    QCOMPARE(taroba({QStringLiteral("export"), kSamples, path(QStringLiteral("sample.tzip"))}), 0);
    // For uploads the store's slot A gets the older library after the simulator has seeded its
    // root from the samples.
    if (args.first() == QLatin1String("upload"))
        writeOlderLibrary(path(QStringLiteral("simroot/lib_a")), false);
    const Files before = filesOf(path(kept));

    QString err;
    const int code = taroba(args, limit, &err);
    // Exactly 1: a crash (-1) or a hang (-2) fails as well.
    QVERIFY2(code == 1, qPrintable(QStringLiteral("exit %1: %2").arg(code).arg(err)));
    // The system's reason reaches the user.
    QVERIFY2(err.contains(QString::fromLocal8Bit(std::strerror(EFBIG))), qPrintable(err));
    QCOMPARE(filesOf(path(kept)), before);

    // Without the limit the same command goes through.
    QVERIFY2(taroba(args, -1, &err) == 0, qPrintable(err));
    // The unlimited run changed the folder, so the unchanged result above was not a command that
    // would have written nothing anyway.
    QVERIFY(filesOf(path(kept)) != before);
}

void TestCommandFaults::killedImportLeavesOldOrNew()
{
    QCOMPARE(taroba({QStringLiteral("export"), kSamples, path(QStringLiteral("sample.tzip"))}), 0);
    const QString probe = path(QStringLiteral("probe"));
    // A first import into "probe" records the newer library as import writes it.
    QCOMPARE(taroba({QStringLiteral("import"), path(QStringLiteral("sample.tzip")), probe}), 0);
    const Files newer = libraryOf(probe);
    writeOlderLibrary(path(QStringLiteral("older")), false);
    const Files older = libraryOf(path(QStringLiteral("older")));
    // Older and newer must differ, or the checks in the loop could not tell them apart.
    QVERIFY(newer != older);

    QElapsedTimer clock;
    clock.start();
    // A second import, into a folder that already holds a library as the loop's targets do, times
    // a full run in microseconds.
    QCOMPARE(taroba({QStringLiteral("import"), path(QStringLiteral("sample.tzip")), probe}), 0);
    const qint64 runUs = clock.nsecsElapsed() / 1000;
    // The seed is printed so a failing run's delays can be replayed.
    const quint32 seed = QRandomGenerator::global()->generate();
    qInfo("seed %u, an import takes %lld us", seed, runUs);
    QRandomGenerator random(seed);
    int fromNew = 0;
    for (int i = 0; i < kKills; ++i) {
        const QString target = path(QStringLiteral("lib%1").arg(i));
        // Each kill gets its own folder holding the older library.
        writeOlderLibrary(target, false);
        std::unique_ptr<QProcess> process(start({QStringLiteral("import"), path(QStringLiteral("sample.tzip")), target}));
        process->start();
        QVERIFY(process->waitForStarted());
        // The delay is 0.3 to 1.2 times a full import: with runUs 200000 it lies between 60000 and
        // 240000 microseconds, so some kills come after the import has finished.
        QThread::usleep(qint64(double(runUs) * (0.3 + random.bounded(0.9))));
        process->kill();
        QVERIFY(process->waitForFinished(20000));
        // The next use of the folder finishes or drops what the kill cut short.
        QString err;
        // check exits 0 only on a library that opens without errors.
        QVERIFY2(taroba({QStringLiteral("check"), target}, -1, &err) == 0, qPrintable(err));
        const Files found = libraryOf(target);
        QVERIFY2(found == older || found == newer, qPrintable(QStringLiteral("kill %1: a mix").arg(i)));
        // Counts kills that came after the new library was in place.
        fromNew += found == newer;
    }
    qInfo("%d of %d killed imports had replaced the library", fromNew, kKills);
}

void TestCommandFaults::killedDownloadLeavesOldOrNew()
{
    startSimulator();
    const QString slot = path(QStringLiteral("home/data/lib_a"));
    // The first download fills slot A with the exchange's library, recorded as newer; the second,
    // into a filled folder, is timed.
    QCOMPARE(taroba({QStringLiteral("download"), QStringLiteral("A")}), 0);
    const Files newer = libraryOf(slot);
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(taroba({QStringLiteral("download"), QStringLiteral("A")}), 0);
    const qint64 runUs = clock.nsecsElapsed() / 1000;
    // The folder is removed before writing, so the older library holds none of the files the
    // download left.
    QDir(slot).removeRecursively();
    writeOlderLibrary(slot, true);
    const Files older = libraryOf(slot);
    QVERIFY(newer != older);

    const quint32 seed = QRandomGenerator::global()->generate();
    qInfo("seed %u, a download takes %lld us", seed, runUs);
    QRandomGenerator random(seed);
    for (int i = 0; i < kKills; ++i) {
        std::unique_ptr<QProcess> process(start({QStringLiteral("download"), QStringLiteral("A")}));
        process->start();
        QVERIFY(process->waitForStarted());
        // Delays run from 0.2 to 1.2 times a full download.
        QThread::usleep(qint64(double(runUs) * (0.2 + random.bounded(1.0))));
        process->kill();
        QVERIFY(process->waitForFinished(20000));
        QString err;
        QVERIFY2(taroba({QStringLiteral("check"), slot}, -1, &err) == 0, qPrintable(err));
        const Files found = libraryOf(slot);
        QVERIFY2(found == older || found == newer, qPrintable(QStringLiteral("kill %1: a mix").arg(i)));
        // All kills share one slot folder, so after one that let the download finish the older
        // library is put back for the next.
        if (found == newer) {
            QDir(slot).removeRecursively();
            writeOlderLibrary(slot, true);
        }
    }
}

void TestCommandFaults::twoSavesIntoOneFolder()
{
    // Two libraries saved into one folder at the same moment: the folder ends as one of them.
    writeOlderLibrary(path(QStringLiteral("older")), false);
    // a and b are the two libraries as a resave writes them; the shared folder must end as one of
    // them.
    QCOMPARE(taroba({QStringLiteral("resave"), kSamples, path(QStringLiteral("a"))}), 0);
    QCOMPARE(taroba({QStringLiteral("resave"), path(QStringLiteral("older")), path(QStringLiteral("b"))}), 0);
    const Files a = libraryOf(path(QStringLiteral("a")));
    const Files b = libraryOf(path(QStringLiteral("b")));
    QVERIFY(a != b);
    for (int round = 0; round < 6; ++round) {
        const QString target = path(QStringLiteral("both%1").arg(round));
        // The target exists before either save starts.
        QDir().mkpath(target);
        std::unique_ptr<QProcess> first(start({QStringLiteral("resave"), kSamples, target}));
        std::unique_ptr<QProcess> second(start({QStringLiteral("resave"), path(QStringLiteral("older")), target}));
        first->start();
        // Both start with no wait between them, so their writes overlap.
        second->start();
        QVERIFY(first->waitForFinished(30000));
        QVERIFY(second->waitForFinished(30000));
        // Each either saved or said why not.
        QCOMPARE(first->exitStatus(), QProcess::NormalExit);
        QCOMPARE(second->exitStatus(), QProcess::NormalExit);
        const Files found = libraryOf(target);
        QVERIFY2(found == a || found == b, qPrintable(QStringLiteral("round %1: a mix").arg(round)));
    }
}


void TestCommandFaults::withoutLanguagePackNothingIsWritten_data()
{
    QTest::addColumn<QStringList>("args"); // %D: the test folder
    QTest::addColumn<int>("code");
    // Commands that write exit 1; check exits 2, as for a library that does not open.
    QTest::newRow("resave") << QStringList{"resave", "%D/old"} << 1;
    QTest::newRow("resave into another folder") << QStringList{"resave", kSamples, "%D/old"} << 1;
    QTest::newRow("import") << QStringList{"import", "%D/sample.tzip", "%D/old"} << 1;
    QTest::newRow("check") << QStringList{"check", "%D/old"} << 2;
}

void TestCommandFaults::withoutLanguagePackNothingIsWritten()
{
    // The tables keep their values as the pack's texts: a program folder that lost its packs must
    // not write every value as "(Null)" and say it saved.
    QFETCH(QStringList, args);
    QFETCH(int, code);
    for (QString &arg : args)
        arg.replace(QStringLiteral("%D"), m_dir->path());
    // "old" holds the older library, which a command writing "(Null)" values would change.
    writeOlderLibrary(path(QStringLiteral("old")), false);
    QCOMPARE(taroba({QStringLiteral("export"), kSamples, path(QStringLiteral("sample.tzip"))}), 0);
    // Every *.lan file in the home's ini folder is deleted, leaving the program without its packs.
    for (const QString &name : QDir(path(QStringLiteral("home/ini"))).entryList({QStringLiteral("*.lan")}))
        QVERIFY(QFile::remove(path(QStringLiteral("home/ini/") + name)));
    const Files before = filesOf(path(QStringLiteral("old")));
    QString err;
    // --lang 1 goes before the row's arguments.
    QCOMPARE(taroba(QStringList{QStringLiteral("--lang"), QStringLiteral("1")} + args, -1, &err), code);
    QVERIFY2(err.contains(QLatin1String("without the language pack")), qPrintable(err));
    // No file in "old" changed.
    QCOMPARE(filesOf(path(QStringLiteral("old"))), before);
}

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestCommandFaults)
#include "tst_commandfaults.moc"
