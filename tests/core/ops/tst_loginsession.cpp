/*
 * Drives LoginSession against the simulated exchange in OpsFixture and checks what it remembers,
 * what it tells the user through a RecordingPrompter and RecordingProgress, and how its logged-in
 * flag moves. Each test builds a fresh fixture and constructs the session over the fixture's
 * control, settings and language pack. Login answers asynchronously, so the tests wait on
 * loginSucceeded or loginFailed. Stored settings are checked by reading ini/sys.ini back, and
 * everythingWritten scans every file under the fixture folder to show that a typed password never
 * reaches disk. The reboot tests add a held LinkGuard and simulator faults to check Reboot's
 * confirmation, its busy refusal and the rebootFinished outcome.
 */
#include "support/OpsFixture.h"

#include "core/ops/LinkGuard.h"
#include "core/ops/LoginSession.h"
#include "support/RecordingPrompter.h"

#include <QDirIterator>

using namespace taroba;
using taroba_test::OpsFixture;

class TestLoginSession : public QObject
{
    Q_OBJECT
private slots:
    void defaultsWithoutSettings();
    void loginRemembersHostAndUserNeverThePassword();
    void failedLogin_data();
    void failedLogin();
    void linkLostWhileLoggedIn_data();
    void linkLostWhileLoggedIn();
    void reboot();
    void rebootOutcome_data();
    void rebootOutcome();

private:
    // Every file the test wrote or the control logged into, read whole.
    static QByteArray everythingWritten(const QString &folder);
};

// Walks folder recursively with QDirIterator, appending each file that opens. Files that fail to
// open are skipped, and an empty or missing folder yields an empty array, so callers can search
// one buffer for a forbidden string.
QByteArray TestLoginSession::everythingWritten(const QString &folder)
{
    QByteArray all;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly))
            all += f.readAll();
    }
    return all;
}

// With the fixture's default settings, the session offers the built-in host and user, offers an
// empty password and starts logged out.
void TestLoginSession::defaultsWithoutSettings()
{
    OpsFixture fx;
    QVERIFY(fx.setUp());
    RecordingPrompter prompter;
    LoginSession session(fx.control, *fx.settings, fx.pack, prompter);
    QCOMPARE(session.loginParam().hostIP, QStringLiteral("876.052.5.742"));
    QCOMPARE(session.loginParam().loginName, QStringLiteral("admin"));
    QCOMPARE(session.loginParam().passWord, QString());
    QVERIFY(!session.LoggedIn());
}

void TestLoginSession::loginRemembersHostAndUserNeverThePassword()
{
    OpsFixture fx;
    // A password put into the file by hand is offered, and stays as it was.
    QVERIFY(fx.setUp("[Lang]\r\nLangID=1\r\n[loginParam]\r\nloginName=old\r\npassWord=byhand\r\n"));
    RecordingPrompter prompter;
    RecordingProgress status;
    // Passing &status lets the session report its status line, which is checked after the login.
    LoginSession session(fx.control, *fx.settings, fx.pack, prompter, &status);
    QCOMPARE(session.loginParam().loginName, QStringLiteral("old"));
    QCOMPARE(session.loginParam().passWord, QStringLiteral("byhand"));

    QSignalSpy succeeded(&session, &LoginSession::loginSucceeded);
    // The spy's wait runs the event loop for up to 5 seconds until loginSucceeded fires.
    session.Login(QStringLiteral("127.0.0.1"), QStringLiteral("admin"), QStringLiteral("vexol"));
    QVERIFY(succeeded.wait(5000));
    QVERIFY(session.LoggedIn());
    QCOMPARE(status.statusLine, QStringLiteral("T548"));
    // If any box appeared, the failure output shows every recorded text joined by '|'.
    QVERIFY2(prompter.messages.isEmpty(), qPrintable(prompter.texts().join('|')));

    // Reading the ini back shows that a successful login stores host and user, leaves the
    // hand-written password as it was and keeps unrelated sections such as [Lang].
    const ProfileIni written(fx.path(QStringLiteral("ini/sys.ini")));
    QCOMPARE(written.readString("loginParam", "hostIP"), QStringLiteral("127.0.0.1"));
    QCOMPARE(written.readString("loginParam", "loginName"), QStringLiteral("admin"));
    QCOMPARE(written.readString("loginParam", "passWord"), QStringLiteral("byhand"));
    QCOMPARE(written.readString("Lang", "LangID"), QStringLiteral("1"));
    // The typed password must appear in no file under the fixture root, the control's own logs
    // included.
    QVERIFY(!everythingWritten(fx.path(QString())).contains("vexol"));

    // The next start offers what was accepted.
    RecordingPrompter again;
    // A second session over the same settings object starts from the values the first one stored.
    LoginSession next(fx.control, *fx.settings, fx.pack, again);
    QCOMPARE(next.loginParam().hostIP, QStringLiteral("127.0.0.1"));
    QCOMPARE(next.loginParam().loginName, QStringLiteral("admin"));
}

void TestLoginSession::failedLogin_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("loggedInBefore");
    QTest::addColumn<QString>("message");

    // Each expected message is one prompter text: the pack text, then on a new line the exchange's
    // errCode and errDesc as the simulator returns them.
    QTest::newRow("wrong password") << "admin" << "guess" << false << "T1457\nerrCode:1002;errDesc:登录密码不正确!";
    QTest::newRow("unknown user") << "nobody" << "vexol" << false << "T1459\nerrCode:1001;errDesc:用户名不存在!";
    // A later failure leaves the flag as the last success set it.
    QTest::newRow("wrong password after a login") << "admin" << "guess" << true
                                                  << "T1457\nerrCode:1002;errDesc:登录密码不正确!";
}

void TestLoginSession::failedLogin()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(bool, loggedInBefore);
    QFETCH(QString, message);

    OpsFixture fx;
    QVERIFY(fx.setUp());
    RecordingPrompter prompter;
    LoginSession session(fx.control, *fx.settings, fx.pack, prompter);
    // Only the third row logs in successfully first, so it can show that a refused login does not
    // clear an earlier success.
    if (loggedInBefore) {
        QSignalSpy succeeded(&session, &LoginSession::loginSucceeded);
        session.Login(QStringLiteral("127.0.0.1"), QStringLiteral("admin"), QStringLiteral("vexol"));
        QVERIFY(succeeded.wait(5000));
    }
    // The snapshot is taken after any earlier login, so the comparison below sees only what the
    // failed attempt wrote.
    const QByteArray settingsBefore = fx.readFile(QStringLiteral("ini/sys.ini"));

    QSignalSpy failed(&session, &LoginSession::loginFailed);
    session.Login(QStringLiteral("localhost"), user, password);
    QVERIFY(failed.wait(5000));
    QCOMPARE(prompter.texts(), QStringList{message});
    // The refusal box carries no icon.
    QCOMPARE(prompter.messages.constFirst().icon, Prompter::Icon::None);
    QCOMPARE(session.LoggedIn(), loggedInBefore);
    // Nothing of a refused login is remembered.
    QCOMPARE(fx.readFile(QStringLiteral("ini/sys.ini")), settingsBefore);
    QVERIFY(!everythingWritten(fx.path(QString())).contains(password.toUtf8()));
}

void TestLoginSession::linkLostWhileLoggedIn_data()
{
    QTest::addColumn<LinkGuard::Operation>("running");
    QTest::addColumn<QString>("errCode");
    QTest::addColumn<QString>("box"); // the session's own box; empty: none
    // The time-out code comes from the control's constant, so the row follows it. The errDesc of
    // that row is the pack's wording, not the text passed in below.
    const QString timeout = QString::number(mtc::kTimeoutErrorNumber);
    QTest::newRow("idle link closed: the session tells")
        << LinkGuard::Operation::None << "1" << "errCode:1;errDesc:closed by the exchange";
    // The control's own words for a time-out are said in the user's language.
    QTest::newRow("idle link silent: told in the pack's words")
        << LinkGuard::Operation::None << timeout << QStringLiteral("errCode:%1;errDesc:T1471").arg(timeout);
    // When an operation holds the link guard, that operation reports the loss, so the session
    // shows no box of its own.
    QTest::newRow("under a library transfer: the transfer tells") << LinkGuard::Operation::LibraryTransfer << timeout
                                                                  << QString();
    QTest::newRow("under a music upload: the upload tells") << LinkGuard::Operation::MusicUpload << "1" << QString();
}

void TestLoginSession::linkLostWhileLoggedIn()
{
    // A link that breaks after the login is no longer "logged in", and one outcome gets one box.
    QFETCH(LinkGuard::Operation, running);
    QFETCH(QString, errCode);
    QFETCH(QString, box);
    OpsFixture fx;
    QVERIFY(fx.setUp());
    RecordingPrompter prompter;
    RecordingProgress status;
    LoginSession session(fx.control, *fx.settings, fx.pack, prompter, &status);
    QSignalSpy succeeded(&session, &LoginSession::loginSucceeded);
    session.Login(QStringLiteral("127.0.0.1"), QStringLiteral("admin"), QStringLiteral("vexol"));
    QVERIFY(succeeded.wait(5000));
    QSignalSpy changed(&session, &LoginSession::loggedInChanged);
    // Acquiring the guard for the row's operation makes the session see that operation as running
    // when the link drops.
    if (running != LinkGuard::Operation::None)
        QVERIFY(session.linkGuard().acquire(running));
    // The link error is delivered by calling mtc1loginErr directly, with the row's code and a
    // fixed description.
    session.mtc1loginErr(errCode, QStringLiteral("closed by the exchange"));
    QVERIFY(!session.LoggedIn());
    // Exactly one loggedInChanged is emitted, so the flag falls once per lost link.
    QCOMPARE(changed.size(), 1);
    // In every row the status line starts with the link-lost text, even when no box is shown.
    QVERIFY2(status.statusLine.startsWith(QStringLiteral("T1451")), qPrintable(status.statusLine));
    QCOMPARE(prompter.texts(), box.isEmpty() ? QStringList() : QStringList{box});
}

void TestLoginSession::reboot()
{
    OpsFixture fx;
    QVERIFY(fx.setUp());
    RecordingPrompter prompter;
    LoginSession session(fx.control, *fx.settings, fx.pack, prompter);
    // Counts how often a restart actually reached the simulated exchange.
    QSignalSpy reboots(&fx.sim, &exchangesim::ExchangeSim::rebootRequested);

    // Not logged in: told, nothing asked.
    QVERIFY(!session.Reboot());
    QCOMPARE(prompter.texts(), QStringList{"T628"});

    QSignalSpy succeeded(&session, &LoginSession::loginSucceeded);
    session.Login(QStringLiteral("127.0.0.1"), QStringLiteral("admin"), QStringLiteral("vexol"));
    QVERIFY(succeeded.wait(5000));

    // Answered No: nothing sent, still logged in.
    prompter.messages.clear();
    prompter.answers = {Prompter::No};
    QVERIFY(!session.Reboot());
    QCOMPARE(prompter.messages.size(), 1);
    QCOMPARE(prompter.messages[0].text, QStringLiteral("T629"));
    // The confirmation offers exactly Yes and No.
    QCOMPARE(prompter.messages[0].buttons, int(Prompter::Yes | Prompter::No));
    QVERIFY(session.LoggedIn());
    // A round trip behind it: the exchange takes frames in order, so a restart would be seen by now.
    QSignalSpy answered(&fx.control, &mtc::getFileErr);
    // Fetching a file that does not exist brings back an error reply, which proves a full round
    // trip. Any restart frame sent before it would already have been counted.
    fx.control.getFile(QStringLiteral("lib_a/none.csv"), fx.path(QStringLiteral("none.csv")));
    QVERIFY(answered.wait(5000));
    QCOMPARE(reboots.count(), 0);

    // Answered Yes: the restart reaches the exchange, and the flag goes down once it has.
    QSignalSpy finished(&session, &LoginSession::rebootFinished);
    prompter.answers = {Prompter::Yes};
    QVERIFY(session.Reboot());
    QVERIFY(finished.wait(5000));
    // The first argument of rebootFinished tells whether the exchange took the request.
    QCOMPARE(finished.first().at(0).toBool(), true);
    QVERIFY(!session.LoggedIn());
    QCOMPARE(reboots.count(), 1);
}

void TestLoginSession::rebootOutcome_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("reached");
    // An empty fault leaves the simulator working normally. The reset=2 fault is parsed by
    // SimFault into a link reset that comes before the request is read.
    QTest::newRow("exchange takes the request and closes the link") << "" << true;
    QTest::newRow("exchange resets the link, the request unread") << "reset=2" << false;
}

// The restart is told as done only when the exchange took the request; the flag follows that.
void TestLoginSession::rebootOutcome()
{
    // The fault is added only after the login has succeeded.
    QFETCH(QString, fault);
    QFETCH(bool, reached);
    OpsFixture fx;
    QVERIFY(fx.setUp());
    RecordingPrompter prompter;
    RecordingProgress status;
    LoginSession session(fx.control, *fx.settings, fx.pack, prompter, &status);
    QSignalSpy reboots(&fx.sim, &exchangesim::ExchangeSim::rebootRequested);
    QSignalSpy succeeded(&session, &LoginSession::loginSucceeded);
    session.Login(QStringLiteral("127.0.0.1"), QStringLiteral("admin"), QStringLiteral("vexol"));
    QVERIFY(succeeded.wait(5000));
    if (!fault.isEmpty())
        fx.sim.addFault(*exchangesim::SimFault::parse(fault));

    QSignalSpy finished(&session, &LoginSession::rebootFinished);
    prompter.messages.clear();
    prompter.answers = {Prompter::Yes};
    QVERIFY(session.Reboot());
    // isRebooting stays true from the accepted Reboot until rebootFinished.
    QVERIFY(session.isRebooting());
    // While the request is on its way the link is taken: a second restart is refused.
    QVERIFY(!session.Reboot());
    QVERIFY(finished.wait(5000));
    QCOMPARE(finished.first().at(0).toBool(), reached);
    QVERIFY(!session.isRebooting());
    // Whichever way the restart ended, the link guard is released.
    QVERIFY(session.linkGuard().isFree());
    // The flag goes down only when the exchange took the request; after a reset link it stays up.
    QCOMPARE(session.LoggedIn(), !reached);
    QCOMPARE(reboots.count(), reached ? 1 : 0);
    // The second box is the busy refusal produced by the second Reboot call above.
    QCOMPARE(prompter.texts().mid(0, 2), (QStringList{"T629", "busy:T987"}));
    if (reached) {
        QCOMPARE(prompter.messages.size(), 2);
        QCOMPARE(status.statusLine, QStringLiteral("T991"));
    } else {
        // A reset link adds a third box: a warning with the failure text and its error code.
        QCOMPARE(prompter.messages.size(), 3);
        QVERIFY2(prompter.messages.last().text.startsWith(QLatin1String("T992\nerrCode:")),
                 qPrintable(prompter.messages.last().text));
        QCOMPARE(prompter.messages.last().icon, Prompter::Icon::Warning);
    }
}

QTEST_GUILESS_MAIN(TestLoginSession)
#include "tst_loginsession.moc"
