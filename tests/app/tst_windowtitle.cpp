// The title a window manager shows is exactly the program's own caption: Qt appends the application's
// display name to every title it hands to the window system when one is set, which only a real
// window system shows. The real program runs on a private X server here.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr int StartTimeoutMs = 30000;

class Stopper
{
public:
    explicit Stopper(QProcess &p) : m_p(p) {}
    ~Stopper()
    {
        if (m_p.state() != QProcess::NotRunning) {
            m_p.kill();
            m_p.waitForFinished(5000);
        }
    }

private:
    QProcess &m_p;
};

QByteArray run(const QString &program, const QStringList &args, const QProcessEnvironment &env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForFinished(StartTimeoutMs)) {
        p.kill();
        p.waitForFinished(5000);
        return {};
    }
    return p.readAllStandardOutput();
}

} // namespace

class TestWindowTitle : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void titleIsTheCaptionAlone();
};

void TestWindowTitle::titleIsTheCaptionAlone()
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    if (xvfb.isEmpty() || xdotool.isEmpty())
        QSKIP("needs Xvfb and xdotool (tools/install-deps.sh installs them)");

    // A private X server on a free display; it writes the display number to its standard output.
    QProcess server;
    Stopper stopServer(server);
    server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                        QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                        QStringLiteral("1024x768x24")});
    QByteArray number;
    while (!number.contains('\n') && server.waitForReadyRead(StartTimeoutMs))
        number += server.readAllStandardOutput();
    QVERIFY2(number.contains('\n'), "Xvfb did not start");
    const QString display = QLatin1Char(':') + QString::fromLatin1(number.trimmed());

    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("home/ini")));
    const QString packs = QStringLiteral(TAROBA_SOURCE_DIR "/data/ini");
    for (const QString &name : QDir(packs).entryList(QDir::Files))
        QVERIFY(QFile::copy(packs + QLatin1Char('/') + name, dir.path() + QStringLiteral("/home/ini/") + name));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.path() + QStringLiteral("/config"));
    env.insert(QStringLiteral("TAROBA_LINK_SUFFIX"),
               QStringLiteral("title%1").arg(QCoreApplication::applicationPid()));
    QProcess program;
    Stopper stopProgram(program);
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(TAROBA_PROGRAM_DIR "/TarobaMgr"),
                  {QStringLiteral("--home"), dir.path() + QStringLiteral("/home")});
    QVERIFY(program.waitForStarted(StartTimeoutMs));

    // --sync waits until the main window is there.
    const QByteArray ids = run(xdotool,
                               {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                                QStringLiteral("--name"), QStringLiteral("^RIZ AVE")},
                               env)
                               .trimmed();
    QVERIFY2(!ids.isEmpty(), "no main window appeared");
    const QString id = QString::fromLatin1(ids.split('\n').first());
    const QByteArray title = run(xdotool, {QStringLiteral("getwindowname"), id}, env).trimmed();
    QCOMPARE(QString::fromUtf8(title), QStringLiteral("RIZ AVE ver:2.73 2010/09/15"));
}

QTEST_GUILESS_MAIN(TestWindowTitle)
#include "tst_windowtitle.moc"
