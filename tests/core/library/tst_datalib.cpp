/*
 * Checks how TManage_DataLib opens, saves, reloads and imports a library of table files against a
 * LibrarySet built over the shipped Chinese pack. The Library fixture gives each test a temporary
 * program folder, a prompter that records every message, the set with all tables set up, and the
 * manager bound to those tables. Most tests open the sample library first. They then edit, save,
 * break files or craft archives, and compare tables, window title, modified flag, open folder and
 * the bytes on disk. The recurring rule is all or nothing: a failed open, save or import leaves
 * both the loaded tables and the files on disk as they were.
 */
#include "core/base/TextCodec.h"
#include "core/i18n/TLanguage_Pack.h"
#include "core/library/LibraryArchive.h"
#include "core/library/LibrarySet.h"
#include "core/library/TManage_DataLib.h"
#include "core/check/LibraryImage.h"
#include "core/settings/VoiceScript.h"
#include "core/tables/common/LibraryTable.h"
#include "core/tables/dialplan/VpnPrefixTable.h"
#include "core/tables/ports/PortTable.h"
#include "support/RecordingPrompter.h"
#include "support/EditedSamples.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <cstring>
#include <map>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>

#include "support/ZipCraft.h"

using namespace taroba;

namespace {

// This is the shipped sample library that most tests open first; it holds every file in kAll.
const QString kSamples = QStringLiteral(TAROBA_SOURCE_DIR "/data/samples/");

// A program folder with data/ and a library set over the shipped Chinese pack.
struct Library {
    QTemporaryDir home;
    TLanguage_Pack pack;
    RecordingPrompter prompter;
    // The constructor creates set and then manager, because the manager is given set->tables() and
    // the pack loaded just before.
    std::unique_ptr<LibrarySet> set;
    std::unique_ptr<TManage_DataLib> manager;

    Library()
    {
        pack.LoadLanguagePack(QStringLiteral(TAROBA_SOURCE_DIR "/data/ini/") + TLanguage_Pack::packFileName(0));
        QDir(home.path()).mkpath(QStringLiteral("data/lib_a"));
        set = std::make_unique<LibrarySet>(pack, prompter, ProgramFolder(home.path(), QStringLiteral(TAROBA_SOURCE_DIR "/data")));
        set->tables().setUpAll();
        manager = std::make_unique<TManage_DataLib>(home.path(), set->tables(), pack, prompter);
    }

    // Returns a subfolder of home, created if missing, with a trailing slash so file names can be
    // appended directly.
    QString folder(const QString &name) const
    {
        const QString path = home.filePath(name) + QLatin1Char('/');
        QDir().mkpath(path);
        return path;
    }
    // A copy of the sample library, files named as given (name -> sample name).
    QString sampleCopy(const QString &name, const QStringList &files)
    {
        const QString path = folder(name);
        for (const QString &file : files) {
            // An entry such as "tp.csv=TP.csv" writes the sample TP.csv under the name tp.csv. An
            // entry with no '=' copies the sample file of the same name.
            const QString source = file.section(QLatin1Char('='), 1);
            testfiles::writeFile(path + file.section(QLatin1Char('='), 0, 0),
                                 testfiles::readAll(kSamples + (source.isEmpty() ? file : source)));
        }
        return path;
    }
    // Reads one cell of the port table's grid.
    QString port(int row, int column) const { return set->ports().grid().cell(row, column); }
};

// These are the ten file names a full library holds, in the set's own spelling.
const QStringList kAll = {QStringLiteral("TP.csv"),  QStringLiteral("Fun.csv"),  QStringLiteral("Rtn.csv"),
                          QStringLiteral("Srv.csv"), QStringLiteral("OFC.csv"),  QStringLiteral("sys.cfg"),
                          QStringLiteral("hivr.cfg"), QStringLiteral("Pwd.csv"), QStringLiteral("RADR.csv"),
                          QStringLiteral("Skip.csv")};

using testfiles::FileSizeLimit;
using testfiles::Files;
using testfiles::filesOf;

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
    void theLibraryKeepsItsOrigin_data();
    void theLibraryKeepsItsOrigin();
    void vpnTitlesFollowTheLanguage();
    void saveThatCannotWriteTouchesNothing();
    void modifiedFollowsEditsOpensAndSaves();
    void snapshotPutsBackEveryTable();
    void saveOnAFullDiskKeepsTheOldLibrary_data();
    void saveOnAFullDiskKeepsTheOldLibrary();
    void saveRefusesALinkedFile();
    void importReplacesTheFolderOnlyOnceOpened_data();
    void importReplacesTheFolderOnlyOnceOpened();
};

void TestDataLib::opensTheSampleLibrary()
{
    Library l;
    QSignalSpy titles(l.manager.get(), &TManage_DataLib::titleChanged);
    QSignalSpy opened(l.manager.get(), &TManage_DataLib::libraryOpened);
    // If the open fails, the recorded messages are joined with '|' to form the failure text.
    QVERIFY2(l.manager->OpenFolderLibrary(kSamples), qPrintable(l.prompter.texts().join(QLatin1Char('|'))));
    QCOMPARE(l.prompter.texts(), QStringList());
    QCOMPARE(l.manager->openFolder, kSamples);
    QCOMPARE(opened.count(), 1);
    // The title is the base caption, then the pack's text 582, then the folder, in that order.
    QCOMPARE(titles.last().at(0).toString(), TManage_DataLib::BaseCaption + l.pack.text(582) + kSamples);
    QVERIFY(!l.port(1, 1).isEmpty());
    QVERIFY(!l.set->voiceScript().isEmpty());
}

void TestDataLib::onlyRequiredFiles()
{
    Library l;
    QVERIFY(l.manager->OpenFolderLibrary(kSamples));
    // Names are looked up without regard to case.
    const QString path = l.sampleCopy(QStringLiteral("only"), {"tp.csv=TP.csv", "FUN.CSV=Fun.csv", "rtn.csv=Rtn.csv",
                                                              "Srv.csv", "SYS.cfg=sys.cfg"});
    // The folder lacks OFC.csv, hivr.cfg, Pwd.csv, RADR.csv and Skip.csv, yet it opens with no
    // message, so none of those five is required.
    QVERIFY(l.manager->OpenFolderLibrary(path));
    QCOMPARE(l.prompter.texts(), QStringList());
    QVERIFY(l.set->voiceScript().isEmpty()); // the script of the sample library is gone
    QCOMPARE(l.manager->openFolder, path);

    // Reading the tables as a save would write them (the whole-library check) leaves the empty
    // script alone; the save itself writes eight spaces, which the script then shows.
    LibraryImage image;
    QVERIFY(LibraryImage::fromTables(l.set->tables(), image));
    QVERIFY(l.set->voiceScript().isEmpty());
    QVERIFY(!l.manager->isModified());
    const QString out = l.folder(QStringLiteral("saved"));
    QVERIFY(l.manager->SaveFolderLibrary(out));
    QCOMPARE(testfiles::readAll(out + QStringLiteral("hivr.cfg")), QByteArray("        \r\n"));
    QCOMPARE(l.set->voiceScript().text(), QStringLiteral("        "));
    QVERIFY(!l.manager->isModified());
}

void TestDataLib::failedOpenKeepsTheOpenLibrary_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("special"); // "kind name": a file of the broken folder made by the test
    QTest::addColumn<QString>("message");
    // required holds the five files an open needs. The link, zero, fifo and large rows each leave
    // one of them out and have the test create it instead.
    const QStringList required{"TP.csv", "Fun.csv", "Rtn.csv", "Srv.csv", "sys.cfg"};
    QTest::newRow("no sys.cfg") << QStringList{"TP.csv", "Fun.csv", "Rtn.csv", "Srv.csv", "OFC.csv", "hivr.cfg"} << ""
                                << QStringLiteral("sys.cfg");
    // Functions of its own in the folder that fails: the next save must still write the first.
    QTest::newRow("no sys.cfg, other functions")
        << QStringList{"TP.csv", "Rtn.csv", "Srv.csv", "OFC.csv"} << "short Fun.csv" << QStringLiteral("sys.cfg");
    QTest::newRow("no TP.csv") << QStringList{"Fun.csv", "Rtn.csv", "Srv.csv", "sys.cfg"} << ""
                               << QStringLiteral("tp.csv");
    // TP.csv is copied from a broken port file in the test data, reached by a path relative to the
    // sample folder. The failure message must contain the row's text.
    QTest::newRow("port file stops") << QStringList{"TP.csv=../../tests/data/ports/bad_port.csv", "Fun.csv", "Rtn.csv",
                                                    "Srv.csv", "sys.cfg"}
                                     << "" << QStringLiteral("x3");
    QStringList withoutSettings = required;
    withoutSettings.removeAll(QStringLiteral("sys.cfg"));
    QStringList withoutPorts = required;
    withoutPorts.removeAll(QStringLiteral("TP.csv"));
    QTest::newRow("sys.cfg a link to a file") << withoutSettings << "link sys.cfg" << QStringLiteral("sys.cfg");
    QTest::newRow("sys.cfg a link to /dev/zero") << withoutSettings << "zero sys.cfg" << QStringLiteral("sys.cfg");
    QTest::newRow("TP.csv a FIFO") << withoutPorts << "fifo TP.csv" << QStringLiteral("TP.csv");
    QTest::newRow("TP.csv of 17 MiB") << withoutPorts << "large TP.csv" << QStringLiteral("TP.csv");
}

void TestDataLib::failedOpenKeepsTheOpenLibrary()
{
    QFETCH(QStringList, files);
    QFETCH(QString, special);
    QFETCH(QString, message);
    Library l;
    QVERIFY(l.manager->OpenFolderLibrary(kSamples));
    // Everything the failed open must keep is recorded first: the port rows, the script, a full
    // save into before, the modified flag and the title.
    const QList<QStringList> ports = l.set->ports().grid().allRows();
    const QString script = l.set->voiceScript().text();
    const QString before = l.folder(QStringLiteral("before"));
    QVERIFY(l.manager->SaveFolderLibrary(before));
    QVERIFY(!l.manager->isModified());
    const QString title = l.manager->windowTitle();

    const QString broken = l.sampleCopy(QStringLiteral("broken"), files);
    const QString kind = special.section(QLatin1Char(' '), 0, 0);
    const QString name = broken + special.section(QLatin1Char(' '), 1);
    // The short kind keeps the first three lines of the sample Fun.csv, so the broken folder has
    // functions of its own.
    if (kind == QLatin1String("short")) {
        const QList<QByteArray> lines = testfiles::readAll(kSamples + QStringLiteral("Fun.csv")).split('\n');
        testfiles::writeFile(name, lines.mid(0, 3).join('\n') + '\n');
    } else if (kind == QLatin1String("link")) {
        testfiles::writeFile(l.home.filePath(QStringLiteral("decoy")), testfiles::readAll(kSamples + QStringLiteral("sys.cfg")));
        // The link kind puts a symbolic link to a copy of the sample sys.cfg in place of the file.
        // The content behind the link would therefore read as valid settings.
        QVERIFY(QFile::link(l.home.filePath(QStringLiteral("decoy")), name));
    } else if (kind == QLatin1String("zero")) {
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), name));
    } else if (kind == QLatin1String("fifo")) {
        // mkfifo creates a named pipe in place of TP.csv; opening it for reading with no writer
        // would block.
        QCOMPARE(::mkfifo(QFile::encodeName(name).constData(), 0600), 0);
    } else if (kind == QLatin1String("large")) {
        testfiles::writeFile(name, QByteArray(17 * 1024 * 1024, '1'));
    }

    // Messages from the setup are cleared so the check sees only those raised by the failed open.
    l.prompter.messages.clear();
    QVERIFY(!l.manager->OpenFolderLibrary(broken));
    QVERIFY2(l.prompter.texts().join(QLatin1Char('|')).contains(message), qPrintable(l.prompter.texts().join('|')));
    // All or nothing: the open library is exactly as it was, under its own title, unchanged.
    QCOMPARE(l.set->ports().grid().allRows(), ports);
    QCOMPARE(l.set->voiceScript().text(), script);
    QCOMPARE(l.manager->openFolder, kSamples);
    QCOMPARE(l.manager->windowTitle(), title);
    QVERIFY(!l.manager->isModified());
    // and a save writes the first library as it was, every file of it.
    const QString after = l.folder(QStringLiteral("after"));
    QVERIFY(l.manager->SaveFolderLibrary(after));
    // filesOf maps each file name to its bytes, so the two folders must match file for file.
    QCOMPARE(filesOf(after), filesOf(before));
}

void TestDataLib::saveThenOpenGivesTheSameTables()
{
    Library l;
    QVERIFY(l.manager->OpenFolderLibrary(kSamples));
    const QString out = l.folder(QStringLiteral("out"));
    // Another spelling of a name in the folder is replaced, never left beside the new file.
    testfiles::writeFile(out + QStringLiteral("SYS.CFG"), "old");
    QVERIFY(l.manager->SaveFolderLibrary(out));
    // The only message of this save is the pack's text 584.
    QCOMPARE(l.prompter.texts(), QStringList{l.pack.text(584)});
    QStringList written = QDir(out).entryList(QDir::Files);
    written.sort();
    QStringList expected;
    // expected keeps only TP.csv, sys.cfg and hivr.cfg, the files that must be written. The others
    // may be written too, but no name outside kAll may appear.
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

    // A fresh fixture reads the saved folder back and must get the same port rows and script.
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
    // The slot's settings file is written as Sys.cfg, and QFile::exists checks that name in exact
    // case here.
    QVERIFY2(l.manager->SaveSlotLibrary(QStringLiteral("lib_b"), &error), qPrintable(error));
    QVERIFY(QFile::exists(l.manager->slotFolder(QStringLiteral("lib_b")) + QStringLiteral("Sys.cfg")));
    QFile::remove(l.manager->slotFolder(QStringLiteral("lib_b")) + QStringLiteral("TP.csv"));
    // The ports are reset and TP.csv is removed from the slot, so after the open the port rows can
    // only be those of the reset table.
    l.set->ports().reset();
    QVERIFY(l.manager->OpenSlotLibrary(QStringLiteral("lib_b")));
    QCOMPARE(l.manager->openSlot, QStringLiteral("lib_b"));
    QCOMPARE(l.manager->windowTitle(), TManage_DataLib::BaseCaption + l.pack.text(576) + QStringLiteral("lib_b"));
    // A slot open leaves no source folder.
    QVERIFY(l.manager->sourceFolder.isEmpty());
    QVERIFY(l.set->ports().grid().allRows() != ports); // a slot without the file leaves the table as it was
}

void TestDataLib::saveRefusedWithoutLibrary()
{
    Library l;
    const QString out = l.folder(QStringLiteral("out"));
    QVERIFY(!l.manager->SaveFolderLibrary(out));
    // With no library open, the save is refused with the pack's text 583 and writes no file.
    QCOMPARE(l.prompter.texts(), QStringList{l.pack.text(583)});
    QVERIFY(QDir(out).entryList(QDir::Files).isEmpty());
}

void TestDataLib::theLibraryKeepsItsOrigin_data()
{
    QTest::addColumn<QString>("origin");
    QTest::newRow("own folder: saved back there") << "own";
    QTest::newRow("read-only sample: a save goes elsewhere") << "sample";
    QTest::newRow("slot: a save goes elsewhere") << "slot";
}

void TestDataLib::theLibraryKeepsItsOrigin()
{
    QFETCH(QString, origin);
    Library l;
    const QString own = l.sampleCopy(QStringLiteral("own"), kAll);
    const QString sample = l.sampleCopy(QStringLiteral("sample"), kAll);
    // Named without its slash and through a link: the folder is the same.
    QVERIFY(QFile::link(l.home.filePath(QStringLiteral("sample")), l.home.filePath(QStringLiteral("sampleLink"))));
    l.manager->addReadOnlyFolder(l.home.filePath(QStringLiteral("sampleLink")));
    QString title;
    QString target;
    if (origin == QLatin1String("slot")) {
        QVERIFY(l.manager->OpenFolderLibrary(own));
        QVERIFY(l.manager->SaveSlotLibrary(QStringLiteral("lib_b")));
        QVERIFY(l.manager->OpenSlotLibrary(QStringLiteral("lib_b")));
        title = TManage_DataLib::BaseCaption + l.pack.text(576) + QStringLiteral("lib_b");
    } else {
        const QString folder = origin == QLatin1String("own") ? own : sample;
        QVERIFY(l.manager->OpenFolderLibrary(folder));
        title = TManage_DataLib::BaseCaption + l.pack.text(582) + folder;
        if (origin == QLatin1String("own"))
            target = own;
    }
    // saveTarget() is empty for the sample and for the slot, so a save there must name a folder.
    // Only the own folder is saved back to.
    QCOMPARE(l.manager->saveTarget(), target);

    // A language change reloads the library through the working folder: it stays what it was.
    QString error;
    QVERIFY2(l.manager->SaveSlotLibrary(QStringLiteral("lib_ZipTemp"), &error), qPrintable(error));
    QVERIFY(l.manager->ReloadOpenLibrary(l.manager->workingFolder()));
    QCOMPARE(l.manager->windowTitle(), title);
    QCOMPARE(l.manager->saveTarget(), target);

    // The sample is never written, whoever asks, and the message says where to save instead.
    const QByteArray shipped = testfiles::readAll(sample + QStringLiteral("TP.csv"));
    l.prompter.messages.clear();
    QVERIFY(!l.manager->SaveFolderLibrary(sample));
    // The refusal gives the pack's text 1450, and the sample's file keeps its bytes.
    QCOMPARE(l.prompter.texts(), QStringList{l.pack.text(1450)});
    QCOMPARE(testfiles::readAll(sample + QStringLiteral("TP.csv")), shipped);

    // Saved elsewhere, the library lives there: the next save goes to that folder.
    const QString chosen = l.folder(QStringLiteral("chosen"));
    QVERIFY(l.manager->SaveFolderLibrary(chosen));
    QCOMPARE(l.manager->saveTarget(), chosen);
    QCOMPARE(l.manager->windowTitle(), TManage_DataLib::BaseCaption + l.pack.text(582) + chosen);
}

void TestDataLib::vpnTitlesFollowTheLanguage()
{
    // The VPN prefixes are a list of the host settings, not a table of their own: a language
    // change retitles them with the tables.
    Library l;
    // Texts 760 and 761 are changed in place, as a language change would change them, before
    // retitleAll runs.
    l.pack.texts[760] = QStringLiteral("Group");
    l.pack.texts[761] = QStringLiteral("VPN prefix");
    l.set->tables().retitleAll();
    QCOMPARE(l.set->vpnPrefixes().grid().titles(), QStringList({"Group", "VPN prefix"}));
}

void TestDataLib::saveThatCannotWriteTouchesNothing()
{
    Library l;
    QVERIFY(l.manager->OpenFolderLibrary(kSamples));
    const QString out = l.folder(QStringLiteral("out"));
    testfiles::writeFile(out + QStringLiteral("TP.csv"), "old ports");
    // Text the code page cannot hold stops the save before any file is replaced.
    l.set->ports().grid().setCell(5, 2, QString::fromUtf8("\xF0\x9F\x98\x80"));
    QVERIFY(!l.manager->SaveFolderLibrary(out));
    // The save fails with an error icon. The old TP.csv keeps its bytes and no other file is
    // added.
    QCOMPARE(l.prompter.messages.last().icon, Prompter::Icon::Error);
    QCOMPARE(testfiles::readAll(out + QStringLiteral("TP.csv")), QByteArray("old ports"));
    QCOMPARE(QDir(out).entryList(QDir::Files), QStringList{"TP.csv"});

    // Without a language pack every coded value would be written as "(Null)": nothing is written.
    QVERIFY(l.manager->OpenFolderLibrary(kSamples));
    // Loading a pack that does not exist leaves every text reading "(Null)".
    l.pack.LoadLanguagePack(l.home.filePath(QStringLiteral("no-such-pack.lan")));
    QVERIFY(!l.manager->SaveFolderLibrary(out));
    QVERIFY(l.prompter.messages.last().text.contains(TManage_DataLib::noLanguagePackText()));
    QCOMPARE(testfiles::readAll(out + QStringLiteral("TP.csv")), QByteArray("old ports"));
    QCOMPARE(QDir(out).entryList(QDir::Files), QStringList{"TP.csv"});
}

void TestDataLib::modifiedFollowsEditsOpensAndSaves()
{
    Library l;
    QVERIFY(l.manager->OpenFolderLibrary(kSamples));
    QVERIFY(!l.manager->isModified());
    StringGrid &grid = l.set->ports().grid();
    QVERIFY(grid.setData(grid.index(1, 2), QStringLiteral("8999")));
    QVERIFY(l.manager->isModified());
    QVERIFY(l.manager->SaveFolderLibrary(l.folder(QStringLiteral("out"))));
    QVERIFY(!l.manager->isModified());
    l.set->voiceScript().setText(QStringLiteral("menu"));
    QVERIFY(l.manager->isModified());
}

void TestDataLib::snapshotPutsBackEveryTable()
{
    // What a failed open puts back must be all a table holds: after another library was loaded
    // and the snapshot restored, every table writes exactly what it wrote before.
    Library l;
    QVERIFY(l.manager->OpenFolderLibrary(kSamples));
    const QString before = l.folder(QStringLiteral("before"));
    QVERIFY(l.manager->SaveFolderLibrary(before));

    // A library that differs in every file and still opens.
    const TextCodec gbk("GBK");
    const QString other = l.folder(QStringLiteral("other"));
    // Each edit is a pair of texts. The first must occur in the sample file; every occurrence is
    // replaced by the second, and the file is written back in GBK.
    for (const auto &[name, change] : editedsamples::edits()) {
        QString text = gbk.toUnicode(testfiles::readAll(kSamples + name));
        QVERIFY2(text.contains(change.at(0)), qPrintable(name));
        testfiles::writeFile(other + name, gbk.fromUnicode(text.replace(change.at(0), change.at(1))));
    }

    // Each table's snapshot is taken while the sample is loaded, before the other library replaces
    // it.
    std::vector<std::pair<LibraryTable *, std::unique_ptr<LibraryTable::Snapshot>>> snapshots;
    for (LibraryTable *table : l.set->tables().tables())
        snapshots.emplace_back(table, table->snapshot());
    QVERIFY(l.manager->OpenFolderLibrary(other));
    const QString between = l.folder(QStringLiteral("between"));
    QVERIFY(l.manager->SaveFolderLibrary(between));
    // Every file of the other library saves differently from before, so a restore that missed any
    // table would show in the after folder.
    for (const QString &name : kAll)
        QVERIFY2(testfiles::readAll(between + name) != testfiles::readAll(before + name), qPrintable(name));
    for (auto &[table, snapshot] : snapshots)
        table->restore(*snapshot);
    const QString after = l.folder(QStringLiteral("after"));
    QVERIFY(l.manager->SaveFolderLibrary(after));
    for (const QString &name : kAll)
        QVERIFY2(testfiles::readAll(after + name) == testfiles::readAll(before + name), qPrintable(name));
}

void TestDataLib::saveOnAFullDiskKeepsTheOldLibrary_data()
{
    QTest::addColumn<int>("limit");
    QTest::newRow("nothing fits") << 0;
    QTest::newRow("a hundred bytes") << 100;
    QTest::newRow("a page") << 4096;
}

void TestDataLib::saveOnAFullDiskKeepsTheOldLibrary()
{
    QFETCH(int, limit);
    Library l;
    QVERIFY(l.manager->OpenFolderLibrary(kSamples));
    const QString out = l.folder(QStringLiteral("out"));
    QVERIFY(l.manager->SaveFolderLibrary(out));
    const Files old = filesOf(out);
    StringGrid &grid = l.set->ports().grid();
    QVERIFY(grid.setData(grid.index(1, 2), QStringLiteral("8999")));
    l.prompter.messages.clear();
    bool saved = true;
    QString error;
    {
        // While full is in scope, files cannot grow past limit bytes. Both the folder save and the
        // slot save inside the scope must fail, and the slot error must carry the system's EFBIG
        // text.
        FileSizeLimit full{rlim_t(limit)};
        saved = l.manager->SaveFolderLibrary(out);
        QString slotError;
        QVERIFY(!l.manager->SaveSlotLibrary(QStringLiteral("lib_a"), &slotError));
        QVERIFY2(slotError.contains(QString::fromLocal8Bit(std::strerror(EFBIG))), qPrintable(slotError));
    }
    QVERIFY(!saved);
    // Only the folder save prompts; the slot save's error goes to slotError alone, so exactly one
    // message is recorded.
    QCOMPARE(l.prompter.messages.size(), 1);
    QCOMPARE(l.prompter.messages.last().icon, Prompter::Icon::Error);
    // The system's reason, not "unknown error".
    QVERIFY2(l.prompter.texts().last().contains(QString::fromLocal8Bit(std::strerror(EFBIG))),
             qPrintable(l.prompter.texts().last()));
    // The folder still holds the first save's bytes and the edit stays unsaved. Once the limit is
    // gone, the same save succeeds and changes the files.
    QCOMPARE(filesOf(out), old);
    QVERIFY(l.manager->isModified());
    QVERIFY(l.manager->SaveFolderLibrary(out));
    QVERIFY(filesOf(out) != old);
}

void TestDataLib::saveRefusesALinkedFile()
{
    Library l;
    QVERIFY(l.manager->OpenFolderLibrary(kSamples));
    const QString out = l.folder(QStringLiteral("out"));
    QVERIFY(l.manager->SaveFolderLibrary(out));
    testfiles::writeFile(l.home.filePath(QStringLiteral("decoy")), "decoy\n");
    // sys.cfg is replaced by a symbolic link to decoy. The save must be refused with a message
    // naming that path, and neither the folder nor decoy may change.
    QVERIFY(QFile::remove(out + QStringLiteral("sys.cfg")));
    QVERIFY(QFile::link(l.home.filePath(QStringLiteral("decoy")), out + QStringLiteral("sys.cfg")));
    const Files old = filesOf(out);
    l.prompter.messages.clear();
    QVERIFY(!l.manager->SaveFolderLibrary(out));
    QVERIFY2(l.prompter.texts().last().contains(out + QStringLiteral("sys.cfg")), qPrintable(l.prompter.texts().last()));
    QCOMPARE(filesOf(out), old);
    QCOMPARE(testfiles::readAll(l.home.filePath(QStringLiteral("decoy"))), QByteArray("decoy\n"));
}

void TestDataLib::importReplacesTheFolderOnlyOnceOpened_data()
{
    QTest::addColumn<QString>("change"); // what the archive does differently from the sample library
    QTest::addColumn<bool>("opens");
    // Rows that take away something a library needs must fail with no change to the target. A
    // whole library must open, including one stored inside a folder.
    QTest::newRow("whole library") << "" << true;
    QTest::newRow("without sys.cfg") << "drop sys.cfg" << false;
    QTest::newRow("empty port table") << "empty TP.csv" << false;
    QTest::newRow("sys.cfg stored as a link") << "link sys.cfg" << false;
    QTest::newRow("inside a folder") << "folder" << true;
}

void TestDataLib::importReplacesTheFolderOnlyOnceOpened()
{
    QFETCH(QString, change);
    QFETCH(bool, opens);
    Library l;
    QVERIFY(l.manager->OpenFolderLibrary(kSamples));
    const QString target = l.folder(QStringLiteral("mine"));
    // The user's library in the target folder: the sample with an edit.
    StringGrid &grid = l.set->ports().grid();
    // The target holds the sample with one port edit, so a successful import shows by that edit
    // being gone.
    QVERIFY(grid.setData(grid.index(1, 2), QStringLiteral("8999")));
    QVERIFY(l.manager->SaveFolderLibrary(target));
    const Files old = filesOf(target);
    const QList<QStringList> ports = l.set->ports().grid().allRows();

    QList<zipcraft::Entry> entries;
    for (const QString &name : kAll) {
        QByteArray bytes = testfiles::readAll(kSamples + name);
        zipcraft::Entry entry{name.toUtf8(), bytes};
        // drop leaves the entry out, empty clears its bytes, link stores it as a link to a system
        // file, and folder moves every entry under mylib/.
        if (change == QLatin1String("drop ") + name)
            continue;
        if (change == QLatin1String("empty ") + name)
            entry.data.clear();
        if (change == QLatin1String("link ") + name) {
            entry.data = "/etc/passwd";
            entry.link = true;
        }
        if (change == QLatin1String("folder"))
            entry.name = "mylib/" + entry.name;
        entries << entry;
    }
    const QString archive = l.home.filePath(QStringLiteral("in.tzip"));
    QVERIFY(zipcraft::write(archive, entries));

    LibraryArchive archiver(l.pack, l.prompter);
    l.prompter.messages.clear();
    // ImportLibrary returns true only when the unpacked library opened; otherwise the target
    // folder, the tables and the open folder are left as they were.
    QCOMPARE(l.manager->ImportLibrary(archiver, archive, target), opens);
    if (!opens) {
        QVERIFY(!l.prompter.messages.isEmpty());
        QCOMPARE(filesOf(target), old);
        QCOMPARE(l.set->ports().grid().allRows(), ports);
        QCOMPARE(l.manager->openFolder, kSamples);
        return;
    }
    QCOMPARE(l.manager->openFolder, target);
    QVERIFY(l.set->ports().grid().allRows() != ports);
    Files now = filesOf(target);
    // The target holds exactly the ten sample files, byte for byte, so the edited TP.csv was
    // replaced.
    QCOMPARE(now.size(), size_t(kAll.size()));
    for (const QString &name : kAll)
        QCOMPARE(now[name], testfiles::readAll(kSamples + name));
}

QTEST_GUILESS_MAIN(TestDataLib)
#include "tst_datalib.moc"
