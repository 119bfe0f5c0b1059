/*
 * Tests how ProgramFolder chooses the folder the program works in, how it finds read-only and
 * writable files, how prepare() seeds a per-user folder, and how TemporaryFolder clears the
 * folders of ended runs. Each test builds its own Machine, a fake install plus a user home inside
 * a QTemporaryDir, with XDG_DATA_HOME pointing into that home. init() clears TAROBA_HOME before
 * every test, so the environment starts the same each time. The layout a test builds (build tree,
 * install, --home or no install) decides which folder resolve() returns. The test then checks the
 * paths, the file contents or the permission bits that follow from that choice.
 */
#include "core/base/ProgramFolder.h"
#include "core/base/TemporaryFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <QTemporaryDir>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace taroba;

namespace {

// The sys.ini as the install ships it. firstStartSeeds expects a fresh user folder to end up with
// exactly these bytes, which shows that prepare() copied this file rather than writing its own.
const QByteArray InstalledSysIni = "[Lang]\r\nLangID=0\r\n[loginParam]\r\nhostIP=876.052.5.742\r\n";

// Makes the parent folders first, so callers can write deep paths into an empty tree. Returns true
// only if the file opened and every byte was written. When a file stands where a parent folder
// should be, mkpath fails quietly and open() then fails, so the result is false.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// A file that is missing or cannot be opened reads as an empty array, so it compares equal to an
// empty QByteArray.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A pretend machine in a temporary folder: an install (usr/bin, usr/share/taroba) and a user's home
// whose XDG_DATA_HOME is home/.local/share.
class Machine
{
public:
    // usr/bin must exist before m_share is derived from it, because cleanPath resolves the
    // relative TAROBA_SHARE_FROM_BIN against binFolder(); the result gets a trailing '/'. Only the
    // share folder and its two ini files are written. The home folder under XDG_DATA_HOME is not
    // created, which lets tests check that merely choosing a folder makes nothing on disk.
    Machine()
    {
        QDir(m_dir.path()).mkpath(QStringLiteral("usr/bin"));
        m_share = QDir::cleanPath(binFolder() + QStringLiteral("/" TAROBA_SHARE_FROM_BIN)) + QLatin1Char('/');
        writeFile(m_share + QStringLiteral("ini/sys.ini"), InstalledSysIni);
        writeFile(m_share + QStringLiteral("ini/lang_English.lan"), "[Public]\r\nstr_0=English\r\n");
        setDataHome(path(QStringLiteral("home/.local/share")));
    }
    // Unsets XDG_DATA_HOME so that a later test cannot resolve into this machine's temporary tree
    // after it has been deleted.
    ~Machine() { qunsetenv("XDG_DATA_HOME"); }

    QString path(const QString &relative) const { return m_dir.path() + QLatin1Char('/') + relative; }
    QString binFolder() const { return path(QStringLiteral("usr/bin")); }
    QString shareFolder() const { return m_share; }
    // Keeps the trailing '/' so that the result compares directly with ProgramFolder::path() and
    // can have relative names appended.
    QString userFolder() const { return path(QStringLiteral("home/.local/share/taroba/")); }
    static void setDataHome(const QString &dir) { qputenv("XDG_DATA_HOME", QFile::encodeName(dir)); }

private:
    // Owns the whole pretend machine; its tree is removed when the Machine goes out of scope.
    QTemporaryDir m_dir;
    QString m_share;
};

} // namespace

class TestProgramFolder : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // QtTest calls init() before every test function, and for each data row, so no run starts with
    // TAROBA_HOME set.
    void init() { qunsetenv("TAROBA_HOME"); }
    void chosenFolder_data();
    void chosenFolder();
    void readOnlyFilesComeFromTheUserThenTheInstall();
    void firstStartSeeds_data();
    void firstStartSeeds();
    void onlyTheInstalledProgramSeeds();
    void firstStartIsPrivate();
    void temporaryFoldersOfEndedRunsGo();
};

// One row for each layout. "home" is a name relative to the machine and is passed through --home;
// "expected" names which of the machine's folders resolve() must pick.
void TestProgramFolder::chosenFolder_data()
{
    QTest::addColumn<QString>("layout");    // "build tree", "install", "no install"
    QTest::addColumn<QString>("home");      // --home argument, empty for none
    QTest::addColumn<QString>("expected");  // "bin", "user", "home"
    QTest::addColumn<bool>("perUser");
    QTest::newRow("build tree: ini beside the program") << "build tree" << QString() << "bin" << false;
    QTest::newRow("installed: the user's folder") << "install" << QString() << "user" << true;
    QTest::newRow("installed with --home") << "install" << "elsewhere" << "home" << false;
    QTest::newRow("neither: the program's folder") << "no install" << QString() << "bin" << false;
}

// Builds the layout named in the row, resolves, then checks the chosen path, the per-user flag and
// the install folder.
void TestProgramFolder::chosenFolder()
{
    QFETCH(QString, layout);
    QFETCH(QString, home);
    QFETCH(QString, expected);
    QFETCH(bool, perUser);
    Machine machine;
    // An ini folder beside the program marks a build tree. Removing the share folder leaves a
    // machine with no install at all.
    if (layout == QLatin1String("build tree"))
        QVERIFY(QDir(machine.binFolder()).mkpath(QStringLiteral("ini")));
    if (layout == QLatin1String("no install"))
        QVERIFY(QDir(machine.shareFolder()).removeRecursively());

    // resolve() must consume --home and its value. The comparison that follows expects the list to
    // be back to its first two entries.
    QStringList args{QStringLiteral("TarobaMgr"), QStringLiteral("link")};
    if (!home.isEmpty())
        args << QStringLiteral("--home") << machine.path(home);
    const ProgramFolder folder = ProgramFolder::resolve(&args, machine.binFolder());
    QCOMPARE(args, (QStringList{QStringLiteral("TarobaMgr"), QStringLiteral("link")}));

    // Each expected folder ends in '/', matching the form of folder.path().
    const QString wanted = expected == QLatin1String("bin") ? machine.binFolder() + QLatin1Char('/')
        : expected == QLatin1String("user")                 ? machine.userFolder()
                                                            : machine.path(home) + QLatin1Char('/');
    QCOMPARE(folder.path(), wanted);
    QCOMPARE(folder.isPerUser(), perUser);
    // With the share folder removed there is no install, so installFolder() must be empty. In the
    // other three layouts it is the machine's share folder.
    QCOMPARE(folder.installFolder(), layout == QLatin1String("no install") ? QString() : machine.shareFolder());
    // Nothing is made on the disk by choosing.
    QVERIFY(!QFileInfo::exists(machine.userFolder()));
}

// readOnlyFile() looks in the user's writable folder first and then in the install; writableFile()
// looks only in the user's folder.
void TestProgramFolder::readOnlyFilesComeFromTheUserThenTheInstall()
{
    Machine machine;
    const ProgramFolder folder(machine.userFolder(), machine.shareFolder());
    const QString pack = QStringLiteral("ini/lang_English.lan");
    // The user has no copy yet, so the install's file is returned.
    QCOMPARE(folder.readOnlyFile(pack), machine.shareFolder() + pack);
    // A file of the user's own (any letter case) goes first.
    QVERIFY(writeFile(machine.userFolder() + QStringLiteral("INI/Lang_english.LAN"), "[Public]\r\n"));
    // The user's copy differs from the asked name only in letter case, yet it wins, and its path
    // is returned as it is spelled on disk.
    QCOMPARE(folder.readOnlyFile(pack), machine.userFolder() + QStringLiteral("INI/Lang_english.LAN"));
    // In neither: the path in the writable folder (as asked), so a reader fails as for any missing file.
    QCOMPARE(folder.readOnlyFile(QStringLiteral("ini/Rtn_Def.csv")), machine.userFolder() + QStringLiteral("ini/Rtn_Def.csv"));
    // Writable files never come from the install.
    QCOMPARE(folder.writableFile(QStringLiteral("ini/sys.ini")), machine.userFolder() + QStringLiteral("ini/sys.ini"));
    // A plain folder is its own install.
    QCOMPARE(ProgramFolder(machine.shareFolder()).readOnlyFile(pack), machine.shareFolder() + pack);
}

// "ok" is what prepare() must return. "sysIniAfter" is the user's ini/sys.ini afterwards: the
// installed bytes for a fresh home, or the user's own bytes when a copy was already there, even
// one holding only a line break.
void TestProgramFolder::firstStartSeeds_data()
{
    QTest::addColumn<QByteArray>("userSysIni"); // the user's ini/sys.ini before the start; empty for none
    QTest::addColumn<QString>("blocker");       // "file": a file where the data home should be; "read-only": a folder without write permission
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QByteArray>("sysIniAfter");
    QTest::newRow("fresh home") << QByteArray() << QString() << true << InstalledSysIni;
    QTest::newRow("changed sys.ini kept") << QByteArrayLiteral("[Lang]\r\nLangID=1\r\n") << QString() << true
                                          << QByteArrayLiteral("[Lang]\r\nLangID=1\r\n");
    QTest::newRow("empty sys.ini kept") << QByteArrayLiteral("\r\n") << QString() << true << QByteArrayLiteral("\r\n");
    // A file stands at home/.local/share, so the user folder beneath it cannot be created.
    QTest::newRow("home cannot be made") << QByteArray() << "file" << false << QByteArray();
    QTest::newRow("read-only home") << QByteArray() << "read-only" << false << QByteArray();
}

// Builds the blocker or the user's own sys.ini, runs prepare() on a per-user folder, then checks
// the error text or the seeded tree.
void TestProgramFolder::firstStartSeeds()
{
    QFETCH(QByteArray, userSysIni);
    QFETCH(QString, blocker);
    QFETCH(bool, ok);
    QFETCH(QByteArray, sysIniAfter);
    Machine machine;
    if (blocker == QLatin1String("file")) {
        QVERIFY(writeFile(machine.path(QStringLiteral("home/.local/share")), "not a folder"));
    } else if (blocker == QLatin1String("read-only")) {
        // Root ignores permission bits, so the read-only case would not fail and the test would
        // report a false error.
        if (::geteuid() == 0)
            QSKIP("permissions do not bind the superuser");
        QVERIFY(QDir().mkpath(machine.path(QStringLiteral("home/.local/share"))));
        // Read and search permission without write, so creating taroba/ inside fails.
        QVERIFY(QFile::setPermissions(machine.path(QStringLiteral("home/.local/share")),
                                      QFile::ReadOwner | QFile::ExeOwner));
    }
    if (!userSysIni.isEmpty())
        QVERIFY(writeFile(machine.userFolder() + QStringLiteral("ini/sys.ini"), userSysIni));

    // With no arguments and an installed layout, resolve() picks the user's folder under
    // XDG_DATA_HOME.
    const ProgramFolder folder = ProgramFolder::resolve(nullptr, machine.binFolder());
    QVERIFY(folder.isPerUser());
    QString error;
    QCOMPARE(folder.prepare(&error), ok);
    // Restores write permission before any check can return early, so QTemporaryDir can still
    // delete the tree. In the "file" case the call fails harmlessly.
    QFile::setPermissions(machine.path(QStringLiteral("home/.local/share")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (!ok) {
        // Told clearly: which folder could not be made.
        QVERIFY2(error.contains(QDir::toNativeSeparators(machine.userFolder().chopped(1))), qPrintable(error));
        return;
    }
    QVERIFY(error.isEmpty());
    QCOMPARE(readFile(machine.userFolder() + QStringLiteral("ini/sys.ini")), sysIniAfter);
    QVERIFY(QFileInfo(machine.userFolder() + QStringLiteral("ini/sys.ini")).isWritable());
    // Every library folder must exist under data/ in the user's folder after the first start.
    for (const QString &name : ProgramFolder::libraryFolders())
        QVERIFY2(QFileInfo(machine.userFolder() + QStringLiteral("data/") + name).isDir(), qPrintable(name));
    // The read-only files stay in the install.
    QVERIFY(!QFileInfo::exists(machine.userFolder() + QStringLiteral("ini/lang_English.lan")));

    // A later start changes nothing the user made meanwhile.
    QVERIFY(writeFile(machine.userFolder() + QStringLiteral("ini/sys.ini"), "[Sys]\r\nLan=2\r\n"));
    // The second prepare() runs on the same folder; the user's edited sys.ini must survive it
    // unchanged.
    QVERIFY(folder.prepare(&error));
    QCOMPARE(readFile(machine.userFolder() + QStringLiteral("ini/sys.ini")), QByteArray("[Sys]\r\nLan=2\r\n"));
}

// Covers the two cases where prepare() adds nothing: a folder that is not per-user, and library
// folders already present in another letter case.
void TestProgramFolder::onlyTheInstalledProgramSeeds()
{
    // A build tree or --home folder is used as it stands: nothing is copied into it.
    QTemporaryDir home;
    // A plain folder with the source tree's data as its install; it is not per-user, so prepare()
    // must leave it empty.
    const ProgramFolder folder(home.path(), QStringLiteral(TAROBA_SOURCE_DIR "/data"));
    QVERIFY(folder.prepare());
    QVERIFY(QDir(home.path()).isEmpty());

    // Library folders that exist in another letter case are used, not made twice.
    Machine machine;
    // A library folder already exists, but spelled Data/LIB_A.
    QVERIFY(QDir().mkpath(machine.userFolder() + QStringLiteral("Data/LIB_A")));
    QVERIFY(ProgramFolder::resolve(nullptr, machine.binFolder()).prepare());
    // Only "Data" and "ini" may exist at the top, so no second data folder was made beside the one
    // spelled "Data".
    QCOMPARE(QDir(machine.userFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
             (QStringList{QStringLiteral("Data"), QStringLiteral("ini")}));
    QVERIFY(!QFileInfo::exists(machine.userFolder() + QStringLiteral("Data/lib_a")));
}

// The umask of 022 would leave new folders at 0755. Expecting 0700 shows that prepare() and
// TemporaryFolder set the mode themselves instead of relying on the umask.
void TestProgramFolder::firstStartIsPrivate()
{
    const mode_t mask = ::umask(022);
    Machine machine;
    const ProgramFolder folder = ProgramFolder::resolve(nullptr, machine.binFolder());
    QVERIFY(folder.prepare());
    // Returns only the permission bits (for example 0700), or -1 when stat fails.
    auto modeOf = [](const QString &path) {
        struct stat st;
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
    };
    QCOMPARE(modeOf(machine.userFolder()), 0700);
    // A folder an earlier version made open to all is closed at the next start.
    QVERIFY(::chmod(QFile::encodeName(machine.userFolder()).constData(), 0755) == 0);
    QVERIFY(folder.prepare());
    QCOMPARE(modeOf(machine.userFolder()), 0700);
    // A temporary folder of a run is the user's alone.
    QTemporaryDir work(TemporaryFolder::pattern(QStringLiteral("test")));
    QVERIFY(work.isValid());
    QCOMPARE(modeOf(work.path()), 0700);
    ::umask(mask);
}

// removeStale() must delete only the folder whose name carries the pid of a process that no longer
// runs.
void TestProgramFolder::temporaryFoldersOfEndedRunsGo()
{
    QTemporaryDir temp;
    // A run that has ended: a child that is gone by now.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    QVERIFY(child > 0);
    ::waitpid(child, nullptr, 0);
    // Names follow taroba-<pid>-<kind>-<suffix>: the child's pid has ended, the parent's and this
    // process's are alive, and the last name has no pid at all.
    const QString ended = temp.filePath(QStringLiteral("taroba-%1-backup-abc123").arg(child));
    const QString running = temp.filePath(QStringLiteral("taroba-%1-diff-abc123").arg(::getppid()));
    const QString mine = temp.filePath(QStringLiteral("taroba-%1-diff-abc123").arg(::getpid()));
    const QString other = temp.filePath(QStringLiteral("taroba-diff-abc123"));
    for (const QString &folder : {ended, running, mine, other})
        QVERIFY(writeFile(folder + QStringLiteral("/Pwd.csv"), "secret"));
    // A link named with the dead pid also points at the ended folder. The expected count of 1
    // shows the link is not counted as a second removal.
    QVERIFY(QFile::link(ended, temp.filePath(QStringLiteral("taroba-%1-link").arg(child))));
    QCOMPARE(TemporaryFolder::removeStale(temp.path()), 1);
    QVERIFY(!QFileInfo::exists(ended));
    for (const QString &folder : {running, mine, other})
        QVERIFY2(QFileInfo::exists(folder + QStringLiteral("/Pwd.csv")), qPrintable(folder));
}

// Creates a QCoreApplication and runs every private slot, so no display is needed.
QTEST_GUILESS_MAIN(TestProgramFolder)
#include "tst_programfolder.moc"
