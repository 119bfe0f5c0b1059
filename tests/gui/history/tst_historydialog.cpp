/*
 * Checks the history dialog against a repository built in init from four commits: two versions of
 * e1/slot-B, one of e2/slot-B and one of local/mine. The dialog takes a history path and a library
 * pattern. Its versions view lists the matching commits newest first. Its changes list compares
 * the selected version with the earlier version of the same library. Its restore and open buttons
 * write the selected version out. chooseFolder and openLibrary are set to lambdas so no folder
 * dialog opens. The RecordingPrompter's queued answers reply to the dialog's questions.
 */
#include "core/history/HistoryRepository.h"
#include "core/i18n/TLanguage_Pack.h"
#include "gui/history/HistoryDialog.h"
#include "support/RecordingPrompter.h"
#include "support/TestFiles.h"

#include <QAbstractItemModel>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

using namespace taroba;
using testfiles::readAll;

class TestHistoryDialog : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void listsTheVersionsOfOneLibrary_data();
    void listsTheVersionsOfOneLibrary();
    void showsTheChangesOfTheSelectedVersion();
    void changesInThePacksLanguage();
    void restoresTheSelectedVersion();
    void restoreCancelledWritesNothing();
    void restoreAsksBeforeReplacingALibrary();
    void opensTheSelectedVersionAsLibrary();

private:
    QString path(const QString &relative) const { return m_dir->filePath(relative); }
    void record(const QString &library, const QMap<QString, QByteArray> &files, const QString &event,
                const QString &exchange = {});

    std::unique_ptr<QTemporaryDir> m_dir;
    TLanguage_Pack m_pack;
};

void TestHistoryDialog::init()
{
    // init runs before each test, so every test gets a new repository.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_pack.LoadLanguagePack(QStringLiteral(TAROBA_SOURCE_DIR "/data/ini/") + TLanguage_Pack::packFileName(1));
    // Slot B of two exchanges, a local library, and a second version of e1's slot B.
    record("e1/slot-B", {{"TP.csv", "tp\r\n"}, {"Pwd.csv", "1\r\n"}}, "download", "e1");
    record("e2/slot-B", {{"TP.csv", "tp 2\r\n"}}, "backup", "e2");
    record("local/mine", {{"TP.csv", "local\r\n"}}, "save");
    record("e1/slot-B", {{"TP.csv", "tp\r\n"}, {"Pwd.csv", "2\r\n"}}, "upload", "e1");
}

void TestHistoryDialog::record(const QString &library, const QMap<QString, QByteArray> &files, const QString &event,
                               const QString &exchange)
{
    // The repository is reopened on the same path for each commit, so the commits pile up in
    // order.
    HistoryRepository repository(path("history"));
    QString error;
    // Each commit is expected to succeed; any other outcome fails init.
    QCOMPARE(repository.commit(QList<HistoryRepository::MemoryPart>{{library, files}},
                               {event, exchange, QStringLiteral("admin"), event}, &error),
             HistoryRepository::Outcome::Committed);
}

void TestHistoryDialog::listsTheVersionsOfOneLibrary_data()
{
    QTest::addColumn<QString>("library");
    QTest::addColumn<QStringList>("rows"); // event in the pack's language/exchange, newest first
    QTest::newRow("slot B of any exchange") << "*/slot-B" << QStringList{"Upload/e1", "Backup/e2", "Download/e1"};
    QTest::newRow("a local library") << "local/mine" << QStringList{"Save/"};
    // A library with no versions gives no rows. The empty label then shows, and both buttons are
    // disabled.
    QTest::newRow("a library never recorded") << "local/other" << QStringList{};
}

void TestHistoryDialog::listsTheVersionsOfOneLibrary()
{
    QFETCH(QString, library);
    QFETCH(QStringList, rows);
    RecordingPrompter prompter;
    HistoryDialog dialog(path("history"), library, m_pack, prompter);
    auto *view = dialog.findChild<QTreeView *>("History_Versions");
    QVERIFY(view);
    QAbstractItemModel *model = view->model();
    QStringList shown;
    for (int row = 0; row < model->rowCount(); ++row) {
        QCOMPARE(model->index(row, 4).data().toString(), QStringLiteral("admin"));
        // Column 0 is checked only for its length of 7.
        QCOMPARE(model->index(row, 0).data().toString().size(), 7);
        // local/mine has no exchange, so its row reads Save/.
        shown << model->index(row, 2).data().toString() + '/' + model->index(row, 3).data().toString();
    }
    QCOMPARE(shown, rows);
    QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), m_pack.text(1145));
    // The empty label is hidden exactly when there are rows.
    QCOMPARE(dialog.findChild<QLabel *>("History_Empty")->isHidden(), !rows.isEmpty());
    QCOMPARE(dialog.findChild<QPushButton *>("History_RestoreButton")->isEnabled(), !rows.isEmpty());
    QCOMPARE(dialog.findChild<QPushButton *>("History_OpenButton")->isEnabled(), !rows.isEmpty());
}

void TestHistoryDialog::showsTheChangesOfTheSelectedVersion()
{
    RecordingPrompter prompter;
    HistoryDialog dialog(path("history"), "*/slot-B", m_pack, prompter);
    auto *view = dialog.findChild<QTreeView *>("History_Versions");
    auto *changes = dialog.findChild<QListWidget *>("History_Changes");
    auto lines = [changes] {
        QStringList out;
        for (int i = 0; i < changes->count(); ++i)
            out << changes->item(i)->text();
        return out;
    };
    // The newest is selected at first: against e1's version before it.
    QCOMPARE(dialog.selectedPath(), QStringLiteral("e1/slot-B"));
    QVERIFY(!lines().isEmpty());
    // The two e1 versions differ only in Pwd.csv, so every change line names it.
    for (const QString &line : lines())
        QVERIFY2(line.contains("Pwd.csv"), qPrintable(line)); // TP.csv is the same in both
    view->setCurrentIndex(view->model()->index(1, 0));
    QCOMPARE(dialog.selectedPath(), QStringLiteral("e2/slot-B"));
    // e2's only version has no earlier one, so its one file counts as added.
    QCOMPARE(lines(), QStringList{"TP.csv: added"});
    view->setCurrentIndex(view->model()->index(2, 0));
    // e1's first version is compared with nothing, so both of its files are added.
    QCOMPARE(lines(), (QStringList{"Pwd.csv: added", "TP.csv: added"}));
}

// The words of a change are the pack's, as on the command line: "added" in Chinese too.
void TestHistoryDialog::changesInThePacksLanguage()
{
    TLanguage_Pack chinese;
    chinese.LoadLanguagePack(QStringLiteral(TAROBA_SOURCE_DIR "/data/ini/") + TLanguage_Pack::packFileName(0));
    RecordingPrompter prompter;
    HistoryDialog dialog(path("history"), "*/slot-B", chinese, prompter);
    auto *view = dialog.findChild<QTreeView *>("History_Versions");
    auto *changes = dialog.findChild<QListWidget *>("History_Changes");
    view->setCurrentIndex(view->model()->index(2, 0));
    QStringList lines;
    for (int i = 0; i < changes->count(); ++i)
        lines << changes->item(i)->text();
    QCOMPARE(lines, (QStringList{"Pwd.csv: 已添加", "TP.csv: 已添加"}));
}

void TestHistoryDialog::restoresTheSelectedVersion()
{
    RecordingPrompter prompter;
    HistoryDialog dialog(path("history"), "*/slot-B", m_pack, prompter);
    auto *view = dialog.findChild<QTreeView *>("History_Versions");
    view->setCurrentIndex(view->model()->index(2, 0)); // e1's first version
    // The target starts with a different Pwd.csv and a file that the version lacks.
    testfiles::writeFile(path("target/Pwd.csv"), "newer\r\n");
    testfiles::writeFile(path("target/RADR.csv"), "not in that version\r\n");
    dialog.chooseFolder = [this](const QString &) { return path("target"); };
    dialog.findChild<QPushButton *>("History_RestoreButton")->click();
    // After restore, the folder matches the version: Pwd.csv is overwritten, TP.csv is written,
    // and RADR.csv is removed.
    QCOMPARE(readAll(path("target/Pwd.csv")), QByteArray("1\r\n"));
    QCOMPARE(readAll(path("target/TP.csv")), QByteArray("tp\r\n"));
    QVERIFY(!QFile::exists(path("target/RADR.csv")));
    // A successful restore gives one information message, starting with text 1152.
    QCOMPARE(prompter.messages.size(), 1);
    QCOMPARE(prompter.messages.first().icon, Prompter::Icon::Information);
    QVERIFY(prompter.messages.first().text.startsWith(m_pack.text(1152)));
}

void TestHistoryDialog::restoreCancelledWritesNothing()
{
    RecordingPrompter prompter;
    HistoryDialog dialog(path("history"), "local/mine", m_pack, prompter);
    bool asked = false;
    // An empty folder answer ends the restore, with no message.
    dialog.chooseFolder = [&](const QString &) {
        asked = true;
        return QString();
    };
    dialog.restoreSelected();
    QVERIFY(asked);
    QVERIFY(prompter.messages.isEmpty());
    // A folder that cannot hold a library: the user is told, nothing else happens.
    testfiles::writeFile(path("plainfile"), "x");
    dialog.chooseFolder = [this](const QString &) { return path("plainfile"); };
    // A plain file as the folder gives one error message, starting with text 1153.
    dialog.restoreSelected();
    QCOMPARE(prompter.messages.size(), 1);
    QCOMPARE(prompter.messages.first().icon, Prompter::Icon::Error);
    QVERIFY(prompter.messages.first().text.startsWith(m_pack.text(1153)));
    // The file is left as it was.
    QCOMPARE(readAll(path("plainfile")), QByteArray("x"));
}

void TestHistoryDialog::restoreAsksBeforeReplacingALibrary()
{
    RecordingPrompter prompter;
    HistoryDialog dialog(path("history"), "*/slot-B", m_pack, prompter);
    // The TP.csv already in the target makes the restore ask before it replaces anything.
    testfiles::writeFile(path("target/TP.csv"), "mine\r\n");
    dialog.chooseFolder = [this](const QString &) { return path("target"); };
    // Answering No leaves TP.csv as it was.
    prompter.answers = {Prompter::No};
    dialog.restoreSelected();
    QCOMPARE(prompter.messages.size(), 1);
    QCOMPARE(prompter.messages.first().icon, Prompter::Icon::Question);
    QVERIFY(prompter.messages.first().text.startsWith(m_pack.text(HistoryDialog::ReplaceLibraryText)));
    QCOMPARE(readAll(path("target/TP.csv")), QByteArray("mine\r\n"));
    // Answering Yes restores the newest version, which is selected at first and holds tp.
    prompter.answers = {Prompter::Yes};
    dialog.restoreSelected();
    QCOMPARE(readAll(path("target/TP.csv")), QByteArray("tp\r\n"));
    QCOMPARE(prompter.messages.last().icon, Prompter::Icon::Information);
    // The folder restored into is a version of its own, shown as a restore.
    HistoryDialog target(path("history"), "local/target", m_pack, prompter);
    QAbstractItemModel *model = target.findChild<QTreeView *>("History_Versions")->model();
    // The restored folder's history has one version, and its event reads as a restore.
    QCOMPARE(model->rowCount(), 1);
    QCOMPARE(model->index(0, 2).data().toString(), m_pack.text(HistoryDialog::RestoreEventText));
}

void TestHistoryDialog::opensTheSelectedVersionAsLibrary()
{
    RecordingPrompter prompter;
    HistoryDialog dialog(path("history"), "local/mine", m_pack, prompter);
    // The working folder ends in a slash, so the folder name plus TP.csv forms the file path.
    dialog.setWorkingFolder(path("work/"));
    QString opened;
    QByteArray seen;
    dialog.openLibrary = [&](const QString &folder) {
        opened = folder;
        seen = readAll(folder + "TP.csv");
        return true;
    };
    dialog.findChild<QPushButton *>("History_OpenButton")->click();
    // openLibrary gets the working folder, and the version's files are already written there when
    // it is called.
    QCOMPARE(opened, path("work/"));
    QCOMPARE(seen, QByteArray("local\r\n"));
    // The dialog closes as accepted once openLibrary returns true.
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

QTEST_MAIN(TestHistoryDialog)
#include "tst_historydialog.moc"
