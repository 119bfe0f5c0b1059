// The Exchanges dialog's wiring: the list with the last backup and drift from the backup log, Back up
// all with its end told per exchange, Cancel, Add with the password to the keyring, Remove.
#include "core/exchanges/BackupLog.h"
#include "core/exchanges/ExchangeList.h"
#include "core/i18n/TLanguage_Pack.h"
#include "core/ops/LinkGuards.h"
#include "exchange-sim/ExchangeSim.h"
#include "gui/exchanges/ExchangesDialog.h"
#include "support/FakeKeyring.h"
#include "support/RecordingPrompter.h"

#include <QAbstractItemModel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

#include <memory>

using namespace taroba;
using exchangesim::ExchangeSim;

namespace {
// The folder of sample files that each simulator's store is seeded from.
const QString kSamples = QStringLiteral(TAROBA_SOURCE_DIR "/data/samples");
}

class TestExchangesDialog : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void listsTheLastBackupAndDrift();
    void backUpAllTellsEachExchange();
    void cancelEndsTheRun();
    void addAndRemove();

private:
    // The backup history folder inside the test's temporary folder. The dialog and BackupLog read
    // it from the same path.
    QString history() const { return m_dir->filePath(QStringLiteral("history")); }
    void addSim(const QString &name, int delayMs = 0);
    // Reads the display text of one cell of the dialog's list view.
    QString cell(int row, int column) const { return m_dialog->findChild<QTreeView *>("Exchanges_List")->model()->index(row, column).data().toString(); }
    void openDialog();

    std::unique_ptr<QTemporaryDir> m_dir;
    std::vector<std::unique_ptr<ExchangeSim>> m_sims;
    FakeKeyring m_keyring;
    TLanguage_Pack m_pack;
    RecordingPrompter m_prompter;
    LinkGuards m_guards;
    std::unique_ptr<ExchangesDialog> m_dialog;
};

void TestExchangesDialog::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // Points the per-user config location into the temporary folder, so settings written during a
    // test stay in that test's folder.
    qputenv("XDG_CONFIG_HOME", m_dir->filePath(QStringLiteral("config")).toUtf8());
    qputenv("TAROBA_HOME", TAROBA_PROGRAM_DIR);
    m_pack.LoadLanguagePack(QStringLiteral(TAROBA_SOURCE_DIR "/data/ini/lang_English.lan"));
    // QtTest reuses one test object for all slots, so the keyring and the recorded messages are
    // reset here.
    m_keyring = FakeKeyring();
    m_prompter.messages.clear();
}

void TestExchangesDialog::cleanup()
{
    // The dialog goes first and the simulators next, so the temporary folder is removed only after
    // everything using paths inside it is gone.
    m_dialog.reset();
    m_sims.clear();
    m_dir.reset();
}

void TestExchangesDialog::addSim(const QString &name, int delayMs)
{
    // Each simulator gets its own store root, named after the exchange, and must seed at least one
    // sample.
    auto sim = std::make_unique<ExchangeSim>();
    QString error;
    sim->store().setRoot(m_dir->filePath(QStringLiteral("root-") + name));
    sim->setUser(QStringLiteral("admin"), QStringLiteral("pw"));
    sim->setReplyDelay(delayMs);
    QVERIFY(sim->store().prepare(&error) && sim->store().seed(kSamples, &error) > 0);
    // Port 0 lets the system pick a free port, which serverPort then reports to the list entry.
    QVERIFY(sim->listen(QHostAddress::LocalHost, 0, &error));
    ExchangeList list;
    // Loads what earlier addSim calls saved, so each new entry is added beside them.
    list.load(&error);
    list.put(ExchangeEntry{name, QStringLiteral("127.0.0.1"), sim->serverPort(), QStringLiteral("admin")});
    QVERIFY(list.save(&error));
    // The password is kept under the exchange's name, so the dialog can find it without asking.
    m_keyring.kept.insert(name, QStringLiteral("pw"));
    m_sims.push_back(std::move(sim));
}

void TestExchangesDialog::openDialog()
{
    m_dialog = std::make_unique<ExchangesDialog>(history(), QStringLiteral("GBK"), m_keyring, m_guards, m_pack, m_prompter);
    // askPassword answers every request with no text, so an exchange missing from the keyring gets
    // no password.
    m_dialog->askPassword = [](const QString &) { return QString(); };
}

void TestExchangesDialog::listsTheLastBackupAndDrift()
{
    addSim(QStringLiteral("west"));
    addSim(QStringLiteral("east"));
    QString error;
    const QDateTime when(QDate(2026, 12, 1), QTime(18, 2), Qt::UTC);
    // Only west has a backup record, so east shows the never text.
    QVERIFY(BackupLog(history()).update({{QStringLiteral("west"), {when, QStringLiteral("changed"), QStringLiteral("B"), {}}}},
                                        &error));
    openDialog();
    // By name; never backed up, or when and how.
    QCOMPARE(cell(0, 0), QStringLiteral("east"));
    QCOMPARE(cell(0, 2), m_pack.text(ExchangesDialog::NeverText));
    QCOMPARE(cell(1, 0), QStringLiteral("west"));
    // The time is shown in local time, to the minute.
    QCOMPARE(cell(1, 2), when.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    QCOMPARE(cell(1, 3), m_pack.text(ExchangesDialog::ChangedText));
    QCOMPARE(cell(1, 4), QStringLiteral("B"));
}

void TestExchangesDialog::backUpAllTellsEachExchange()
{
    addSim(QStringLiteral("west"));
    addSim(QStringLiteral("east"));
    m_keyring.kept.remove(QStringLiteral("west")); // and none is typed: left out
    openDialog();
    // The spy is made before the click so that a quick finish is not missed.
    QSignalSpy finished(m_dialog.get(), &ExchangesDialog::backupFinished);
    m_dialog->findChild<QPushButton *>("Exchanges_BackUpAll")->click();
    // Cancel is enabled only while a run is going.
    QVERIFY(m_dialog->findChild<QPushButton *>("Exchanges_Cancel")->isEnabled());
    QVERIFY(finished.wait(30000));
    QVERIFY(!m_dialog->findChild<QPushButton *>("Exchanges_Cancel")->isEnabled());
    QCOMPARE(cell(0, 0), QStringLiteral("east"));
    QCOMPARE(cell(0, 3), m_pack.text(ExchangesDialog::ChangedText));
    QVERIFY2(cell(0, 5).contains(QLatin1String("40")), qPrintable(cell(0, 5))); // 10 changes a slot
    // West had no kept password and none was typed, so its result names the missing password.
    QVERIFY2(cell(1, 5).contains(m_pack.text(ExchangesDialog::NoPasswordText)), qPrintable(cell(1, 5)));
    BackupLog log(history());
    log.load();
    // Only east was backed up, so it alone is in the log.
    QCOMPARE(log.entries().keys(), QStringList{"east"});
}

void TestExchangesDialog::cancelEndsTheRun()
{
    // The 50 ms reply delay keeps the run going when Cancel is clicked.
    addSim(QStringLiteral("slow"), 50);
    openDialog();
    QSignalSpy finished(m_dialog.get(), &ExchangesDialog::backupFinished);
    // backUp is called straight rather than through the button, and Cancel follows at once.
    m_dialog->backUp(true);
    m_dialog->findChild<QPushButton *>("Exchanges_Cancel")->click();
    QVERIFY(finished.wait(30000));
    QCOMPARE(cell(0, 5), m_pack.text(ExchangesDialog::CancelledText));
    QVERIFY(!QFileInfo::exists(history() + QStringLiteral("/HEAD"))); // nothing recorded
}

void TestExchangesDialog::addAndRemove()
{
    openDialog();
    // The hook fills in the new exchange's fields in place of the user, and true means it was
    // confirmed.
    m_dialog->askNewExchange = [](ExchangesDialog::NewExchange *added) {
        *added = {QStringLiteral("north"), QStringLiteral("10.1.2.3"), QStringLiteral("admin"), QStringLiteral("secret"), 5004};
        return true;
    };
    m_dialog->findChild<QPushButton *>("Exchanges_Add")->click();
    QCOMPARE(cell(0, 0), QStringLiteral("north"));
    QCOMPARE(cell(0, 1), QStringLiteral("10.1.2.3:5004"));
    // The password goes to the keyring under the exchange's name.
    QCOMPARE(m_keyring.kept.value(QStringLiteral("north")), QStringLiteral("secret"));
    ExchangeList list;
    QString error;
    QVERIFY(list.load(&error));
    QVERIFY(list.find(QStringLiteral("north")));

    // A name holding ../ is refused, and one message says why.
    m_dialog->askNewExchange = [](ExchangesDialog::NewExchange *added) {
        *added = {QStringLiteral("../x"), QStringLiteral("h"), QStringLiteral("admin"), {}, 5003};
        return true;
    };
    m_dialog->findChild<QPushButton *>("Exchanges_Add")->click();
    QCOMPARE(m_prompter.messages.size(), 1); // refused, said why

    m_dialog->findChild<QTreeView *>("Exchanges_List")->selectAll();
    // The queued Yes answers the removal question.
    m_prompter.answers = {Prompter::Yes};
    m_dialog->findChild<QPushButton *>("Exchanges_Remove")->click();
    QVERIFY(list.load(&error));
    QVERIFY(list.entries().isEmpty());
    // Removing the exchanges also drops their passwords from the keyring.
    QVERIFY(m_keyring.kept.isEmpty());
}

QTEST_MAIN(TestExchangesDialog)
#include "tst_exchangesdialog.moc"
