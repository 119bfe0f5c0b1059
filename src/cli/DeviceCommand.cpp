#include "cli/DeviceCommand.h"

#include "cli/PasswordReader.h"
#include "core/base/FileLookup.h"
#include "core/base/ProfileIni.h"
#include "devicelink/mtc.h"

namespace taroba::cli {

namespace {

// A transfer shows a progress line once it has run this long, and again at this pace.
constexpr int ProgressPaceMs = 1000;

} // namespace

DeviceCommand::DeviceCommand(const QString &name, const QString &summary, const QStringList &arguments)
    : Command(name, summary)
    , m_argumentNames(arguments)
{
    m_progressTimer.setInterval(ProgressPaceMs);
    QObject::connect(&m_progressTimer, &QTimer::timeout, [this] { showProgress(); });
}

QString DeviceCommand::usage() const
{
    QString text = QStringLiteral("taroba %1 [--host ADDR] [--port N] [--user NAME] [--timeout S]").arg(name());
    for (const QString &argument : m_argumentNames)
        text += QLatin1Char(' ') + argument;
    return text;
}

QString DeviceCommand::defaultHost() const
{
    const QString path = findCaseBlind(programFolder(), QStringLiteral("ini/sys.ini"));
    ProfileIni ini(path);
    return ini.readString(QStringLiteral("loginParam"), QStringLiteral("hostIP"), QLatin1String(DefaultHost));
}

bool DeviceCommand::parseOptions(const QStringList &args, QStringList *positional, QString *error)
{
    m_host = defaultHost();
    m_port = DefaultPort;
    m_user = QLatin1String(DefaultUser);
    m_timeoutSeconds = DefaultTimeoutSeconds;
    static const QStringList options{QStringLiteral("--host"), QStringLiteral("--port"), QStringLiteral("--user"),
                                     QStringLiteral("--timeout")};
    bool onlyPositional = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString arg = args.at(i);
        if (onlyPositional || !arg.startsWith(QLatin1String("--")) || arg == QLatin1String("-")) {
            positional->append(arg);
            continue;
        }
        if (arg == QLatin1String("--")) {
            onlyPositional = true;
            continue;
        }
        QString name = arg;
        QString value;
        const int eq = arg.indexOf(QLatin1Char('='));
        if (eq > 0) {
            name = arg.left(eq);
            value = arg.mid(eq + 1);
        }
        if (name == QLatin1String("--password")) {
            *error = QStringLiteral("the password is never an argument; set %1 or type it when asked")
                         .arg(QLatin1String(PasswordReader::EnvironmentVariable));
            return false;
        }
        if (!options.contains(name)) {
            *error = QStringLiteral("unknown option %1").arg(arg);
            return false;
        }
        if (eq < 0) {
            if (i + 1 >= args.size()) {
                *error = QStringLiteral("%1 needs a value").arg(name);
                return false;
            }
            value = args.at(++i);
        }
        bool ok = true;
        if (name == QLatin1String("--host")) {
            m_host = value;
            ok = !value.isEmpty();
        } else if (name == QLatin1String("--port")) {
            m_port = value.toInt(&ok);
            ok = ok && m_port > 0 && m_port <= 65535;
        } else if (name == QLatin1String("--user")) {
            m_user = value;
            ok = !value.isEmpty();
        } else {
            m_timeoutSeconds = value.toInt(&ok);
            ok = ok && m_timeoutSeconds > 0 && m_timeoutSeconds <= 24 * 3600;
        }
        if (!ok) {
            *error = QStringLiteral("bad value for %1: %2").arg(name, value);
            return false;
        }
    }
    if (positional->size() != m_argumentNames.size()) {
        *error = m_argumentNames.isEmpty() ? QStringLiteral("no arguments expected")
                                           : QStringLiteral("expected %1").arg(m_argumentNames.join(QLatin1Char(' ')));
        return false;
    }
    return true;
}

int DeviceCommand::execute(const QStringList &args)
{
    QStringList positional;
    QString error;
    if (!parseOptions(args, &positional, &error))
        return usageError(error);
    error = prepare(positional);
    if (!error.isEmpty()) {
        err() << "taroba: " << error << Qt::endl;
        return ExitFailed;
    }
    QString password;
    if (!PasswordReader::read(QStringLiteral("Password for %1@%2: ").arg(m_user, m_host), &password, &error)) {
        err() << "taroba: " << error << Qt::endl;
        return ExitFailed;
    }

    m_finished = false;
    m_exitCode = ExitFailed;
    m_transferring = false;
    m_progressShown = false;
    mtc control;
    control.setReplyTimeout(m_timeoutSeconds * 1000);
    control.setRemoteHostIP(m_host);
    control.setRemotePort(m_port);
    control.setUserName(m_user);
    control.setPassword(password);
    password.fill(QLatin1Char('\0'));
    connectControl(control);

    control.login(); // with the name and password just set
    if (!m_finished)
        m_loop.exec();
    m_progressTimer.stop();
    QObject::disconnect(&control, nullptr, &m_loop, nullptr);
    control.logout();
    return m_exitCode;
}

void DeviceCommand::connectControl(mtc &control)
{
    QObject::connect(&control, &mtc::loginOK, &m_loop, [this, &control] { loginAccepted(control); });
    QObject::connect(&control, &mtc::loginErr, &m_loop,
                     [this](const QString &code, const QString &desc) { linkFailed(code, desc); });
    QObject::connect(&control, &mtc::notice, &m_loop,
                     [this](const QString &, const QString &text) { finish(ExitFailed, text); });
    auto failed = [this](const QString &, const QString &code, const QString &desc) {
        finish(ExitFailed, QStringLiteral("errCode:%1;errDesc:%2").arg(code, desc));
    };
    QObject::connect(&control, &mtc::getFileErr, &m_loop, failed);
    QObject::connect(&control, &mtc::putFileErr, &m_loop, failed);
    QObject::connect(&control, &mtc::getFileOK, &m_loop, [this](const QString &name) {
        finish(ExitOk, QStringLiteral("received %1").arg(name));
    });
    QObject::connect(&control, &mtc::putFileOK, &m_loop, [this](const QString &name) {
        finish(ExitOk, QStringLiteral("sent %1").arg(name));
    });
}

void DeviceCommand::loginAccepted(mtc &control)
{
    if (m_finished || m_transferring)
        return;
    m_transferring = true;
    m_transferClock.start();
    m_progressTimer.start();
    start(control);
}

void DeviceCommand::linkFailed(const QString &errCode, const QString &errDesc)
{
    if (errCode == QString::number(mtc::kTimeoutErrorNumber)) {
        endProgressLine();
        err() << "taroba: the exchange at " << m_host << ':' << m_port << " did not answer for " << m_timeoutSeconds
              << " s" << Qt::endl;
    }
    finish(ExitFailed, QStringLiteral("errCode:%1;errDesc:%2").arg(errCode, errDesc));
}

void DeviceCommand::showProgress()
{
    if (m_finished || !m_transferring)
        return;
    m_progressShown = true;
    err() << "\rtaroba: " << activity() << ": " << (m_transferClock.elapsed() + 500) / 1000 << " s" << Qt::flush;
}

void DeviceCommand::endProgressLine()
{
    if (m_progressShown)
        err() << Qt::endl;
    m_progressShown = false;
}

void DeviceCommand::finish(int exitCode, const QString &line)
{
    if (m_finished)
        return;
    m_finished = true;
    m_exitCode = exitCode;
    m_progressTimer.stop();
    endProgressLine();
    if (exitCode == ExitOk) {
        if (!line.isEmpty())
            out() << line << Qt::endl;
    } else {
        err() << (line.startsWith(QLatin1String("errCode:")) ? QString() : QStringLiteral("taroba: ")) << line
              << Qt::endl;
    }
    m_loop.exit(exitCode);
}

} // namespace taroba::cli
