/*
 * Tests that LibraryArchive packs a library folder into a zip archive and unpacks one into a
 * working folder, and that ArchiveReader stops at its member size limit. Before each test, init
 * gives a fresh temporary root holding "lib" and "work", a language pack whose every text is "s"
 * plus its index, and recorders for prompts and progress. The tests build folders with the helpers
 * and archives with zipcraft. That includes names that climb out of the folder, link members and
 * headers that state a false size. Each test then compares the resulting archive, folder, messages
 * and progress events with what it expects.
 */
#include "support/ZipCraft.h"

#include "core/base/FileLookup.h"
#include "support/RecordingPrompter.h"
#include "core/i18n/TLanguage_Pack.h"
#include "core/library/ArchiveReader.h"
#include "core/library/LibraryArchive.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace taroba;

// QFETCH and addColumn need the entry list registered as a metatype before a data column can carry
// it.
Q_DECLARE_METATYPE(QList<zipcraft::Entry>)

namespace {

// A file that cannot be opened reads as an empty array, so a later comparison fails instead of
// this helper.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The QVERIFY and QCOMPARE here only return from this helper; the failure is still recorded, but
// the calling test goes on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Distinct contents per file so that a swapped or stale file shows.
QByteArray contentOf(const QString &setName, const QByteArray &generation = "new")
{
    // Example: contentOf("TP.csv", "old") gives "old TP.csv\r\n1,2,3\r\n", so a file left over
    // from before an import shows by its first word.
    return generation + ' ' + setName.toLatin1() + "\r\n1,2,3\r\n";
}

// The whole folder, names and contents, for "nothing changed" checks.
QMap<QString, QByteArray> snapshot(const QString &folder)
{
    QMap<QString, QByteArray> out;
    // Hidden and system entries are listed too, so a stray temporary file counts as a change.
    const QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &entry : entries)
        out.insert(entry, readAll(QDir(folder).filePath(entry)));
    return out;
}

} // namespace

// QtTest runs each private slot as one test, calling init before each; the members below persist
// between tests and are reset there.
class TestLibraryArchive : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();

    void roundTripWhateverTheCase_data();
    void roundTripWhateverTheCase();
    void exportUpdatesAndKeepsOtherMembers();
    void importStartsFromACleanFolder();
    void temporaryLibraryKeepsTheTablesItDoesNotHold();

    void craftedArchives_data();
    void craftedArchives();
    void libraryZippedAsAFolder();
    void lyingSizeHeaderStopsAtTheLimit();

    void readOnlyArchiveIsNotReplaced();
    void failingExportKeepsTheOldArchive_data();
    void failingExportKeepsTheOldArchive();

private:
    // Resolves a name under the temporary root of the current test.
    QString path(const QString &relative) const { return m_root->filePath(relative); }
    // Writes the ten files of a library into folder, names spelt by spell.
    void writeLibrary(const QString &folder, const std::function<QString(const QString &)> &spell,
                      const QStringList &leaveOut = {}, const QByteArray &generation = "new");
    // Checks that folder holds exactly the library files expected, one spelling each.
    void verifyLibrary(const QString &folder, const QStringList &absent = {}, const QByteArray &generation = "new");
    // Passes only if the progress window is not shown and its last recorded event is "close".
    void verifyWindowClosed();
    // One entry per library set name, in its canonical spelling with "new" contents.
    QList<zipcraft::Entry> baseEntries() const;

    // Replaced in init; assigning a new directory destroys the previous one, which removes it and
    // everything the last test left in it.
    std::unique_ptr<QTemporaryDir> m_root;
    TLanguage_Pack m_pack;
    RecordingPrompter m_prompter;
    RecordingProgress m_progress;
    // Rebuilt in init, so state such as lastRefused does not carry over from an earlier test.
    std::unique_ptr<LibraryArchive> m_archive;
};

void TestLibraryArchive::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    // Every text becomes "s<index>", so a message is identified by its leading text index, e.g.
    // "s952\n...".
    for (int n = 0; n < TLanguage_Pack::TextCount; ++n)
        m_pack.texts[n] = QStringLiteral("s%1").arg(n);
    // The recorders are fixture members, so they are cleared explicitly or they would keep the
    // previous test's messages and events.
    m_prompter = RecordingPrompter();
    m_progress = RecordingProgress();
    m_archive = std::make_unique<LibraryArchive>(m_pack, m_prompter, &m_progress);
    QDir().mkpath(path("work"));
    QDir().mkpath(path("lib"));
}

void TestLibraryArchive::writeLibrary(const QString &folder, const std::function<QString(const QString &)> &spell,
                                      const QStringList &leaveOut, const QByteArray &generation)
{
    // spell maps each canonical set name to the name written on disk; leaveOut and generation use
    // the canonical name.
    for (const QString &name : LibraryArchive::librarySetNames()) {
        if (!leaveOut.contains(name))
            writeFile(QDir(folder).filePath(spell(name)), contentOf(name, generation));
    }
}

void TestLibraryArchive::verifyLibrary(const QString &folder, const QStringList &absent, const QByteArray &generation)
{
    const QStringList entries = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    for (const QString &name : LibraryArchive::librarySetNames()) {
        QStringList spellings;
        for (const QString &entry : entries) {
            // Every case-insensitive match is collected, so an old "tp.csv" left beside a new
            // "TP.csv" makes two spellings and fails the count below.
            if (entry.compare(name, Qt::CaseInsensitive) == 0)
                spellings << entry;
        }
        if (absent.contains(name)) {
            QVERIFY2(spellings.isEmpty(), qPrintable(name));
            continue;
        }
        QCOMPARE(spellings.size(), 1);
        QCOMPARE(readAll(QDir(folder).filePath(spellings.first())), contentOf(name, generation));
    }
}

void TestLibraryArchive::verifyWindowClosed()
{
    QVERIFY(!m_progress.shown);
    // last() needs a non-empty list, so emptiness is checked first.
    QVERIFY(!m_progress.events.isEmpty());
    QCOMPARE(m_progress.events.last(), QStringLiteral("close"));
}

QList<zipcraft::Entry> TestLibraryArchive::baseEntries() const
{
    QList<zipcraft::Entry> entries;
    for (const QString &name : LibraryArchive::librarySetNames())
        entries.append({name.toLatin1(), contentOf(name)});
    return entries;
}

void TestLibraryArchive::roundTripWhateverTheCase_data()
{
    // Spelling 0 keeps the names as given, 1 lowers them and 2 raises them; the archive must keep
    // whichever spelling the folder uses.
    QTest::addColumn<int>("spelling");
    QTest::newRow("as a save writes them") << 0;
    QTest::newRow("lower case") << 1;
    QTest::newRow("upper case") << 2;
}

void TestLibraryArchive::roundTripWhateverTheCase()
{
    QFETCH(int, spelling);
    auto spell = [spelling](const QString &name) {
        return spelling == 0 ? name : spelling == 1 ? name.toLower() : name.toUpper();
    };
    writeLibrary(path("lib"), spell);
    bool wrote = false;
    // The callback stands in for the folder's own save; the assignment expression both records the
    // call and returns true so the export proceeds.
    QVERIFY(m_archive->exportLibrary(path("lib"), path("out.tzip"), [&] { return wrote = true; }));
    QVERIFY(wrote);
    QVERIFY(m_prompter.messages.isEmpty());
    // The window opens with texts 636 and 637, joined by "|" in the recorded event.
    QCOMPARE(m_progress.events.first(), QStringLiteral("show:s636|s637"));
    verifyWindowClosed();

    // Export order, the folder's spelling, deflate.
    QStringList expected;
    // The expected order is exportMembers, each name taken as spelt on disk via findCaseBlind,
    // with the folder stripped by fileName.
    for (const auto &member : LibraryArchive::exportMembers())
        expected << QFileInfo(findCaseBlind(path("lib"), member.name)).fileName();
    QCOMPARE(zipcraft::names(path("out.tzip")), expected);
    int method = -1;
    // The member is looked up under the exact spelling the folder used, and method receives its
    // compression method.
    QCOMPARE(zipcraft::data(path("out.tzip"), spell(QStringLiteral("TP.csv")), &method), contentOf("TP.csv"));
    QCOMPARE(method, ZIP_CM_DEFLATE);

    // The working folder holds an older library in another spelling and a file of its own.
    writeLibrary(path("work"), [](const QString &n) { return n.toLower() == n ? n.toUpper() : n.toLower(); }, {}, "old");
    writeFile(path("work/notes.txt"), "mine");
    // Fresh recorder, so the events checked below come from the import alone.
    m_progress = RecordingProgress();
    QVERIFY(m_archive->importLibrary(path("out.tzip"), path("work")));
    QVERIFY(m_prompter.messages.isEmpty());
    QCOMPARE(m_progress.events.first(), QStringLiteral("show:s639|s640"));
    // No step may report 100 or more; the only close allowed is the final "close" event.
    for (const QString &event : std::as_const(m_progress.events)) {
        if (event.startsWith(QLatin1String("step:")))
            QVERIFY2(event.mid(5).toInt() < 100, "the window would close before the end");
    }
    verifyWindowClosed();
    verifyLibrary(path("work"));
    QCOMPARE(readAll(path("work/notes.txt")), QByteArray("mine"));
    // No folder may remain inside work, for example one used while unpacking.
    QCOMPARE(QDir(path("work")).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

void TestLibraryArchive::exportUpdatesAndKeepsOtherMembers()
{
    // A library file inside a folder is that file too: kept, it would make a second port table.
    QVERIFY(zipcraft::write(path("out.tzip"), {{"readme.txt", "keep me"}, {"TP.CSV", "old"}, {"Tp.csv", "older"},
                                               {"sub/tp.csv", "a folder of its own"}, {"sub/notes.txt", "mine"}}));
    writeLibrary(path("lib"), [](const QString &n) { return n; });
    QVERIFY(m_archive->exportLibrary(path("lib"), path("out.tzip")));
    const QStringList names = zipcraft::names(path("out.tzip"));
    // The foreign members stay first in their old order; 12 is those 2 plus the 10 library files.
    QCOMPARE(names.mid(0, 2), QStringList({"readme.txt", "sub/notes.txt"}));
    QCOMPARE(names.size(), 12);
    // Of the three old TP.csv copies, including sub/tp.csv, only the freshly written "TP.csv"
    // remains.
    QCOMPARE(names.filter(QRegularExpression("tp\\.csv$", QRegularExpression::CaseInsensitiveOption)), QStringList("TP.csv"));
    QCOMPARE(zipcraft::data(path("out.tzip"), "readme.txt"), QByteArray("keep me"));
    QCOMPARE(zipcraft::data(path("out.tzip"), "TP.csv"), contentOf("TP.csv"));
    // Nothing but the archive is left beside it.
    QCOMPARE(QDir(m_root->path()).entryList(QDir::Files | QDir::Hidden), QStringList("out.tzip"));
}

void TestLibraryArchive::importStartsFromACleanFolder()
{
    // Exported over an archive of a fuller library: its tables do not travel on with this one.
    const QStringList optional = {"OFC.csv", "hivr.cfg", "Pwd.csv", "RADR.csv", "Skip.csv"};
    QVERIFY(zipcraft::write(path("out.tzip"), {{"skip.CSV", "old"}, {"readme.txt", "keep me"}}));
    writeLibrary(path("lib"), [](const QString &n) { return n; }, optional);
    QVERIFY(m_archive->exportLibrary(path("lib"), path("out.tzip")));
    // The old "skip.CSV" is gone although lib has no Skip.csv to replace it; only readme.txt
    // survives ahead of the five written files.
    QCOMPARE(zipcraft::names(path("out.tzip")), QStringList({"readme.txt", "TP.csv", "Rtn.csv", "Srv.csv", "Fun.csv", "sys.cfg"}));

    writeLibrary(path("work"), [](const QString &n) { return n.toLower(); }, {}, "old");
    QVERIFY(m_archive->importLibrary(path("out.tzip"), path("work")));
    // Work held all ten old files; after import the five optional ones are absent, so import
    // removes library files the archive does not carry.
    verifyLibrary(path("work"), optional);
    // The foreign member is not unpacked and is reported as refused.
    QCOMPARE(m_archive->lastRefused(), QStringList("readme.txt"));
}

void TestLibraryArchive::temporaryLibraryKeepsTheTablesItDoesNotHold()
{
    // Built without a progress object, so neither save nor load may record a progress event.
    LibraryArchive quiet(m_pack, m_prompter);
    writeLibrary(path("work"), [](const QString &n) { return n; });
    QVERIFY(quiet.saveTemporaryLibrary(path("work"), path("tempLib.tzip")));
    // Eight names: RADR.csv and Skip.csv are not saved in a temporary library.
    QCOMPARE(zipcraft::names(path("tempLib.tzip")),
             QStringList({"TP.csv", "Rtn.csv", "Srv.csv", "Fun.csv", "OFC.csv", "sys.cfg", "hivr.cfg", "Pwd.csv"}));
    QVERIFY(quiet.loadTemporaryLibrary(path("tempLib.tzip"), path("work")));
    // All ten files still match the "new" contents, so loading left RADR.csv and Skip.csv in place
    // rather than removing them.
    verifyLibrary(path("work"));
    QVERIFY(m_progress.events.isEmpty());
    QVERIFY(m_prompter.messages.isEmpty());
}

void TestLibraryArchive::craftedArchives_data()
{
    using zipcraft::Entry;
    QTest::addColumn<QList<Entry>>("extra");
    QTest::addColumn<bool>("withLibrary");
    // Each non-zero value is the index of the text the single error message must start with; on
    // error the working folder must stay unchanged.
    QTest::addColumn<int>("errorText"); // 0: the import succeeds
    // Members expected in lastRefused and in the warning, in this order.
    QTest::addColumn<QStringList>("refused");

    const QByteArray evil = "evil";
    QTest::newRow("parent folder") << QList<Entry>{{"../TP.csv", evil}} << true << 0 << QStringList("../TP.csv");
    QTest::newRow("windows parent folder") << QList<Entry>{{"..\\TP.csv", evil}} << true << 0 << QStringList("..\\TP.csv");
    QTest::newRow("absolute") << QList<Entry>{{"/etc/TP.csv", evil}} << true << 0 << QStringList("/etc/TP.csv");
    QTest::newRow("drive") << QList<Entry>{{"C:TP.csv", evil}} << true << 0 << QStringList("C:TP.csv");
    QTest::newRow("parent folder inside a folder") << QList<Entry>{{"sub/../TP.csv", evil}} << true << 0
                                                   << QStringList("sub/../TP.csv");
    QTest::newRow("dot dot alone") << QList<Entry>{{"..", evil}} << true << 0 << QStringList("..");
    QTest::newRow("unknown name") << QList<Entry>{{"notes.txt", evil}} << true << 0 << QStringList("notes.txt");
    QTest::newRow("gbk name") << QList<Entry>{{"\xb1\xed.csv", evil}} << true << 0 << QStringList(QStringLiteral("表.csv"));
    // Folders inside the archive do not count: their entries are passed over, and a second member
    // for a file of the library refuses the archive, whichever folder it sits in.
    QTest::newRow("folder entry") << QList<Entry>{{"TP.csv/", {}}} << true << 0 << QStringList();
    QTest::newRow("repeated name") << QList<Entry>{{"tp.CSV", evil}} << true << 958 << QStringList();
    QTest::newRow("repeated name in a folder") << QList<Entry>{{"sub/TP.csv", evil}} << true << 958 << QStringList();
    // A link member in place of a library file: nothing is written under its name.
    QList<Entry> linked;
    for (const Entry &e : baseEntries()) {
        if (e.name != "Pwd.csv")
            linked << e;
    }
    linked << Entry{"Pwd.csv", "/etc/passwd", true};
    QTest::newRow("link") << linked << false << 0 << QStringList("Pwd.csv");
    QTest::newRow("only foreign members") << QList<Entry>{{"notes.txt", evil}} << false << 957 << QStringList();
    QTest::newRow("oversize member")
        << QList<Entry>{{"Skip.csv", QByteArray(ArchiveReader::MemberSizeLimit + 1, '\0')}} << false << 955 << QStringList();
}

void TestLibraryArchive::craftedArchives()
{
    QFETCH(QList<zipcraft::Entry>, extra);
    QFETCH(bool, withLibrary);
    QFETCH(int, errorText);
    QFETCH(QStringList, refused);

    // With withLibrary, the ten base entries come first and the row's extra members follow.
    QList<zipcraft::Entry> entries = withLibrary ? baseEntries() : QList<zipcraft::Entry>();
    entries << extra;
    QVERIFY(zipcraft::write(path("crafted.tzip"), entries));
    // An old library in work shows which files the import replaced and which it kept.
    writeLibrary(path("work"), [](const QString &n) { return n; }, {}, "old");
    const auto before = snapshot(path("work"));
    const auto outsideBefore = snapshot(m_root->path());

    const bool ok = m_archive->importLibrary(path("crafted.tzip"), path("work"));
    verifyWindowClosed();
    QVERIFY(!QFileInfo::exists("/etc/TP.csv"));
    // Only names are compared at the root; a member such as "../TP.csv" escaping work would add a
    // file here.
    QCOMPARE(snapshot(m_root->path()).keys(), outsideBefore.keys());
    if (errorText) {
        QVERIFY(!ok);
        QCOMPARE(m_prompter.messages.size(), 1);
        QCOMPARE(m_prompter.messages.first().icon, Prompter::Icon::Error);
        // The text index is followed by a newline and further detail the test does not pin down.
        QVERIFY(m_prompter.messages.first().text.startsWith(QStringLiteral("s%1\n").arg(errorText)));
        QCOMPARE(snapshot(path("work")), before);
        return;
    }
    QVERIFY(ok);
    QCOMPARE(m_archive->lastRefused(), refused);
    // One warning names every member left out.
    QCOMPARE(m_prompter.messages.size(), refused.isEmpty() ? 0 : 1);
    if (!refused.isEmpty()) {
        QCOMPARE(m_prompter.messages.first().icon, Prompter::Icon::Warning);
        // Example: refusing "../TP.csv" alone must give exactly "s954\n../TP.csv".
        QCOMPARE(m_prompter.messages.first().text, QStringLiteral("s954\n") + refused.join('\n'));
    }
    verifyLibrary(path("work"), withLibrary ? QStringList() : QStringList("Pwd.csv"));
    // 10 files, or 9 without Pwd.csv, so no refused member was written under any name.
    QCOMPARE(QDir(path("work")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(),
             withLibrary ? 10 : 9);
}

void TestLibraryArchive::libraryZippedAsAFolder()
{
    // As zipping the library's folder makes it: the folder's entry, its files beneath, one of them
    // parted by a backslash and two folders deep.
    QList<zipcraft::Entry> entries{{"mylib/", {}}};
    for (const zipcraft::Entry &e : baseEntries())
        entries.append({(e.name == "Skip.csv" ? "mylib\\old\\" : "mylib/") + e.name.toLower(), e.data});
    QVERIFY(zipcraft::write(path("folder.tzip"), entries));
    writeLibrary(path("work"), [](const QString &n) { return n; }, {}, "old");
    const auto outsideBefore = snapshot(m_root->path());

    QVERIFY(m_archive->importLibrary(path("folder.tzip"), path("work")));
    QVERIFY(m_prompter.messages.isEmpty());
    verifyWindowClosed();
    verifyLibrary(path("work"));
    QCOMPARE(QDir(path("work")).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    // Unpacking may not create anything beside work, such as a "mylib" folder.
    QCOMPARE(snapshot(m_root->path()).keys(), outsideBefore.keys());

    // A second copy of a file in another folder: nothing is unpacked, and the message names both.
    entries.append(zipcraft::Entry{"backup/TP.csv", "older"});
    QVERIFY(zipcraft::write(path("twice.tzip"), entries));
    const auto before = snapshot(path("work"));
    QVERIFY(!m_archive->importLibrary(path("twice.tzip"), path("work")));
    QCOMPARE(snapshot(path("work")), before);
    QCOMPARE(m_prompter.messages.size(), 1);
    // The message lists both members as spelt in the archive, in archive order.
    QVERIFY2(m_prompter.messages.first().text.endsWith(QStringLiteral("\nmylib/tp.csv\nbackup/TP.csv")),
             qPrintable(m_prompter.messages.first().text));
    verifyWindowClosed();
}

void TestLibraryArchive::lyingSizeHeaderStopsAtTheLimit()
{
    // Headers that claim 100 bytes for a member of 64 MiB and more: reading stops at the limit.
    QVERIFY(zipcraft::write(path("big.tzip"), {{"Skip.csv", QByteArray(ArchiveReader::MemberSizeLimit + 4096, '\0')}}));
    // The member holds 4096 bytes more than the limit, but its rewritten headers state 100 bytes.
    const QByteArray lying = zipcraft::withStatedSize(readAll(path("big.tzip")), 100);
    ArchiveReader reader(LibraryArchive::librarySetNames());
    QVERIFY(reader.openBytes(lying));
    QCOMPARE(reader.members().size(), 1);
    // The reader reports the stated size; only extraction finds the real one.
    QCOMPARE(reader.members().first().size, 100);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    QVERIFY(!reader.extract(reader.members().first(), out));
    QCOMPARE(reader.failure(), ArchiveReader::Failure::Oversize);
    // Output stops at exactly the limit, neither at the stated 100 bytes nor at the real size.
    QCOMPARE(out.size(), ArchiveReader::MemberSizeLimit);

    // Through the import: refused, the working folder untouched, the window closed.
    writeFile(path("lying.tzip"), lying);
    writeLibrary(path("work"), [](const QString &n) { return n; }, {}, "old");
    const auto before = snapshot(path("work"));
    QVERIFY(!m_archive->importLibrary(path("lying.tzip"), path("work")));
    QCOMPARE(snapshot(path("work")), before);
    verifyWindowClosed();
    QCOMPARE(m_prompter.messages.size(), 1);
}

void TestLibraryArchive::readOnlyArchiveIsNotReplaced()
{
    QVERIFY(zipcraft::write(path("out.tzip"), {{"readme.txt", "keep me"}}));
    const QByteArray old = readAll(path("out.tzip"));
    // The permissions are read back after setting, so the later comparison uses what the file
    // system actually applied.
    QVERIFY(QFile::setPermissions(path("out.tzip"), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const QFile::Permissions permissions = QFile::permissions(path("out.tzip"));
    writeLibrary(path("lib"), [](const QString &n) { return n; });

    // Export must fail rather than replace or change the mode of an archive it cannot write.
    QVERIFY(!m_archive->exportLibrary(path("lib"), path("out.tzip")));
    QCOMPARE(readAll(path("out.tzip")), old);
    QCOMPARE(QFile::permissions(path("out.tzip")), permissions);
    QCOMPARE(m_prompter.messages.size(), 1);
    // One message, starting with text 952.
    QVERIFY(m_prompter.messages.first().text.startsWith(QStringLiteral("s952\n")));
    verifyWindowClosed();
}

void TestLibraryArchive::failingExportKeepsTheOldArchive_data()
{
    // errorText 0 marks the row where no message from the archive is expected.
    QTest::addColumn<QString>("breakWhat");
    QTest::addColumn<int>("errorText");
    QTest::newRow("a file cannot be read while packing") << "unreadable" << 950;
    QTest::newRow("a required file is missing") << "missing" << 953;
    QTest::newRow("the old archive is not an archive") << "garbage" << 951;
    QTest::newRow("the folder's own save fails") << "save" << 0;
}

void TestLibraryArchive::failingExportKeepsTheOldArchive()
{
    QFETCH(QString, breakWhat);
    QFETCH(int, errorText);
    writeLibrary(path("lib"), [](const QString &n) { return n; });
    if (breakWhat == QLatin1String("garbage")) {
        writeFile(path("out.tzip"), "this is no archive");
    } else {
        QVERIFY(zipcraft::write(path("out.tzip"), {{"readme.txt", "keep me"}, {"TP.csv", "old"}}));
    }
    // A folder in place of a file gives a read error in the middle of packing.
    if (breakWhat == QLatin1String("unreadable")) {
        QVERIFY(QFile::remove(path("lib/Skip.csv")));
        QVERIFY(QDir().mkdir(path("lib/Skip.csv")));
    }
    // sys.cfg is one of the files an export needs; without it the export fails.
    if (breakWhat == QLatin1String("missing"))
        QVERIFY(QFile::remove(path("lib/sys.cfg")));
    // Bytes and mode are taken after any breaking, so every row compares against the archive as it
    // stood before export.
    const QByteArray old = readAll(path("out.tzip"));
    const QFile::Permissions permissions = QFile::permissions(path("out.tzip"));

    const bool ok = m_archive->exportLibrary(path("lib"), path("out.tzip"),
                                             [&] { return breakWhat != QLatin1String("save"); });
    QVERIFY(!ok);
    QCOMPARE(readAll(path("out.tzip")), old);
    QCOMPARE(QFile::permissions(path("out.tzip")), permissions);
    // No partial or temporary archive may remain beside the old one.
    QCOMPARE(QDir(m_root->path()).entryList(QDir::Files | QDir::Hidden), QStringList("out.tzip"));
    verifyWindowClosed();
    if (errorText) {
        QCOMPARE(m_prompter.messages.size(), 1);
        QVERIFY2(m_prompter.messages.first().text.startsWith(QStringLiteral("s%1\n").arg(errorText)),
                 qPrintable(m_prompter.messages.first().text));
    } else {
        QVERIFY(m_prompter.messages.isEmpty()); // the save has told its own error
    }
}

// Runs the tests under a QCoreApplication without a GUI; the moc include is needed because the
// Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestLibraryArchive)
#include "tst_libraryarchive.moc"
