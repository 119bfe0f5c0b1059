/*
 * Runs one exchange operation as a command by driving the asynchronous mtc control from a private
 * event loop. execute() loads the language pack, lets the subclass check its arguments in
 * prepare(), reads the password, sets up a local mtc and logs in, then blocks in m_loop until
 * finish() exits it. The control's signals are bound with m_loop as their context, and an accepted
 * login starts the subclass's operation through start(). finish() keeps only its first call: it
 * records the exit code, stops progress, gives back the guard and prints the closing line.
 */
#include "cli/DeviceCommand.h"

#include "cli/PasswordReader.h"
#include "devicelink/mtc.h"

#include <QCommandLineParser>

namespace taroba::cli {

namespace {

// A transfer shows a progress line once it has run this long, and again at this pace.
constexpr int ProgressPaceMs = 1000;

} // namespace

DeviceCommand::DeviceCommand(const QString &name, const QString &description, const QList<Argument> &arguments)
    : Command(name, description, arguments)
{
    // The timer is started only in loginAccepted() and only on a terminal, so the first progress
    // line comes one second into the transfer.
    m_progressTimer.setInterval(ProgressPaceMs);
    QObject::connect(&m_progressTimer, &QTimer::timeout, [this] { showProgress(); });
}

void DeviceCommand::addOptions(QCommandLineParser &parser)
{
    m_options.addTo(parser);
}

QString DeviceCommand::checkOptions(const QCommandLineParser &parser)
{
    // Set before read() so that its error texts come in this run's language.
    m_options.setLanguage(languageId());
    return m_options.read(parser, programFolder());
}

LinkGuard &DeviceCommand::guard()
{
    // The process's guard is preferred, so the command sees operations held by others in the same
    // process. Otherwise one guard of its own is created on first use and reused.
    if (linkGuard())
        return *linkGuard();
    if (!m_ownGuard)
        m_ownGuard = std::make_unique<LinkGuard>();
    return *m_ownGuard;
}

bool DeviceCommand::takeGuard(LinkGuard::Operation operation)
{
    // m_held records the operation so that finish() and execute() can give it back. On refusal the
    // guard's text comes in this run's pack.
    if (guard().acquire(operation)) {
        m_held = operation;
        return true;
    }
    finish(ExitFailed, guard().refusalText(m_pack));
    return false;
}

int DeviceCommand::execute(const QCommandLineParser &parser)
{
    // The pack serves the messages of the chains; a file command needs none of it.
    loadLanguagePack(m_pack, nullptr, false);
    // The arguments are checked before the password, so a bad argument never prompts for one.
    QString error = prepare(parser.positionalArguments());
    if (!error.isEmpty())
        return failure(error);
    QString password;
    if (!PasswordReader::read(say("Password for %1@%2: ").arg(m_options.user(), m_options.host()),
                              &password, &error, languageId()))
        return failure(error);

    // Reset on each run; finish() and loginAccepted() test these flags.
    m_finished = false;
    m_exitCode = ExitFailed;
    m_transferring = false;
    m_progressShown = false;
    mtc control;
    control.setLogFolder(m_linkLogFolderSet ? m_linkLogFolder : programFiles().linkLogFolder());
    // The timeout is in seconds, the control's in milliseconds: 30 s becomes 30000. read() caps
    // the value at 86400 s, so the product fits in an int.
    control.setReplyTimeout(m_options.timeoutSeconds() * 1000);
    control.setCodePage(QString::fromLatin1(m_options.codePage()));
    control.setRemoteHostIP(m_options.host());
    control.setRemotePort(m_options.port());
    control.setUserName(m_options.user());
    control.setPassword(password);
    // The local copy is overwritten once it has been handed to the control.
    password.fill(QLatin1Char('\0'));
    connectControl(control);

    control.login(); // with the name and password just set
    // finish() may already have run during login(). An exit() made before exec() starts would not
    // stop the loop, so exec() is skipped then.
    if (!m_finished)
        m_loop.exec();
    m_progressTimer.stop();
    guard().release(m_held);
    m_held = LinkGuard::Operation::None;
    // The loop's bindings are cut before logout(), so the logout's own events do not reach the
    // handlers.
    QObject::disconnect(&control, nullptr, &m_loop, nullptr);
    control.logout();
    out().flush();
    err().flush();
    return m_exitCode;
}

void DeviceCommand::connectControl(mtc &control)
{
    // control is captured by reference; it lives until execute() returns, and the bindings are cut
    // before that.
    QObject::connect(&control, &mtc::loginOK, &m_loop, [this, &control] { loginAccepted(control); });
    QObject::connect(&control, &mtc::loginErr, &m_loop,
                     [this](const QString &code, const QString &desc) { linkFailed(code, desc); });
    QObject::connect(&control, &mtc::notice, &m_loop, [this](const QString &, const QString &text) { noticed(text); });
    connectFileEvents(control);
}

void DeviceCommand::connectFileEvents(mtc &control)
{
    // Formatted as "errCode:N;errDesc:TEXT", which finish() prints without the "taroba: " prefix.
    auto failed = [this](const QString &, const QString &code, const QString &desc) {
        finish(ExitFailed, QStringLiteral("errCode:%1;errDesc:%2").arg(code, desc));
    };
    QObject::connect(&control, &mtc::getFileErr, &m_loop, failed);
    QObject::connect(&control, &mtc::putFileErr, &m_loop, failed);
    QObject::connect(&control, &mtc::getFileOK, &m_loop, [this](const QString &name) {
        finish(ExitOk, say("received %1").arg(name));
    });
    QObject::connect(&control, &mtc::putFileOK, &m_loop, [this](const QString &name) { fileSent(name); });
}

void DeviceCommand::fileSent(const QString &name)
{
    finish(ExitOk, say("sent %1").arg(name));
}

void DeviceCommand::loginAccepted(mtc &control)
{
    // Ignores a second login OK, and one that arrives after the command has ended, so start() runs
    // at most once.
    if (m_finished || m_transferring)
        return;
    m_transferring = true;
    m_transferClock.start();
    if (errIsTerminal())
        m_progressTimer.start();
    start(control);
}

void DeviceCommand::linkFailed(const QString &errCode, const QString &errDesc)
{
    // The control reports codes as text, so the time-out number is compared in that form. A
    // readable line goes before the raw code.
    if (errCode == QString::number(mtc::kTimeoutErrorNumber)) {
        endProgressLine();
        err() << "taroba: "
              << say("the exchange at %1:%2 did not answer for %3 s")
                     .arg(m_options.host())
                     .arg(m_options.port())
                     .arg(m_options.timeoutSeconds())
              << Qt::endl;
    }
    finish(ExitFailed, QStringLiteral("errCode:%1;errDesc:%2").arg(errCode, errDesc));
}

void DeviceCommand::noticed(const QString &text)
{
    // While held, a notice does not end the command; only the last one is kept.
    if (m_holdNotices) {
        m_heldNotice = text;
        return;
    }
    finish(ExitFailed, text);
}

QString DeviceCommand::holdingNotices(const std::function<void()> &call)
{
    m_holdNotices = true;
    m_heldNotice.clear();
    call();
    m_holdNotices = false;
    return m_heldNotice;
}

void DeviceCommand::showProgress()
{
    if (m_finished || !m_transferring)
        return;
    m_progressShown = true;
    // "\r" returns to the line's start so each tick overwrites the last. Adding 500 rounds to the
    // nearest second: 1499 ms shows 1 s, 1500 ms shows 2 s.
    err() << "\rtaroba: " << activity() << ": " << (m_transferClock.elapsed() + 500) / 1000 << " s" << Qt::flush;
}

void DeviceCommand::progressLine(const QString &text)
{
    // Lines after finish() are dropped.
    if (!errIsTerminal() || m_finished)
        return;
    endProgressLine();
    err() << "taroba: " << text << Qt::endl;
}

void DeviceCommand::endProgressLine()
{
    // Ends an open "\r" progress line so the next text starts on a line of its own.
    if (m_progressShown)
        err() << Qt::endl;
    m_progressShown = false;
}

void DeviceCommand::finish(int exitCode, const QString &line)
{
    // Only the first call counts, so an Err event after an OK cannot change the exit code.
    if (m_finished)
        return;
    m_finished = true;
    m_exitCode = exitCode;
    m_progressTimer.stop();
    // Given back at the end, whichever way the command ends.
    guard().release(m_held);
    m_held = LinkGuard::Operation::None;
    endProgressLine();
    if (exitCode == ExitOk) {
        if (!line.isEmpty())
            out() << line << Qt::endl;
    } else {
        err() << (line.startsWith(QLatin1String("errCode:")) ? QString() : QStringLiteral("taroba: ")) << line
              << Qt::endl;
    }
    // Returns control to execute(), which returns m_exitCode.
    m_loop.exit(exitCode);
}

} // namespace taroba::cli
