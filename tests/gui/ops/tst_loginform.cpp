#include "support/OpsFixture.h"

#include "core/exchanges/ExchangeList.h"
#include "core/ops/ExchangeAddress.h"
#include "core/ops/LinkGuard.h"
#include "core/ops/LoginSession.h"
#include "gui/TMain_Form.h"
#include "gui/TMessage_Form.h"
#include "gui/ops/DeviceOperations.h"
#include "gui/ops/TLogin_Form.h"
#include "gui/ops/TMusic_Form.h"
#include "gui/textmap/InterfaceLanguage.h"
#include "support/RecordingPrompter.h"

#include <QComboBox>
#include <QLabel>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

using namespace taroba;
using taroba_test::OpsFixture;

// The login dialog's wiring: fields from the remembered parameters, Enter logs in, the waiting
// panel and its timer, closing on success, staying on failure, the time-out message, the texts.
class TestLoginForm : public QObject
{
    Q_OBJECT
private slots:
    void wiring();
    void installedInMainWindow();
    void loginIndicatorLastsUntilTheRestart();
    void offersNamedExchanges_data();
    void offersNamedExchanges();
    void addressAndPortAsTyped_data();
    void addressAndPortAsTyped();
};

void TestLoginForm::wiring()
{
    OpsFixture fx;
    QVERIFY(fx.setUp());
    RecordingPrompter prompter;
    LoginSession session(fx.control, *fx.settings, fx.pack, prompter);
    TLogin_Form form(session, fx.pack, prompter);

    // Texts of the pack by object name, once registered.
    InterfaceLanguage language(fx.pack, ProgramFolder(fx.path(QString())));
    language.addWindow(&form);
    language.ApplyInterfaceTexts();
    language.ApplyTableTexts();
    QCOMPARE(form.windowTitle(), QStringLiteral("T700"));
    QCOMPARE(form.findChild<QLabel *>("TeLabel2")->text(), QStringLiteral("T702"));
    QCOMPARE(form.findChild<QPushButton *>("Login_TeButton")->text(), QStringLiteral("T704"));
    QCOMPARE(form.findChild<QPushButton *>("TeButton2")->text(), QStringLiteral("T705"));
    for (const QString &missing : language.missingControls())
        QVERIFY2(!missing.startsWith(QLatin1String("TLogin_Form")), qPrintable(missing));

    // Opening: remembered parameters, masked empty password, no waiting.
    form.passwordField()->setText(QStringLiteral("left over"));
    form.prepareToShow();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.hostField()->text(), QStringLiteral("876.052.5.742"));
    QCOMPARE(form.userField()->text(), QStringLiteral("admin"));
    QCOMPARE(form.passwordField()->text(), QString());
    QCOMPARE(form.passwordField()->echoMode(), QLineEdit::Password);
    QVERIFY(!form.waitingPanel()->isVisible());
    QVERIFY(!form.timer()->isActive());
    QCOMPARE(form.timer()->interval(), 300);

    // A refused login: the message, the panel hidden, the dialog open for another try.
    form.hostField()->setText(QStringLiteral("127.0.0.1"));
    form.passwordField()->setText(QStringLiteral("guess"));
    QSignalSpy failed(&session, &LoginSession::loginFailed);
    // While the error box is up the wait is already over: a clock still running would add a
    // time-out box about a login that has been answered.
    bool waitingUnderBox = true;
    prompter.whileShown = [&](const RecordingPrompter::Message &) {
        waitingUnderBox = form.timer()->isActive() || form.waitingPanel()->isVisible();
    };
    form.findChild<QPushButton *>("Login_TeButton")->click();
    QVERIFY(form.waitingPanel()->isVisible());
    QCOMPARE(form.progressBar()->value(), 10);
    QVERIFY(form.timer()->isActive());
    QVERIFY(failed.wait(5000));
    QCOMPARE(prompter.texts(), QStringList{"T1457\nerrCode:1002;errDesc:登录密码不正确!"});
    QVERIFY(!waitingUnderBox);
    prompter.whileShown = nullptr;
    QVERIFY(!form.waitingPanel()->isVisible());
    QVERIFY(!form.timer()->isActive());
    QVERIFY(form.isVisible());

    // Enter in the password field: exactly one login, accepted, the dialog closes.
    QSignalSpy logins(&fx.sim, &exchangesim::ExchangeSim::loggedIn);
    QSignalSpy succeeded(&session, &LoginSession::loginSucceeded);
    form.passwordField()->setText(QStringLiteral("vexol"));
    QTest::keyClick(form.passwordField(), Qt::Key_Return);
    QVERIFY(succeeded.wait(5000));
    QVERIFY(!form.isVisible());
    QVERIFY(!form.timer()->isActive());
    QVERIFY(session.LoggedIn());
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QCOMPARE(logins.count(), 1);
    QCOMPARE(prompter.messages.size(), 1);

    // An exchange that never answers; cancelling does not stop the wait, the ninth tick tells.
    fx.sim.addFault(*exchangesim::SimFault::parse(QStringLiteral("silence=0")));
    form.prepareToShow();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.hostField()->text(), QStringLiteral("127.0.0.1"));
    form.passwordField()->setText(QStringLiteral("vexol"));
    form.findChild<QPushButton *>("Login_TeButton")->click();
    form.findChild<QPushButton *>("TeButton2")->click();
    QVERIFY(!form.isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(prompter.messages.size(), 2, 5000);
    QCOMPARE(prompter.messages.last().text, QStringLiteral("T706"));
    QCOMPARE(form.progressBar()->value(), 100);
    QVERIFY(!form.timer()->isActive());
    QVERIFY(!form.waitingPanel()->isVisible());
}

// The main window's log in, restart and upload music reach the device operations, and both
// dialogs take the language's texts with the main window.
void TestLoginForm::installedInMainWindow()
{
    OpsFixture fx;
    QVERIFY(fx.setUp());
    RecordingPrompter prompter;
    TMessage_Form progress;
    TMain_Form mainForm(fx.pack, ProgramFolder(fx.path(QString())), *fx.settings, prompter);
    DeviceOperations operations(fx.control, *fx.settings, fx.pack, prompter, progress, nullptr);
    operations.install(mainForm);

    const QList<QWidget *> windows = mainForm.language().windows();
    QVERIFY(windows.contains(&operations.loginForm()));
    QVERIFY(windows.contains(&operations.musicForm()));
    // Windows of their own: the main window's map never finds their controls.
    QVERIFY(!mainForm.findChild<QObject *>(QStringLiteral("PWD_TeSEdit")));

    mainForm.TeSpeedButton11Click();
    mainForm.TeSpeedButton12Click();
    QCOMPARE(prompter.texts(), QStringList({"T628", "T635"}));

    // The window's restart and music upload share the link's guard: while another operation holds
    // it they are refused with its text, nothing asked, no file chooser opened.
    LinkGuard guard;
    operations.setLinkGuard(guard);
    QSignalSpy succeeded(&operations.session(), &LoginSession::loginSucceeded);
    operations.session().Login(QStringLiteral("127.0.0.1"), QStringLiteral("admin"), QStringLiteral("vexol"));
    QVERIFY(succeeded.wait(5000));
    QVERIFY(guard.acquire(LinkGuard::Operation::LibraryTransfer));
    prompter.messages.clear();
    mainForm.TeSpeedButton11Click();
    mainForm.TeSpeedButton12Click();
    QCOMPARE(prompter.texts(), QStringList({"busy:T985", "busy:T985"}));
    QCOMPARE(guard.holder(), LinkGuard::Operation::LibraryTransfer);
}

void TestLoginForm::loginIndicatorLastsUntilTheRestart()
{
    // The status bar says who is logged in where; the status lines that follow leave it; a restart
    // that reached the exchange says so and the indicator goes back to "not logged in".
    OpsFixture fx;
    QVERIFY(fx.setUp());
    fx.pack.texts[1013] = QStringLiteral("in:%s");
    fx.pack.texts[1016] = QStringLiteral("up:%s");
    for (int n : {98, 1014, 1017})
        fx.pack.texts[n] = QStringLiteral("T%1").arg(n);
    RecordingPrompter prompter;
    TMessage_Form progress;
    TMain_Form mainForm(fx.pack, ProgramFolder(fx.path(QString())), *fx.settings, prompter);
    progress.setStatusLabel(mainForm.statusLine());
    DeviceOperations operations(fx.control, *fx.settings, fx.pack, prompter, progress, nullptr);
    operations.install(mainForm);
    QLabel *indicator = mainForm.loginIndicator();
    QCOMPARE(indicator->objectName(), QStringLiteral("Login_StatusPanel"));
    QCOMPARE(indicator->text(), QStringLiteral("T1014"));

    QSignalSpy succeeded(&operations.session(), &LoginSession::loginSucceeded);
    operations.session().Login(QStringLiteral("127.0.0.1"), QStringLiteral("admin"), QStringLiteral("vexol"));
    QVERIFY(succeeded.wait(5000));
    QCOMPARE(indicator->text(), QStringLiteral("in:admin@127.0.0.1"));
    progress.SetStatusLine(QStringLiteral("the next status"));
    QCOMPARE(mainForm.statusLine()->text(), QStringLiteral("the next status"));
    QCOMPARE(indicator->text(), QStringLiteral("in:admin@127.0.0.1"));

    QSignalSpy restarted(&operations.session(), &LoginSession::rebootFinished);
    prompter.answers = {Prompter::Yes};
    mainForm.TeSpeedButton11Click();
    QVERIFY(restarted.wait(5000));
    QCOMPARE(restarted.first().first().toBool(), true);
    QCOMPARE(indicator->text(), QStringLiteral("T1014"));
    QCOMPARE(prompter.texts().last(), QStringLiteral("T1017"));

    // A finished library transfer says which library went where.
    mainForm.showTransferCompleted(true, 3);
    QCOMPARE(prompter.texts().last(), QStringLiteral("up:T98"));
}

void TestLoginForm::offersNamedExchanges_data()
{
    QTest::addColumn<QStringList>("exchanges"); // name=host:port:user
    QTest::addColumn<int>("chosen");            // row of the chooser picked; 0: none
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port"); // -1: the port the control had
    QTest::addColumn<QString>("user");
    QTest::newRow("none named: no chooser") << QStringList{} << 0 << "876.052.5.742" << -1 << "admin";
    QTest::newRow("second of two") << QStringList{"e1=10.0.0.1:5003:admin", "e2=10.0.0.2:5010:ops"} << 2
                                   << "10.0.0.2" << 5010 << "ops";
    QTest::newRow("the empty row changes nothing") << QStringList{"e1=10.0.0.1:5003:admin"} << 0 << "876.052.5.742"
                                                   << -1 << "admin";
}

void TestLoginForm::offersNamedExchanges()
{
    QFETCH(QStringList, exchanges);
    QFETCH(int, chosen);
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(QString, user);
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    ExchangeList list;
    for (const QString &entry : exchanges) {
        const QStringList parts = entry.section('=', 1).split(':');
        list.put({entry.section('=', 0, 0), parts.at(0), parts.at(1).toInt(), parts.at(2)});
    }
    QString error;
    QVERIFY2(list.save(&error), qPrintable(error));

    OpsFixture fx;
    QVERIFY(fx.setUp());
    RecordingPrompter prompter;
    LoginSession session(fx.control, *fx.settings, fx.pack, prompter);
    TLogin_Form form(session, fx.pack, prompter);
    const int portBefore = fx.control.remotePort();
    form.prepareToShow();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.exchangeField()->isVisible(), !exchanges.isEmpty());
    QCOMPARE(form.exchangeField()->count(), int(exchanges.size()) + 1);
    if (!exchanges.isEmpty()) {
        form.exchangeField()->setCurrentIndex(chosen);
        Q_EMIT form.exchangeField()->activated(chosen);
    }
    QCOMPARE(form.hostField()->text(), host);
    QCOMPARE(form.userField()->text(), user);
    // The port is in view, and the line under the fields says where the login goes, or that the
    // address (the built-in default is none) cannot be.
    QCOMPARE(form.portField()->text().toInt(), port < 0 ? portBefore : port);
    QCOMPARE(form.targetLabel()->text(), ExchangeAddress::isHost(host)
                                             ? QStringLiteral("to %1:%2").arg(host).arg(port < 0 ? portBefore : port)
                                             : QStringLiteral("T1452"));
    qunsetenv("XDG_CONFIG_HOME");
}

void TestLoginForm::addressAndPortAsTyped_data()
{
    // %P: the simulated exchange's port.
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("outcome"); // "login" or the message shown instead
    QTest::newRow("port field") << "127.0.0.1" << "%P" << "login";
    QTest::newRow("host:port wins over the port field") << "127.0.0.1:%P" << "1" << "login";
    QTest::newRow("port 0") << "127.0.0.1" << "0" << "T1453";
    QTest::newRow("port 65536 in the address") << "127.0.0.1:65536" << "%P" << "T1453";
    QTest::newRow("port that is no number") << "127.0.0.1" << "50a3" << "T1453";
    QTest::newRow("empty port after the colon") << "localhost:" << "%P" << "T1453";
    QTest::newRow("dotted number that is no address") << "876.052.5.742" << "%P" << "T1452";
    QTest::newRow("space in the host") << "exchange one" << "%P" << "T1452";
    QTest::newRow("host that starts with a hyphen") << "-x" << "%P" << "T1452";
    QTest::newRow("IPv6 without a closing bracket") << "[::1:5003" << "%P" << "T1452";
    QTest::newRow("no address") << "" << "%P" << "T1454";
}

void TestLoginForm::addressAndPortAsTyped()
{
    QFETCH(QString, address);
    QFETCH(QString, port);
    QFETCH(QString, outcome);
    OpsFixture fx;
    QVERIFY(fx.setUp());
    const QString simPort = QString::number(fx.control.remotePort());
    address.replace(QStringLiteral("%P"), simPort);
    port.replace(QStringLiteral("%P"), simPort);
    fx.control.setRemotePort(5003);
    RecordingPrompter prompter;
    LoginSession session(fx.control, *fx.settings, fx.pack, prompter);
    TLogin_Form form(session, fx.pack, prompter);
    form.prepareToShow();
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(form.portField()->text(), QStringLiteral("5003"));
    // Typed as a user would: each field cleared and filled, Enter in the password field.
    const auto type = [](QLineEdit *field, const QString &text) {
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, text);
    };
    type(form.hostField(), address);
    type(form.portField(), port);
    type(form.passwordField(), QStringLiteral("vexol"));
    QSignalSpy succeeded(&session, &LoginSession::loginSucceeded);
    QTest::keyClick(form.passwordField(), Qt::Key_Return);
    if (outcome == QLatin1String("login")) {
        QVERIFY(succeeded.wait(5000));
        QCOMPARE(fx.control.remotePort(), simPort.toInt());
        QVERIFY(prompter.messages.isEmpty());
        return;
    }
    // Told at once, nothing sent, and the dialog stays for the correction.
    QCOMPARE(prompter.texts(), QStringList{outcome});
    QCOMPARE(form.targetLabel()->text(), outcome);
    QVERIFY(form.isVisible());
    QVERIFY(!form.waitingPanel()->isVisible());
    QCOMPARE(succeeded.count(), 0);
    QCOMPARE(fx.control.remotePort(), 5003);
}

QTEST_MAIN(TestLoginForm)
#include "tst_loginform.moc"
