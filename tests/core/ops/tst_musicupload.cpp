/*
 * Checks MusicUpload, which sends chosen .pcm files to the simulated exchange, and MusicNames, the
 * set of file names the exchange accepts. init builds a fresh fixture, writes four local files,
 * creates the upload chain over the fixture's control with the recording prompter and progress
 * surface, and then logs in. cleanup destroys the chain before the fixture whose control it uses.
 * Tests pick files with setFiles, may uncheck entries with setChecked, start Upload and wait on
 * finished. They then inspect the simulator's fileStored signals, the copies under root/, and the
 * chain's log, state and visibility flags.
 */
#include "support/OpsFixture.h"

#include "core/ops/MusicNames.h"
#include "core/ops/MusicUpload.h"
#include "support/RecordingPrompter.h"

using namespace taroba;
using taroba_test::OpsFixture;

class TestMusicUpload : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void musicNames_data();
    void musicNames();
    void refusalsSendNothing_data();
    void refusalsSendNothing();
    void sendsCheckedFilesInPathOrder();
    void endsOnFailure_data();
    void endsOnFailure();

private:
    QStringList chosen() const;

    std::unique_ptr<OpsFixture> m_fx;
    RecordingPrompter m_prompter;
    RecordingProgress m_status;
    std::unique_ptr<MusicUpload> m_chain;
};

void TestMusicUpload::init()
{
    m_fx = std::make_unique<OpsFixture>();
    QVERIFY(m_fx->setUp());
    // The prompter and status members outlive a single test, so each init resets them.
    m_prompter = {};
    m_status = {};
    // Chosen in another order than their paths; the one in m/ keeps its upper case.
    m_fx->writeFile(QStringLiteral("local/z/talk2.pcm"), QByteArray(1700, '2'));
    m_fx->writeFile(QStringLiteral("local/a/music.pcm"), QByteArray(900, 'm'));
    m_fx->writeFile(QStringLiteral("local/M/Talk5.PCM"), QByteArray(10, '5'));
    m_fx->writeFile(QStringLiteral("local/b/seg6.pcm"), QByteArray(10, '6'));
    m_chain = std::make_unique<MusicUpload>(m_fx->control, m_fx->pack, m_prompter);
    m_chain->setProgressSurface(&m_status);
    // Every test starts logged in, after the chain has been created.
    QVERIFY(m_fx->logIn());
}

void TestMusicUpload::cleanup()
{
    m_chain.reset();
    m_fx.reset();
}

// Three of the four files, listed out of path order. seg6.pcm is left out because the exchange
// does not take its name.
QStringList TestMusicUpload::chosen() const
{
    return {m_fx->path(QStringLiteral("local/z/talk2.pcm")), m_fx->path(QStringLiteral("local/a/music.pcm")),
            m_fx->path(QStringLiteral("local/M/Talk5.PCM"))};
}

void TestMusicUpload::musicNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("known");
    QTest::newRow("music") << "music.pcm" << true;
    QTest::newRow("any case") << "Talk5.PCM" << true;
    QTest::newRow("first talk") << "talk0.pcm" << true;
    QTest::newRow("last fixed talk") << "talk31.pcm" << true;
    QTest::newRow("first added talk") << "talk32.pcm" << true;
    QTest::newRow("last talk") << "talk128.pcm" << true;
    QTest::newRow("past the talks") << "talk129.pcm" << false;
    // talk05 is refused, so talk numbers must be written without leading zeros.
    QTest::newRow("leading zero") << "talk05.pcm" << false;
    QTest::newRow("first seg") << "SEG1.pcm" << true;
    QTest::newRow("past the segs") << "seg6.pcm" << false;
    QTest::newRow("seg zero") << "seg0.pcm" << false;
    QTest::newRow("other extension") << "music.wav" << false;
}

void TestMusicUpload::musicNames()
{
    QFETCH(QString, name);
    QFETCH(bool, known);
    // The count of 135 matches the rows' bounds: music.pcm, talk0 to talk128 (129 names) and seg1
    // to seg5, that is 1 + 129 + 5.
    QCOMPARE(MusicNames::names().size(), 135);
    QCOMPARE(MusicNames::isMusicName(name), known);
}

void TestMusicUpload::refusalsSendNothing_data()
{
    QTest::addColumn<bool>("withSeg6");
    QTest::addColumn<QString>("message");
    // The refusal says which names the exchange takes.
    QTest::newRow("one wrong name among good ones") << true << "%1 is no music\nnames: music.pcm ...";
    QTest::newRow("nothing checked") << false << "T754";
}

void TestMusicUpload::refusalsSendNothing()
{
    QFETCH(bool, withSeg6);
    QFETCH(QString, message);
    const QString seg6 = m_fx->path(QStringLiteral("local/b/seg6.pcm"));
    // seg6 is appended last. setFiles still accepts it, and the refusal comes only from Upload.
    QVERIFY(m_chain->setFiles(withSeg6 ? chosen() << seg6 : chosen()));
    if (!withSeg6) {
        for (int i = 0; i < m_chain->entries().size(); ++i)
            m_chain->setChecked(i, false);
    }
    QVERIFY(!m_chain->Upload());
    // In the first row, %1 is filled with the rejected file's full path. In the second row, one
    // fixed text is expected.
    QCOMPARE(m_prompter.texts(), QStringList{withSeg6 ? message.arg(seg6) : message});
    // The control was never asked, and the dialog can still upload after a new choice.
    QCOMPARE(m_fx->control.putlocalFile(), QString());
    QCOMPARE(m_chain->state(), MusicUpload::State::Choosing);
    QVERIFY(m_chain->uploadEnabled());
    QVERIFY(m_chain->log().isEmpty());
}

void TestMusicUpload::sendsCheckedFilesInPathOrder()
{
    QSignalSpy stored(&m_fx->sim, &exchangesim::ExchangeSim::fileStored);
    QSignalSpy finished(m_chain.get(), &MusicUpload::finished);
    QVERIFY(m_chain->setFiles(chosen()));
    QStringList paths;
    for (const auto &entry : m_chain->entries()) {
        paths << entry.path;
        QVERIFY(entry.checked);
    }
    // Entries are sorted by path without regard to case, giving a, M, z. A plain code-unit
    // comparison would put M (0x4D) before a (0x61).
    QCOMPARE(paths, QStringList({m_fx->path("local/a/music.pcm"), m_fx->path("local/M/Talk5.PCM"),
                                 m_fx->path("local/z/talk2.pcm")}));
    m_chain->setChecked(2, false); // the last one stays at home

    QVERIFY(m_chain->Upload());
    // Upload stays disabled while the chain runs.
    QVERIFY(!m_chain->uploadEnabled());
    QVERIFY(finished.wait(10000));
    QCOMPARE(finished.constFirst().at(0).toBool(), true);

    // Sent under their names as written, in path order; the unchecked one not at all.
    QStringList names;
    for (const auto &args : stored)
        names << args.at(0).toString();
    QCOMPARE(names, QStringList({"music.pcm", "Talk5.PCM"}));
    QCOMPARE(m_fx->readFile("root/music.pcm"), QByteArray(900, 'm'));
    QCOMPARE(m_fx->readFile("root/Talk5.PCM"), QByteArray(10, '5'));
    QVERIFY(!QFile::exists(m_fx->path("root/talk2.pcm")));

    const QStringList log = m_chain->log();
    // Five log lines: a start line and a done line for each sent file, then the closing line.
    QCOMPARE(log.size(), 5);
    QVERIFY(log[0].endsWith(" first:" + paths[0]));
    QVERIFY(log[1].endsWith("| done."));
    QVERIFY(log[2].endsWith(" next:" + paths[1]));
    QVERIFY(log[3].endsWith("| done."));
    QVERIFY(log[4].endsWith(" all done"));
    // The status line follows the file under way.
    QCOMPARE(m_status.events.filter(QStringLiteral("status:")),
             QStringList({"status:sending music.pcm", "status:T562", "status:sending Talk5.PCM", "status:T562"}));
    QCOMPARE(m_chain->selected(), 1);
    QCOMPARE(m_chain->state(), MusicUpload::State::Complete);
    // On completion only the result area is visible.
    QVERIFY(m_chain->resultVisible() && !m_chain->uploadVisible() && !m_chain->closeVisible());
    QVERIFY(m_prompter.messages.isEmpty());
}

void TestMusicUpload::endsOnFailure_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("errCode");
    // The exchange refuses the blocks of the second file.
    QTest::newRow("exchange error") << "code=4111,file=Talk5.PCM" << "4111";
    // Login, session, the four replies of the first file (two blocks) and the start of the second;
    // then the exchange is gone while the second file is on its way. Any socket code will do.
    QTest::newRow("link lost") << "close=7" << QString();
}

void TestMusicUpload::endsOnFailure()
{
    QFETCH(QString, fault);
    QFETCH(QString, errCode);
    // The fault applies to the next connection.
    m_fx->control.logout();
    // The fault is parsed from the row text and dereferenced, so each row must hold a valid fault.
    m_fx->sim.addFault(*exchangesim::SimFault::parse(fault));
    QVERIFY(m_fx->logIn());

    QSignalSpy stored(&m_fx->sim, &exchangesim::ExchangeSim::fileStored);
    QSignalSpy finished(m_chain.get(), &MusicUpload::finished);
    QVERIFY(m_chain->setFiles(chosen()));
    QVERIFY(m_chain->Upload());
    QVERIFY(finished.wait(10000));
    QCOMPARE(finished.constFirst().at(0).toBool(), false);
    const QString reported = finished.constFirst().at(1).toString();
    // For a lost link any non-empty code is accepted; for the exchange error the code must match
    // exactly.
    QVERIFY2(errCode.isEmpty() ? !reported.isEmpty() : reported == errCode, qPrintable(reported));

    // The first file went up, the second failed, the third was never started.
    QCOMPARE(stored.count(), 1);
    QCOMPARE(m_chain->selected(), 1);
    // Four log lines: start and done for the first file, then start and failed for the second.
    QCOMPARE(m_chain->log().size(), 4);
    QVERIFY(m_chain->log().last().endsWith("| failed!"));
    QCOMPARE(m_chain->state(), MusicUpload::State::Failed);
    QVERIFY(!m_chain->uploadEnabled() && m_chain->closeVisible() && !m_chain->resultVisible());
    // The status line carries the control's putFile error text with the code that finished
    // reported.
    QVERIFY(m_status.statusLine.startsWith("putFile Error! errcode:" + reported + ";errDesc:"));
    QVERIFY(!QFile::exists(m_fx->path("root/talk2.pcm")));
}

QTEST_GUILESS_MAIN(TestMusicUpload)
#include "tst_musicupload.moc"
