/*
 * Tests how the program keeps to a single running copy. Pure helpers of SingleCopy are checked
 * against tables: the argument-to-link text, absolute links, receiver names, and the count of
 * copies in a process list. Real copies started through Copies check that a later copy hands its
 * link to the running one, and that only one copy of several started together keeps running.
 * Copies gives each test its own temporary program and configuration folders and a receiver
 * suffix, shared with this process through environment variables, so that receiverName() here
 * names the receiver of the copies. The copies run offscreen and are watched through their
 * standard error and by connecting to their receiver.
 */
#include "app/SingleCopy.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <unistd.h>
#include <vector>

using namespace taroba;

namespace {

// The upper bound for a copy to start, receive or finish. Every wait polls and gives up after this
// many milliseconds.
constexpr int StartTimeoutMs = 30000;

// Copies of the real program, each in the same temporary program folder and user configuration
// folder, with a receiver name of their own so that no other run of the program is disturbed.
class Copies
{
public:
    // The folders are made before any copy starts. The suffix joins this process id with a per-run
    // counter, so a second Copies in process 4242 uses "test4242_2" and gets a receiver apart from
    // the first.
    Copies()
    {
        QDir(m_dir.path()).mkpath(QStringLiteral("home/ini"));
        QDir(m_dir.path()).mkpath(QStringLiteral("config"));
        m_suffix = QStringLiteral("test%1_%2").arg(QCoreApplication::applicationPid()).arg(++s_run);
        qputenv("TAROBA_LINK_SUFFIX", m_suffix.toUtf8()); // this process looks at the same receiver
        // ... in the same configuration folder, which names the receiver too.
        m_oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", path(QStringLiteral("config")).toUtf8());
    }
    // Puts XDG_CONFIG_HOME back, or unsets it if it was empty before; TAROBA_LINK_SUFFIX stays
    // set. Each copy is killed and given up to 5 s to end.
    ~Copies()
    {
        if (m_oldConfig.isEmpty())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", m_oldConfig);
        for (auto &p : m_processes) {
            p->kill();
            p->waitForFinished(5000);
        }
    }

    QString path(const QString &relative) const { return m_dir.path() + QLatin1Char('/') + relative; }

    // display: $DISPLAY of the copy (the offscreen platform shows nothing, but the copy keys on it).
    QProcess *start(const QStringList &arguments = {}, const QString &display = QString())
    {
        // m_processes owns the process, so the returned pointer stays valid until Copies ends.
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // With a display given, WAYLAND_DISPLAY is removed, so the copy's receiver depends on the
        // X display alone, just as setDisplay(display, "-") sets it for this process.
        if (!display.isEmpty()) {
            env.insert(QStringLiteral("DISPLAY"), display);
            env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        }
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // Uses the same configuration folder and suffix as this process, so receiverName() here
        // gives the same name the copy uses.
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
        env.insert(QStringLiteral("TAROBA_LINK_SUFFIX"), m_suffix);
        process->setProcessEnvironment(env);
        process->setProgram(QStringLiteral(TAROBA_PROGRAM_DIR "/TarobaMgr"));
        // --home points the copy at the temporary program folder, and the test's own arguments
        // follow it.
        process->setArguments(QStringList{QStringLiteral("--home"), path(QStringLiteral("home"))} + arguments);
        process->start();
        m_processes.push_back(std::move(process));
        return m_processes.back().get();
    }

    // The running copy accepts connections (a connection without the message changes nothing).
    static bool receiverReady() { return receiverReady(SingleCopy::receiverName()); }
    // Tries a connection with up to 500 ms to connect, then waits 50 ms and tries again, until the
    // timeout. The socket connects in the abstract namespace, so the name is not looked up as a
    // file.
    static bool receiverReady(const QString &name)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < StartTimeoutMs) {
            QLocalSocket socket;
            socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
            socket.connectToServer(name);
            if (socket.waitForConnected(500))
                return true;
            QTest::qWait(50);
        }
        return false;
    }

    // The settings file in the copies' configuration folder; the hand-off test reads its linkstr
    // key.
    QString slotFile() const { return path(QStringLiteral("config/ZUDAvoziv/iApplication.conf")); }

private:
    static inline int s_run = 0;
    QTemporaryDir m_dir;
    QString m_suffix;
    QByteArray m_oldConfig;
    std::vector<std::unique_ptr<QProcess>> m_processes;
};

// Appends the standard error to *seen on each round, so a message that arrives in pieces is still
// found. seen keeps all the output for the failure message.
bool waitForOutput(QProcess *process, const QByteArray &text, QByteArray *seen)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < StartTimeoutMs) {
        *seen += process->readAllStandardError();
        if (seen->contains(text))
            return true;
        process->waitForReadyRead(200);
    }
    return false;
}

} // namespace

// Each _data slot feeds rows to the test slot of the same name.
class TestSingleCopy : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void linkText_data();
    void linkText();
    void linkTravelsAbsolute_data();
    void linkTravelsAbsolute();
    void receiverPerConfigFolder();
    void countsCopiesByExecutableName();
    void laterCopyHandsItsLinkOver_data();
    void laterCopyHandsItsLinkOver();
    void copiesStartedTogetherLeaveOneRunning_data();
    void copiesStartedTogetherLeaveOneRunning();
    void receiverPerDisplay_data();
    void receiverPerDisplay();
    void copyOnAnotherDisplayRunsOnItsOwn();
};

// Rows for linkFromArgument: the argument is trimmed, then each '+' becomes a blank, so " +x+ "
// gives " x ". An argument of only blanks gives an empty link.
void TestSingleCopy::linkText_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("link");
    QTest::newRow("plus for blanks") << QStringLiteral("/home/op/my+library/") << QStringLiteral("/home/op/my library/");
    QTest::newRow("trimmed first") << QStringLiteral("  \t/data/lib_a/ \n") << QStringLiteral("/data/lib_a/");
    QTest::newRow("plus at the ends kept as blanks") << QStringLiteral(" +x+ ") << QStringLiteral(" x ");
    QTest::newRow("double plus") << QStringLiteral("a++b") << QStringLiteral("a  b");
    QTest::newRow("no argument") << QString() << QString();
    QTest::newRow("only blanks") << QStringLiteral("   ") << QString();
}

void TestSingleCopy::linkText()
{
    QFETCH(QString, argument);
    QFETCH(QString, link);
    QCOMPARE(SingleCopy::linkFromArgument(argument), link);
}

// Rows for absoluteLink from /work/op: a relative link is joined to it and ".." is resolved, so
// "../shared/lib a/" gives "/work/shared/lib a/". A trailing slash is kept, and absolute or empty
// links come back unchanged.
void TestSingleCopy::linkTravelsAbsolute_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("travels"); // from the working folder /work/op
    QTest::newRow("relative folder") << "local_libB/" << "/work/op/local_libB/";
    QTest::newRow("relative without slash") << "lib" << "/work/op/lib";
    QTest::newRow("dot dot") << "../shared/lib a/" << "/work/shared/lib a/";
    QTest::newRow("absolute as it is") << "/data/lib_a/" << "/data/lib_a/";
    QTest::newRow("empty stays empty") << "" << "";
}

void TestSingleCopy::linkTravelsAbsolute()
{
    QFETCH(QString, link);
    QFETCH(QString, travels);
    QCOMPARE(SingleCopy::absoluteLink(link, QStringLiteral("/work/op")), travels);
}

// Builds a process list in a temporary folder: a folder per process number, an exe symbolic link,
// and optionally a comm file.
void TestSingleCopy::countsCopiesByExecutableName()
{
    // A process list of our own: the exe link names the executable, comm stands in where it cannot be read.
    QTemporaryDir proc;
    const auto process = [&proc](const QString &pid, const QString &exe, const QByteArray &comm = {}) {
        QDir(proc.path()).mkpath(pid);
        if (!exe.isEmpty())
            QFile::link(exe, proc.path() + QLatin1Char('/') + pid + QStringLiteral("/exe"));
        if (!comm.isEmpty()) {
            QFile f(proc.path() + QLatin1Char('/') + pid + QStringLiteral("/comm"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(comm);
        }
    };
    process(QStringLiteral("101"), QStringLiteral("/opt/taroba/TarobaMgr"));
    process(QStringLiteral("102"), QStringLiteral("/home/op/bin/tarobamgr")); // letter case does not matter
    process(QStringLiteral("103"), QStringLiteral("/opt/taroba/TarobaMgr (deleted)"));
    process(QStringLiteral("104"), QString(), "TarobaMgr\n");
    process(QStringLiteral("105"), QStringLiteral("/opt/taroba/TarobaMgr2")); // started under another name
    process(QStringLiteral("106"), QStringLiteral("/usr/bin/bash"));
    process(QStringLiteral("self"), QStringLiteral("/opt/taroba/TarobaMgr")); // not a process number
    // Counted are 101, 102 (letter case ignored), 103 (" (deleted)" suffix) and 104 (comm only).
    // Not counted are 105, 106 and "self", which gives 4. A folder that doesn't exist gives 0.
    QCOMPARE(SingleCopy::CountRunningCopies(proc.path()), 4);
    QCOMPARE(SingleCopy::CountRunningCopies(proc.path() + QStringLiteral("/none")), 0);
    // This test program is not named TarobaMgr.
    QVERIFY(!SingleCopy::runsUnderCountedName());
}

void TestSingleCopy::laterCopyHandsItsLinkOver_data()
{
    QTest::addColumn<QString>("folderName");
    QTest::addColumn<bool>("withArgument");
    QTest::newRow("folder with blanks") << QStringLiteral("my lib a") << true;
    QTest::newRow("no argument") << QString() << false;
}

void TestSingleCopy::laterCopyHandsItsLinkOver()
{
    QFETCH(QString, folderName);
    QFETCH(bool, withArgument);
    Copies copies;
    QProcess *first = copies.start();
    // The first copy's receiver must accept connections before the second starts, so that the
    // second meets a running copy.
    QVERIFY(Copies::receiverReady());

    QString link;
    QStringList arguments;
    if (withArgument) {
        QVERIFY(QDir().mkpath(copies.path(folderName)));
        link = copies.path(folderName) + QLatin1Char('/');
        // Blanks travel as '+' in the argument. The expected link keeps the blanks and the
        // trailing slash.
        arguments << QString(link).replace(QLatin1Char(' '), QLatin1Char('+'));
    }
    QProcess *second = copies.start(arguments);
    // The second copy hands its link over and ends with exit code 0 instead of staying.
    QVERIFY(second->waitForFinished(StartTimeoutMs));
    QCOMPARE(second->exitStatus(), QProcess::NormalExit);
    QCOMPARE(second->exitCode(), 0);

    QByteArray output;
    // The first copy reports the received link on standard error. With no argument, the expected
    // message carries an empty link.
    QVERIFY2(waitForOutput(first, "recev link Msg:" + link.toUtf8() + '\n', &output), output.constData());
    QCOMPARE(first->state(), QProcess::Running);
    // The slot keeps the link after the hand-off.
    QFile slot(copies.slotFile());
    QVERIFY(slot.open(QIODevice::ReadOnly));
    QVERIFY(slot.readAll().contains("linkstr="));
}

void TestSingleCopy::copiesStartedTogetherLeaveOneRunning_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("two") << 2;
    QTest::newRow("three") << 3;
}

void TestSingleCopy::copiesStartedTogetherLeaveOneRunning()
{
    QFETCH(int, count);
    Copies copies;
    QList<QProcess *> started;
    for (int i = 0; i < count; ++i)
        started << copies.start();
    for (QProcess *p : started)
        QVERIFY(p->waitForStarted(StartTimeoutMs));

    // All but one hand off and end; the one left runs and receives.
    QElapsedTimer timer;
    timer.start();
    int ended = 0;
    // Recounts the ended copies every 50 ms until all but one have ended or the timeout runs out.
    while (timer.elapsed() < StartTimeoutMs) {
        ended = 0;
        for (QProcess *p : started)
            if (p->state() == QProcess::NotRunning)
                ++ended;
        if (ended >= count - 1)
            break;
        QTest::qWait(50);
    }
    QCOMPARE(ended, count - 1);
    QVERIFY(Copies::receiverReady());
    // Gives a late exit of the remaining copy time to show before the count.
    QTest::qWait(500);
    int running = 0;
    for (QProcess *p : started) {
        if (p->state() == QProcess::Running)
            ++running;
        else
            QCOMPARE(p->exitCode(), 0);
    }
    QCOMPARE(running, 1);
}

namespace {

// Sets $DISPLAY and $WAYLAND_DISPLAY ("-" unsets) for the receiver name of this process.
void setDisplay(const QByteArray &x, const QByteArray &wayland)
{
    if (x == "-")
        qunsetenv("DISPLAY");
    else
        qputenv("DISPLAY", x);
    if (wayland == "-")
        qunsetenv("WAYLAND_DISPLAY");
    else
        qputenv("WAYLAND_DISPLAY", wayland);
}

} // namespace

void TestSingleCopy::receiverPerDisplay_data()
{
    QTest::addColumn<QByteArray>("x1");
    QTest::addColumn<QByteArray>("wayland1");
    QTest::addColumn<QByteArray>("x2");
    QTest::addColumn<QByteArray>("wayland2");
    QTest::addColumn<bool>("same");
    QTest::newRow("same X display") << QByteArray(":0") << QByteArray("-") << QByteArray(":0") << QByteArray("-") << true;
    QTest::newRow("another screen of it") << QByteArray(":0") << QByteArray("-") << QByteArray(":0.1") << QByteArray("-") << true;
    QTest::newRow("another X display") << QByteArray(":0") << QByteArray("-") << QByteArray(":1") << QByteArray("-") << false;
    QTest::newRow("forwarded X") << QByteArray(":0") << QByteArray("-") << QByteArray("localhost:10.0") << QByteArray("-") << false;
    QTest::newRow("same Wayland session") << QByteArray(":0") << QByteArray("wayland-0") << QByteArray(":0") << QByteArray("wayland-0") << true;
    QTest::newRow("another Wayland display") << QByteArray(":0") << QByteArray("wayland-0") << QByteArray(":0") << QByteArray("wayland-1") << false;
    QTest::newRow("Wayland beside plain X") << QByteArray(":0") << QByteArray("wayland-0") << QByteArray(":0") << QByteArray("-") << false;
    QTest::newRow("no display at all") << QByteArray("-") << QByteArray("-") << QByteArray("-") << QByteArray("-") << true;
}

// Computes two receiver names under two display settings and compares them. The old values are
// restored before QCOMPARE, because a failing compare leaves the test at once.
void TestSingleCopy::receiverPerDisplay()
{
    QFETCH(QByteArray, x1);
    QFETCH(QByteArray, wayland1);
    QFETCH(QByteArray, x2);
    QFETCH(QByteArray, wayland2);
    QFETCH(bool, same);
    const QByteArray oldX = qgetenv("DISPLAY");
    const QByteArray oldWayland = qgetenv("WAYLAND_DISPLAY");
    setDisplay(x1, wayland1);
    const QString first = SingleCopy::receiverName();
    setDisplay(x2, wayland2);
    const QString second = SingleCopy::receiverName();
    // An empty old value is restored as unset.
    setDisplay(oldX.isEmpty() ? QByteArray("-") : oldX, oldWayland.isEmpty() ? QByteArray("-") : oldWayland);
    QCOMPARE(first == second, same);
    // Per user too.
    QVERIFY(first.contains(QStringLiteral("_%1_").arg(::getuid())));
}

void TestSingleCopy::receiverPerConfigFolder()
{
    // Another HOME (another configuration folder) on the same display keeps its own link slot:
    // its copy runs on its own instead of handing a link to a copy that would read another slot.
    const QByteArray old = qgetenv("XDG_CONFIG_HOME");
    // The same folder must give the same name twice, and two folders must give two names.
    qputenv("XDG_CONFIG_HOME", "/tmp/taroba-one/.config");
    const QString first = SingleCopy::receiverName();
    const QString again = SingleCopy::receiverName();
    qputenv("XDG_CONFIG_HOME", "/tmp/taroba-two/.config");
    const QString second = SingleCopy::receiverName();
    if (old.isEmpty())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", old);
    QCOMPARE(first, again);
    QVERIFY(first != second);
}

void TestSingleCopy::copyOnAnotherDisplayRunsOnItsOwn()
{
    Copies copies;
    const QByteArray oldX = qgetenv("DISPLAY");
    const QByteArray oldWayland = qgetenv("WAYLAND_DISPLAY");
    const auto receiverOn = [](const QByteArray &display) {
        setDisplay(display, "-");
        return SingleCopy::receiverName();
    };
    // Both names are computed in this process for each display before the copies start on those
    // displays.
    const QString onFirst = receiverOn(":91");
    const QString onSecond = receiverOn(":92");
    setDisplay(oldX.isEmpty() ? QByteArray("-") : oldX, oldWayland.isEmpty() ? QByteArray("-") : oldWayland);

    QProcess *first = copies.start({}, QStringLiteral(":91"));
    QVERIFY(Copies::receiverReady(onFirst));
    // Another display: no hand-off, a receiver of its own.
    QProcess *second = copies.start({}, QStringLiteral(":92"));
    QVERIFY(Copies::receiverReady(onSecond));
    QCOMPARE(second->state(), QProcess::Running);
    // A later copy on the first display still hands over to the first copy, not to the second.
    QVERIFY(QDir().mkpath(copies.path(QStringLiteral("lib"))));
    const QString link = copies.path(QStringLiteral("lib/"));
    // ":91.0" is screen 0 of display :91, which receiverPerDisplay treats like ":91", so this copy
    // must hand its link to the first copy.
    QProcess *third = copies.start({link}, QStringLiteral(":91.0"));
    QVERIFY(third->waitForFinished(StartTimeoutMs));
    QCOMPARE(third->exitCode(), 0);
    QByteArray output;
    QVERIFY2(waitForOutput(first, "recev link Msg:" + link.toUtf8() + '\n', &output), output.constData());
    // The second copy must not have received the link.
    QVERIFY(!second->readAllStandardError().contains("recev link Msg:"));
    QCOMPARE(first->state(), QProcess::Running);
    QCOMPARE(second->state(), QProcess::Running);
}

QTEST_MAIN(TestSingleCopy)
#include "tst_singlecopy.moc"
