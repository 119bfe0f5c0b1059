/*
 * Drives the music upload dialog through one session against OpsFixture's simulated exchange.
 * Three files are written under local/, the dialog is refused before a login, and after logging in
 * it shows the files, passes an unchecked row to the MusicUpload chain, uploads, and closes
 * through its result button. A second prepareToShow then checks that the dialog starts afresh. The
 * form and the chain share row indices, and the memo mirrors the chain's log, so the steps must
 * run in this order.
 */
#include "support/OpsFixture.h"

#include "core/ops/LoginSession.h"
#include "core/ops/MusicUpload.h"
#include "gui/ops/TMusic_Form.h"
#include "gui/textmap/InterfaceLanguage.h"
#include "support/RecordingPrompter.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace taroba;
using taroba_test::OpsFixture;

// The music dialog's wiring: the list and its check marks, the buttons through the states of the
// chain, the log, the texts; refused without a login.
class TestMusicForm : public QObject
{
    Q_OBJECT
private slots:
    void wiring();
};

void TestMusicForm::wiring()
{
    OpsFixture fx;
    QVERIFY(fx.setUp());
    // Three folders and sizes are used, and the files are handed over in an order different from
    // the one the list shows.
    fx.writeFile(QStringLiteral("local/b/talk7.pcm"), QByteArray(300, '7'));
    fx.writeFile(QStringLiteral("local/a/Music.pcm"), QByteArray(900, 'm'));
    fx.writeFile(QStringLiteral("local/c/seg2.pcm"), QByteArray(20, 's'));
    RecordingPrompter prompter;
    LoginSession session(fx.control, *fx.settings, fx.pack, prompter);
    MusicUpload chain(fx.control, fx.pack, prompter);
    TMusic_Form form(chain, session, fx.pack, prompter);
    auto *upload = form.findChild<QPushButton *>("upload_TeButton");
    auto *close = form.findChild<QPushButton *>("close_TeButton");
    auto *result = form.findChild<QPushButton *>("uploadResult_TeButton");
    QVERIFY(upload && close && result);

    InterfaceLanguage language(fx.pack, ProgramFolder(fx.path(QString())));
    language.addWindow(&form);
    language.ApplyInterfaceTexts();
    language.ApplyTableTexts();
    QCOMPARE(form.windowTitle(), QStringLiteral("T750"));
    QCOMPARE(upload->text(), QStringLiteral("T751"));
    QCOMPARE(close->text(), QStringLiteral("T752"));
    // The pack gives no text for the result button, so it keeps "OK".
    QCOMPARE(result->text(), QStringLiteral("OK"));

    // Not logged in: told, no file dialog, no window.
    form.Execute(nullptr);
    QCOMPARE(prompter.texts(), QStringList{"T635"});
    QVERIFY(!form.isVisible());

    QSignalSpy succeeded(&session, &LoginSession::loginSucceeded);
    session.Login(QStringLiteral("127.0.0.1"), QStringLiteral("admin"), QStringLiteral("vexol"));
    QVERIFY(succeeded.wait(5000));

    // The paths are given as c, b, a, yet the list shows Music.pcm from a first and seg2.pcm from
    // c last.
    QVERIFY(form.prepareToShow({fx.path("local/c/seg2.pcm"), fx.path("local/b/talk7.pcm"),
                                fx.path("local/a/Music.pcm")}));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QListWidget *list = form.fileList();
    QCOMPARE(list->count(), 3);
    QVERIFY(list->item(0)->text().endsWith(QStringLiteral("Music.pcm")));
    QVERIFY(list->item(2)->text().endsWith(QStringLiteral("seg2.pcm")));
    for (int i = 0; i < 3; ++i)
        QCOMPARE(list->item(i)->checkState(), Qt::Checked);
    QVERIFY(upload->isVisible() && upload->isEnabled() && close->isVisible() && !result->isVisible());
    QVERIFY(form.logMemo()->isReadOnly());

    // A check mark taken off in the list reaches the chain.
    list->item(1)->setCheckState(Qt::Unchecked);
    // Row 1 is talk7.pcm, and its flag in the chain's entry at the same index follows the check
    // mark.
    QVERIFY(!chain.entries().at(1).checked);

    QSignalSpy finished(&chain, &MusicUpload::finished);
    upload->click();
    // The upload button stays disabled while the chain runs.
    QVERIFY(!upload->isEnabled());
    QVERIFY(finished.wait(10000));
    QVERIFY(finished.constFirst().at(0).toBool());
    // When the chain finishes, the current row is the last file.
    QCOMPARE(list->currentRow(), 2);
    QCOMPARE(form.logMemo()->toPlainText().split(QLatin1Char('\n')), chain.log());
    // The five log lines come from uploading the two checked files.
    QCOMPARE(chain.log().size(), 5);
    QVERIFY(!upload->isVisible() && !close->isVisible() && result->isVisible());
    // Music.pcm arrives in the exchange's root byte for byte, and the unchecked talk7.pcm is never
    // sent.
    QCOMPARE(fx.readFile("root/Music.pcm"), QByteArray(900, 'm'));
    QVERIFY(!QFile::exists(fx.path("root/talk7.pcm")));

    result->click();
    QVERIFY(!form.isVisible());
    QCOMPARE(form.result(), int(QDialog::Accepted));

    // A new choice starts afresh: the log cleared, the buttons at rest.
    QVERIFY(form.prepareToShow({fx.path("local/b/talk7.pcm")}));
    QCOMPARE(list->count(), 1);
    QVERIFY(form.logMemo()->toPlainText().isEmpty());
    QVERIFY(!upload->isHidden() && upload->isEnabled() && result->isHidden());
    // The count is still 1, the refusal before login, so neither the upload nor the reset showed
    // any message.
    QCOMPARE(prompter.messages.size(), 1);
}

QTEST_MAIN(TestMusicForm)
#include "tst_musicform.moc"
