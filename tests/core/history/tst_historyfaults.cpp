/*
 * Tests how the history store copes with failure and with content it did not write itself. The
 * cases are an object store that drops writes, histories committed straight through libgit2 with
 * other name spellings or with entries a library must not hold, a file where the history folder
 * belongs, and a loose object overwritten with junk. rawCommit builds such histories on top of
 * HEAD, while record goes through HistoryRepository with fixed backup metadata. init gives each
 * test a fresh temporary folder, and cleanup clears the static objectStoreHook so one row's
 * dropping store cannot reach the next test.
 */
#include "core/history/HistoryChanges.h"
#include "core/history/HistoryRecorder.h"
#include "core/history/HistoryRepository.h"
#include "core/history/HistoryRestore.h"
#include "core/i18n/TLanguage_Pack.h"
#include "support/DroppingObjectStore.h"
#include "support/RecordingPrompter.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <git2.h>

#include <sys/stat.h>

using namespace taroba;
using testfiles::readAll;
using testfiles::writeFile;

namespace {

// One entry of a library folder as another program may have committed it.
struct RawEntry
{
    // Entry name inside the library tree, passed to libgit2 as UTF-8.
    QString name;
    // Blob content. For a link it becomes the link target, and for a submodule it is not used at
    // all.
    QByteArray bytes;
    // GIT_FILEMODE_COMMIT makes a submodule entry that names the current HEAD commit, and no blob
    // is written for it.
    git_filemode_t mode = GIT_FILEMODE_BLOB;
};

// Commits a tree of folder/library/<entries> written with git itself, on top of HEAD: what an older
// version of this program, or a crafted history fetched from a remote, may hold.
void rawCommit(const QString &historyFolder, const QString &libraryPath, const QList<RawEntry> &entries)
{
    // Opens the history as a bare repository, or creates a bare one when it cannot be opened. A
    // failing QVERIFY only returns from this void helper, and the failure is logged on the running
    // test.
    git_repository *repo = nullptr;
    if (git_repository_open_bare(&repo, QFile::encodeName(historyFolder).constData()) != 0)
        QVERIFY(git_repository_init(&repo, QFile::encodeName(historyFolder).constData(), 1) == 0);
    // Frees the repository on every exit, including the early returns a failing QVERIFY makes.
    const auto freeRepo = qScopeGuard([repo] { git_repository_free(repo); });
    git_oid head{};
    git_commit *parent = nullptr;
    git_tree *base = nullptr;
    // With no HEAD yet, parent and base stay null. The root is then built from empty and the
    // commit gets no parent.
    if (git_reference_name_to_id(&head, repo, "HEAD") == 0) {
        QVERIFY(git_commit_lookup(&parent, repo, &head) == 0);
        QVERIFY(git_commit_tree(&base, parent) == 0);
    }
    // Starts the library tree empty, so the given entries replace the library's old content rather
    // than merging with it.
    git_treebuilder *library = nullptr;
    QVERIFY(git_treebuilder_new(&library, repo, nullptr) == 0);
    for (const RawEntry &entry : entries) {
        git_oid id;
        if (entry.mode == GIT_FILEMODE_COMMIT)
            id = head; // a submodule names a commit
        else
            QVERIFY(git_blob_create_from_buffer(&id, repo, entry.bytes.constData(), size_t(entry.bytes.size())) == 0);
        // Names that differ only in case, such as tp.csv and TP.csv, are distinct git entries.
        // This is how a history can hold one file name in two spellings.
        QVERIFY(git_treebuilder_insert(nullptr, library, entry.name.toUtf8().constData(), &id, entry.mode) == 0);
    }
    git_oid libraryId;
    QVERIFY(git_treebuilder_write(&libraryId, library) == 0);
    git_treebuilder_free(library);
    // Only the first two parts are used, group then library: "e1/slot-A" gives {"e1", "slot-A"}.
    const QStringList comps = libraryPath.split(QLatin1Char('/'));
    // The group folder ("e1") with the library replaced, then the root with the group replaced.
    git_tree *group = nullptr;
    // Takes the group from the old root so that sibling libraries in the same group survive. With
    // no base or no such group, the builder starts empty.
    const git_tree_entry *groupEntry = base ? git_tree_entry_byname(base, comps.at(0).toUtf8().constData()) : nullptr;
    if (groupEntry)
        QVERIFY(git_tree_lookup(&group, repo, git_tree_entry_id(groupEntry)) == 0);
    git_treebuilder *groupBuilder = nullptr;
    QVERIFY(git_treebuilder_new(&groupBuilder, repo, group) == 0);
    QVERIFY(git_treebuilder_insert(nullptr, groupBuilder, comps.at(1).toUtf8().constData(), &libraryId, GIT_FILEMODE_TREE) == 0);
    git_oid groupId;
    QVERIFY(git_treebuilder_write(&groupId, groupBuilder) == 0);
    git_treebuilder_free(groupBuilder);
    git_tree_free(group);
    git_treebuilder *rootBuilder = nullptr;
    // Builds on the old root so that other groups, such as "local", are kept beside the replaced
    // one.
    QVERIFY(git_treebuilder_new(&rootBuilder, repo, base) == 0);
    QVERIFY(git_treebuilder_insert(nullptr, rootBuilder, comps.at(0).toUtf8().constData(), &groupId, GIT_FILEMODE_TREE) == 0);
    git_oid rootId;
    QVERIFY(git_treebuilder_write(&rootId, rootBuilder) == 0);
    git_treebuilder_free(rootBuilder);
    git_tree *root = nullptr;
    QVERIFY(git_tree_lookup(&root, repo, &rootId) == 0);
    git_signature *who = nullptr;
    QVERIFY(git_signature_now(&who, "someone", "someone@elsewhere") == 0);
    git_oid commitId;
    // The array holds parent even when it is null; with a count of 0 that slot is not read.
    const git_commit *parents[] = {parent};
    // Moves HEAD to the new commit, with one parent when HEAD existed before and none otherwise.
    QVERIFY(git_commit_create(&commitId, repo, "HEAD", who, who, "UTF-8", "backup e1 slot A\n\nEvent: backup\n", root,
                              parent ? 1 : 0, parents)
            == 0);
    git_signature_free(who);
    git_tree_free(root);
    git_tree_free(base);
    git_commit_free(parent);
}

} // namespace

// Every slot runs between init and cleanup, so each test starts without a history folder.
class TestHistoryFaults : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { git_libgit2_init(); }
    void init();
    void cleanup();
    void objectNotWrittenIsNotRecorded_data();
    void objectNotWrittenIsNotRecorded();
    void spellingIsNoChange();
    void restoreTakesOnlyALibrary_data();
    void restoreTakesOnlyALibrary();
    void restoreIsRecordedAsAVersion();
    void historyInPlaceOfAFile();
    void damagedObjectIsNamed();

private:
    QString path(const QString &relative) const { return m_dir->filePath(relative); }
    QString history() const { return path(QStringLiteral("history")); }
    // Commits one library through HistoryRepository as a backup of e1 by admin. The failure reason
    // is copied out only when the caller passes a string for it.
    HistoryRepository::Outcome record(const QString &libraryPath, const QMap<QString, QByteArray> &files,
                                      QString *error = nullptr);
    // Errors are ignored, so an unreadable history counts as zero versions.
    int versionCount() const;

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestHistoryFaults::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestHistoryFaults::cleanup()
{
    // objectStoreHook is static and outlives the test object's slots, so it must be reset here.
    HistoryRepository::objectStoreHook = nullptr;
    m_dir.reset();
}

HistoryRepository::Outcome TestHistoryFaults::record(const QString &libraryPath, const QMap<QString, QByteArray> &files,
                                                     QString *error)
{
    QString reason;
    HistoryRepository repository(history());
    const auto outcome = repository.commit(QList<HistoryRepository::MemoryPart>{{libraryPath, files}},
                                           {QStringLiteral("backup"), QStringLiteral("e1"), QStringLiteral("admin"),
                                            QStringLiteral("backup e1")},
                                           &reason);
    if (error)
        *error = reason;
    return outcome;
}

int TestHistoryFaults::versionCount() const
{
    QList<HistoryVersion> versions;
    QString error;
    HistoryRepository(history()).versions(&versions, &error);
    return int(versions.size());
}

void TestHistoryFaults::objectNotWrittenIsNotRecorded_data()
{
    QTest::addColumn<int>("dropped"); // the kind of object the store takes without keeping it
    // One row for each kind of object a commit writes: commit, tree and blob.
    QTest::newRow("commit") << int(GIT_OBJECT_COMMIT);
    QTest::newRow("tree") << int(GIT_OBJECT_TREE);
    QTest::newRow("file") << int(GIT_OBJECT_BLOB);
}

void TestHistoryFaults::objectNotWrittenIsNotRecorded()
{
    QFETCH(int, dropped);
    // A good first version gives a tip to compare against after the failed write.
    QCOMPARE(record(QStringLiteral("e1/slot-A"), {{"TP.csv", "one\r\n"}}), HistoryRepository::Outcome::Committed);
    QString tip;
    QString error;
    QVERIFY(HistoryRepository(history()).resolve(QStringLiteral("HEAD"), &tip, &error));

    // Installed before the second record, so that its commit runs against a store that accepts
    // objects of the row's kind but does not keep them.
    HistoryRepository::objectStoreHook = [dropped](git_repository *repo) {
        QVERIFY(testsupport::DroppingObjectStore::putInto(repo, git_object_t(dropped)));
    };
    // The commit must detect the missing object and report Failed with a reason, rather than
    // moving the branch onto an incomplete version.
    QCOMPARE(record(QStringLiteral("e1/slot-A"), {{"TP.csv", "two\r\n"}}, &error), HistoryRepository::Outcome::Failed);
    QVERIFY(!error.isEmpty());
    // The branch stays on the last version that is whole.
    QString after;
    QVERIFY(HistoryRepository(history()).resolve(QStringLiteral("HEAD"), &after, &error));
    QCOMPARE(after, tip);
    QMap<QString, QByteArray> files;
    QVERIFY2(HistoryRepository(history()).libraryFiles(QStringLiteral("HEAD"), QStringLiteral("e1/slot-A"), &files, &error),
             qPrintable(error));
    QCOMPARE(files.value(QStringLiteral("TP.csv")), QByteArray("one\r\n"));

    // Once the store keeps what it is given, the same version is recorded.
    HistoryRepository::objectStoreHook = nullptr;
    QCOMPARE(record(QStringLiteral("e1/slot-A"), {{"TP.csv", "two\r\n"}}), HistoryRepository::Outcome::Committed);
    // Two versions: the first one and the retried one. The failed attempt left nothing behind.
    QCOMPARE(versionCount(), 2);
}

void TestHistoryFaults::spellingIsNoChange()
{
    // A history of before: a download kept the exchange's spelling, an upload the one a save writes.
    rawCommit(history(), QStringLiteral("e1/slot-A"), {{"TP.csv", "tp\r\n"}, {"fun.csv", "fun\r\n"}, {"radr.csv", "r\r\n"}});
    // Same bytes as the commit before; only the case of Fun.csv and RADR.csv differs.
    rawCommit(history(), QStringLiteral("e1/slot-A"), {{"TP.csv", "tp\r\n"}, {"Fun.csv", "fun\r\n"}, {"RADR.csv", "r\r\n"}});
    HistoryRepository repository(history());
    QStringList changed;
    QString error;
    // The changed folders, the version's paths and libraryChanges all have to treat a change of
    // case alone as no change.
    QVERIFY(repository.changedFolders(QStringLiteral("HEAD~1"), QStringLiteral("HEAD"), &changed, &error));
    QCOMPARE(changed, QStringList());
    HistoryVersion version;
    QVERIFY(repository.version(QStringLiteral("HEAD"), &version, &error));
    QCOMPARE(version.paths, QStringList());
    QMap<QString, QByteArray> before;
    QMap<QString, QByteArray> after;
    QVERIFY(repository.libraryFiles(QStringLiteral("HEAD~1"), QStringLiteral("e1/slot-A"), &before, &error));
    QVERIFY(repository.libraryFiles(QStringLiteral("HEAD"), QStringLiteral("e1/slot-A"), &after, &error));
    QStringList lines;
    QVERIFY(libraryChanges(before, after, &lines, &error));
    QCOMPARE(lines, QStringList());

    // Recording the same files in any spelling makes no version; another byte does, under the names
    // a save writes.
    QCOMPARE(record(QStringLiteral("e1/slot-A"), {{"tp.CSV", "tp\r\n"}, {"FUN.csv", "fun\r\n"}, {"Radr.csv", "r\r\n"}}),
             HistoryRepository::Outcome::Unchanged);
    // Lower-case input with one edited byte is committed. Names already in history keep their
    // stored spelling (Fun.csv, RADR.csv, TP.csv), the new file comes out as Sys.cfg, and
    // notes.txt is not kept at all.
    QCOMPARE(record(QStringLiteral("e1/slot-A"), {{"tp.csv", "tp\r\n"}, {"fun.csv", "fun2\r\n"}, {"radr.csv", "r\r\n"},
                                                  {"sys.cfg", "s\r\n"}, {"notes.txt", "mine\r\n"}}),
             HistoryRepository::Outcome::Committed);
    QVERIFY(repository.libraryFiles(QStringLiteral("HEAD"), QStringLiteral("e1/slot-A"), &after, &error));
    QCOMPARE(after.keys(), (QStringList{"Fun.csv", "RADR.csv", "Sys.cfg", "TP.csv"}));
    // The same kind of input under local/lib is stored as TP.csv and sys.cfg, so the spelling a
    // save writes depends on the group, not on the case given.
    QCOMPARE(record(QStringLiteral("local/lib"), {{"tp.csv", "tp\r\n"}, {"SYS.CFG", "s\r\n"}}),
             HistoryRepository::Outcome::Committed);
    QVERIFY(repository.libraryFiles(QStringLiteral("HEAD"), QStringLiteral("local/lib"), &after, &error));
    QCOMPARE(after.keys(), (QStringList{"TP.csv", "sys.cfg"}));
}

void TestHistoryFaults::restoreTakesOnlyALibrary_data()
{
    QTest::addColumn<QString>("library");  // PATH asked for
    QTest::addColumn<QString>("crafted");  // what the version holds beside TP.csv: name, or name=link, name=submodule
    QTest::addColumn<QString>("named");    // what the refusal names
    // The first rows ask for something that is not a single library: a group, a file or an absent
    // slot. The rest ask for a real library whose version holds one extra entry the restore must
    // refuse.
    QTest::newRow("an exchange folder") << "e1" << QString() << "e1";
    QTest::newRow("the local folder") << "local" << QString() << "local";
    QTest::newRow("a file of a library") << "e1/slot-A/TP.csv" << QString() << "e1/slot-A/TP.csv";
    QTest::newRow("no such library") << "e1/slot-D" << QString() << "e1/slot-D";
    QTest::newRow("another name") << "e1/slot-A" << ".bashrc" << ".bashrc";
    QTest::newRow("a script") << "e1/slot-A" << "run.sh" << "run.sh";
    QTest::newRow("a link") << "e1/slot-A" << "Pwd.csv=link" << "Pwd.csv";
    QTest::newRow("a submodule") << "e1/slot-A" << "Skip.csv=submodule" << "Skip.csv";
    // tp.csv beside TP.csv is one file name in two spellings.
    QTest::newRow("a name twice") << "e1/slot-A" << "tp.csv" << "tp.csv";
}

void TestHistoryFaults::restoreTakesOnlyALibrary()
{
    QFETCH(QString, library);
    QFETCH(QString, crafted);
    QFETCH(QString, named);
    // local/lib is committed first, so the root holds a second group beside e1.
    rawCommit(history(), QStringLiteral("local/lib"), {{"TP.csv", "tp\r\n"}});
    QList<RawEntry> entries{{"TP.csv", "tp\r\n"}, {"Fun.csv", "fun\r\n"}};
    if (!crafted.isEmpty()) {
        const QString name = crafted.section(QLatin1Char('='), 0, 0);
        const QString kind = crafted.section(QLatin1Char('='), 1);
        // Each crafted entry carries a path leading upward as its content; for a link this is
        // where it points.
        entries << RawEntry{name, "../../.bashrc",
                            kind == QLatin1String("link")        ? GIT_FILEMODE_LINK
                            : kind == QLatin1String("submodule") ? GIT_FILEMODE_COMMIT
                                                                 : GIT_FILEMODE_BLOB};
    }
    rawCommit(history(), QStringLiteral("e1/slot-A"), entries);

    // The user's folder: a library of their own and a file of theirs.
    writeFile(path(QStringLiteral("dir/TP.csv")), "mine\r\n");
    writeFile(path(QStringLiteral("dir/Fun.csv")), "mine\r\n");
    writeFile(path(QStringLiteral("dir/.bashrc")), "mine\r\n");
    // Snapshot of the user's folder, compared after the refused restore.
    const auto before = testfiles::filesOf(path(QStringLiteral("dir")));
    QString error;
    // The restore must fail, name the offending path or entry, and leave every file in dir
    // untouched, including .bashrc.
    QVERIFY(!restoreLibrary(history(), QStringLiteral("HEAD"), library, path(QStringLiteral("dir")), &error));
    QVERIFY2(error.contains(named), qPrintable(error));
    QCOMPARE(testfiles::filesOf(path(QStringLiteral("dir"))), before);
    // Nor is it shown as a library.
    QMap<QString, QByteArray> files;
    // Reading the same path as a library must be refused too, with nothing handed back.
    QVERIFY(!HistoryRepository(history()).libraryFiles(QStringLiteral("HEAD"), library, &files, &error));
    QVERIFY(files.isEmpty());
}

void TestHistoryFaults::restoreIsRecordedAsAVersion()
{
    QCOMPARE(record(QStringLiteral("e1/slot-A"), {{"TP.csv", "tp\r\n"}, {"Fun.csv", "fun\r\n"}}),
             HistoryRepository::Outcome::Committed);
    writeFile(path(QStringLiteral("dir/TP.csv")), "mine\r\n");
    writeFile(path(QStringLiteral("dir/notes.txt")), "mine\r\n");
    TLanguage_Pack pack;
    RecordingPrompter prompter;
    // The recorder gets an empty first argument and is pointed at the test history through
    // setFolder.
    HistoryRecorder recorder(QString(), pack, prompter);
    recorder.setFolder(history());
    // dir counts as holding a library, unlike the missing folder checked at the end.
    QVERIFY(holdsLibrary(path(QStringLiteral("dir"))));
    QString error;
    QVERIFY2(restoreLibrary(recorder, QStringLiteral("HEAD"), QStringLiteral("e1/slot-A"), path(QStringLiteral("dir")), &error),
             qPrintable(error));
    // A restore that succeeds shows no prompt at all.
    QVERIFY(prompter.messages.isEmpty());
    QCOMPARE(readAll(path(QStringLiteral("dir/Fun.csv"))), QByteArray("fun\r\n"));
    // notes.txt is not a library file, so the restore keeps it as it was.
    QCOMPARE(readAll(path(QStringLiteral("dir/notes.txt"))), QByteArray("mine\r\n"));
    HistoryVersion version;
    QVERIFY(HistoryRepository(history()).version(QStringLiteral("HEAD"), &version, &error));
    QCOMPARE(version.event, QStringLiteral("restore"));
    // The restore is recorded under the local group by folder name: dir gives local/dir.
    QCOMPARE(version.paths, QStringList{"local/dir"});
    QVERIFY(!holdsLibrary(path(QStringLiteral("nothing"))));
}

void TestHistoryFaults::historyInPlaceOfAFile()
{
    // A plain file sits exactly where the history folder belongs.
    writeFile(history(), "not a history");
    QString error;
    // Both the existence check and a commit must fail with a reason ending in "not a folder".
    QVERIFY(!HistoryRepository(history()).exists(&error));
    QVERIFY2(error.endsWith(QLatin1String("not a folder")), qPrintable(error));
    QCOMPARE(record(QStringLiteral("e1/slot-A"), {{"TP.csv", "tp\r\n"}}, &error), HistoryRepository::Outcome::Failed);
    QVERIFY2(error.endsWith(QLatin1String("not a folder")), qPrintable(error));
    // A history not made yet is no trouble; a new one is the user's alone.
    QFile::remove(history());
    QVERIFY(!HistoryRepository(history()).exists(&error));
    // A history that does not exist yet is no error, so the reason stays empty.
    QVERIFY(error.isEmpty());
    // Under umask 022 a new folder would get 0755, so a result of 0700 shows the repository sets
    // the mode itself.
    const mode_t mask = ::umask(022);
    QCOMPARE(record(QStringLiteral("e1/slot-A"), {{"TP.csv", "tp\r\n"}}), HistoryRepository::Outcome::Committed);
    ::umask(mask);
    struct stat st;
    QCOMPARE(::stat(QFile::encodeName(history()).constData(), &st), 0);
    QCOMPARE(int(st.st_mode & 0777), 0700);
    // One left open to all by an earlier program is closed at the next version.
    QVERIFY(::chmod(QFile::encodeName(history()).constData(), 0755) == 0);
    QCOMPARE(record(QStringLiteral("e1/slot-A"), {{"TP.csv", "tp2\r\n"}}), HistoryRepository::Outcome::Committed);
    QCOMPARE(::stat(QFile::encodeName(history()).constData(), &st), 0);
    QCOMPARE(int(st.st_mode & 0777), 0700);
}

void TestHistoryFaults::damagedObjectIsNamed()
{
    const QByteArray bytes = "a password table\r\n";
    QCOMPARE(record(QStringLiteral("e1/slot-A"), {{"TP.csv", "tp\r\n"}, {"Pwd.csv", bytes}}),
             HistoryRepository::Outcome::Committed);
    git_oid id;
    // Hashes the content as git does, so the loose object lies at objects/<first two hex
    // digits>/<the rest>.
    QVERIFY(git_odb_hash(&id, bytes.constData(), size_t(bytes.size()), GIT_OBJECT_BLOB) == 0);
    char hex[GIT_OID_HEXSZ + 1];
    git_oid_tostr(hex, sizeof hex, &id);
    const QString object = path(QStringLiteral("history/objects/%1/%2").arg(QLatin1String(hex).left(2), QLatin1String(hex + 2)));
    // The owner is given write permission so the stored object can be overwritten.
    QVERIFY(QFile::setPermissions(object, QFile::ReadOwner | QFile::WriteOwner));
    writeFile(object, "not an object");
    QByteArray stored;
    QString error;
    // Reading the file must fail, and the error must name both the library path and the word
    // "damaged".
    QVERIFY(!HistoryRepository(history()).fileBytes(QStringLiteral("HEAD"), QStringLiteral("e1/slot-A/Pwd.csv"), &stored, &error));
    QVERIFY2(error.contains(QLatin1String("e1/slot-A/Pwd.csv")) && error.contains(QLatin1String("damaged")), qPrintable(error));
}

QTEST_GUILESS_MAIN(TestHistoryFaults)
#include "tst_historyfaults.moc"
