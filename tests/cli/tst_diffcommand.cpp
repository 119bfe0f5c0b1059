// "taroba diff" on folders, archives and slots of a simulated exchange started by the test.

#include "cli/CommandLine.h"
#include "core/i18n/TLanguage_Pack.h"
#include "exchange-sim/ExchangeSim.h"
#include "support/TestFiles.h"
#include "support/ZipCraft.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using exchangesim::ExchangeSim;
using namespace testfiles;

namespace {

// The sample library in the source tree. It is copied into the "same", "changed" and "edited"
// folders and seeded into every slot of the exchange.
const QString kSamples = QStringLiteral(TAROBA_SOURCE_DIR "/data/samples/");

// Listens on a port the system picks and closes the server when it returns. The number usually has
// nothing listening on it, which the unreachable-exchange row relies on through %C.
quint16 closedPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

} // namespace

// init() and cleanup() run around every row and test, so each run gets a fresh program folder, a
// fresh exchange and freshly written libraries.
class TestDiffCommand : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    // Reset in cleanup() before m_dir, because its store is rooted inside the temporary folder.
    std::unique_ptr<ExchangeSim> m_sim;

    QString path(const QString &relative) const { return m_dir->filePath(relative); }

    // Copies every file of the sample folder into folder under the test folder and returns that
    // folder's path.
    QString sampleCopy(const QString &folder)
    {
        for (const QString &name : QDir(kSamples).entryList(QDir::Files))
            writeFile(path(folder + QLatin1Char('/') + name), readAll(kSamples + name));
        return path(folder);
    }

    // Three placeholders are filled before the run: %P becomes the exchange's port, %C a closed
    // port and %D the test folder. --home comes first, so every run uses the test's program
    // folder.
    int runTaroba(QStringList args, QString *out, QString *err)
    {
        args.replaceInStrings(QStringLiteral("%P"), QString::number(m_sim->serverPort()));
        args.replaceInStrings(QStringLiteral("%C"), QString::number(closedPort()));
        args.replaceInStrings(QStringLiteral("%D"), m_dir->path());
        args = QStringList{QStringLiteral("taroba"), QStringLiteral("--home"), path(QStringLiteral("home"))} + args;
        QTextStream outStream(out);
        QTextStream errStream(err);
        taroba::cli::CommandLine commandLine(&outStream, &errStream);
        return commandLine.run(args);
    }

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        // A program folder as TarobaMgr leaves it: the exchange's address, English, packs and
        // reference tables.
        writeFile(path(QStringLiteral("home/ini/sys.ini")),
                  "[loginParam]\r\nloginName=admin\r\nhostIP=127.0.0.1\r\n[Sys]\r\nLan=1\r\n");
        // The slot folder of the program folder starts empty. exitCodes checks that it stays empty
        // after each run.
        QDir().mkpath(path(QStringLiteral("home/data/lib_a")));
        // Packs for language ids 0 to 2 are copied from the source tree's data/ini.
        for (int id = 0; id < 3; ++id)
            writeFile(path(QStringLiteral("home/ini/") + taroba::TLanguage_Pack::packFileName(id)),
                      readAll(QStringLiteral(TAROBA_SOURCE_DIR "/data/ini/") + taroba::TLanguage_Pack::packFileName(id)));
        // These reference tables come from the same place as the packs.
        for (const char *reference : {"Rtn_FieldsIDTbl.csv", "Rtn_Def.csv", "Srv_FieldsIDTbl.csv", "Srv_Def.csv"})
            writeFile(path(QStringLiteral("home/ini/") + QLatin1String(reference)),
                      readAll(QStringLiteral(TAROBA_SOURCE_DIR "/data/ini/") + QLatin1String(reference)));

        // Every slot of the exchange holds the sample library.
        m_sim = std::make_unique<ExchangeSim>();
        // The user set here matches the password put in the environment below, so fetching a slot
        // can log in without prompting.
        m_sim->store().setRoot(path(QStringLiteral("root")));
        m_sim->setUser(QStringLiteral("admin"), QStringLiteral("vexol"));
        QString error;
        QVERIFY2(m_sim->store().prepare(&error), qPrintable(error));
        // seed must report more than zero files. Every slot then holds the sample library, which
        // is why @A compares equal to "same".
        QVERIFY2(m_sim->store().seed(kSamples, &error) > 0, qPrintable(error));
        // Port 0 lets the system choose. runTaroba reads the chosen port back for %P.
        QVERIFY2(m_sim->listen(QHostAddress::LocalHost, 0, &error), qPrintable(error));
        qputenv("TAROBA_PASSWORD", "vexol");

        // An unchanged copy. It is compared against the other sides and exported below.
        sampleCopy(QStringLiteral("same"));
        // An archive that unpacks but holds no port table.
        QVERIFY(zipcraft::write(path(QStringLiteral("broken.tzip")),
                                {{"Fun.csv", readAll(kSamples + QStringLiteral("Fun.csv"))}}));
        // A copy with exactly one value changed in sys.cfg, from 96 to 97. Comparing it gives
        // exactly one change line.
        const QString changed = sampleCopy(QStringLiteral("changed"));
        QByteArray sys = readAll(changed + QStringLiteral("/sys.cfg"));
        sys.replace("MUSIC_SOURCE_PORT=96", "MUSIC_SOURCE_PORT=97");
        writeFile(changed + QStringLiteral("/sys.cfg"), sys);
        QString out;
        QString err;
        // same.tzip is made by taroba's own export. The archive rows therefore compare that export
        // against folders.
        QCOMPARE(runTaroba({QStringLiteral("export"), path(QStringLiteral("same")), path(QStringLiteral("same.tzip"))},
                           &out, &err),
                 0);
    }

    void cleanup()
    {
        qunsetenv("TAROBA_PASSWORD");
        m_sim.reset();
        m_dir.reset();
    }

    void exitCodes_data()
    {
        // Exit 0 means the sides are equal, 1 that they differ, and 2 that a side could not be
        // read or the arguments were wrong.
        QTest::addColumn<QStringList>("args"); // %D: the test folder, %P: the exchange's port
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out");      // the whole output
        QTest::addColumn<QString>("errPart");  // a piece of the error stream

        const QString changeLine = QStringLiteral("sys.cfg [SYSBOOT] MUSIC_SOURCE_PORT: 96 -> 97\n");
        // These device options are appended after the sides. Only the rows that name slots use
        // them.
        const QStringList device{"--host", "127.0.0.1", "--port", "%P"};
        QTest::newRow("folders equal") << QStringList{"diff", "%D/same", "%D/same"} << 0 << "" << "";
        QTest::newRow("folders differ") << QStringList{"diff", "%D/same", "%D/changed"} << 1 << changeLine << "";
        QTest::newRow("archive and folder equal") << QStringList{"diff", "%D/same.tzip", "%D/same"} << 0 << "" << "";
        QTest::newRow("archive and folder differ")
            << QStringList{"diff", "%D/same.tzip", "%D/changed"} << 1 << changeLine << "";
        QTest::newRow("slot equal") << QStringList{"diff", "@A", "%D/same"} + device << 0 << "" << "";
        // A lower-case slot name must still reach a seeded slot: the row expects the change line
        // with exit 1, not 2.
        QTest::newRow("slot differs") << QStringList{"diff", "@b", "%D/changed"} + device << 1 << changeLine << "";
        // Both slots were seeded with the same library, so they compare equal.
        QTest::newRow("two slots") << QStringList{"diff", "@C", "@D"} + device << 0 << "" << "";
        QTest::newRow("no such folder") << QStringList{"diff", "%D/same", "%D/nowhere"} << 2 << ""
                                        << "is no library folder";
        // Without device options, @E fails with the same text as a missing folder.
        QTest::newRow("no such slot") << QStringList{"diff", "@E", "%D/same"} << 2 << "" << "is no library folder";
        // The home folder exists but holds no library. The message names the failing side by its
        // position.
        QTest::newRow("library does not open") << QStringList{"diff", "%D/same", "%D/home"} << 2 << ""
                                               << "The second library";
        // %C points at a port with nothing listening, and --timeout bounds the wait for it.
        QTest::newRow("exchange unreachable")
            << QStringList{"diff", "@A", "%D/same", "--host", "127.0.0.1", "--port", "%C", "--timeout", "5"} << 2
            << "" << "Cannot fetch library @A";
        // The error names the archive as it was given on the command line.
        QTest::newRow("archive that does not open, named as given")
            << QStringList{"diff", "%D/broken.tzip", "%D/same"} << 2 << "" << "broken.tzip";
        QTest::newRow("bad format") << QStringList{"diff", "--format", "xml", "%D/same", "%D/same"} << 2 << ""
                                    << "--format";
        // A single side is a usage error. Exit 2 is checked, and no particular text.
        QTest::newRow("one side only") << QStringList{"diff", "%D/same"} << 2 << "" << "";
    }

    // Standard output is compared whole. Equal sides print nothing, and differing sides print only
    // their change lines.
    void exitCodes()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, errPart);
        QString outText;
        QString errText;
        QCOMPARE(runTaroba(args, &outText, &errText), exitCode);
        QCOMPARE(outText, out);
        QVERIFY2(errText.contains(errPart), qPrintable(errText));
        // A side is named as given, never by the temporary folder it was unpacked or fetched into.
        QVERIFY2(!errText.contains(QLatin1String("taroba-diff-")), qPrintable(errText));
        // A slot is fetched aside: the program folder's own slot folders stay empty.
        QCOMPARE(QDir(path(QStringLiteral("home/data/lib_a"))).entryList(QDir::Files), QStringList());
    }

    // A change comes out as one JSON object with file, where, field, before, after and kind.
    void jsonOutput()
    {
        QString out;
        QString err;
        QCOMPARE(runTaroba({"diff", "--format", "json", "%D/same", "%D/changed"}, &out, &err), 1);
        const QJsonObject document = QJsonDocument::fromJson(out.toUtf8()).object();
        // The default of true means a missing "equal" key would also fail this check, not only a
        // true value.
        QCOMPARE(document.value(QStringLiteral("equal")).toBool(true), false);
        const QJsonArray changes = document.value(QStringLiteral("changes")).toArray();
        QCOMPARE(changes.size(), 1);
        const QJsonObject change = changes.at(0).toObject();
        QCOMPARE(change.value(QStringLiteral("file")).toString(), QStringLiteral("sys.cfg"));
        QCOMPARE(change.value(QStringLiteral("where")).toString(), QStringLiteral("[SYSBOOT]"));
        QCOMPARE(change.value(QStringLiteral("field")).toString(), QStringLiteral("MUSIC_SOURCE_PORT"));
        QCOMPARE(change.value(QStringLiteral("before")).toString(), QStringLiteral("96"));
        QCOMPARE(change.value(QStringLiteral("after")).toString(), QStringLiteral("97"));
        QCOMPARE(change.value(QStringLiteral("kind")).toString(), QStringLiteral("changed"));

        // out is cleared so that the second run's JSON document is parsed on its own.
        out.clear();
        QCOMPARE(runTaroba({"diff", "--format", "json", "%D/same", "%D/same"}, &out, &err), 0);
        QCOMPARE(QJsonDocument::fromJson(out.toUtf8()).object().value(QStringLiteral("equal")).toBool(), true);
    }

    // The key words and titles are the run's language, whatever the window was left in.
    void wordsOfTheRunsLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("line");
        // The language column is the value passed to --lang.
        QTest::newRow("Simplified") << "0" << "TP.csv 端口 2: 电话号码 8002 -> 8012\n";
        QTest::newRow("English") << "1" << "TP.csv port 2: Number 8002 -> 8012\n";
    }

    void wordsOfTheRunsLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, line);
        const QString edited = sampleCopy(QStringLiteral("edited"));
        QByteArray ports = readAll(edited + QStringLiteral("/TP.csv"));
        // In the edited copy, port 2's number 8002 becomes 8012. The leading newline ties the
        // match to the start of a row.
        ports.replace("\n2,8002,", "\n2,8012,");
        writeFile(edited + QStringLiteral("/TP.csv"), ports);
        QString out;
        QString err;
        // --lang after the command picks the words of the line, overriding the English of home's
        // sys.ini.
        QCOMPARE(runTaroba({"diff", "--lang", language, "%D/same", "%D/edited"}, &out, &err), 1);
        QCOMPARE(out, line);
    }
};

// A GUI-less main, as in the other command tests.
QTEST_GUILESS_MAIN(TestDiffCommand)
#include "tst_diffcommand.moc"
