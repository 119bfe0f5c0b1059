/*
 * Tests that saving and importing a library through TManage_DataLib records a version in the
 * history under the program folder, and that a history which cannot be written never fails the
 * save. The Library fixture builds a temporary program folder, loads a language pack, sets up all
 * tables and opens a manager over them. Tests then read the recorded versions back through
 * HistoryRepository. warnings keeps only warning and error prompts, so a test can require none of
 * them, or exactly one.
 */
#include "core/history/HistoryRecorder.h"
#include "core/history/HistoryRepository.h"
#include "core/i18n/TLanguage_Pack.h"
#include "core/library/LibraryArchive.h"
#include "core/library/LibrarySet.h"
#include "core/library/TManage_DataLib.h"
#include "core/tables/ports/PortTable.h"
#include "support/ZipCraft.h"
#include "support/RecordingPrompter.h"
#include "support/HeldLock.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

using namespace taroba;
using testfiles::filesOf;
using testfiles::readAll;
using testfiles::writeFile;

namespace {

// The shipped sample library, opened or zipped by the tests.
const QString kSamples = QStringLiteral(TAROBA_SOURCE_DIR "/data/samples/");

// A program folder and a library manager over the shipped English pack, the sample library open.
struct Library
{
    QTemporaryDir home;
    TLanguage_Pack pack;
    RecordingPrompter prompter;
    std::unique_ptr<LibrarySet> set;
    std::unique_ptr<TManage_DataLib> manager;

    // Order matters: the pack is loaded before the set uses it, and the tables are set up before
    // the manager is built over them.
    Library()
    {
        pack.LoadLanguagePack(QStringLiteral(TAROBA_SOURCE_DIR "/data/ini/") + TLanguage_Pack::packFileName(1));
        QDir(home.path()).mkpath(QStringLiteral("data"));
        set = std::make_unique<LibrarySet>(pack, prompter, ProgramFolder(home.path(), QStringLiteral(TAROBA_SOURCE_DIR "/data")));
        set->tables().setUpAll();
        manager = std::make_unique<TManage_DataLib>(home.path(), set->tables(), pack, prompter);
    }
    QString folder(const QString &name) const
    {
        // The trailing slash lets callers append a file name directly.
        const QString path = home.filePath(name) + QLatin1Char('/');
        QDir().mkpath(path);
        return path;
    }
    HistoryRepository history() const { return HistoryRepository(HistoryRepository::folderOf(home.path())); }
    // Errors are ignored, so an unreadable history yields an empty list.
    QList<HistoryVersion> versions() const
    {
        QList<HistoryVersion> list;
        QString error;
        HistoryRepository(HistoryRepository::folderOf(home.path())).versions(&list, &error);
        return list;
    }
};

// Information prompts are left out, so a save's own confirmation never counts as a warning.
QStringList warnings(const RecordingPrompter &prompter)
{
    QStringList out;
    for (const auto &message : prompter.messages)
        if (message.icon == Prompter::Icon::Warning || message.icon == Prompter::Icon::Error)
            out << message.text;
    return out;
}

} // namespace

class TestHistoryRecording : public QObject
{
    Q_OBJECT
private slots:
    void saveRecordsTheFolderAsSaved();
    void importRecordsTheImportedLibrary();
    void unwritableHistoryNeverFailsTheSave_data();
    void unwritableHistoryNeverFailsTheSave();
};

void TestHistoryRecording::saveRecordsTheFolderAsSaved()
{
    Library l;
    QVERIFY(l.manager->OpenFolderLibrary(kSamples));
    const QString target = l.folder(QStringLiteral("site lib"));
    QVERIFY(l.manager->SaveFolderLibrary(target));
    QVERIFY2(warnings(l.prompter).isEmpty(), qPrintable(warnings(l.prompter).join('\n')));
    QList<HistoryVersion> versions = l.versions();
    QCOMPARE(versions.size(), 1);
    QCOMPARE(versions.first().event, QStringLiteral("save"));
    // The folder "site lib" is recorded as local/site_lib, with the space turned into an
    // underscore.
    QCOMPARE(versions.first().paths, QStringList{"local/site_lib"});
    // The version holds exactly the files the save left in the folder.
    QMap<QString, QByteArray> files;
    QString error;
    QVERIFY2(l.history().libraryFiles(QStringLiteral("HEAD"), QStringLiteral("local/site_lib"), &files, &error), qPrintable(error));
    // take removes each file it compares, so the empty map at the end proves the version holds no
    // extra files. Names beginning with a dot are skipped.
    for (const QString &name : QDir(target).entryList(QDir::Files)) {
        if (name.startsWith(QLatin1Char('.')))
            continue;
        QCOMPARE(files.take(name), readAll(target + name));
    }
    QVERIFY(files.isEmpty());

    // Saving the same library again records nothing new; an edit does.
    QVERIFY(l.manager->SaveFolderLibrary(target));
    QCOMPARE(l.versions().size(), 1);
    StringGrid &grid = l.set->ports().grid();
    // Changes one ports cell so that the next save writes different bytes.
    QVERIFY(grid.setData(grid.index(1, 2), QStringLiteral("8999")));
    QVERIFY(l.manager->SaveFolderLibrary(target));
    versions = l.versions();
    QCOMPARE(versions.size(), 2);
    QCOMPARE(versions.first().paths, QStringList{"local/site_lib"});
}

void TestHistoryRecording::importRecordsTheImportedLibrary()
{
    Library l;
    QList<zipcraft::Entry> entries;
    // Packs every sample file into an archive to import.
    for (const QString &name : QDir(kSamples).entryList(QDir::Files))
        entries << zipcraft::Entry{name.toUtf8(), readAll(kSamples + name)};
    const QString archive = l.home.filePath(QStringLiteral("in.tzip"));
    QVERIFY(zipcraft::write(archive, entries));
    LibraryArchive archiver(l.pack, l.prompter);
    const QString target = l.folder(QStringLiteral("imported"));
    QVERIFY(l.manager->ImportLibrary(archiver, archive, target));
    const QList<HistoryVersion> versions = l.versions();
    QCOMPARE(versions.size(), 1);
    QCOMPARE(versions.first().event, QStringLiteral("import"));
    QCOMPARE(versions.first().paths, QStringList{"local/imported"});
    QMap<QString, QByteArray> files;
    QString error;
    QVERIFY(l.history().libraryFiles(QStringLiteral("HEAD"), QStringLiteral("local/imported"), &files, &error));
    QCOMPARE(files.value(QStringLiteral("TP.csv")), readAll(target + QStringLiteral("TP.csv")));
}

void TestHistoryRecording::unwritableHistoryNeverFailsTheSave_data()
{
    QTest::addColumn<QString>("blocker");
    QTest::newRow("a file where the history belongs") << "file";
    QTest::newRow("another writer that does not let go") << "writer";
}

void TestHistoryRecording::unwritableHistoryNeverFailsTheSave()
{
    QFETCH(QString, blocker);
    Library l;
    QVERIFY(l.manager->OpenFolderLibrary(kSamples));
    const QString target = l.folder(QStringLiteral("mine"));
    std::unique_ptr<HeldLock> writer;
    // writerWaitMs is static. It is shortened so that a held lock gives up quickly, and the guard
    // puts the old value back when the test ends.
    const int wait = HistoryRepository::writerWaitMs;
    HistoryRepository::writerWaitMs = 200;
    const auto restoreWait = qScopeGuard([wait] { HistoryRepository::writerWaitMs = wait; });
    if (blocker == QLatin1String("file")) {
        writeFile(HistoryRepository::folderOf(l.home.path()), "in the way");
    } else {
        // The first save creates the history, then another lock holder keeps its writer lock. The
        // edit gives the second save something new to record.
        QVERIFY(l.manager->SaveFolderLibrary(target));
        writer = std::make_unique<HeldLock>(HistoryRepository::writerLockOf(HistoryRepository::folderOf(l.home.path())));
        QVERIFY(writer->held());
        StringGrid &grid = l.set->ports().grid();
        QVERIFY(grid.setData(grid.index(1, 2), QStringLiteral("8999")));
    }
    // Clears the prompts from the setup save, so only the save under test is counted.
    l.prompter.messages.clear();
    QVERIFY(l.manager->SaveFolderLibrary(target));
    // The save went through: the library is on disk and reported saved ...
    QVERIFY(!l.manager->isModified());
    QCOMPARE(readAll(target + QStringLiteral("Fun.csv")).isEmpty(), false);
    QVERIFY(std::any_of(l.prompter.messages.cbegin(), l.prompter.messages.cend(), [&](const auto &m) {
        return m.icon == Prompter::Icon::Information && m.text == l.pack.text(584);
    }));
    // ... and one warning says that this version was not recorded, with the reason.
    const QStringList told = warnings(l.prompter);
    // Exactly one warning, which starts with the not-recorded text and a newline.
    QCOMPARE(told.size(), 1);
    QVERIFY2(told.first().startsWith(l.pack.text(HistoryRecorder::NotRecordedText) + QLatin1Char('\n')), qPrintable(told.first()));
    // Something must follow the newline: the reason the version was not recorded.
    QVERIFY(told.first().size() > l.pack.text(HistoryRecorder::NotRecordedText).size() + 1);
    QVERIFY(l.pack.text(HistoryRecorder::NotRecordedText) != TLanguage_Pack::NullText);
}

QTEST_GUILESS_MAIN(TestHistoryRecording)
#include "tst_historyrecording.moc"
