/*
 * Exercises HistoryRepository, a git repository that records library folders, against a fresh
 * temporary folder per test. init writes a small library under lib, and the record helper commits
 * that folder under a library path with a fixed exchange and user. Each test builds its history
 * through record or commit, then reads it back through versions, version, resolve, libraryFiles,
 * fileBytes, changedFolders or libraryFolders and compares the results with what was written.
 * Revisions such as HEAD~1 count back from the latest commit, so the order of the record calls in
 * each test matters. The last tests check folderName and libraryChanges against table-driven rows.
 */
#include "core/history/HistoryChanges.h"
#include "core/history/HistoryRepository.h"
#include "support/HeldLock.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

using namespace taroba;
using testfiles::readAll;
using testfiles::writeFile;

// Each private slot is one test; QtTest calls init before every one of them and before every data
// row.
class TestHistoryRepository : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void commitsOnlyWhatChanged();
    void versionsNameEventExchangeUserAndLibraries();
    void filesComeBackByteForByte();
    void revisionsAsGitUnderstandsThem_data();
    void revisionsAsGitUnderstandsThem();
    void changedFoldersBetweenVersions();
    void removedLibraryLeavesTheTree();
    void brokenHistoryIsNoMissingLibrary();
    void historyWithoutAVersionListsNone();
    void unwritableHistoryFailsWithReason_data();
    void unwritableHistoryFailsWithReason();
    void lockLeftByAKilledWriterIsCleared();
    void folderNames_data();
    void folderNames();
    void changesFileByFile_data();
    void changesFileByFile();

private:
    // Resolves a name inside the current temporary folder, so it is usable only after init has
    // created m_dir.
    QString path(const QString &relative) const { return m_dir->filePath(relative); }
    // Opens a new HistoryRepository on the history folder for each call, so every record sees only
    // what earlier calls left on disk.
    HistoryRepository::Outcome record(const QString &libraryPath, const QString &folder, const QString &event,
                                      QString *hash = nullptr);

    // Replaced in init before each test and each data row, so every run starts without a history
    // and with the two original library files.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestHistoryRepository::init()
{
    // The old temporary folder is deleted when the previous QTemporaryDir is released by this
    // assignment.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The library files are written with CR LF line ends; the contents differ, which lets later
    // tests change one file and leave the other as it was.
    writeFile(path(QStringLiteral("lib/TP.csv")), "tp one\r\n");
    writeFile(path(QStringLiteral("lib/Fun.csv")), "fun\r\n");
    // What a library folder holds besides its files is never part of a version.
    writeFile(path(QStringLiteral("lib/.taroba.lock")), "");
}

HistoryRepository::Outcome TestHistoryRepository::record(const QString &libraryPath, const QString &folder,
                                                         const QString &event, QString *hash)
{
    // The history folder need not exist yet; the first Committed outcome in each test creates it.
    HistoryRepository repository(path(QStringLiteral("history")));
    QString error;
    // A commit takes a list of library path and folder parts plus an event, exchange, user and
    // message. For an event of download, the message is "download e1". When hash is given, it
    // receives the new commit's id.
    const auto outcome = repository.commit({{libraryPath, folder}},
                                           {event, QStringLiteral("e1"), QStringLiteral("admin"), event + QStringLiteral(" e1")},
                                           &error, hash);
    // The error text is logged here because the callers only compare the outcome and would
    // otherwise lose the reason for a failure.
    if (outcome == HistoryRepository::Outcome::Failed)
        qWarning("%s", qPrintable(error));
    return outcome;
}

void TestHistoryRepository::commitsOnlyWhatChanged()
{
    // An empty library into an empty history: nothing to record.
    QDir().mkpath(path(QStringLiteral("empty")));
    // Because the history has no version yet, an empty folder adds no files and gives Unchanged
    // rather than an empty first commit.
    QCOMPARE(record(QStringLiteral("e1/slot-A"), path(QStringLiteral("empty")), QStringLiteral("download")),
             HistoryRepository::Outcome::Unchanged);
    QCOMPARE(record(QStringLiteral("e1/slot-A"), path(QStringLiteral("lib")), QStringLiteral("download")),
             HistoryRepository::Outcome::Committed);
    // Recording identical files under the same path makes no new commit.
    QCOMPARE(record(QStringLiteral("e1/slot-A"), path(QStringLiteral("lib")), QStringLiteral("download")),
             HistoryRepository::Outcome::Unchanged);
    // The same library under another name is another library.
    QCOMPARE(record(QStringLiteral("e1/slot-B"), path(QStringLiteral("lib")), QStringLiteral("download")),
             HistoryRepository::Outcome::Committed);
    // Changing the contents of one file is enough for slot-A to be committed again.
    writeFile(path(QStringLiteral("lib/TP.csv")), "tp two\r\n");
    QCOMPARE(record(QStringLiteral("e1/slot-A"), path(QStringLiteral("lib")), QStringLiteral("upload")),
             HistoryRepository::Outcome::Committed);
    QList<HistoryVersion> versions;
    QString error;
    QVERIFY(HistoryRepository(path(QStringLiteral("history"))).versions(&versions, &error));
    QStringList events;
    for (const HistoryVersion &version : versions)
        events << version.event + QLatin1Char(' ') + version.paths.join(QLatin1Char(','));
    // versions lists the newest commit first. There are exactly three commits because the two
    // Unchanged calls made none.
    QCOMPARE(events, (QStringList{"upload e1/slot-A", "download e1/slot-B", "download e1/slot-A"}));
}

void TestHistoryRepository::versionsNameEventExchangeUserAndLibraries()
{
    QString hash;
    QCOMPARE(record(QStringLiteral("e1/slot-C"), path(QStringLiteral("lib")), QStringLiteral("download"), &hash),
             HistoryRepository::Outcome::Committed);
    HistoryRepository repository(path(QStringLiteral("history")));
    HistoryVersion version;
    QString error;
    // HEAD resolves to the only commit, so its hash matches the one record handed back.
    QVERIFY2(repository.version(QStringLiteral("HEAD"), &version, &error), qPrintable(error));
    QCOMPARE(version.hash, hash);
    // The short hash is expected to be the first seven characters of the full hash.
    QCOMPARE(version.shortHash, hash.left(7));
    QCOMPARE(version.event, QStringLiteral("download"));
    QCOMPARE(version.exchange, QStringLiteral("e1"));
    QCOMPARE(version.user, QStringLiteral("admin"));
    QCOMPARE(version.paths, QStringList{QStringLiteral("e1/slot-C")});
    // The commit time only has to fall within 600 seconds of the current time, in either
    // direction.
    QVERIFY(qAbs(version.when.secsTo(QDateTime::currentDateTime())) < 600);

    // Only the versions of what is asked for.
    QCOMPARE(record(QStringLiteral("local/mine"), path(QStringLiteral("lib")), QStringLiteral("save")),
             HistoryRepository::Outcome::Committed);
    QList<HistoryVersion> local;
    // The filter receives library paths. Of the two versions now in the history, only the
    // local/mine one passes.
    QVERIFY(repository.versions(&local, &error, [](const QString &p) { return p.startsWith(QLatin1String("local/")); }));
    QCOMPARE(local.size(), 1);
    QCOMPARE(local.first().event, QStringLiteral("save"));
}

void TestHistoryRepository::filesComeBackByteForByte()
{
    // Every byte value, line ends of both kinds: a version gives back what was recorded.
    QByteArray binary;
    // The file holds each byte value from 0 to 255 once, including NUL and bytes that are not
    // valid UTF-8.
    for (int i = 0; i < 256; ++i)
        binary.append(char(i));
    binary += "\r\n\n\r";
    writeFile(path(QStringLiteral("lib/sys.cfg")), binary);
    QCOMPARE(record(QStringLiteral("e1/slot-A"), path(QStringLiteral("lib")), QStringLiteral("download")),
             HistoryRepository::Outcome::Committed);
    QMap<QString, QByteArray> files;
    QString error;
    QVERIFY2(HistoryRepository(path(QStringLiteral("history"))).libraryFiles(QStringLiteral("HEAD"), QStringLiteral("e1/slot-A"), &files, &error),
             qPrintable(error));
    // Under the names a slot's save writes.
    QCOMPARE(files.keys(), (QStringList{"Fun.csv", "Sys.cfg", "TP.csv"}));
    // The file written as sys.cfg is listed as Sys.cfg. The lock file is not listed at all,
    // because it was never recorded.
    QCOMPARE(files.value(QStringLiteral("Sys.cfg")), binary);
    QCOMPARE(files.value(QStringLiteral("TP.csv")), readAll(path(QStringLiteral("lib/TP.csv"))));
    QByteArray one;
    // fileBytes takes the library path joined with the file name as it was written on disk, here
    // in lower case.
    QVERIFY(HistoryRepository(path(QStringLiteral("history"))).fileBytes(QStringLiteral("HEAD"), QStringLiteral("e1/slot-A/sys.cfg"), &one, &error));
    QCOMPARE(one, binary);
}

void TestHistoryRepository::revisionsAsGitUnderstandsThem_data()
{
    QTest::addColumn<QString>("revision");
    QTest::addColumn<int>("version"); // 0 first recorded, 1 second; -1 none
    QTest::newRow("HEAD") << "HEAD" << 1;
    QTest::newRow("HEAD~1") << "HEAD~1" << 0;
    QTest::newRow("HEAD^") << "HEAD^" << 0;
    // The test replaces %0 with the first seven characters of the first commit's hash.
    QTest::newRow("short hash of the first") << "%0" << 0;
    QTest::newRow("branch") << "main" << 1;
    // Only two commits exist, so HEAD~2 names nothing and resolve must fail with an error message.
    QTest::newRow("before the first") << "HEAD~2" << -1;
    QTest::newRow("no such hash") << "0123456" << -1;
    QTest::newRow("nonsense") << "::" << -1;
}

void TestHistoryRepository::revisionsAsGitUnderstandsThem()
{
    QFETCH(QString, revision);
    QFETCH(int, version);
    QString first;
    QString second;
    QCOMPARE(record(QStringLiteral("e1/slot-A"), path(QStringLiteral("lib")), QStringLiteral("download"), &first),
             HistoryRepository::Outcome::Committed);
    writeFile(path(QStringLiteral("lib/Fun.csv")), "fun 2\r\n");
    QCOMPARE(record(QStringLiteral("e1/slot-A"), path(QStringLiteral("lib")), QStringLiteral("download"), &second),
             HistoryRepository::Outcome::Committed);
    // Both commits are made before the revision text is built, because the short hash of the first
    // commit is known only then.
    revision.replace(QStringLiteral("%0"), first.left(7));
    QString hash;
    QString error;
    const bool found = HistoryRepository(path(QStringLiteral("history"))).resolve(revision, &hash, &error);
    QCOMPARE(found, version >= 0);
    // Rows with version 0 expect the first hash; rows with version 1 expect the second.
    if (found)
        QCOMPARE(hash, version == 0 ? first : second);
    else
        QVERIFY(!error.isEmpty());
}

void TestHistoryRepository::changedFoldersBetweenVersions()
{
    QCOMPARE(record(QStringLiteral("e1/slot-A"), path(QStringLiteral("lib")), QStringLiteral("backup")),
             HistoryRepository::Outcome::Committed);
    QCOMPARE(record(QStringLiteral("e2/slot-A"), path(QStringLiteral("lib")), QStringLiteral("backup")),
             HistoryRepository::Outcome::Committed);
    writeFile(path(QStringLiteral("lib/Fun.csv")), "fun 2\r\n");
    QCOMPARE(record(QStringLiteral("e1/slot-A"), path(QStringLiteral("lib")), QStringLiteral("backup")),
             HistoryRepository::Outcome::Committed);
    HistoryRepository repository(path(QStringLiteral("history")));
    QStringList changed;
    QString error;
    // Between the first and third commit, e2/slot-A appeared and e1/slot-A changed, so both are
    // listed. Between the second and third commit, only Fun.csv in e1/slot-A changed.
    QVERIFY(repository.changedFolders(QStringLiteral("HEAD~2"), QStringLiteral("HEAD"), &changed, &error));
    QCOMPARE(changed, (QStringList{"e1/slot-A", "e2/slot-A"}));
    QVERIFY(repository.changedFolders(QStringLiteral("HEAD~1"), QStringLiteral("HEAD"), &changed, &error));
    QCOMPARE(changed, QStringList{"e1/slot-A"});
    QMap<QString, QByteArray> before;
    QMap<QString, QByteArray> after;
    QVERIFY(repository.libraryFiles(QStringLiteral("HEAD~1"), QStringLiteral("e1/slot-A"), &before, &error));
    QVERIFY(repository.libraryFiles(QStringLiteral("HEAD"), QStringLiteral("e1/slot-A"), &after, &error));
    QStringList lines;
    // libraryChanges compares two name-to-bytes maps and reports each file that differs. TP.csv is
    // unchanged between the two versions, so no line names it.
    QVERIFY(libraryChanges(before, after, &lines, &error));
    QCOMPARE(lines, QStringList{"Fun.csv: changed"});
}

void TestHistoryRepository::removedLibraryLeavesTheTree()
{
    QCOMPARE(record(QStringLiteral("e1/slot-A"), path(QStringLiteral("lib")), QStringLiteral("backup")),
             HistoryRepository::Outcome::Committed);
    QCOMPARE(record(QStringLiteral("e1/slot-B"), path(QStringLiteral("lib")), QStringLiteral("backup")),
             HistoryRepository::Outcome::Committed);
    HistoryRepository repository(path(QStringLiteral("history")));
    QString error;
    // A part with an empty folder removes that library path from the tree. The exchange and user
    // are left empty, and the message is "gone".
    QCOMPARE(repository.commit(QList<HistoryRepository::Part>{{QStringLiteral("e1/slot-A"), QString()}},
                               {QStringLiteral("backup"), {}, {}, QStringLiteral("gone")}, &error),
             HistoryRepository::Outcome::Committed);
    QStringList folders;
    QVERIFY(repository.libraryFolders(QStringLiteral("HEAD"), &folders, &error));
    QCOMPARE(folders, QStringList{"e1/slot-B"});
    QMap<QString, QByteArray> files;
    // The removed library cannot be read at HEAD but can still be read one version back.
    QVERIFY(!repository.libraryFiles(QStringLiteral("HEAD"), QStringLiteral("e1/slot-A"), &files, &error));
    QVERIFY(repository.libraryFiles(QStringLiteral("HEAD~1"), QStringLiteral("e1/slot-A"), &files, &error));
}

void TestHistoryRepository::brokenHistoryIsNoMissingLibrary()
{
    // A library that is not in a version (or a version before the first) is missing there; a
    // history whose objects cannot be read is trouble, never an empty library.
    QString first;
    QCOMPARE(record(QStringLiteral("e1/slot-A"), path(QStringLiteral("lib")), QStringLiteral("backup"), &first),
             HistoryRepository::Outcome::Committed);
    HistoryRepository repository(path(QStringLiteral("history")));
    QMap<QString, QByteArray> files;
    QString error;
    bool missing = false;
    // first~1 lies before the first commit, so libraryFiles fails and reports the library as
    // missing.
    QVERIFY(!repository.libraryFiles(first + QStringLiteral("~1"), QStringLiteral("e1/slot-A"), &files, &error, &missing));
    QVERIFY(missing);
    // e2/slot-A was never recorded, so it too is reported as missing and not as an error.
    QVERIFY(!repository.libraryFiles(QStringLiteral("HEAD"), QStringLiteral("e2/slot-A"), &files, &error, &missing));
    QVERIFY(missing);
    QVERIFY(repository.libraryFiles(QStringLiteral("HEAD"), QStringLiteral("e1/slot-A"), &files, &error, &missing));
    QVERIFY(!missing);

    // Every loose object overwritten with bytes that are no object.
    QDirIterator objects(path(QStringLiteral("history/objects")), QDir::Files, QDirIterator::Subdirectories);
    while (objects.hasNext()) {
        const QString object = objects.next();
        // Git stores loose objects read-only, so the owner is given write permission before each
        // object is overwritten.
        QFile::setPermissions(object, QFile::ReadOwner | QFile::WriteOwner);
        writeFile(object, "not an object");
    }
    // With unreadable objects the read fails, but missing stays false and an error explains why.
    QVERIFY(!HistoryRepository(path(QStringLiteral("history")))
                 .libraryFiles(first, QStringLiteral("e1/slot-A"), &files, &error, &missing));
    QVERIFY(!missing);
    QVERIFY(!error.isEmpty());
}

void TestHistoryRepository::historyWithoutAVersionListsNone()
{
    // What a writer killed before its first commit leaves: a repository whose branch has no commit.
    writeFile(path(QStringLiteral("history/HEAD")), "ref: refs/heads/main\n");
    // This is a minimal bare layout: HEAD points to main, and the objects and refs/heads folders
    // are empty, with no main ref inside.
    writeFile(path(QStringLiteral("history/config")), "[core]\n\trepositoryformatversion = 0\n\tbare = true\n");
    QVERIFY(QDir().mkpath(path(QStringLiteral("history/objects"))));
    QVERIFY(QDir().mkpath(path(QStringLiteral("history/refs/heads"))));
    HistoryRepository repository(path(QStringLiteral("history")));
    // exists counts this layout as a history even though it holds no commit.
    QVERIFY(repository.exists());
    QList<HistoryVersion> versions;
    QString error;
    // An unborn branch gives an empty list and succeeds rather than failing.
    QVERIFY2(repository.versions(&versions, &error), qPrintable(error));
    QVERIFY(versions.isEmpty());
    // The next writer records the first version over it.
    QCOMPARE(record(QStringLiteral("local/lib"), path(QStringLiteral("lib")), QStringLiteral("save")),
             HistoryRepository::Outcome::Committed);
    QVERIFY2(repository.versions(&versions, &error), qPrintable(error));
    QCOMPARE(versions.size(), 1);
}

void TestHistoryRepository::unwritableHistoryFailsWithReason_data()
{
    QTest::addColumn<QString>("blocker"); // what stands where the history should be
    QTest::newRow("a file in place of the folder") << "file";
    QTest::newRow("another writer that does not let go") << "writer";
}

void TestHistoryRepository::unwritableHistoryFailsWithReason()
{
    QFETCH(QString, blocker);
    std::unique_ptr<HeldLock> writer;
    if (blocker == QLatin1String("file")) {
        // A plain file named history stands where the repository folder belongs.
        writeFile(path(QStringLiteral("history")), "not a repository");
    } else {
        QCOMPARE(record(QStringLiteral("e1/slot-A"), path(QStringLiteral("lib")), QStringLiteral("download")),
                 HistoryRepository::Outcome::Committed);
        // The writer lock of an existing history is held here, so the commit below has to wait for
        // it.
        writer = std::make_unique<HeldLock>(HistoryRepository::writerLockOf(path(QStringLiteral("history"))));
        QVERIFY(writer->held());
        // The library file is changed so the commit would record something if it got the lock.
        writeFile(path(QStringLiteral("lib/TP.csv")), "changed\r\n");
    }
    const int wait = HistoryRepository::writerWaitMs;
    // writerWaitMs is static and shared by every repository. It is cut to 200 ms so the blocked
    // commit gives up quickly, and the scope guard restores it even when a QCOMPARE returns early.
    HistoryRepository::writerWaitMs = 200;
    const auto restoreWait = qScopeGuard([wait] { HistoryRepository::writerWaitMs = wait; });
    HistoryRepository repository(path(QStringLiteral("history")));
    QString error;
    QCOMPARE(repository.commit(QList<HistoryRepository::Part>{{QStringLiteral("e1/slot-A"), path(QStringLiteral("lib"))}},
                               {QStringLiteral("download"), QStringLiteral("e1"), QStringLiteral("admin"), QStringLiteral("x")},
                               &error),
             HistoryRepository::Outcome::Failed);
    QVERIFY(!error.isEmpty());
}

void TestHistoryRepository::lockLeftByAKilledWriterIsCleared()
{
    // git's own lock of the tip, left by a writer killed half-way: no writer holds the history, so
    // it is stale and the next version is recorded.
    QCOMPARE(record(QStringLiteral("e1/slot-A"), path(QStringLiteral("lib")), QStringLiteral("download")),
             HistoryRepository::Outcome::Committed);
    // These are the lock files git leaves behind while it is updating the main and HEAD refs.
    writeFile(path(QStringLiteral("history/refs/heads/main.lock")), "");
    writeFile(path(QStringLiteral("history/HEAD.lock")), "");
    writeFile(path(QStringLiteral("lib/TP.csv")), "changed\r\n");
    QCOMPARE(record(QStringLiteral("e1/slot-A"), path(QStringLiteral("lib")), QStringLiteral("download")),
             HistoryRepository::Outcome::Committed);
    // The stale ref lock must be gone once the second commit has succeeded.
    QVERIFY(!QFile::exists(path(QStringLiteral("history/refs/heads/main.lock"))));
}

void TestHistoryRepository::folderNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("folder");
    // The rows map names to folders as follows: a slash becomes an underscore, a name that is
    // empty or starts with a dot gets a leading underscore, and each of the two non-ASCII
    // characters becomes one underscore.
    QTest::newRow("plain") << "e1" << "e1";
    QTest::newRow("address") << "192.168.1.5" << "192.168.1.5";
    QTest::newRow("slash") << "a/b" << "a_b";
    QTest::newRow("parent") << ".." << "_..";
    QTest::newRow("hidden") << ".git" << "_.git";
    QTest::newRow("empty") << "" << "_";
    QTest::newRow("Chinese") << "总机" << "__";
}

void TestHistoryRepository::folderNames()
{
    QFETCH(QString, name);
    QFETCH(QString, folder);
    QCOMPARE(HistoryRepository::folderName(name), folder);
}

void TestHistoryRepository::changesFileByFile_data()
{
    // Each entry has the form name=content. The content is stored as UTF-8 bytes.
    QTest::addColumn<QStringList>("before"); // name=content
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QStringList>("changes");
    QTest::newRow("same") << QStringList{"TP.csv=a"} << QStringList{"TP.csv=a"} << QStringList{};
    QTest::newRow("changed") << QStringList{"TP.csv=a", "Fun.csv=f"} << QStringList{"TP.csv=b", "Fun.csv=f"}
                             << QStringList{"TP.csv: changed"};
    QTest::newRow("added and removed") << QStringList{"Pwd.csv=p"} << QStringList{"Skip.csv=s"}
                                       << QStringList{"Pwd.csv: removed", "Skip.csv: added"};
    // An empty before-map counts every file in the after-map as added.
    QTest::newRow("nothing before") << QStringList{} << QStringList{"TP.csv=a"} << QStringList{"TP.csv: added"};
}

void TestHistoryRepository::changesFileByFile()
{
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    QFETCH(QStringList, changes);
    // Each entry is split at the first '='. What follows it is kept whole, so a content may itself
    // contain '='.
    auto files = [](const QStringList &list) {
        QMap<QString, QByteArray> map;
        for (const QString &entry : list)
            map.insert(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1).toUtf8());
        return map;
    };
    QStringList lines;
    QString error;
    QVERIFY(libraryChanges(files(before), files(after), &lines, &error));
    // The expected lines are ordered by file name, as the added-and-removed row shows with Pwd.csv
    // before Skip.csv.
    QCOMPARE(lines, changes);
}

QTEST_GUILESS_MAIN(TestHistoryRepository)
#include "tst_historyrepository.moc"
