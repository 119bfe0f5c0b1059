// What an upload would change on a slot of a simulated exchange started by the test.

#include "core/compare/SlotCompare.h"
#include "core/tables/grid/CellChecks.h"
#include "core/i18n/TLanguage_Pack.h"
#include "core/library/LibrarySet.h"
#include "core/library/TManage_DataLib.h"
#include "devicelink/mtc.h"
#include "exchange-sim/ExchangeSim.h"
#include "support/RecordingPrompter.h"
#include "support/TestFiles.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace taroba;
using exchangesim::ExchangeSim;

namespace {

// Folder of the sample library files. The open library and the simulated exchange are both filled
// from it, so they differ only where init edits one of them.
const QString kSamples = QStringLiteral(TAROBA_SOURCE_DIR "/data/samples/");

} // namespace

class TestSlotCompare : public QObject
{
    Q_OBJECT

private:
    // Owns the temporary folder for one test. m_dirp points into it so the const helpers can reach
    // it, and it is reset last in cleanup because every other member keeps its files under it.
    std::unique_ptr<QTemporaryDir> m_dirOwner;
    QTemporaryDir *m_dirp = nullptr;
    TLanguage_Pack m_pack;
    RecordingPrompter m_prompter;
    RecordingProgress m_progress;
    std::unique_ptr<LibrarySet> m_set;
    std::unique_ptr<TManage_DataLib> m_manager;
    std::unique_ptr<ExchangeSim> m_sim;
    std::unique_ptr<mtc> m_control;

    // The program home inside the temporary folder; programFiles pairs it with the source tree's
    // data folder.
    QString home() const { return m_dirp->filePath(QStringLiteral("home")); }
    ProgramFolder programFiles() const { return ProgramFolder(home(), QStringLiteral(TAROBA_SOURCE_DIR "/data")); }

private Q_SLOTS:
    void init()
    {
        m_dirOwner = std::make_unique<QTemporaryDir>();
        m_dirp = m_dirOwner.get();
        QVERIFY(m_dirp->isValid());
        // Loads the pack of language 0, so the texts expected in refusedWhenNotLoggedIn come from
        // the same pack the compare is given.
        m_pack.LoadLanguagePack(QStringLiteral(TAROBA_SOURCE_DIR "/data/ini/") + TLanguage_Pack::packFileName(0));
        // Created empty so that showsWhatAnUploadWouldChange can check the compare wrote nothing
        // into it.
        QDir(home()).mkpath(QStringLiteral("data/lib_a"));
        m_prompter.messages.clear();
        m_set = std::make_unique<LibrarySet>(m_pack, m_prompter, programFiles());
        QVERIFY(m_set->tables().setUpAll());
        m_manager = std::make_unique<TManage_DataLib>(home(), m_set->tables(), m_pack, m_prompter);
        // The open library: the sample with one setting changed.
        const QString open = m_dirp->filePath(QStringLiteral("open/"));
        // Copies every sample file into the open folder; sys.cfg is then edited so that the open
        // library differs from the seeded exchange in one setting only.
        for (const QString &name : QDir(kSamples).entryList(QDir::Files))
            testfiles::writeFile(open + name, testfiles::readAll(kSamples + name));
        QByteArray sys = testfiles::readAll(open + QStringLiteral("sys.cfg"));
        // The match includes the preceding newline, so only a PHONE_LEN key at the start of a line
        // goes from 4 to 5.
        sys.replace("\nPHONE_LEN=4", "\nPHONE_LEN=5");
        testfiles::writeFile(open + QStringLiteral("sys.cfg"), sys);
        QVERIFY(m_manager->OpenFolderLibrary(open));

        // The exchange listens on port 0, so the system picks a free port, which serverPort then
        // hands to the link.
        m_sim = std::make_unique<ExchangeSim>();
        m_sim->store().setRoot(m_dirp->filePath(QStringLiteral("exchange")));
        m_sim->setUser(QStringLiteral("admin"), QStringLiteral("vexol"));
        QString error;
        QVERIFY2(m_sim->store().prepare(&error), qPrintable(error));
        QVERIFY2(m_sim->store().seed(kSamples, &error) > 0, qPrintable(error));
        QVERIFY2(m_sim->listen(QHostAddress::LocalHost, 0, &error), qPrintable(error));
        m_control = std::make_unique<mtc>();
        m_control->setLogFolder(m_dirp->filePath(QStringLiteral("logs")));
        m_control->setRemoteHostIP(QStringLiteral("127.0.0.1"));
        m_control->setRemotePort(m_sim->serverPort());
        // The spy exists before login starts, so a loginOK emitted during the wait is caught; init
        // fails if there is no login within five seconds.
        QSignalSpy ok(m_control.get(), &mtc::loginOK);
        m_control->login(QStringLiteral("admin"), QStringLiteral("vexol"));
        QVERIFY(ok.wait(5000));
    }

    void cleanup()
    {
        // The link goes first, then the exchange it talks to, then the library manager before the
        // set whose tables it was given, and the folder last.
        m_control.reset();
        m_sim.reset();
        m_manager.reset();
        m_set.reset();
        m_dirOwner.reset();
    }

    // The slot is fetched aside: the changes are those of the open library against the slot, and
    // neither the slot folder under data/ nor the open library moves.
    void showsWhatAnUploadWouldChange()
    {
        SlotCompare compare(m_set->tables(), *m_control, programFiles(), m_pack, m_prompter, m_progress);
        // Replaces the logged-in check, so each test decides whether the compare sees a login,
        // apart from the link's own state.
        compare.setLoggedInCheck([] { return true; });
        QSignalSpy finished(&compare, &SlotCompare::finished);
        QVERIFY(compare.start(1));
        QVERIFY(finished.wait(30000));
        // The finished arguments are, in order, the slot, success, the list of changes and a
        // message that is shown on failure.
        QCOMPARE(finished.first().at(0).toInt(), 1);
        QVERIFY2(finished.first().at(1).toBool(), qPrintable(finished.first().at(3).toString()));
        const auto changes = finished.first().at(2).value<QList<LibraryChange>>();
        QCOMPARE(changes.size(), 1);
        QCOMPARE(changes.at(0).toText(), QStringLiteral("sys.cfg [SYSBOOT] PHONE_LEN: 4 -> 5"));
        // The slot was fetched aside: no file lands in data/lib_a and no data/lib_b is created.
        QCOMPARE(QDir(home() + QStringLiteral("/data/lib_a")).entryList(QDir::Files), QStringList());
        QVERIFY(!QDir(home() + QStringLiteral("/data/lib_b")).exists());
        QCOMPARE(m_manager->openFolder, m_dirp->filePath(QStringLiteral("open/")));
        QVERIFY(!m_set->tables().isModified());
    }

    void refusedWhenNotLoggedIn()
    {
        SlotCompare compare(m_set->tables(), *m_control, programFiles(), m_pack, m_prompter, m_progress);
        compare.setLoggedInCheck([] { return false; });
        // Refused at once, before any fetch, so start returns false and nothing waits on finished.
        QVERIFY(!compare.start(0));
        // The compare's own words, not the download's.
        QCOMPARE(m_prompter.texts(), QStringList{formatPackText(m_pack.text(1470), m_pack.text(95))});
    }

    // A link lost under the fetch ends the compare without changes; the chain has told the user.
    void lostLinkEndsTheCompare()
    {
        SlotCompare compare(m_set->tables(), *m_control, programFiles(), m_pack, m_prompter, m_progress);
        compare.setLoggedInCheck([] { return true; });
        QSignalSpy finished(&compare, &SlotCompare::finished);
        QVERIFY(compare.start(2));
        // Drops the exchange right after the fetch begins; the compare must then end on its own,
        // with failure, within the longer wait.
        m_sim.reset();
        QVERIFY(finished.wait(60000));
        QCOMPARE(finished.first().at(1).toBool(), false);
        // The fetch chain showed some message, while the compare itself reports only the failure.
        QVERIFY(!m_prompter.messages.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestSlotCompare)
#include "tst_slotcompare.moc"
