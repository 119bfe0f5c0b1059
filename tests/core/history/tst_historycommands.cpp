/*
 * Runs the program's command-line commands end to end against two simulated exchanges, each with
 * its own password, and checks what lands in the history repository under the program home. init
 * gives every test a fresh temporary folder, a private config folder for exchanges.ini, and two
 * listening exchanges seeded from the samples. Most tests then call addExchanges to register them
 * as e1 and e2 before running backups, transfers, restores and history queries through run.
 * Results are read back through HistoryRepository or by comparing bytes with the exchanges' own
 * folders. cleanup clears the environment variables and the object-store hook that single tests
 * set, so none of them leaks into the next test.
 */
#include "cli/BackupCommand.h"
#include "cli/CommandLine.h"
#include "cli/DiffCommand.h"
#include "cli/ExchangesCommand.h"
#include "cli/HistoryCommand.h"
#include "cli/TransferCommand.h"
#include "core/exchanges/ExchangeBackup.h"
#include "core/exchanges/ExchangeList.h"
#include "core/exchanges/PasswordStore.h"
#include "core/history/HistoryRepository.h"
#include "exchange-sim/ExchangeSim.h"
#include "support/FakeKeyring.h"
#include "support/DroppingObjectStore.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QCryptographicHash>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <sys/stat.h>

using namespace taroba;
using exchangesim::ExchangeSim;
using testfiles::readAll;
using testfiles::writeFile;

namespace {

// Sample library files that both exchanges are seeded with;
// concurrentBackupsTellWhatTheirOwnVersionChanged also reads them directly as the fetched slot
// contents.
const QString kSamples = QStringLiteral(TAROBA_SOURCE_DIR "/data/samples");

// Resolves a revision and keeps the first seven characters of its hash, the short form a user
// would type; a revision that does not resolve gives an empty string.
QString versionsHash(const HistoryRepository &history, const QString &rev)
{
    QString hash;
    QString error;
    return history.resolve(rev, &hash, &error) ? hash.left(7) : QString();
}

} // namespace

class TestHistoryCommands : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void exchangesKeepNoPasswordInTheFile_data();
    void exchangesKeepNoPasswordInTheFile();
    void backupRecordsOnlyWhatChanged();
    void downExchangeFailsAlone();
    void downloadAndUploadAreRecorded();
    void restoreGivesTheSameBytes();
    void restoreOfNoLibraryLeavesTheFolder();
    void historyListsByExchangeAndSlot();
    void programWithoutKeyringService();
    void unrecordedVersionFailsTheSlot();
    void uploadThenDownloadIsNoChange();
    void exchangesTakeNoInjection_data();
    void exchangesTakeNoInjection();
    void craftedExchangesFileIsRefused();
    void emptyOptionValuesAreRefused_data();
    void emptyOptionValuesAreRefused();
    void passwordPerExchange_data();
    void passwordPerExchange();
    void historyInPlaceOfAFile();
    void restoreOnlyALibrary();
    void concurrentBackupsTellWhatTheirOwnVersionChanged();
    void backupAndListSpeakTheRunsLanguage();

private:
    QString path(const QString &relative) const { return m_dir->filePath(relative); }
    int run(cli::Command &command, const QStringList &args, QString *out = nullptr, QString *err = nullptr);
    int backup(const QStringList &names, QString *out);
    void addExchanges();
    QString head() const;

    // Held through a pointer so that init can give each test a new, empty folder and cleanup can
    // remove it after the exchanges whose roots lie inside it.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Two exchanges with different passwords, so a password handed to the wrong exchange fails its
    // login.
    std::unique_ptr<ExchangeSim> m_sims[2];
    // The password store handed to the commands; running decides whether it acts as an available
    // keyring service, and kept shows which password it holds under each exchange name.
    FakeKeyring m_keyring;
};

void TestHistoryCommands::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // exchanges.ini of this test only.
    qputenv("XDG_CONFIG_HOME", path(QStringLiteral("config")).toUtf8());
    QDir().mkpath(path(QStringLiteral("home/data")));
    writeFile(path(QStringLiteral("home/ini/sys.ini")), "[Sys]\r\nLan=1\r\n");
    // Reset so that the passwords kept and the running flag set by one test do not carry into the
    // next.
    m_keyring = FakeKeyring();
    const char *passwords[] = {"vexol-1", "vexol-2"};
    for (int i = 0; i < 2; ++i) {
        m_sims[i] = std::make_unique<ExchangeSim>();
        // Each exchange keeps its slots under root1 or root2; tests edit those files directly to
        // make a change appear on the exchange.
        m_sims[i]->store().setRoot(path(QStringLiteral("root%1").arg(i + 1)));
        m_sims[i]->setUser(QStringLiteral("admin"), QLatin1String(passwords[i]));
        QString error;
        QVERIFY2(m_sims[i]->store().prepare(&error), qPrintable(error));
        QVERIFY2(m_sims[i]->store().seed(kSamples, &error) > 0, qPrintable(error));
        // Port 0 lets the system pick a free port; addExchanges reads it back with serverPort.
        QVERIFY2(m_sims[i]->listen(QHostAddress::LocalHost, 0, &error), qPrintable(error));
    }
}

void TestHistoryCommands::cleanup()
{
    // Single tests set these and every command reads them; unsetting them keeps each test's
    // password sources its own.
    qunsetenv("TAROBA_PASSWORD");
    qunsetenv("CREDENTIALS_DIRECTORY");
    HistoryRepository::objectStoreHook = nullptr;
    // The exchanges are closed before the folder holding their roots is removed.
    m_sims[0].reset();
    m_sims[1].reset();
    m_dir.reset();
}

// Runs one command against the test's program home and returns its exit code. Output goes to
// in-memory streams, and on a nonzero code both streams are logged so that a failing comparison
// shows why.
int TestHistoryCommands::run(cli::Command &command, const QStringList &args, QString *out, QString *err)
{
    QString outText;
    QString errText;
    QTextStream outStream(&outText);
    QTextStream errStream(&errText);
    command.setStreams(&outStream, &errStream);
    command.setProgramFolder(ProgramFolder(path(QStringLiteral("home")), QStringLiteral(TAROBA_SOURCE_DIR "/data")));
    const int code = command.run(args);
    // QTextStream buffers its writes, so without the flush the strings could miss the last output.
    outStream.flush();
    errStream.flush();
    if (out)
        *out = outText;
    if (err)
        *err = errText;
    if (code != 0)
        qInfo("%s", qPrintable(outText + errText));
    return code;
}

void TestHistoryCommands::addExchanges()
{
    // Registers e1 and e2 with their own ports. The add reads the password from TAROBA_PASSWORD,
    // so the variable is set to each exchange's own password in turn and unset afterwards, so that
    // later commands do not find it.
    for (int i = 0; i < 2; ++i) {
        cli::ExchangesCommand add;
        add.setPasswordStore(&m_keyring);
        qputenv("TAROBA_PASSWORD", QByteArray("vexol-") + QByteArray::number(i + 1));
        QCOMPARE(run(add, {QStringLiteral("exchanges"), QStringLiteral("add"), QStringLiteral("e%1").arg(i + 1),
                           QStringLiteral("127.0.0.1:%1").arg(m_sims[i]->serverPort())}),
                 0);
    }
    qunsetenv("TAROBA_PASSWORD");
}

int TestHistoryCommands::backup(const QStringList &names, QString *out)
{
    cli::BackupCommand command;
    command.setPasswordStore(&m_keyring);
    // Every backup runs with a five-second --timeout, which bounds its wait on an exchange that
    // does not answer, as in downExchangeFailsAlone.
    return run(command, QStringList{QStringLiteral("backup"), QStringLiteral("--timeout"), QStringLiteral("5")} + names, out);
}

// Hash of the newest version, or empty when none resolves, as before any commit; tests compare it
// before and after a run to see whether a version was recorded.
QString TestHistoryCommands::head() const
{
    QString hash;
    QString error;
    HistoryRepository(HistoryRepository::folderOf(m_dir->filePath(QStringLiteral("home")))).resolve(QStringLiteral("HEAD"), &hash, &error);
    return hash;
}

void TestHistoryCommands::exchangesKeepNoPasswordInTheFile_data()
{
    QTest::addColumn<bool>("keyring");
    QTest::addColumn<QString>("told");
    // With a keyring the password goes there; without one the output says so. In both cases the
    // password stays out of exchanges.ini and out of the output.
    QTest::newRow("keyring running") << true << "kept in the keyring";
    QTest::newRow("no keyring service") << false << "no keyring service";
}

void TestHistoryCommands::exchangesKeepNoPasswordInTheFile()
{
    QFETCH(bool, keyring);
    QFETCH(QString, told);
    m_keyring.running = keyring;
    cli::ExchangesCommand add;
    add.setPasswordStore(&m_keyring);
    qputenv("TAROBA_PASSWORD", "s3cret-word");
    QString out;
    QString err;
    QCOMPARE(run(add, {"exchanges", "add", "e1", "10.1.2.3:5010", "--user", "ops"}, &out, &err), 0);
    QVERIFY2(out.contains(told), qPrintable(out));
    QVERIFY(!out.contains("s3cret-word") && !err.contains("s3cret-word"));
    // kept holds the password only when the keyring was running; otherwise value() gives an empty
    // string.
    QCOMPARE(m_keyring.kept.value("e1"), keyring ? QStringLiteral("s3cret-word") : QString());
    const QByteArray file = readAll(ExchangeList::defaultPath());
    QVERIFY(file.contains("host=10.1.2.3") && file.contains("port=5010") && file.contains("user=ops"));
    QVERIFY(!file.contains("s3cret"));

    cli::ExchangesCommand list;
    QCOMPARE(run(list, {"exchanges", "list"}, &out), 0);
    // A list line is the name, host:port and user, separated by two spaces; there is no password
    // column.
    QCOMPARE(out, QStringLiteral("e1  10.1.2.3:5010  ops\n"));
    cli::ExchangesCommand remove;
    remove.setPasswordStore(&m_keyring);
    QCOMPARE(run(remove, {"exchanges", "remove", "e1"}), 0);
    QVERIFY(!m_keyring.kept.contains("e1"));
    QCOMPARE(run(list, {"exchanges", "list"}, &out), 0);
    QCOMPARE(out, QString());
    // Removing a name that is already gone exits with 1, while the malformed name below is a usage
    // error with 2.
    QCOMPARE(run(remove, {"exchanges", "remove", "e1"}), 1);
    // A name that could not be a folder of the history is refused.
    QCOMPARE(run(add, {"exchanges", "add", "../x", "10.1.2.3"}), 2);
}

void TestHistoryCommands::backupRecordsOnlyWhatChanged()
{
    addExchanges();
    QString out;
    // First: every slot of both exchanges, one version per exchange.
    QCOMPARE(backup({"--all"}, &out), 0);
    for (const char *exchange : {"e1", "e2"})
        for (const char *slot : {"A", "B", "C", "D"})
            QVERIFY2(out.contains(QStringLiteral("%1 slot %2: changed, ").arg(QLatin1String(exchange), QLatin1String(slot))), qPrintable(out));
    HistoryRepository history(HistoryRepository::folderOf(path(QStringLiteral("home"))));
    QStringList folders;
    QString error;
    QVERIFY(history.libraryFolders("HEAD", &folders, &error));
    QCOMPARE(folders, (QStringList{"e1/slot-A", "e1/slot-B", "e1/slot-C", "e1/slot-D", "e2/slot-A", "e2/slot-B",
                                   "e2/slot-C", "e2/slot-D"}));
    QList<HistoryVersion> versions;
    QVERIFY(history.versions(&versions, &error));
    // versions lists the newest first: e2 was recorded after e1, so it sits at index 0.
    QCOMPARE(versions.size(), 2);
    QCOMPARE(versions.at(0).event, QStringLiteral("backup"));
    QCOMPARE(versions.at(0).exchange, QStringLiteral("e2"));
    QCOMPARE(versions.at(0).user, QStringLiteral("admin"));

    // Second, nothing changed: no version.
    const QString first = head();
    QCOMPARE(backup({"--all"}, &out), 0);
    // All eight slots are unchanged and HEAD stays put, so a run with no change adds no version.
    QCOMPARE(out.count(QStringLiteral(": unchanged")), 8);
    QCOMPARE(head(), first);

    // One field of one slot of one exchange (a password of the password table): one version,
    // whose diff names exactly that.
    QByteArray pwd = readAll(path(QStringLiteral("root1/lib_b/Pwd.csv")));
    QVERIFY(pwd.contains(",601808,"));
    // Changes one number in e1's slot B password table. Eight slots minus this one leaves seven
    // unchanged, and the one new version, the third, names only e1/slot-B.
    pwd.replace(",601808,", ",601809,");
    writeFile(path(QStringLiteral("root1/lib_b/Pwd.csv")), pwd);
    QCOMPARE(backup({"e1", "e2"}, &out), 0);
    QVERIFY2(out.contains(QStringLiteral("e1 slot B: changed, 1 changes")), qPrintable(out));
    QCOMPARE(out.count(QStringLiteral(": unchanged")), 7);
    QVERIFY(history.versions(&versions, &error));
    QCOMPARE(versions.size(), 3);
    QCOMPARE(versions.first().paths, QStringList{"e1/slot-B"});
    cli::HistoryCommand diff;
    // The history diff prints a header for each library followed by indented change lines; here
    // that is one header and one line naming Pwd.csv.
    QCOMPARE(run(diff, {"history", "diff", "HEAD~1", "HEAD"}, &out), 0);
    const QStringList lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.at(0), QStringLiteral("e1/slot-B:"));
    QVERIFY2(lines.at(1).startsWith(QLatin1String("  ")) && lines.at(1).contains(QLatin1String("Pwd.csv")), qPrintable(out));
    // The same when asked for that library only; another library has no change.
    QCOMPARE(run(diff, {"history", "diff", "HEAD~1", "HEAD", "e1/slot-B"}, &out), 0);
    QCOMPARE(out.split(QLatin1Char('\n'), Qt::SkipEmptyParts), lines);
    QCOMPARE(run(diff, {"history", "diff", "HEAD~1", "HEAD", "e2/slot-B"}, &out), 0);
    // A library asked for by name still gets its header line when it has no change, but no change
    // lines.
    QCOMPARE(out, QStringLiteral("e2/slot-B:\n"));
    // taroba diff takes two versions too, and answers like diff(1): 1 different, 0 equal.
    cli::DiffCommand compare;
    QCOMPARE(run(compare, {"diff", "HEAD~1", "HEAD"}, &out), 1);
    QCOMPARE(out.split(QLatin1Char('\n'), Qt::SkipEmptyParts), lines);
    QCOMPARE(run(compare, {"diff", "HEAD~1", "HEAD", "e2/slot-B"}, &out), 0);
    // Comparing HEAD with its own short hash finds no difference, so the exit code is 0 and
    // nothing is printed.
    QCOMPARE(run(compare, {"diff", "HEAD", versionsHash(history, "HEAD")}, &out), 0);
    QCOMPARE(out, QString());
    QCOMPARE(run(compare, {"diff", "HEAD~1", "HEAD", "--format", "json"}, &out), 1);
    QVERIFY2(out.contains(QLatin1String("\"library\": \"e1/slot-B\"")), qPrintable(out));
    // A version git does not know is no library either; PATH only goes with two versions.
    QString err;
    // Both are refused with 2, the code for trouble, rather than with 1, the code for a
    // difference.
    QCOMPARE(run(compare, {"diff", "HEAD~1", "nosuchversion"}, &out, &err), 2);
    QCOMPARE(run(compare, {"diff", kSamples, kSamples, "e1/slot-B"}, &out, &err), 2);
    // The version holds the exchange's bytes.
    QByteArray stored;
    QVERIFY(history.fileBytes("HEAD", "e1/slot-B/Pwd.csv", &stored, &error));
    // The stored bytes equal the edited file on the exchange, so the backup keeps the exchange's
    // bytes as they are.
    QCOMPARE(stored, pwd);

    // A history that cannot be read is trouble, not "no change": the stored password table (a
    // loose object named by the hash of its contents) overwritten with bytes that are no object.
    const QByteArray blob = "blob " + QByteArray::number(stored.size()) + '\0' + stored;
    const QString id = QString::fromLatin1(QCryptographicHash::hash(blob, QCryptographicHash::Sha1).toHex());
    const QString object = path(QStringLiteral("home/history/objects/%1/%2").arg(id.left(2), id.mid(2)));
    QVERIFY2(QFile::exists(object), qPrintable(object));
    // Git writes loose objects read-only, so the owner's write permission is added before the
    // overwrite.
    QFile::setPermissions(object, QFile::ReadOwner | QFile::WriteOwner);
    writeFile(object, "not an object");
    // With the object unreadable, diff exits with 2 and names the file instead of reporting a
    // difference; the history diff fails with 1.
    QCOMPARE(run(compare, {"diff", "HEAD~1", "HEAD", "e1/slot-B"}, &out, &err), 2);
    QVERIFY2(err.contains(QLatin1String("Pwd.csv")), qPrintable(err));
    QCOMPARE(run(diff, {"history", "diff", "HEAD~1", "HEAD"}, &out), 1);
}

void TestHistoryCommands::downExchangeFailsAlone()
{
    addExchanges();
    // Only e1's exchange stops listening; e2 stays up.
    m_sims[0]->close();
    QString out;
    // The run as a whole exits with 1, yet every e2 slot is still fetched and recorded, and HEAD
    // then holds only e2's four slot folders.
    QCOMPARE(backup({"--all"}, &out), 1);
    for (const char *slot : {"A", "B", "C", "D"}) {
        QVERIFY2(out.contains(QStringLiteral("e1 slot %1: failed: errCode:").arg(QLatin1String(slot))), qPrintable(out));
        QVERIFY2(out.contains(QStringLiteral("e2 slot %1: changed").arg(QLatin1String(slot))), qPrintable(out));
    }
    QStringList folders;
    QString error;
    QVERIFY(HistoryRepository(HistoryRepository::folderOf(path(QStringLiteral("home")))).libraryFolders("HEAD", &folders, &error));
    QCOMPARE(folders, (QStringList{"e2/slot-A", "e2/slot-B", "e2/slot-C", "e2/slot-D"}));
    // The failure lines must not echo the password.
    QVERIFY2(!out.contains("vexol"), "password shown");
}

void TestHistoryCommands::downloadAndUploadAreRecorded()
{
    addExchanges();
    // The link is given as host, port and user options rather than by exchange name, with the
    // password taken from the environment.
    qputenv("TAROBA_PASSWORD", "vexol-1");
    const QString port = QString::number(m_sims[0]->serverPort());
    const QStringList link{"--host", "127.0.0.1", "--port", port, "--user", "admin", "--timeout", "5"};
    cli::TransferCommand download(cli::TransferCommand::Direction::Download);
    QCOMPARE(run(download, QStringList{"download"} + link + QStringList{"A"}), 0);
    cli::TransferCommand upload(cli::TransferCommand::Direction::Upload);
    // Uploads the files in home/data/lib_a to slot C.
    QCOMPARE(run(upload, QStringList{"upload"} + link + QStringList{"--from", path(QStringLiteral("home/data/lib_a")), "C"}), 0);

    HistoryRepository history(HistoryRepository::folderOf(path(QStringLiteral("home"))));
    QList<HistoryVersion> versions;
    QString error;
    QVERIFY2(history.versions(&versions, &error), qPrintable(error));
    // One version per transfer, newest first: the upload at index 0, the download at index 1.
    QCOMPARE(versions.size(), 2);
    // The exchange is named as in exchanges.ini, with the login name.
    QCOMPARE(versions.at(1).event, QStringLiteral("download"));
    QCOMPARE(versions.at(1).paths, QStringList{"e1/slot-A"});
    QCOMPARE(versions.at(1).user, QStringLiteral("admin"));
    QCOMPARE(versions.at(0).event, QStringLiteral("upload"));
    QCOMPARE(versions.at(0).paths, QStringList{"e1/slot-C"});
    // The upload's version is what was sent.
    QByteArray sent;
    QVERIFY(history.fileBytes("HEAD", "e1/slot-C/TP.csv", &sent, &error));
    // After the upload, slot C on the exchange holds the same TP.csv bytes that the version
    // recorded.
    QCOMPARE(sent, readAll(path(QStringLiteral("root1/lib_c/TP.csv"))));
    QByteArray fetched;
    QVERIFY(history.fileBytes("HEAD", "e1/slot-A/TP.csv", &fetched, &error));
    QCOMPARE(fetched, readAll(path(QStringLiteral("root1/lib_a/TP.csv"))));
}

void TestHistoryCommands::restoreGivesTheSameBytes()
{
    addExchanges();
    QString out;
    // Only e1 is backed up, which gives one version with its four slots.
    QCOMPARE(backup({"e1"}, &out), 0);
    // An older library in the folder gives way entirely; other files stay.
    writeFile(path(QStringLiteral("restored/TP.csv")), "old\r\n");
    writeFile(path(QStringLiteral("restored/Pwd.csv")), "old\r\n");
    writeFile(path(QStringLiteral("restored/notes.txt")), "mine\r\n");
    cli::RestoreCommand restore;
    // Restores e1's slot B from HEAD into the folder and exits with 0.
    QCOMPARE(run(restore, {"restore", "HEAD", "e1/slot-B", path(QStringLiteral("restored"))}, &out), 0);
    QMap<QString, QByteArray> files;
    QString error;
    QVERIFY(HistoryRepository(HistoryRepository::folderOf(path(QStringLiteral("home")))).libraryFiles("HEAD", "e1/slot-B", &files, &error));
    QStringList onDisk;
    // Names starting with a dot are left out, so only the library files and notes.txt are
    // compared.
    for (const QString &name : QDir(path(QStringLiteral("restored"))).entryList(QDir::Files))
        if (!name.startsWith(QLatin1Char('.')))
            onDisk << name;
    // A folder library, under the names a folder save writes.
    QStringList expected{"notes.txt"};
    // savedName maps each stored file name to the name a folder save under local/restored would
    // write. The expected list is therefore the user's file plus every library file under its
    // saved name.
    for (const QString &name : files.keys())
        expected << HistoryRepository::savedName(QStringLiteral("local/restored"), name);
    onDisk.sort();
    expected.sort();
    QCOMPARE(onDisk, expected);
    // Each restored file matches the bytes stored in the version.
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        QCOMPARE(readAll(path(QStringLiteral("restored/") + HistoryRepository::savedName(QStringLiteral("local/restored"), it.key()))),
                 it.value());
    // The exchange's own bytes, per slot and shared.
    QCOMPARE(readAll(path(QStringLiteral("restored/Pwd.csv"))), readAll(path(QStringLiteral("root1/lib_b/Pwd.csv"))));
    QCOMPARE(readAll(path(QStringLiteral("restored/sys.cfg"))), readAll(path(QStringLiteral("root1/sys.cfg"))));
    // The user's notes.txt keeps its own bytes.
    QCOMPARE(readAll(path(QStringLiteral("restored/notes.txt"))), QByteArray("mine\r\n"));
}

void TestHistoryCommands::restoreOfNoLibraryLeavesTheFolder()
{
    addExchanges();
    QString out;
    QCOMPARE(backup({"e1"}, &out), 0);
    writeFile(path(QStringLiteral("restored/TP.csv")), "old\r\n");
    // Snapshot of the folder's files, kept to show that a failed restore writes nothing.
    const auto before = testfiles::filesOf(path(QStringLiteral("restored")));
    // An exchange that was never backed up and a revision that does not exist both fail with 1,
    // and the folder stays as it was.
    for (const QStringList &args : {QStringList{"restore", "HEAD", "e9/slot-A", path(QStringLiteral("restored"))},
                                    QStringList{"restore", "nosuchrev", "e1/slot-A", path(QStringLiteral("restored"))}}) {
        cli::RestoreCommand restore;
        QCOMPARE(run(restore, args), 1);
        QCOMPARE(testfiles::filesOf(path(QStringLiteral("restored"))), before);
    }
}

void TestHistoryCommands::historyListsByExchangeAndSlot()
{
    addExchanges();
    QString out;
    QCOMPARE(backup({"--all"}, &out), 0);
    // Only e2's slot D changes, so the second backup adds one version for e2 and none for e1:
    // three versions in all.
    writeFile(path(QStringLiteral("root2/lib_d/Pwd.csv")), "changed\r\n");
    QCOMPARE(backup({"--all"}, &out), 0);

    struct Case { QStringList options; int lines; };
    // The line counts follow from the three versions. e1 is in one and e2 in two. Slot D is in all
    // three, since the first two hold every slot. e2's slot A is only in the first e2 version. The
    // slot letter may be lowercase. An unknown exchange prints nothing and still exits with 0.
    const QList<Case> cases = {{{}, 3}, {{"--exchange", "e1"}, 1}, {{"--exchange", "e2"}, 2},
                               {{"--exchange", "e2", "--slot", "d"}, 2}, {{"--exchange", "e2", "--slot", "A"}, 1},
                               {{"--slot", "D"}, 3}, {{"--exchange", "e3"}, 0}};
    for (const Case &c : cases) {
        cli::HistoryCommand history;
        QCOMPARE(run(history, QStringList{"history"} + c.options, &out), 0);
        const QStringList lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY2(lines.size() == c.lines, qPrintable(c.options.join(' ') + ":\n" + out));
        for (const QString &line : lines)
            QVERIFY2(line.contains(QLatin1String("  Backup  e")) && line.contains(QLatin1String("  admin  ")), qPrintable(line));
    }
    cli::ShowCommand show;
    QCOMPARE(run(show, {"show", "HEAD"}, &out), 0);
    // show HEAD prints the newest version: the e2 backup, a header for e2/slot-D followed by an
    // indented change to Pwd.csv, and nothing of the slots or files that did not change.
    QVERIFY2(out.contains("backup e2") && out.contains("\ne2/slot-D:\n  ") && out.contains("Pwd.csv"), qPrintable(out));
    QVERIFY2(!out.contains("slot-A") && !out.contains("TP.csv"), qPrintable(out));
    // Every word in the run's language: the heads, the event and what changed.
    QCOMPARE(run(show, {"show", "--lang", "0", "HEAD"}, &out), 0);
    // With --lang 0, the heads and the event name come from that language pack, and no English
    // head, entry text or ": changed" remains; the file name is printed unchanged.
    QVERIFY2(out.contains(QStringLiteral("事件")) && out.contains(QStringLiteral("备份"))
                 && out.contains(QStringLiteral("Pwd.csv")) && !out.contains(QLatin1String("event"))
                 && !out.contains(QLatin1String("entry ")) && !out.contains(QLatin1String(": changed")),
             qPrintable(out));
    // show with a file path prints that file's stored bytes as they are, here the text written
    // into root2.
    QCOMPARE(run(show, {"show", "HEAD", "e2/slot-D/Pwd.csv"}, &out), 0);
    QCOMPARE(out, QStringLiteral("changed\r\n"));
}

void TestHistoryCommands::programWithoutKeyringService()
{
    // The built program where no keyring service answers: the password comes from the
    // environment, is never written to a file, and the backup goes through.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Runs the built program as a separate process with its own environment, so the keyring lookup
    // happens where nothing answers on the session bus.
    env.insert("XDG_CONFIG_HOME", path(QStringLiteral("config")));
    // The session bus address points at a socket that is never created, and DISPLAY is removed, so
    // no keyring service can be reached.
    env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + path(QStringLiteral("no-bus")));
    env.remove("DISPLAY");
    env.insert("TAROBA_PASSWORD", "vexol-1");
    // Starts the program with --home set to the test's home and joins stdout and stderr into out.
    // It returns the exit code, or -1 if the program does not finish within 60 seconds or does not
    // exit normally.
    auto taroba = [&](const QStringList &args, QString *out) {
        QProcess process;
        process.setProcessEnvironment(env);
        QSignalSpy finished(&process, &QProcess::finished);
        process.start(QStringLiteral(TAROBA_PROGRAM_DIR "/taroba"), QStringList{"--home", path(QStringLiteral("home"))} + args);
        // The simulated exchange answers from this test's event loop meanwhile.
        if (!finished.wait(60000))
            return -1;
        *out = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    };
    QString out;
    QCOMPARE(taroba({"exchanges", "add", "e1", QStringLiteral("127.0.0.1:%1").arg(m_sims[0]->serverPort())}, &out), 0);
    // Either message is accepted; the checks that follow hold in both cases.
    QVERIFY2(out.contains("no keyring service") || out.contains("kept in the keyring"), qPrintable(out));
    // exchanges.ini never holds the password.
    QVERIFY(!readAll(path(QStringLiteral("config/taroba/exchanges.ini"))).contains("vexol"));
    QCOMPARE(taroba({"backup", "--timeout", "5", "e1"}, &out), 0);
    QVERIFY2(out.contains("e1 slot D: changed"), qPrintable(out));
    QVERIFY(!out.contains("vexol"));
    QCOMPARE(taroba({"history"}, &out), 0);
    // The history line gives the event, the exchange, the user and every slot folder the version
    // touched.
    QVERIFY2(out.contains("  backup  e1  admin  e1/slot-A e1/slot-B e1/slot-C e1/slot-D"), qPrintable(out));
}

void TestHistoryCommands::unrecordedVersionFailsTheSlot()
{
    // The store says it wrote the commit and keeps nothing, as a full disk does under libgit2 1.5:
    // the backup fetched every slot but recorded none, and says so.
    addExchanges();
    // The hook is called with the git repository and puts in an object store that drops commit
    // objects.
    HistoryRepository::objectStoreHook = [](git_repository *repo) {
        QVERIFY(testsupport::DroppingObjectStore::putInto(repo, GIT_OBJECT_COMMIT));
    };
    QString out;
    // The run exits with 1, each of e1's four slots is reported as not recorded, and HEAD still
    // resolves to nothing.
    QCOMPARE(backup({"e1"}, &out), 1);
    for (const char *slot : {"A", "B", "C", "D"})
        QVERIFY2(out.contains(QStringLiteral("e1 slot %1: failed: not recorded").arg(QLatin1String(slot))), qPrintable(out));
    QCOMPARE(head(), QString());
    // A download goes through and warns that its version was not recorded.
    qputenv("TAROBA_PASSWORD", "vexol-1");
    cli::TransferCommand download(cli::TransferCommand::Direction::Download);
    QString err;
    QCOMPARE(run(download, {"download", "--host", "127.0.0.1", "--port", QString::number(m_sims[0]->serverPort()),
                            "--timeout", "5", "A"}, &out, &err), 0);
    // The download itself exits with 0; only its version is lost, and that is reported on standard
    // error.
    QVERIFY2(err.contains("not recorded"), qPrintable(err));
    QCOMPARE(head(), QString());
    // With the hook removed, the same backup records a version, so the earlier failure came from
    // the store alone.
    HistoryRepository::objectStoreHook = nullptr;
    QCOMPARE(backup({"e1"}, &out), 0);
    QVERIFY(!head().isEmpty());
}

void TestHistoryCommands::uploadThenDownloadIsNoChange()
{
    // An upload records the names a save writes, a download those of the exchange: the same
    // library either way, so going back and forth records nothing new.
    addExchanges();
    qputenv("TAROBA_PASSWORD", "vexol-1");
    const QStringList link{"--host", "127.0.0.1", "--port", QString::number(m_sims[0]->serverPort()), "--timeout", "5"};
    const QStringList from{"--from", path(QStringLiteral("home/data/lib_a"))};
    cli::TransferCommand download(cli::TransferCommand::Direction::Download);
    cli::TransferCommand upload(cli::TransferCommand::Direction::Upload);
    // First round: download slot A, then upload the same files back; afterUpload keeps HEAD as it
    // stood after that upload.
    QCOMPARE(run(download, QStringList{"download"} + link + QStringList{"A"}), 0);
    QCOMPARE(run(upload, QStringList{"upload"} + link + from + QStringList{"A"}), 0);
    const QString afterUpload = head();
    QCOMPARE(run(download, QStringList{"download"} + link + QStringList{"A"}), 0);
    QCOMPARE(run(upload, QStringList{"upload"} + link + from + QStringList{"A"}), 0);
    QCOMPARE(run(download, QStringList{"download"} + link + QStringList{"A"}), 0);
    // A second round and a final download add no version: HEAD is the same hash as after the first
    // upload, and a backup then finds slot A unchanged.
    QCOMPARE(head(), afterUpload);
    QString out;
    QCOMPARE(backup({"e1"}, &out), 0);
    QVERIFY2(out.contains("e1 slot A: unchanged"), qPrintable(out));
    // The link logs go to the program folder in use, as --home names it.
    QVERIFY(QFileInfo(path(QStringLiteral("home/mtcLog.txt"))).size() > 0);
}

void TestHistoryCommands::exchangesTakeNoInjection_data()
{
    QTest::addColumn<QStringList>("args"); // after "exchanges add"
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("listed");   // the line of "exchanges list" after it
    // Rows that could break exchanges.ini's sections or keys through line breaks or control
    // characters, or that give an empty host, an empty user or a bad port, are refused with 2 and
    // leave the list empty.
    QTest::newRow("line break in the host") << QStringList{"x", "127.0.0.1\n[evil]\nhost=127.0.0.99"} << 2 << QString();
    QTest::newRow("line break in the user") << QStringList{"x", "127.0.0.1", "--user", "ops\n[local]\nhost=h"} << 2 << QString();
    QTest::newRow("control character") << QStringList{"x", "127.0.0.1", "--user", "o\tps"} << 2 << QString();
    QTest::newRow("blank host") << QStringList{"x", "  "} << 2 << QString();
    QTest::newRow("blank host with a port") << QStringList{"x", ":5003"} << 2 << QString();
    QTest::newRow("blank user") << QStringList{"x", "10.0.0.1", "--user", " "} << 2 << QString();
    // 70000 is above 65535, the largest TCP port.
    QTest::newRow("bad port") << QStringList{"x", "10.0.0.1:70000"} << 2 << QString();
    QTest::newRow("unclosed bracket") << QStringList{"x", "[::1:5003"} << 2 << QString();
    // Without a port the entry gets port 5003 and user admin, and an IPv6 host is listed in
    // brackets so that its colons are not read as the port separator.
    QTest::newRow("IPv6") << QStringList{"x", "::1"} << 0 << "x  [::1]:5003  admin";
    QTest::newRow("IPv6 with a port") << QStringList{"x", "[fe80::1]:5010"} << 0 << "x  [fe80::1]:5010  admin";
    QTest::newRow("host and port") << QStringList{"x", "pbx.example:5004", "--user", "ops"} << 0 << "x  pbx.example:5004  ops";
}

void TestHistoryCommands::exchangesTakeNoInjection()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, listed);
    // With no keyring the add writes only exchanges.ini; the file is checked below for injected
    // sections or keys, even for rows that were refused.
    m_keyring.running = false;
    cli::ExchangesCommand add;
    add.setPasswordStore(&m_keyring);
    qputenv("TAROBA_PASSWORD", "pw");
    QCOMPARE(run(add, QStringList{"exchanges", "add"} + args), code);
    const QByteArray file = readAll(ExchangeList::defaultPath());
    QVERIFY2(!file.contains("evil") && !file.contains("[local]"), file.constData());
    cli::ExchangesCommand list;
    QString out;
    QCOMPARE(run(list, {"exchanges", "list"}, &out), 0);
    // The output is compared trimmed, so the expected text carries no trailing newline; a refused
    // row lists nothing.
    QCOMPARE(out.trimmed(), listed);
}

void TestHistoryCommands::craftedExchangesFileIsRefused()
{
    // A file edited by hand or carried from elsewhere: an entry the program would not write is
    // named by its line, never backed up under a name that is not an exchange's.
    writeFile(ExchangeList::defaultPath(), "[e1]\nhost=127.0.0.1\nuser=admin\n\n[local]\nhost=127.0.0.1\nuser=admin\n");
    QString out;
    QString err;
    cli::BackupCommand command;
    command.setPasswordStore(&m_keyring);
    QCOMPARE(run(command, {"backup", "--all"}, &out, &err), 1);
    QVERIFY2(err.contains("exchanges.ini:5: local cannot name an exchange"), qPrintable(err));
    writeFile(ExchangeList::defaultPath(), "[e1]\nhost=\nuser=admin\n");
    QCOMPARE(run(command, {"backup", "--all"}, &out, &err), 1);
    QVERIFY2(err.contains("exchanges.ini:1: host of e1"), qPrintable(err));
    QCOMPARE(head(), QString());
}

void TestHistoryCommands::emptyOptionValuesAreRefused_data()
{
    QTest::addColumn<QStringList>("args");
    // Each row gives an option with no value: empty, empty after "=", blank, or placed last with
    // nothing after it.
    QTest::newRow("--home ''") << QStringList{"taroba", "--home", "", "history"};
    QTest::newRow("--home=") << QStringList{"taroba", "--home=", "history"};
    QTest::newRow("--home last") << QStringList{"taroba", "history", "--home"};
    QTest::newRow("--user ''") << QStringList{"taroba", "exchanges", "add", "e1", "127.0.0.1", "--user", ""};
    QTest::newRow("--exchange ''") << QStringList{"taroba", "history", "--exchange", ""};
    QTest::newRow("--host ' '") << QStringList{"taroba", "download", "--host", " ", "A"};
    QTest::newRow("--from ''") << QStringList{"taroba", "upload", "--from", "", "A"};
}

void TestHistoryCommands::emptyOptionValuesAreRefused()
{
    QFETCH(QStringList, args);
    QString outText;
    QString errText;
    QTextStream out(&outText);
    QTextStream err(&errText);
    cli::CommandLine commandLine(&out, &err);
    // The command line finds the home through TAROBA_HOME; the variable is unset right after, so
    // no later test inherits it.
    qputenv("TAROBA_HOME", path(QStringLiteral("home")).toUtf8());
    const int code = commandLine.run(args);
    qunsetenv("TAROBA_HOME");
    // The run is refused as a usage error with 2 before any side effect: no history folder and no
    // exchanges.ini are created.
    QCOMPARE(code, 2);
    QVERIFY2(errText.contains("no value given for --"), qPrintable(errText));
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("home/history"))));
    QVERIFY(!QFileInfo::exists(ExchangeList::defaultPath()));
}

void TestHistoryCommands::passwordPerExchange_data()
{
    QTest::addColumn<QByteArray>("file");        // the credentials file; empty: none
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("systemd");           // e1's password from systemd's credentials
    QTest::addColumn<QByteArray>("environment"); // TAROBA_PASSWORD
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("told");
    // e2's line has leading spaces, a tab and trailing spaces, and the file has a comment line, so
    // both must be tolerated when the file is read.
    const QByteArray both = "# site passwords\ne1 vexol-1\n  e2\tvexol-2  \n";
    QTest::newRow("credentials file") << both << 0600 << false << QByteArray() << 0 << "e2 slot D: changed";
    // A credentials file readable by the group or by others is refused with 1, and the message
    // gives its mode in octal.
    QTest::newRow("readable by the group") << both << 0640 << false << QByteArray() << 1 << "may be read by others (mode 0640)";
    QTest::newRow("readable by all") << both << 0644 << false << QByteArray() << 1 << "may be read by others (mode 0644)";
    // e1's password comes from systemd's credentials folder and e2's from the file, so both
    // exchanges log in.
    QTest::newRow("systemd and the file") << QByteArray("e2 vexol-2\n") << 0600 << true << QByteArray() << 0
                                          << "e1 slot A: changed";
    // A single TAROBA_PASSWORD with two exchanges to back up is refused with 1.
    QTest::newRow("one variable for two exchanges") << QByteArray() << 0600 << false << QByteArray("vexol-1") << 1
                                                    << "TAROBA_PASSWORD serves a single exchange";
}

void TestHistoryCommands::passwordPerExchange()
{
    QFETCH(QByteArray, file);
    QFETCH(int, mode);
    QFETCH(bool, systemd);
    QFETCH(QByteArray, environment);
    QFETCH(int, code);
    QFETCH(QString, told);
    addExchanges();
    m_keyring.running = false; // a timer's backup: no keyring, nobody at a terminal
    const QString credentials = path(QStringLiteral("config/taroba/credentials"));
    if (!file.isEmpty()) {
        writeFile(credentials, file);
        // chmod sets the file's mode exactly, whatever the umask was when writeFile created it.
        QVERIFY(::chmod(QFile::encodeName(credentials).constData(), mode_t(mode)) == 0);
    }
    if (systemd) {
        writeFile(path(QStringLiteral("systemd/e1")), "vexol-1\n");
        // The folder holds one file named after the exchange, e1, whose contents are its password;
        // cleanup unsets the variable.
        qputenv("CREDENTIALS_DIRECTORY", path(QStringLiteral("systemd")).toUtf8());
    }
    if (!environment.isEmpty())
        qputenv("TAROBA_PASSWORD", environment);
    QString out;
    QCOMPARE(backup({"--all"}, &out), code);
    QVERIFY2(out.contains(told), qPrintable(out));
    QVERIFY2(!out.contains("vexol"), "password shown");
    // On success, all eight slots were fetched with the right passwords and recorded as changed.
    if (code == 0)
        QCOMPARE(out.count(QStringLiteral(": changed")), 8);
}

void TestHistoryCommands::historyInPlaceOfAFile()
{
    // A plain file sits where the history folder would be.
    writeFile(path(QStringLiteral("home/history")), "not a history");
    cli::HistoryCommand history;
    QString out;
    QString err;
    // history fails with 1, says the path is not a folder, and does not report an empty history.
    QCOMPARE(run(history, {"history"}, &out, &err), 1);
    QVERIFY2(err.contains("not a folder"), qPrintable(err));
    QVERIFY(!out.contains("no version"));
}

void TestHistoryCommands::restoreOnlyALibrary()
{
    addExchanges();
    QString out;
    QCOMPARE(backup({"e1"}, &out), 0);
    // A folder of libraries is no library: nothing of the target is touched, and show says so.
    for (const QString &folder : {QStringLiteral("e1"), QStringLiteral("local")}) {
        // e1 holds four slot libraries, and local is the folder that restores are filed under;
        // neither is a library itself.
        writeFile(path(QStringLiteral("dir/TP.csv")), "mine\r\n");
        const auto before = testfiles::filesOf(path(QStringLiteral("dir")));
        cli::RestoreCommand restore;
        QString err;
        // Refused with 1, naming the folder; the target is compared with its snapshot to show
        // nothing was written.
        QCOMPARE(run(restore, {"restore", "HEAD", folder, path(QStringLiteral("dir"))}, &out, &err), 1);
        QVERIFY2(err.contains(folder + QStringLiteral(" is no library")), qPrintable(err));
        QCOMPARE(testfiles::filesOf(path(QStringLiteral("dir"))), before);
        cli::ShowCommand show;
        QCOMPARE(run(show, {"show", "HEAD", folder}, &out, &err), 1);
    }
    // A restore is a version of its own.
    cli::RestoreCommand restore;
    QCOMPARE(run(restore, {"restore", "HEAD", "e1/slot-B", path(QStringLiteral("dir"))}, &out), 0);
    HistoryVersion version;
    QString error;
    QVERIFY(HistoryRepository(HistoryRepository::folderOf(path(QStringLiteral("home")))).version("HEAD", &version, &error));
    QCOMPARE(version.event, QStringLiteral("restore"));
    // The restore into dir is recorded as its own version, with event restore and path local/dir:
    // local followed by the target folder's name.
    QCOMPARE(version.paths, QStringList{"local/dir"});
}

void TestHistoryCommands::concurrentBackupsTellWhatTheirOwnVersionChanged()
{
    // Two backups of one exchange compare against the same version and then record one after the
    // other: the second finds the first's version and tells only what its own changed.
    const ProgramFolder programFiles(path(QStringLiteral("home")), QStringLiteral(TAROBA_SOURCE_DIR "/data"));
    // Uses ExchangeBackup directly with prepared slot contents, so no exchange is contacted.
    // compare and commit are separate steps, which lets two compares run against the same HEAD
    // before either one commits.
    ExchangeBackup backup(HistoryRepository::folderOf(programFiles.path()), 1000, QStringLiteral("GBK"));
    const ExchangeEntry exchange{QStringLiteral("e1"), QStringLiteral("127.0.0.1"), 5003, QStringLiteral("admin")};
    // Four slots, each marked fetched and holding every sample file, so the first commit finds
    // every slot changed against an empty history.
    QList<ExchangeFetch::Slot> fetched(4);
    for (ExchangeFetch::Slot &slot : fetched) {
        slot.fetched = true;
        for (const QFileInfo &file : QDir(kSamples).entryInfoList(QDir::Files))
            slot.files.insert(file.fileName(), readAll(file.filePath()));
    }
    const ExchangeBackup::Recording first = backup.compare(exchange, fetched);
    const ExchangeBackup::Recording second = backup.compare(exchange, fetched);
    QString firstHash;
    QString secondHash;
    for (const ExchangeBackup::SlotResult &result : backup.commit(exchange, first, &firstHash))
        QVERIFY(result.kind == ExchangeBackup::SlotResult::Kind::Changed && result.changes > 0);
    // The second recording was compared against the same empty history, but at commit it finds the
    // first version already at HEAD with equal contents. Every slot is therefore unchanged, with
    // no change lines, and no version or hash is made.
    for (const ExchangeBackup::SlotResult &result : backup.commit(exchange, second, &secondHash)) {
        QVERIFY(result.kind == ExchangeBackup::SlotResult::Kind::Unchanged);
        QCOMPARE(result.changes, 0);
        QVERIFY(result.lines.isEmpty() && result.changeList.isEmpty());
    }
    QVERIFY(secondHash.isEmpty());
    // HEAD is still the first commit.
    QCOMPARE(versionsHash(HistoryRepository(HistoryRepository::folderOf(programFiles.path())), "HEAD"),
             firstHash.left(7));

    // Both change slot B the same way; the later one also changes slot C: its version holds slot C only.
    QList<ExchangeFetch::Slot> third = fetched;
    // Index 1 is slot B and index 2 is slot C, as the recorded path e1/slot-C shows.
    QByteArray pwd = third[1].files.value(QStringLiteral("Pwd.csv"));
    QVERIFY(pwd.contains(",601808,"));
    // Slot B gets 601809 in both third and fourth; fourth also changes slot C's password table to
    // 601807.
    third[1].files.insert(QStringLiteral("Pwd.csv"), pwd.replace(",601808,", ",601809,"));
    QList<ExchangeFetch::Slot> fourth = third;
    QByteArray pwdC = fourth[2].files.value(QStringLiteral("Pwd.csv"));
    fourth[2].files.insert(QStringLiteral("Pwd.csv"), pwdC.replace(",601808,", ",601807,"));
    const ExchangeBackup::Recording earlier = backup.compare(exchange, third);
    const ExchangeBackup::Recording later = backup.compare(exchange, fourth);
    // Before any commit, later still counts slot B's change, because it compared against the
    // version that held the old value.
    QCOMPARE(later.results.at(1).changes, 1);
    QString hash;
    QCOMPARE(backup.commit(exchange, earlier, &hash).at(1).changes, 1);
    // Committed after earlier, later finds slot B already recorded and reports it unchanged. Only
    // slot C is changed, with one change, and the new version holds e1/slot-C alone.
    const QList<ExchangeBackup::SlotResult> results = backup.commit(exchange, later, &hash);
    QVERIFY(!hash.isEmpty());
    QVERIFY(results.at(1).kind == ExchangeBackup::SlotResult::Kind::Unchanged);
    QVERIFY(results.at(2).kind == ExchangeBackup::SlotResult::Kind::Changed);
    QCOMPARE(results.at(2).changes, 1);
    QCOMPARE(results.at(2).changeList.size(), 1);
    HistoryRepository history(HistoryRepository::folderOf(programFiles.path()));
    HistoryVersion version;
    QString error;
    QVERIFY2(history.version(QStringLiteral("HEAD"), &version, &error), qPrintable(error));
    QCOMPARE(version.paths, QStringList{"e1/slot-C"});
}

void TestHistoryCommands::backupAndListSpeakTheRunsLanguage()
{
    // The window was last left in English; the runs ask for Simplified Chinese.
    addExchanges();
    QString out;
    QCOMPARE(backup({"e1"}, &out), 0);
    // One password in slot B changes, so the second backup, run with --lang 0 and JSON output, has
    // a change to describe.
    QByteArray pwd = readAll(path(QStringLiteral("root1/lib_b/Pwd.csv")));
    pwd.replace(",601808,", ",601809,");
    writeFile(path(QStringLiteral("root1/lib_b/Pwd.csv")), pwd);
    QCOMPARE(backup({"e1", "--lang", "0", "--format", "json"}, &out), 0);
    // The JSON location of the change is worded in language 0, and no English "entry" appears.
    QVERIFY2(out.contains(QStringLiteral("\"where\": \"条目")), qPrintable(out));
    QVERIFY2(!out.contains(QLatin1String("entry")), qPrintable(out));
    cli::HistoryCommand history;
    QCOMPARE(run(history, {"history", "--lang", "0"}, &out), 0);
    // Both e1 backups are listed with the language-0 event name; the run without --lang lists the
    // same two lines with the English Backup.
    QCOMPARE(out.count(QStringLiteral("  备份  e1  admin  ")), 2);
    QCOMPARE(run(history, {"history"}, &out), 0);
    QCOMPARE(out.count(QStringLiteral("  Backup  e1  admin  ")), 2);
}

QTEST_GUILESS_MAIN(TestHistoryCommands)
#include "tst_historycommands.moc"
