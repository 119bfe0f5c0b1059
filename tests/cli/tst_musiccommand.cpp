/*
 * Tests the taroba music command, first through an in-process CommandLine against an ExchangeSim
 * and then end to end between the built taroba and exchange-sim programs. init builds a temporary
 * folder holding a settings file and four local PCM files, starts the simulator on a free loopback
 * port with one user and password, and puts that password in TAROBA_PASSWORD; cleanup undoes these
 * steps in reverse. music runs one data row: it adds the row's fault to the simulator if there is
 * one, runs the command on the row's files, then checks the exit code, the message, that the
 * password never shows in either stream, and the names the simulator reported stored, in order.
 */
#include "cli/CommandLine.h"
#include "exchange-sim/ExchangeSim.h"
#include "exchange-sim/SimFault.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using exchangesim::ExchangeSim;
using exchangesim::SimFault;

// taroba music FILE...: every file up in the order of its path, or a failure.
class TestMusicCommand : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void music_data();
    void music();
    void programsEndToEnd();

private:
    // Only valid between init and cleanup, because cleanup resets m_dir.
    QString path(const QString &relative) const { return m_dir->filePath(relative); }
    void writeFile(const QString &relative, const QByteArray &bytes) const;
    QByteArray readAll(const QString &relative) const;

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ExchangeSim> m_sim;
};

void TestMusicCommand::writeFile(const QString &relative, const QByteArray &bytes) const
{
    // Parent folders are made first so that nested names such as local/z/talk2.pcm can be written.
    QDir().mkpath(QFileInfo(path(relative)).absolutePath());
    QFile f(path(relative));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray TestMusicCommand::readAll(const QString &relative) const
{
    QFile f(path(relative));
    // A file that cannot be opened reads as an empty array, the same as an existing empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void TestMusicCommand::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The login name matches the user given to the simulator below, so only the password has to
    // come from the environment.
    writeFile(QStringLiteral("home/ini/sys.ini"), "[loginParam]\r\nloginName=admin\r\nhostIP=127.0.0.1\r\n[Sys]\r\nLan=1\r\n");
    writeFile(QStringLiteral("local/z/talk2.pcm"), QByteArray(1700, '2'));
    // The sizes differ (1700 and 900 bytes) so the stored copies can be told apart, and folder a
    // sorts before folder z, so Music.PCM is sent first by path order.
    writeFile(QStringLiteral("local/a/Music.PCM"), QByteArray(900, 'm'));
    writeFile(QStringLiteral("local/seg6.pcm"), QByteArray(10, '6'));
    // seg6.pcm holds 10 bytes and seg1.pcm none, which the "not a music file" and "is empty" rows
    // rely on.
    writeFile(QStringLiteral("local/seg1.pcm"), QByteArray());
    QDir().mkpath(path(QStringLiteral("root")));
    m_sim = std::make_unique<ExchangeSim>();
    // Stored files land in root, the folder the last check of music looks in.
    m_sim->store().setRoot(path(QStringLiteral("root")));
    m_sim->setUser(QStringLiteral("admin"), QStringLiteral("vexol"));
    QString error;
    QVERIFY2(m_sim->store().prepare(&error), qPrintable(error));
    // Port 0 lets the system pick a free port, which the test reads back through serverPort.
    QVERIFY2(m_sim->listen(QHostAddress::LocalHost, 0, &error), qPrintable(error));
    qputenv("TAROBA_PASSWORD", "vexol");
}

void TestMusicCommand::cleanup()
{
    qunsetenv("TAROBA_PASSWORD");
    // The simulator goes first because its store root lies inside the temporary folder.
    m_sim.reset();
    m_dir.reset();
}

void TestMusicCommand::music_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QStringList>("files"); // below the test folder
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output"); // in standard output, or in standard error on failure
    QTest::addColumn<QStringList>("stored"); // names the exchange took, in order

    // Both lists give talk2.pcm before Music.PCM, so the expected stored order shows sorting by
    // path rather than by argument order.
    const QStringList both{"local/z/talk2.pcm", "local/a/Music.PCM"};
    QTest::newRow("two files, path order") << "" << both << 0 << "2 of 2 files sent"
                                           << QStringList{"Music.PCM", "talk2.pcm"};
    // The refusal hits the second file sent, so Music.PCM is already stored and the run still
    // exits with 1.
    QTest::newRow("second file refused") << "code=4111,file=talk2.pcm" << both << 1 << "errCode:4111"
                                         << QStringList{"Music.PCM"};
    // One bad name in the list stops the whole run before anything is stored, even though the
    // other two files are valid.
    QTest::newRow("a name the exchange does not play") << "" << both + QStringList{"local/seg6.pcm"} << 1
                                                       << "seg6.pcm is not a music file" << QStringList{};
    QTest::newRow("an empty file") << "" << both + QStringList{"local/seg1.pcm"} << 1 << "is empty"
                                   << QStringList{};
    QTest::newRow("a missing file") << "" << QStringList{"local/talk9.pcm"} << 1 << "no file" << QStringList{};
    // With no file at all the exit code is 2, kept apart from the failure code 1 of the other
    // rows.
    QTest::newRow("no file") << "" << QStringList{} << 2 << "expected FILE..." << QStringList{};
}

void TestMusicCommand::music()
{
    QFETCH(QString, fault);
    QFETCH(QStringList, files);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    QFETCH(QStringList, stored);

    if (!fault.isEmpty())
        m_sim->addFault(*SimFault::parse(fault));
    // The spies are attached before the run so that every signal it causes is recorded.
    QSignalSpy storedSpy(m_sim.get(), &ExchangeSim::fileStored);
    QSignalSpy logins(m_sim.get(), &ExchangeSim::loggedIn);

    // --home names the folder holding ini/sys.ini, and --port points at the simulator started in
    // init.
    QStringList args{"taroba", "music", "--home", path("home"), "--port", QString::number(m_sim->serverPort())};
    for (const QString &file : files)
        args << path(file);
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    taroba::cli::CommandLine commandLine(&outStream, &errStream);
    QCOMPARE(commandLine.run(args), exitCode);
    // The expected text is searched in standard output on success and in standard error otherwise;
    // on failure both streams are shown, joined by '|'.
    QVERIFY2((exitCode == 0 ? out : err).contains(output), qPrintable(out + QLatin1Char('|') + err));
    QVERIFY(!out.contains(QLatin1String("vexol")) && !err.contains(QLatin1String("vexol")));

    QStringList names;
    // The stored name is the first argument of each fileStored signal, in the order the signals
    // came.
    for (const auto &args : storedSpy)
        names << args.at(0).toString();
    QCOMPARE(names, stored);
    // A refusal of the files costs no login.
    if (stored.isEmpty() && fault.isEmpty())
        QCOMPARE(logins.count(), 0);
    // No failing row may leave talk2.pcm in the store, including the row where it was the refused
    // file.
    if (exitCode != 0)
        QVERIFY(!QFile::exists(path("root/talk2.pcm")));
}

void TestMusicCommand::programsEndToEnd()
{
    const QString bin = QStringLiteral(TAROBA_PROGRAM_DIR);
    QProcess sim;
    // The simulator runs as its own process, with port 0 on loopback, its own root simroot and one
    // user given as name:password.
    sim.start(bin + QStringLiteral("/exchange-sim"),
              {QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--root"),
               path(QStringLiteral("simroot")), QStringLiteral("--user"), QStringLiteral("tester:s3cret"),
               QStringLiteral("--quiet")});
    QVERIFY(sim.waitForStarted());
    // QTRY_VERIFY polls until the first line arrives; that line announces the port chosen.
    QTRY_VERIFY(sim.canReadLine());
    const QString line = QString::fromUtf8(sim.readLine()).trimmed();
    QVERIFY2(line.startsWith(QLatin1String("listening 127.0.0.1:")), qPrintable(line));
    const QString port = line.section(QLatin1Char(':'), -1);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The password reaches taroba only through the environment, as in the in-process test.
    env.insert(QStringLiteral("TAROBA_PASSWORD"), QStringLiteral("s3cret"));
    QProcess taroba;
    taroba.setProcessEnvironment(env);
    taroba.start(bin + QStringLiteral("/taroba"),
                 {QStringLiteral("music"), QStringLiteral("--home"), path(QStringLiteral("home")),
                  QStringLiteral("--port"), port, QStringLiteral("--user"), QStringLiteral("tester"),
                  path(QStringLiteral("local/z/talk2.pcm")), path(QStringLiteral("local/a/Music.PCM"))});
    QVERIFY(taroba.waitForFinished(20000));
    // Standard output is read before the checks so its text can be shown when one of them fails.
    const QByteArray out = taroba.readAllStandardOutput();
    QCOMPARE(taroba.exitStatus(), QProcess::NormalExit);
    QVERIFY2(taroba.exitCode() == 0, taroba.readAllStandardError().constData());
    QVERIFY2(out.contains("2 of 2 files sent"), out.constData());
    // The copies must match what init wrote byte for byte, under the names as the files were
    // spelled.
    QCOMPARE(readAll(QStringLiteral("simroot/Music.PCM")), QByteArray(900, 'm'));
    QCOMPARE(readAll(QStringLiteral("simroot/talk2.pcm")), QByteArray(1700, '2'));

    sim.terminate();
    QVERIFY(sim.waitForFinished(5000));
}

QTEST_GUILESS_MAIN(TestMusicCommand)
#include "tst_musiccommand.moc"
