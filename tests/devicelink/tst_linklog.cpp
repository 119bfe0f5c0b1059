/*
 * Tests where LinkLog puts its files and what a login writes into them. stateFolder() is checked
 * against XDG_STATE_HOME set, unset, empty and relative. defaultFolder() is checked for a library
 * folder that is writable, read-only or absent, with and without a trailing slash. A real login
 * and a refused one run through a LoopbackPeer to show what the link log records. cleanup() unsets
 * XDG_STATE_HOME after every test function so no row leaks its environment into the next.
 */
#include "support/LoopbackPeer.h"

#include "devicelink/LinkLog.h"
#include "devicelink/mtc.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using pelmex::LinkLog;

namespace {

// Decodes the whole file as GBK, the code page the logs are checked to be written in; a file that
// cannot be opened reads as an empty string.
QString readLog(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QStringDecoder("GBK").decode(f.readAll()) : QString();
}

} // namespace

class TestLinkLog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs after each test function, so a row that set XDG_STATE_HOME cannot change the folder the
    // next test sees.
    void cleanup() { qunsetenv("XDG_STATE_HOME"); }
    void stateFolder_data();
    void stateFolder();
    void folderOfTheLogs_data();
    void folderOfTheLogs();
    void logsHoldNoPassword();
};

void TestLinkLog::stateFolder_data()
{
    // "-" is needed as a marker because an empty QByteArray is its own row, where the variable is
    // set but holds nothing.
    QTest::addColumn<QByteArray>("variable"); // XDG_STATE_HOME; "-" for unset
    QTest::addColumn<QString>("expected");
    const QString fallback = QDir::homePath() + QStringLiteral("/.local/state/taroba/");
    QTest::newRow("unset") << QByteArray("-") << fallback;
    QTest::newRow("empty") << QByteArray() << fallback;
    // A relative value is treated like no value, so "state" falls back to the home path rather
    // than resolving against the working folder.
    QTest::newRow("relative is ignored") << QByteArray("state") << fallback;
    // The tool's folder name is appended to the variable as given: "/srv/op/state/" becomes
    // "/srv/op/state/taroba/".
    QTest::newRow("set") << QByteArray("/srv/op/state/") << QStringLiteral("/srv/op/state/taroba/");
}

void TestLinkLog::stateFolder()
{
    QFETCH(QByteArray, variable);
    QFETCH(QString, expected);
    if (variable == "-")
        qunsetenv("XDG_STATE_HOME");
    else
        qputenv("XDG_STATE_HOME", variable);
    QCOMPARE(LinkLog::stateFolder(), expected);
}

void TestLinkLog::folderOfTheLogs_data()
{
    QTest::addColumn<QString>("library"); // "writable", "read-only", "missing"
    QTest::addColumn<bool>("besideLibrary");
    // Only a library folder that exists and can be written keeps the logs beside it; the other two
    // rows expect the state folder.
    QTest::newRow("writable library folder (build tree)") << "writable" << true;
    QTest::newRow("read-only library folder (install)") << "read-only" << false;
    QTest::newRow("library folder gone") << "missing" << false;
}

void TestLinkLog::folderOfTheLogs()
{
    QFETCH(QString, library);
    QFETCH(bool, besideLibrary);
    QTemporaryDir dir;
    const QString libraryFolder = dir.path() + QStringLiteral("/lib/");
    const QString state = dir.path() + QStringLiteral("/state/taroba/");
    if (library != QLatin1String("missing"))
        QVERIFY(QDir().mkpath(libraryFolder));
    if (library == QLatin1String("read-only")) {
        // Root ignores the owner permission bits, so the read-only row would wrongly pass as
        // writable.
        if (::geteuid() == 0)
            QSKIP("permissions do not bind the superuser");
        QVERIFY(QFile::setPermissions(libraryFolder, QFile::ReadOwner | QFile::ExeOwner));
    }
    // The returned path keeps its trailing slash, so both results are compared against folders
    // that end in "/".
    QCOMPARE(LinkLog::defaultFolder(libraryFolder, state), besideLibrary ? libraryFolder : state);
    // Without the trailing slash too.
    QCOMPARE(LinkLog::defaultFolder(libraryFolder.chopped(1), state), besideLibrary ? libraryFolder : state);
    // Restores write permission so QTemporaryDir can delete the folder when it goes out of scope.
    QFile::setPermissions(libraryFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void TestLinkLog::logsHoldNoPassword()
{
    QTemporaryDir dir;
    LoopbackPeer peer;
    mtc control;
    loginThrough(control, peer, dir.path());
    // A refused login writes its reason; neither line may carry what was typed.
    peer.answer[taroba::wire::LoginFrame] = 1002;
    mtc refused;
    refused.setLogFolder(dir.path());
    refused.setRemoteHostIP(QStringLiteral("127.0.0.1"));
    refused.setRemotePort(peer.port());
    QSignalSpy error(&refused, &mtc::loginErr);
    refused.login(QStringLiteral("admin"), QStringLiteral("wr0ng-s3cret"));
    QVERIFY(error.wait(5000));

    const QString links = readLog(dir.path() + QStringLiteral("/mtcLog.txt"));
    QVERIFY(links.contains(QStringLiteral("登录成功！")));
    QVERIFY(links.contains(QStringLiteral("登录密码不正确！")));
    for (const QString &name : {QStringLiteral("/mtcLog.txt"), QStringLiteral("/errLog.txt")}) {
        const QString text = readLog(dir.path() + name);
        // Checking "s3cret" alone covers both passwords, since "wr0ng-s3cret" contains it.
        QVERIFY2(!text.contains(QStringLiteral("s3cret")), qPrintable(name));
    }
}

QTEST_GUILESS_MAIN(TestLinkLog)
#include "tst_linklog.moc"
