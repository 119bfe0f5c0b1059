// taroba backup of several exchanges at once against simulated exchanges on free ports: a silent
// exchange fails alone within its own limit, lines come in the order of the names, the JSON report
// reaches a notify command, a change made on the exchange itself is flagged, and two names of one
// exchange never talk to it at the same time.
#include "cli/BackupCommand.h"
#include "cli/HistoryCommand.h"
#include "cli/TransferCommand.h"
#include "core/exchanges/ExchangeList.h"
#include "core/history/HistoryRepository.h"
#include "exchange-sim/ExchangeSim.h"
#include "support/FakeKeyring.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace taroba;
using exchangesim::ExchangeSim;
using exchangesim::SimFault;
using testfiles::readAll;
using testfiles::writeFile;

namespace {
const QString kSamples = QStringLiteral(TAROBA_SOURCE_DIR "/data/samples");
const char kPassword[] = "tivan-7";
} // namespace

class TestBackupCommand : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void silentExchangeFailsAloneWithinItsLimit();
    void badJobs_data();
    void badJobs();
    void unknownNameIsToldAndTheOthersRun();
    void jsonReportReachesTheNotifyCommand();
    void failingNotifyDoesNotFailTheBackup();
    void changeOnTheExchangeIsFlaggedAsDrift();
    void oneJobKeepsTheListOrderAndNamesOfOneExchangeTakeTurns();

private:
    // Resolves a name inside the current test's temporary folder; valid only between init and
    // cleanup, because cleanup resets m_dir.
    QString path(const QString &relative) const { return m_dir->filePath(relative); }
    ExchangeSim &addSim(const QString &name, int delayMs = 0, const QString &address = {});
    int run(cli::Command &command, const QStringList &args, QString *out = nullptr, QString *err = nullptr);
    int backup(const QStringList &args, QString *out, QString *err = nullptr);
    QStringList recordedFolders() const;

    // Recreated for each test function by init, so no exchanges.ini, history or simulator store
    // carries over from one test to the next.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Owns the running simulators in creation order; names added with an address share an existing
    // simulator and add no entry here.
    std::vector<std::unique_ptr<ExchangeSim>> m_sims;
    // Holds each name's password; addSim fills it and backup hands it to the command as its
    // password store.
    FakeKeyring m_keyring;
};

// QtTest calls this before every test function, so each starts from an empty folder holding only
// the copied packs.
void TestBackupCommand::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Qt's configuration location on Linux follows XDG_CONFIG_HOME, so settings written during a
    // test land inside its own temporary folder.
    qputenv("XDG_CONFIG_HOME", path(QStringLiteral("config")).toUtf8());
    QDir().mkpath(path(QStringLiteral("home/data")));
    // The shipped packs and reference tables, in English: an upload checks the library first, and
    // its tables read list texts from the pack.
    const QString shipped = QStringLiteral(TAROBA_PROGRAM_DIR "/ini/");
    QDir().mkpath(path(QStringLiteral("home/ini")));
    for (const QString &name : QDir(shipped).entryList(QDir::Files))
        QFile::copy(shipped + name, path(QStringLiteral("home/ini/")) + name);
    // Removing first leaves none of the shipped sys.ini behind, whatever writeFile does with a
    // file that already exists.
    QFile::remove(path(QStringLiteral("home/ini/sys.ini")));
    writeFile(path(QStringLiteral("home/ini/sys.ini")), "[Sys]\r\nLan=1\r\n");
    // Drops the passwords stored under names from the previous test function.
    m_keyring = FakeKeyring();
    // The compare reads the reference tables of the built program.
    qputenv("TAROBA_HOME", TAROBA_PROGRAM_DIR);
}

void TestBackupCommand::cleanup()
{
    // Only the drift test sets this; unsetting it keeps later tests on the keyring.
    qunsetenv("TAROBA_PASSWORD");
    // The simulators stop before their store roots, which lie inside m_dir, are deleted by the
    // reset below.
    m_sims.clear();
    m_dir.reset();
}

// A simulated exchange added to exchanges.ini as name; with address, another name of that exchange.
ExchangeSim &TestBackupCommand::addSim(const QString &name, int delayMs, const QString &address)
{
    // Each call reloads the saved list and adds one entry, so names added earlier in the same test
    // stay listed.
    ExchangeList list;
    QString error;
    list.load(&error);
    // Port 0 here is only a placeholder; both branches below set the real port before the entry is
    // saved.
    ExchangeEntry entry{name, QStringLiteral("127.0.0.1"), 0, QStringLiteral("admin")};
    if (address.isEmpty()) {
        auto sim = std::make_unique<ExchangeSim>();
        sim->store().setRoot(path(QStringLiteral("root-") + name));
        sim->setUser(QStringLiteral("admin"), QLatin1String(kPassword));
        sim->setReplyDelay(delayMs);
        // A failing prepare, an empty seed (zero files) or a failed listen aborts the whole run.
        // Port 0 lets the system pick a free port, read back through serverPort.
        if (!sim->store().prepare(&error) || sim->store().seed(kSamples, &error) <= 0
            || !sim->listen(QHostAddress::LocalHost, 0, &error))
            qFatal("%s", qPrintable(error));
        entry.port = sim->serverPort();
        m_sims.push_back(std::move(sim));
    } else {
        entry.port = address.section(QLatin1Char(':'), 1).toInt();
    }
    list.put(entry);
    if (!list.save(&error))
        qFatal("%s", qPrintable(error));
    m_keyring.kept.insert(name, QLatin1String(kPassword));
    return *m_sims.back();
}

// Runs any command with its output captured into strings and with the temporary home as its
// program folder; returns the command's exit code.
int TestBackupCommand::run(cli::Command &command, const QStringList &args, QString *out, QString *err)
{
    QString outText;
    QString errText;
    QTextStream outStream(&outText);
    QTextStream errStream(&errText);
    command.setStreams(&outStream, &errStream);
    command.setProgramFolder(ProgramFolder(path(QStringLiteral("home")), QStringLiteral(TAROBA_SOURCE_DIR "/data")));
    const int code = command.run(args);
    // QTextStream buffers, so without these flushes the captured strings could miss the last
    // lines.
    outStream.flush();
    errStream.flush();
    if (out)
        *out = outText;
    if (err)
        *err = errText;
    return code;
}

// Every backup runs with a 20 s reply time-out, well above the 2 s exchange limit used below, so
// the two limits can be told apart.
int TestBackupCommand::backup(const QStringList &args, QString *out, QString *err)
{
    cli::BackupCommand command;
    command.setPasswordStore(&m_keyring);
    return run(command, QStringList{QStringLiteral("backup"), QStringLiteral("--timeout"), QStringLiteral("20")} + args,
               out, err);
}

// Lists the library folders recorded at HEAD of the history under home; empty when no history
// exists yet, for example after a command rejected before any backup.
QStringList TestBackupCommand::recordedFolders() const
{
    QStringList folders;
    QString error;
    const HistoryRepository history(HistoryRepository::folderOf(m_dir->filePath(QStringLiteral("home"))));
    if (history.exists())
        history.libraryFolders(QStringLiteral("HEAD"), &folders, &error);
    return folders;
}

void TestBackupCommand::silentExchangeFailsAloneWithinItsLimit()
{
    // Listed out of name order; the silent one comes first by name and ends last.
    addSim(QStringLiteral("c3"));
    // The exchange named a1 gets the fault parsed from "silence=0"; the expectations below show
    // its backup never completes within 2 s.
    ExchangeSim &silent = addSim(QStringLiteral("a1"));
    silent.addFault(*SimFault::parse(QStringLiteral("silence=0"), nullptr));
    addSim(QStringLiteral("b2"));

    QString out;
    // Exit code 1 means at least one exchange failed; three jobs let all three exchanges run at
    // once.
    QCOMPARE(backup({"--all", "--jobs", "3", "--exchange-timeout", "2"}, &out), 1);
    const QStringList lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // 3 exchanges × 4 slots (A to D) give 12 slot lines, plus 1 summary line: 13.
    QCOMPARE(lines.size(), 13);
    int line = 0;
    for (const char *name : {"a1", "b2", "c3"}) {
        for (const char *slot : {"A", "B", "C", "D"}) {
            const QString expected = QStringLiteral("%1 slot %2: ").arg(QLatin1String(name), QLatin1String(slot));
            QVERIFY2(lines.at(line).startsWith(expected), qPrintable(out));
            // Ended by its own limit, not by the reply time-out of 20 s.
            if (QLatin1String(name) == QLatin1String("a1"))
                QVERIFY2(lines.at(line).endsWith(QLatin1String("failed: the backup of the exchange took longer than 2 s")),
                         qPrintable(lines.at(line)));
            else
                QVERIFY2(lines.at(line).endsWith(QLatin1String("changed, 10 changes")), qPrintable(lines.at(line)));
            ++line;
        }
    }
    // 8 changed = 4 slots each of b2 and c3; 4 failed = the slots of a1.
    QCOMPARE(lines.last(), QStringLiteral("3 exchanges: 0 slots unchanged, 8 changed, 4 failed"));
    // Only the exchanges that succeeded are recorded; a1 leaves no folder in the history.
    QCOMPARE(recordedFolders(), (QStringList{"b2/slot-A", "b2/slot-B", "b2/slot-C", "b2/slot-D", "c3/slot-A",
                                             "c3/slot-B", "c3/slot-C", "c3/slot-D"}));
}

void TestBackupCommand::badJobs_data()
{
    // In every row the rejected value sits at index 1, which badJobs looks for in the error text.
    QTest::addColumn<QStringList>("args");
    QTest::newRow("no jobs") << QStringList{"--jobs", "0"};
    QTest::newRow("below zero") << QStringList{"--jobs", "-2"};
    QTest::newRow("not a number") << QStringList{"--jobs", "four"};
    QTest::newRow("exchange time-out not a number") << QStringList{"--exchange-timeout", "10m"};
    QTest::newRow("unknown format") << QStringList{"--format", "xml"};
}

void TestBackupCommand::badJobs()
{
    QFETCH(QStringList, args);
    addSim(QStringLiteral("e1"));
    QString out;
    QString err;
    // Exit code 2 marks a rejected command line, apart from 1 for failed exchanges.
    QCOMPARE(backup(QStringList{"--all"} + args, &out, &err), 2);
    QVERIFY2(err.contains(args.at(1)), qPrintable(err));
    // Nothing recorded shows the arguments were rejected before any exchange was backed up.
    QVERIFY(recordedFolders().isEmpty());
}

void TestBackupCommand::unknownNameIsToldAndTheOthersRun()
{
    addSim(QStringLiteral("e1"));
    QString out;
    QString err;
    // e1 is named twice but must produce only four slot lines, so a repeated name is backed up
    // once; the unknown name alone makes the exit code 1.
    QCOMPARE(backup({"nosuch", "e1", "e1"}, &out, &err), 1);
    QVERIFY2(err.contains(QLatin1String("no exchange named nosuch")), qPrintable(err));
    QCOMPARE(out.count(QLatin1String("e1 slot ")), 4);
    QVERIFY2(out.contains(QLatin1String("1 names are no exchange: nosuch")), qPrintable(out));
    QCOMPARE(recordedFolders().size(), 4);
}

void TestBackupCommand::jsonReportReachesTheNotifyCommand()
{
    addSim(QStringLiteral("e1"));
    addSim(QStringLiteral("e2"));
    QString out;
    QCOMPARE(backup({"--all"}, &out), 0); // the first backup records everything
    // One change on e2's slot C; e1 stays as it was.
    const QString tp = path(QStringLiteral("root-e2/lib_c/TP.csv"));
    // Slot C is read from the folder lib_c of e2's store; the row for port 2 changes from 8002 to
    // 8302.
    QByteArray bytes = readAll(tp);
    QVERIFY(bytes.contains("\n2,8002,"));
    writeFile(tp, bytes.replace("\n2,8002,", "\n2,8302,"));

    const QString script = path(QStringLiteral("notify.sh"));
    // The script copies its standard input to $2, writes $1 to "$2.status" and prints one line;
    // for the checks below to hold, $1 must carry the backup's exit status and $2 the report path.
    writeFile(script, "#!/bin/sh\ncat > \"$2\"\necho \"$1\" > \"$2.status\"\necho heard it\n");
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The space in the folder name is why the path is quoted inside the notify command.
    const QString report = path(QStringLiteral("report dir/report.json"));
    QDir().mkpath(path(QStringLiteral("report dir")));
    QString err;
    QCOMPARE(backup({"--all", "--format", "json", "--notify", QStringLiteral("%1 \"%2\"").arg(script, report)}, &out, &err),
             0);
    QVERIFY2(err.contains(QLatin1String("notify: heard it")), qPrintable(err));
    // "0\n" is the exit status of a backup with one change and no failure, followed by the newline
    // that echo adds.
    QCOMPARE(readAll(report + QStringLiteral(".status")), QByteArray("0\n"));
    // What the notify command read is the report printed.
    QCOMPARE(QString::fromUtf8(readAll(report)), out);
    QJsonParseError parseError;
    const QJsonObject document = QJsonDocument::fromJson(out.toUtf8(), &parseError).object();
    QCOMPARE(parseError.error, QJsonParseError::NoError);
    QCOMPARE(document.value("exitStatus").toInt(), 0);
    // 2 exchanges × 4 slots = 8, of which only e2's slot C changed, so 7 stay unchanged.
    QCOMPARE(document.value("summary").toObject().value("changed").toInt(), 1);
    QCOMPARE(document.value("summary").toObject().value("unchanged").toInt(), 7);
    const QJsonArray exchanges = document.value("exchanges").toArray();
    QCOMPARE(exchanges.size(), 2);
    QCOMPARE(exchanges.at(0).toObject().value("name").toString(), QStringLiteral("e1"));
    // e1 reports no version; e2, which changed, reports one 40 characters long.
    QVERIFY(!exchanges.at(0).toObject().contains("version"));
    const QJsonObject e2 = exchanges.at(1).toObject();
    QCOMPARE(e2.value("version").toString().size(), 40);
    // Index 2 holds slot C because slots come in order A to D, as the next check confirms.
    const QJsonObject slotC = e2.value("slots").toArray().at(2).toObject();
    QCOMPARE(slotC.value("slot").toString(), QStringLiteral("C"));
    QCOMPARE(slotC.value("result").toString(), QStringLiteral("changed"));
    const QJsonArray changes = slotC.value("changes").toArray();
    QCOMPARE(changes.size(), 1);
    const QJsonObject change = changes.at(0).toObject();
    QCOMPARE(change.value("file").toString(), QStringLiteral("TP.csv"));
    // Told in the run's language (English unless --lang says otherwise), though the window was
    // last left in Simplified Chinese.
    QCOMPARE(change.value("where").toString(), QStringLiteral("port 2"));
    QCOMPARE(change.value("before").toString(), QStringLiteral("8002"));
    QCOMPARE(change.value("after").toString(), QStringLiteral("8302"));
    QVERIFY(!slotC.contains("drift")); // no upload recorded

    // Nothing changed and nothing failed: nobody is told.
    QFile::remove(report);
    // This run finds nothing new, so the script never runs and no report file appears.
    QCOMPARE(backup({"--all", "--notify", QStringLiteral("%1 \"%2\"").arg(script, report)}, &out, &err), 0);
    QVERIFY(!QFile::exists(report));
}

void TestBackupCommand::failingNotifyDoesNotFailTheBackup()
{
    addSim(QStringLiteral("e1"));
    QString out;
    QString err;
    // A notify program that cannot be started is only reported: the backup still exits 0 and
    // records all four slots.
    QCOMPARE(backup({"e1", "--notify", path(QStringLiteral("no-such-program"))}, &out, &err), 0);
    QVERIFY2(err.contains(QLatin1String("could not start")), qPrintable(err));
    QCOMPARE(recordedFolders().size(), 4);

    const QString tp = path(QStringLiteral("root-e1/lib_a/TP.csv"));
    QByteArray bytes = readAll(tp);
    writeFile(tp, bytes.replace("\n2,8002,", "\n2,8602,"));
    const QString script = path(QStringLiteral("notify.sh"));
    // This script reads and drops the report, complains on standard error and exits with status 3.
    writeFile(script, "#!/bin/sh\ncat > /dev/null\necho cannot mail >&2\nexit 3\n");
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Exit status 3 from the notify command still leaves the backup at 0; its error text is passed
    // on with the prefix "notify: ".
    QCOMPARE(backup({"e1", "--notify", script}, &out, &err), 0);
    QVERIFY2(err.contains(QLatin1String("notify: cannot mail")), qPrintable(err));
    QVERIFY2(err.contains(QLatin1String("failed with exit status 3")), qPrintable(err));
    QVERIFY2(out.contains(QLatin1String("e1 slot A: changed, 1 changes")), qPrintable(out));
}

void TestBackupCommand::changeOnTheExchangeIsFlaggedAsDrift()
{
    ExchangeSim &sim = addSim(QStringLiteral("e1"));
    QString out;
    QCOMPARE(backup({"e1"}, &out), 0);
    // An upload of slot B from a folder library of this computer (its night-service number now reaches
    // nothing: the check asks, --yes goes on).
    QVERIFY(QDir().mkpath(path(QStringLiteral("mine"))));
    for (const QString &name : QDir(kSamples).entryList(QDir::Files))
        QVERIFY(QFile::copy(QDir(kSamples).filePath(name), path(QStringLiteral("mine/")) + name));
    // The local library differs from the samples only in port 2's value, 8402, which the upload
    // then sends to slot B.
    QByteArray tp = readAll(path(QStringLiteral("mine/TP.csv")));
    writeFile(path(QStringLiteral("mine/TP.csv")), tp.replace("\n2,8002,", "\n2,8402,"));
    // The upload command is given no password store here, so it gets the password from this
    // variable, which cleanup unsets.
    qputenv("TAROBA_PASSWORD", kPassword);
    cli::TransferCommand upload(cli::TransferCommand::Direction::Upload);
    QString uploadOut;
    QString uploadErr;
    QVERIFY2(run(upload,
                 {"upload", "--host", "127.0.0.1", "--port", QString::number(sim.serverPort()), "--timeout", "20",
                  "--from", path(QStringLiteral("mine")), "--yes", "B"},
                 &uploadOut, &uploadErr)
                 == 0,
             qPrintable(uploadErr));
    // What the upload sent is what the exchange holds: no change, whatever the names' letter case.
    QCOMPARE(backup({"e1"}, &out), 0);
    QVERIFY2(out.contains(QLatin1String("e1 slot B: unchanged")), qPrintable(out));

    // A change made on the exchange itself.
    const QString onExchange = path(QStringLiteral("root-e1/lib_b/TP.csv"));
    tp = readAll(onExchange);
    // This edits slot B in the simulator's store directly, bypassing any upload: 8402 becomes
    // 8502.
    writeFile(onExchange, tp.replace("\n2,8402,", "\n2,8502,"));
    QCOMPARE(backup({"e1"}, &out), 0);
    QVERIFY2(out.contains(QLatin1String("e1 slot B: changed, 1 changes; changed on the exchange since the upload of ")),
             qPrintable(out));
    QVERIFY2(out.contains(QLatin1String("e1 slot A: unchanged")), qPrintable(out));
    QVERIFY2(out.contains(QLatin1String("; 1 changed on the exchange since their upload")), qPrintable(out));
    cli::HistoryCommand history;
    // History lists the newest version first, so only versions.at(0), the last backup, may mention
    // drift.
    QCOMPARE(run(history, {"history"}, &out), 0);
    const QStringList versions = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // backup, upload, backup (the upload rewrote the files all slots share), backup
    QVERIFY2(versions.size() == 4, qPrintable(out));
    QVERIFY2(versions.at(0).contains(QLatin1String("  Backup  e1  admin  e1/slot-B  drift B: changed on the exchange "
                                                   "since the upload of ")),
             qPrintable(versions.at(0)));
    QVERIFY2(versions.at(0).endsWith(QLatin1String(" by admin")), qPrintable(versions.at(0)));
    for (int i = 1; i < versions.size(); ++i)
        QVERIFY2(!versions.at(i).contains(QLatin1String("drift")), qPrintable(versions.at(i)));

    // Put back as uploaded: a change, but none that the upload does not explain.
    writeFile(onExchange, tp.replace("\n2,8502,", "\n2,8402,"));
    QCOMPARE(backup({"e1"}, &out), 0);
    QVERIFY2(out.contains(QLatin1String("e1 slot B: changed, 1 changes\n")), qPrintable(out));
}

void TestBackupCommand::oneJobKeepsTheListOrderAndNamesOfOneExchangeTakeTurns()
{
    ExchangeSim &shared = addSim(QStringLiteral("zeta"));
    addSim(QStringLiteral("alpha"));
    // zeta-again reaches zeta's port, so m_sims holds just two simulators: zeta, then alpha.
    addSim(QStringLiteral("zeta-again"), 0, QStringLiteral("127.0.0.1:%1").arg(shared.serverPort()));
    QStringList logins;
    int mostAtOnce = 0;
    for (const auto &sim : m_sims) {
        ExchangeSim *one = sim.get();
        // Each login records the simulator's port and its session count at that moment; the lambda
        // captures logins and mostAtOnce by reference.
        connect(one, &ExchangeSim::loggedIn, this, [&, one] {
            logins << QString::number(one->serverPort());
            mostAtOnce = qMax(mostAtOnce, one->sessionCount());
        });
    }
    QString out;
    QCOMPARE(backup({"--all", "--jobs", "1"}, &out), 0);
    const QString zeta = QString::number(shared.serverPort());
    const QString alpha = QString::number(m_sims.at(1)->serverPort());
    // With one job, exchanges are contacted in the order they were listed (zeta, alpha,
    // zeta-again), not by name.
    QCOMPARE(logins, (QStringList{zeta, alpha, zeta}));
    // Printed by name.
    QVERIFY2(out.indexOf(QLatin1String("alpha slot D")) < out.indexOf(QLatin1String("zeta slot A"))
                 && out.indexOf(QLatin1String("zeta slot D")) < out.indexOf(QLatin1String("zeta-again slot A")),
             qPrintable(out));

    // Side by side, the two names of one exchange still take turns.
    logins.clear();
    mostAtOnce = 0;
    QCOMPARE(backup({"--all", "--jobs", "3"}, &out), 0);
    QCOMPARE(logins.size(), 3);
    // With three jobs there are still three logins, yet no simulator ever held more than one
    // session, so both names of zeta were served one after the other.
    QCOMPARE(mostAtOnce, 1);
}

QTEST_GUILESS_MAIN(TestBackupCommand)
#include "tst_backupcommand.moc"
