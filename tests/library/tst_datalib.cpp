/*
 * Tests how TManage_DataLib opens a library folder into the tables of a LibrarySet and saves them
 * back. The Library fixture makes a temporary program folder with data/lib_a, loads the language
 * pack for index 0, builds the set over that pack and a recording prompter, sets up every table,
 * and only then builds the manager over those tables. The tests check that an open is all or
 * nothing, that file names match without regard to case, that a save writes only the tables the
 * set holds, and slot opens and saves. They also check refusals, reported through the prompter,
 * and the modified flag.
 */
#include "core/i18n/TLanguage_Pack.h"
#include "core/library/LibrarySet.h"
#include "core/library/TManage_DataLib.h"
#include "core/settings/VoiceScript.h"
#include "core/tables/ports/PortTable.h"
#include "support/RecordingPrompter.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace taroba;

namespace {

// The trailing slash lets file names be appended directly.
const QString kSamples = QStringLiteral(TAROBA_SOURCE_DIR "/data/samples/");

// A program folder with data/ and a library set over the shipped Chinese pack.
struct Library {
    // The temporary folder is removed when the fixture dies; members go in reverse order, so the
    // manager and set are destroyed before the pack and prompter they were built from.
    QTemporaryDir home;
    TLanguage_Pack pack;
    RecordingPrompter prompter;
    std::unique_ptr<LibrarySet> set;
    std::unique_ptr<TManage_DataLib> manager;

    Library()
    {
        pack.LoadLanguagePack(QStringLiteral(TAROBA_SOURCE_DIR "/data/ini/") + TLanguage_Pack::packFileName(0));
        QDir(home.path()).mkpath(QStringLiteral("data/lib_a"));
        set = std::make_unique<LibrarySet>(pack, prompter, ProgramFolder(home.path(), QStringLiteral(TAROBA_SOURCE_DIR "/data")));
        // The tables are set up before the manager is constructed over them.
        set->tables().setUpAll();
        manager = std::make_unique<TManage_DataLib>(home.path(), set->tables(), pack, prompter);
    }

    // Creates home/name/ if needed and returns it with a trailing slash, ready for file names.
    QString folder(const QString &name) const
    {
        const QString path = home.filePath(name) + QLatin1Char('/');
        QDir().mkpath(path);
        return path;
    }
    // A copy of the sample library, files named as given (name -> sample name).
    QString sampleCopy(const QString &name, const QStringList &files)
    {
        // Each entry is either "target=source" or a plain name. section('=', 1) is empty when
        // there is no '=', so the name then serves as both; "tp.csv=TP.csv" writes tp.csv with the
        // bytes of the sample TP.csv.
        const QString path = folder(name);
        for (const QString &file : files) {
            const QString source = file.section(QLatin1Char('='), 1);
            testfiles::writeFile(path + file.section(QLatin1Char('='), 0, 0),
                                 testfiles::readAll(kSamples + (source.isEmpty() ? file : source)));
        }
        return path;
    }
    // Reads one cell of the set's port grid.
    QString port(int row, int column) const { return set->ports().grid().cell(row, column); }
};

// Every file name a save may write; a written name outside this list fails the save test.
const QStringList kAll = {QStringLiteral("TP.csv"),  QStringLiteral("Fun.csv"),  QStringLiteral("Rtn.csv"),
                          QStringLiteral("Srv.csv"), QStringLiteral("OFC.csv"),  QStringLiteral("sys.cfg"),
                          QStringLiteral("hivr.cfg"), QStringLiteral("Pwd.csv"), QStringLiteral("RADR.csv"),
                          QStringLiteral("Skip.csv")};

} // namespace

class TestDataLib : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void opensTheSampleLibrary();
    void onlyRequiredFiles();
    void failedOpenKeepsTheOpenLibrary_data();
    void failedOpenKeepsTheOpenLibrary();
    void saveThenOpenGivesTheSameTables();
    void slotOpenLeavesMissingTablesAndNamesTheSlot();
    void saveRefusedWithoutLibrary();
    void saveThatCannotWriteTouchesNothing();
    void modifiedFollowsEditsOpensAndSaves();
};

void TestDataLib::opensTheSampleLibrary()
{
    Library l;
    QSignalSpy titles(l.manager.get(), &TManage_DataLib::titleChanged);
    QSignalSpy opened(l.manager.get(), &TManage_DataLib::libraryOpened);
    // The failure message joins every prompter text with '|' so a failed open shows what was
    // reported.
    QVERIFY2(l.manager->OpenFolderLibrary(kSamples), qPrintable(l.prompter.texts().join(QLatin1Char('|'))));
    QCOMPARE(l.prompter.texts(), QStringList());
    QCOMPARE(l.manager->openFolder, kSamples);
    QCOMPARE(opened.count(), 1);
    // The last title is BaseCaption, pack text 582 and the opened folder.
    QCOMPARE(titles.last().at(0).toString(), TManage_DataLib::BaseCaption + l.pack.text(582) + kSamples);
    QVERIFY(!l.port(1, 1).isEmpty());
    QVERIFY(!l.set->voiceScript().isEmpty());
}

// A folder holding only TP, Fun, Rtn, Srv and sys.cfg still opens with no prompt, and the voice
// script from the earlier open is cleared rather than kept.
void TestDataLib::onlyRequiredFiles()
{
    Library l;
    QVERIFY(l.manager->OpenFolderLibrary(kSamples));
    // Names are looked up without regard to case.
    const QString path = l.sampleCopy(QStringLiteral("only"), {"tp.csv=TP.csv", "FUN.CSV=Fun.csv", "rtn.csv=Rtn.csv",
                                                              "Srv.csv", "SYS.cfg=sys.cfg"});
    QVERIFY(l.manager->OpenFolderLibrary(path));
    QCOMPARE(l.prompter.texts(), QStringList());
    QVERIFY(l.set->voiceScript().isEmpty()); // the script of the sample library is gone
    QCOMPARE(l.manager->openFolder, path);
}

void TestDataLib::failedOpenKeepsTheOpenLibrary_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("message");
    // Each row lists the files of a broken folder and a piece the prompter's text must contain: a
    // missing sys.cfg, a missing TP.csv (reported in lower case), or a port file read from the
    // test data that the open rejects.
    QTest::newRow("no sys.cfg") << QStringList{"TP.csv", "Fun.csv", "Rtn.csv", "Srv.csv", "OFC.csv", "hivr.cfg"}
                                << QStringLiteral("sys.cfg");
    QTest::newRow("no TP.csv") << QStringList{"Fun.csv", "Rtn.csv", "Srv.csv", "sys.cfg"} << QStringLiteral("tp.csv");
    QTest::newRow("port file stops") << QStringList{"TP.csv=../../tests/data/ports/bad_port.csv", "Fun.csv", "Rtn.csv",
                                                    "Srv.csv", "sys.cfg"}
                                     << QStringLiteral("x3");
}

void TestDataLib::failedOpenKeepsTheOpenLibrary()
{
    QFETCH(QStringList, files);
    QFETCH(QString, message);
    Library l;
    QVERIFY(l.manager->OpenFolderLibrary(kSamples));
    // Title, port rows and script are captured before the failing open, to be compared after it.
    const QString title = l.manager->windowTitle();
    const QList<QStringList> ports = l.set->ports().grid().allRows();
    const QString script = l.set->voiceScript().text();

    QVERIFY(!l.manager->OpenFolderLibrary(l.sampleCopy(QStringLiteral("broken"), files)));
    QVERIFY2(l.prompter.texts().join(QLatin1Char('|')).contains(message), qPrintable(l.prompter.texts().join('|')));
    // All or nothing: the open library is exactly as it was, under its own title.
    QCOMPARE(l.set->ports().grid().allRows(), ports);
    QCOMPARE(l.set->voiceScript().text(), script);
    QCOMPARE(l.manager->openFolder, kSamples);
    QCOMPARE(l.manager->windowTitle(), title);
}

void TestDataLib::saveThenOpenGivesTheSameTables()
{
    Library l;
    QVERIFY(l.manager->OpenFolderLibrary(kSamples));
    const QString out = l.folder(QStringLiteral("out"));
    // Another spelling of a name in the folder is replaced, never left beside the new file.
    testfiles::writeFile(out + QStringLiteral("SYS.CFG"), "old");
    QVERIFY(l.manager->SaveFolderLibrary(out));
    QCOMPARE(l.prompter.texts(), QStringList{l.pack.text(584)});
    QStringList written = QDir(out).entryList(QDir::Files);
    written.sort();
    QStringList expected;
    // Of the ten names in kAll, seven are excluded, so TP.csv, sys.cfg and hivr.cfg must all be
    // written.
    for (const QString &name : kAll)
        if (name != QLatin1String("OFC.csv") && name != QLatin1String("Fun.csv") && name != QLatin1String("Rtn.csv")
            && name != QLatin1String("Srv.csv") && name != QLatin1String("Pwd.csv")
            && name != QLatin1String("RADR.csv") && name != QLatin1String("Skip.csv"))
            expected << name; // the tables this set holds
    for (const QString &name : written)
        QVERIFY2(kAll.contains(name), qPrintable(name));
    for (const QString &name : expected)
        QVERIFY2(written.contains(name), qPrintable(name));
    // The save names the folder in the title but the open library stays where it was opened.
    QCOMPARE(l.manager->openFolder, kSamples);
    QVERIFY(l.manager->windowTitle().endsWith(out));
    // What was written is what the sample holds.
    QCOMPARE(testfiles::readAll(out + QStringLiteral("TP.csv")), testfiles::readAll(kSamples + QStringLiteral("TP.csv")));
    QCOMPARE(testfiles::readAll(out + QStringLiteral("sys.cfg")), testfiles::readAll(kSamples + QStringLiteral("sys.cfg")));

    // A second fixture reopens the written folder, and its ports and script must equal those of
    // the first.
    Library again;
    QVERIFY(again.manager->OpenFolderLibrary(out));
    QCOMPARE(again.set->ports().grid().allRows(), l.set->ports().grid().allRows());
    QCOMPARE(again.set->voiceScript().text(), l.set->voiceScript().text());
}

void TestDataLib::slotOpenLeavesMissingTablesAndNamesTheSlot()
{
    Library l;
    QVERIFY(l.manager->OpenFolderLibrary(kSamples));
    const QList<QStringList> ports = l.set->ports().grid().allRows();
    QString error;
    QVERIFY2(l.manager->SaveSlotLibrary(QStringLiteral("lib_b"), &error), qPrintable(error));
    // The slot is saved under slotFolder("lib_b") and holds Sys.cfg in that spelling.
    QVERIFY(QFile::exists(l.manager->slotFolder(QStringLiteral("lib_b")) + QStringLiteral("Sys.cfg")));
    QFile::remove(l.manager->slotFolder(QStringLiteral("lib_b")) + QStringLiteral("TP.csv"));
    // With TP.csv removed from the slot and the ports reset, the slot still opens, and the reset
    // ports differ from the saved rows because nothing reloads them.
    l.set->ports().reset();
    QVERIFY(l.manager->OpenSlotLibrary(QStringLiteral("lib_b")));
    QCOMPARE(l.manager->openSlot, QStringLiteral("lib_b"));
    QCOMPARE(l.manager->windowTitle(), TManage_DataLib::BaseCaption + l.pack.text(576) + QStringLiteral("lib_b"));
    // A slot open clears sourceFolder and names the slot in the title after pack text 576.
    QVERIFY(l.manager->sourceFolder.isEmpty());
    QVERIFY(l.set->ports().grid().allRows() != ports); // a slot without the file leaves the table as it was
}

void TestDataLib::saveRefusedWithoutLibrary()
{
    Library l;
    const QString out = l.folder(QStringLiteral("out"));
    // With no library open the save is refused with one prompt, pack text 583, and nothing is
    // written.
    QVERIFY(!l.manager->SaveFolderLibrary(out));
    QCOMPARE(l.prompter.texts(), QStringList{l.pack.text(583)});
    QVERIFY(QDir(out).entryList(QDir::Files).isEmpty());
}

void TestDataLib::saveThatCannotWriteTouchesNothing()
{
    Library l;
    QVERIFY(l.manager->OpenFolderLibrary(kSamples));
    const QString out = l.folder(QStringLiteral("out"));
    testfiles::writeFile(out + QStringLiteral("TP.csv"), "old ports");
    // Text the code page cannot hold stops the save before any file is replaced.
    l.set->ports().grid().setCell(5, 2, QString::fromUtf8("\xF0\x9F\x98\x80"));
    // The save fails with an Error prompt, the old TP.csv keeps its bytes, and no other file
    // appears in the folder.
    QVERIFY(!l.manager->SaveFolderLibrary(out));
    QCOMPARE(l.prompter.messages.last().icon, Prompter::Icon::Error);
    QCOMPARE(testfiles::readAll(out + QStringLiteral("TP.csv")), QByteArray("old ports"));
    QCOMPARE(QDir(out).entryList(QDir::Files), QStringList{"TP.csv"});
}

void TestDataLib::modifiedFollowsEditsOpensAndSaves()
{
    Library l;
    QVERIFY(l.manager->OpenFolderLibrary(kSamples));
    QVERIFY(!l.manager->isModified());
    StringGrid &grid = l.set->ports().grid();
    // setData at row 1, column 2 must accept the value, which sets the modified flag; a save
    // clears it and a script edit sets it again.
    QVERIFY(grid.setData(grid.index(1, 2), QStringLiteral("8999")));
    QVERIFY(l.manager->isModified());
    QVERIFY(l.manager->SaveFolderLibrary(l.folder(QStringLiteral("out"))));
    QVERIFY(!l.manager->isModified());
    l.set->voiceScript().setText(QStringLiteral("menu"));
    QVERIFY(l.manager->isModified());
}

// QTEST_GUILESS_MAIN builds only a QCoreApplication; no widget is created here.
QTEST_GUILESS_MAIN(TestDataLib)
#include "tst_datalib.moc"
