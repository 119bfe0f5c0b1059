// The file writer and the whole-folder replace under faults: a write cut short by a full disk (a
// file-size limit stands in for it), a kill between any two steps of a replace, links, FIFOs,
// devices and oversize files, a second holder of a folder.

#include "core/base/AtomicSave.h"
#include "core/library/LibraryFolder.h"
#include "fileio/DurableFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <map>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/TestFiles.h"

using namespace taroba;
using testfiles::readAll;
using testfiles::FileSizeLimit;
using testfiles::Files;
using testfiles::writeFile;
using testfiles::filesOf;

namespace {

// Step number at which the hook below answers false; at -1 it answers true for every step, since
// the replace test only sets it to step numbers from 0 up.
int g_stopAt = -1;
bool stopAtStep(int step)
{
    return step != g_stopAt;
}

// The old library mixes spellings (fun.csv, Sys.cfg) against the new one (Fun.csv, sys.cfg), so a
// replace that goes through must also drop the old spellings, and notes.txt is there to show that
// a file outside the set is left alone.
const Files kOld = {{QStringLiteral("TP.csv"), "old ports"},     {QStringLiteral("fun.csv"), "old functions"},
                    {QStringLiteral("Sys.cfg"), "old settings"}, {QStringLiteral("Pwd.csv"), "old passwords"},
                    {QStringLiteral("notes.txt"), "not a library file"}};
// The new library: Sys.cfg becomes sys.cfg, Pwd.csv is not part of it any more.
const Files kNew = {{QStringLiteral("TP.csv"), "new ports"},
                    {QStringLiteral("Fun.csv"), "new functions"},
                    {QStringLiteral("sys.cfg"), "new settings"},
                    {QStringLiteral("notes.txt"), "not a library file"}};
// The names the replace manages; Pwd.csv is in the set but not in kNew, so a finished commit
// removes it, while notes.txt is outside the set and stays in both libraries.
const QStringList kSet = {QStringLiteral("TP.csv"), QStringLiteral("Fun.csv"), QStringLiteral("sys.cfg"),
                          QStringLiteral("Pwd.csv")};

} // namespace

class TestLibraryFolder : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void writeCutShortLeavesTheOldFile_data();
    void writeCutShortLeavesTheOldFile();
    void neverWritesThroughALink();
    void readRefusesWhatIsNoLibraryFile_data();
    void readRefusesWhatIsNoLibraryFile();
    void otherSpellingThatIsTheSameFileStays();
    void replaceInterruptedAtEveryStep();
    void stageWithoutJournalIsLitter();
    void replaceRefusesALink();
    void secondHolderIsRefused();

private:
    QString path(const QString &relative) const { return m_dir->filePath(relative); }
    void fill(const QString &folder, const Files &files);
    // Made fresh in init for every test function and data row and dropped in cleanup, so no test
    // sees files another one left.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestLibraryFolder::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestLibraryFolder::cleanup()
{
    // Cleared here so that a replace test that fails between setting and resetting the hook cannot
    // leave a stopping hook for the tests that follow.
    LibraryFolder::setStepHook(nullptr);
    m_dir.reset();
}

void TestLibraryFolder::fill(const QString &folder, const Files &files)
{
    for (const auto &[name, bytes] : files)
        writeFile(folder + QLatin1Char('/') + name, bytes);
}

void TestLibraryFolder::writeCutShortLeavesTheOldFile_data()
{
    // limit is the process file-size limit in bytes and size the bytes written: 0 against 100
    // fails on the first byte, 99 against 100 fails on the last one, and the 4096 and 20000 rows
    // cut a 40000-byte write part way.
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("size");
    QTest::newRow("nothing fits") << 0 << 100;
    QTest::newRow("one byte short") << 99 << 100;
    QTest::newRow("a page") << 4096 << 40000;
    QTest::newRow("past a write buffer") << 20000 << 40000;
}

void TestLibraryFolder::writeCutShortLeavesTheOldFile()
{
    QFETCH(int, limit);
    QFETCH(int, size);
    const QString target = path(QStringLiteral("TP.csv"));
    writeFile(target, "the old file\r\n");
    QString error;
    bool ok = true;
    {
        // Scoped to this block so the limit is lifted before the checks and before the second,
        // unlimited save below.
        FileSizeLimit full{rlim_t(limit)};
        ok = saveAtomically(target, [size](QIODevice &d, QString *) { return d.write(QByteArray(size, 'x')) == size; },
                            &error);
    }
    QVERIFY(!ok);
    // The error text is exactly the system text for EFBIG, the error a write past the file-size
    // limit gets.
    QCOMPARE(error, QString::fromLocal8Bit(strerror(EFBIG)));
    QCOMPARE(readAll(target), QByteArray("the old file\r\n"));
    // Only TP.csv is left in the folder, so the temporary file the save wrote into was removed
    // when it failed.
    QCOMPARE(filesOf(path(QString())).size(), size_t(1)); // no temporary file left
    // And without the limit the same write goes through.
    QVERIFY(saveAtomically(target, [size](QIODevice &d, QString *) { return d.write(QByteArray(size, 'x')) == size; }));
    QCOMPARE(readAll(target), QByteArray(size, 'x'));
}

void TestLibraryFolder::neverWritesThroughALink()
{
    writeFile(path(QStringLiteral("decoy")), "decoy");
    QVERIFY(QFile::link(path(QStringLiteral("decoy")), path(QStringLiteral("sys.cfg"))));
    QString error;
    // sys.cfg is a symbolic link to decoy; the write must refuse it rather than follow it, which
    // the unchanged decoy and the link still in place confirm.
    QVERIFY(!writeBytesDurably(path(QStringLiteral("sys.cfg")), "KEY=1\r\n", &error));
    QVERIFY2(error.contains(QLatin1String("symbolic link")), qPrintable(error));
    QCOMPARE(readAll(path(QStringLiteral("decoy"))), QByteArray("decoy"));
    QVERIFY(QFileInfo(path(QStringLiteral("sys.cfg"))).isSymLink());
}

void TestLibraryFolder::readRefusesWhatIsNoLibraryFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("failure");
    QTest::newRow("link to a file") << "link" << int(fileio::ReadFailure::Link);
    // A link to a device is reported as Link, not NotRegular, so the link is caught before
    // anything follows it.
    QTest::newRow("link to /dev/zero") << "zero" << int(fileio::ReadFailure::Link);
    QTest::newRow("device") << "device" << int(fileio::ReadFailure::NotRegular);
    QTest::newRow("FIFO without a writer") << "fifo" << int(fileio::ReadFailure::NotRegular);
    QTest::newRow("folder") << "folder" << int(fileio::ReadFailure::NotRegular);
    QTest::newRow("17 MiB") << "large" << int(fileio::ReadFailure::TooLarge);
    QTest::newRow("missing") << "missing" << int(fileio::ReadFailure::Missing);
    // Exactly 16 MiB reads as success while 17 MiB fails as TooLarge, so 16 MiB itself is within
    // fileio::kMaxLibraryFileBytes.
    QTest::newRow("16 MiB exactly") << "limit" << int(fileio::ReadFailure::None);
}

void TestLibraryFolder::readRefusesWhatIsNoLibraryFile()
{
    QFETCH(QString, kind);
    QFETCH(int, failure);
    const QString file = path(QStringLiteral("TP.csv"));
    const QByteArray native = QFile::encodeName(file);
    if (kind == QLatin1String("link")) {
        writeFile(path(QStringLiteral("passwd")), "root:x:0:0\n");
        QVERIFY(QFile::link(path(QStringLiteral("passwd")), file));
    } else if (kind == QLatin1String("zero")) {
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), file));
    } else if (kind == QLatin1String("device")) {
        // A device reached by its own name: read where it stands, it would never end.
        const QString zero = QStringLiteral("/dev/zero");
        std::string out;
        fileio::ReadFailure why = fileio::ReadFailure::None;
        // Read by its own name and not through TP.csv, so this row makes its own call with no
        // error string and returns before the shared read below.
        QVERIFY(!fileio::readRegularFile(QFile::encodeName(zero).toStdString(), fileio::kMaxLibraryFileBytes, &out,
                                         &why, nullptr));
        QCOMPARE(int(why), failure);
        return;
    } else if (kind == QLatin1String("fifo")) {
        // Nothing ever opens the FIFO for writing; the row expects it to be refused as NotRegular.
        QCOMPARE(::mkfifo(native.constData(), 0600), 0);
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(file));
    } else if (kind == QLatin1String("large")) {
        writeFile(file, QByteArray(17 * 1024 * 1024, 'x'));
    } else if (kind == QLatin1String("limit")) {
        writeFile(file, QByteArray(16 * 1024 * 1024, 'x'));
    }
    QElapsedTimer clock;
    clock.start();
    std::string out;
    std::string error;
    // Starts as System, which no row expects, so a read that never sets why fails the comparison
    // below for every row.
    fileio::ReadFailure why = fileio::ReadFailure::System;
    const bool ok = fileio::readRegularFile(native.toStdString(), fileio::kMaxLibraryFileBytes, &out, &why, &error);
    QCOMPARE(ok, failure == int(fileio::ReadFailure::None));
    QCOMPARE(int(why), failure);
    // On success the whole 16 MiB comes back; on any refusal out must be left empty.
    if (ok)
        QCOMPARE(qint64(out.size()), qint64(16 * 1024 * 1024));
    else
        QVERIFY(out.empty());
}

void TestLibraryFolder::otherSpellingThatIsTheSameFileStays()
{
    // On a file system blind to letter case the listing shows the file just written under its
    // other spelling; a second name of the same file stands in for that here.
    writeFile(path(QStringLiteral("sys.cfg")), "new settings");
    // The hard link makes SYS.CFG the same file as sys.cfg, while Sys.cfg, written next, is a
    // separate older copy.
    QVERIFY(::link(QFile::encodeName(path(QStringLiteral("sys.cfg"))).constData(),
                   QFile::encodeName(path(QStringLiteral("SYS.CFG"))).constData())
            == 0);
    writeFile(path(QStringLiteral("Sys.cfg")), "an older copy");
    // Removes Sys.cfg but keeps SYS.CFG because it is sys.cfg itself, which leaves the two names
    // of the one file, both holding the new settings.
    removeOtherSpellings(path(QStringLiteral("sys.cfg")));
    const Files left = filesOf(path(QString()));
    QCOMPARE(left.size(), size_t(2));
    QCOMPARE(left.at(QStringLiteral("sys.cfg")), QByteArray("new settings"));
    QCOMPARE(left.at(QStringLiteral("SYS.CFG")), QByteArray("new settings"));
}

void TestLibraryFolder::replaceInterruptedAtEveryStep()
{
    // A kill between any two steps of a replace: the next lock of the folder finishes it, and the
    // folder then holds exactly the new library.
    LibraryFolder::setStepHook(stopAtStep);
    int completedAt = -1;
    // Each step gets its own folder lib<step>; the loop ends at the first step the commit runs
    // past without being stopped.
    for (int step = 0; step < 50 && completedAt < 0; ++step) {
        const QString folder = path(QStringLiteral("lib%1").arg(step));
        fill(folder, kOld);
        {
            LibraryFolder library(folder);
            QVERIFY(library.lock());
            QVERIFY(library.beginStage());
            // notes.txt is not staged, yet it is expected in the end state because it is outside
            // kSet and the old copy stays.
            for (const auto &[name, bytes] : kNew)
                if (name != QLatin1String("notes.txt"))
                    QVERIFY(library.stageFile(name, bytes));
            // The stop applies only to this commit; it is reset before the second lock so that the
            // recovery runs with no step stopped.
            g_stopAt = step;
            if (library.commit(kSet))
                completedAt = step;
            g_stopAt = -1;
            // The lock goes with the object, as with a killed process.
        }
        {
            LibraryFolder again(folder);
            QVERIFY(again.lock());
        }
        // Expected for every stopped step, 0 included: after the recovery the folder holds the new
        // library, never the old one or a mix.
        QCOMPARE(filesOf(folder), kNew);
    }
    // The commit was stopped at steps 0 to 3 at least, so it passed through four or more hooked
    // steps.
    QVERIFY2(completedAt > 3, "the replace has a step per file");
}

void TestLibraryFolder::stageWithoutJournalIsLitter()
{
    const QString folder = path(QStringLiteral("lib"));
    fill(folder, kOld);
    {
        LibraryFolder library(folder);
        QVERIFY(library.lock());
        QVERIFY(library.beginStage());
        QVERIFY(library.stageFile(QStringLiteral("TP.csv"), "new ports"));
        // A kill before the journal: a stage and a half-written file are left behind.
        const QString stage = library.stageFolder();
        writeFile(folder + QStringLiteral("/.TP.csv.taroba-Ab12Cd"), "half");
        // A file of the user's that only looks alike stays.
        writeFile(folder + QStringLiteral("/.TP.csv.backup"), "mine");
        QVERIFY(QDir(stage).exists());
        // Renamed to another .taroba-stage- name, so the next lock cannot rely on the exact folder
        // name this object made.
        QVERIFY(::rename(QFile::encodeName(stage.chopped(1)).constData(),
                         QFile::encodeName(folder + QStringLiteral("/.taroba-stage-kept01")).constData())
                == 0);
    }
    // More than kOld plus the backup: the half-written file and the renamed stage are there too.
    QVERIFY(filesOf(folder).size() > kOld.size() + 1);
    {
        LibraryFolder again(folder);
        QVERIFY(again.lock());
    }
    // The staged TP.csv was never applied, as no journal existed; the next lock removed the half
    // file and the stage but left the user's backup.
    Files expected = kOld;
    expected[QStringLiteral(".TP.csv.backup")] = "mine";
    QCOMPARE(filesOf(folder), expected);
}

void TestLibraryFolder::replaceRefusesALink()
{
    const QString folder = path(QStringLiteral("lib"));
    fill(folder, kOld);
    // Sys.cfg is replaced by a sys.cfg symbolic link to decoy, the spelling the new library
    // writes.
    QFile::remove(folder + QStringLiteral("/Sys.cfg"));
    writeFile(path(QStringLiteral("decoy")), "decoy");
    QVERIFY(QFile::link(path(QStringLiteral("decoy")), folder + QStringLiteral("/sys.cfg")));
    const Files before = filesOf(folder);
    LibraryFolder library(folder);
    QVERIFY(library.lock());
    QVERIFY(library.beginStage());
    // Here notes.txt is staged too, and the commit still fails on the link.
    for (const auto &[name, bytes] : kNew)
        QVERIFY(library.stageFile(name, bytes));
    QVERIFY(!library.commit(kSet));
    QCOMPARE(library.failure(), LibraryFolder::Failure::Link);
    QCOMPARE(library.failurePath(), folder + QStringLiteral("/sys.cfg"));
    // Abandoned before unlocking, after which the folder matches the listing taken before the
    // lock, so no stage is left over.
    library.abandon();
    library.unlock();
    QCOMPARE(filesOf(folder), before);
    QCOMPARE(readAll(path(QStringLiteral("decoy"))), QByteArray("decoy"));
}

void TestLibraryFolder::secondHolderIsRefused()
{
    const QString folder = path(QStringLiteral("lib"));
    fill(folder, kOld);
    LibraryFolder first(folder);
    QVERIFY(first.lock());
    LibraryFolder second(folder);
    // Both holders are in one process, so the lock shuts out a second object and not only a second
    // process.
    QVERIFY(!second.lock(100));
    QCOMPARE(second.failure(), LibraryFolder::Failure::InUse);
    first.unlock();
    // After the first unlocks, the same object that was refused now gets the lock.
    QVERIFY(second.lock(100));
}

QTEST_GUILESS_MAIN(TestLibraryFolder)
#include "tst_libraryfolder.moc"
