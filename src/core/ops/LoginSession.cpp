#include "core/ops/LoginSession.h"

#include "core/base/ProfileIni.h"
#include "core/base/Prompter.h"
#include "core/i18n/TLanguage_Pack.h"
#include "core/ops/LinkFailure.h"
#include "core/ops/LinkGuard.h"
#include "core/tables/grid/CellChecks.h"
#include "devicelink/mtc.h"

namespace taroba {

namespace {
constexpr int TextLoggedIn = 548;
constexpr int TextNotLoggedIn = 628;
constexpr int TextAskReboot = 629;
constexpr int TextRebootReached = 991;
constexpr int TextRebootNotReached = 992;
constexpr int TextLinkLost = 1451;

// The exchange's refusals of a login, in the user's language; its own text follows.
QString refusalText(const TLanguage_Pack &pack, const QString &errCode)
{
    if (errCode == QLatin1String("1001"))
        return pack.text(1459);
    if (errCode == QLatin1String("1002"))
        return pack.text(1457);
    if (errCode == QLatin1String("1003"))
        return pack.text(1460);
    return QString();
}
} // namespace

LoginSession::LoginSession(mtc &control, ProfileIni &settings, const TLanguage_Pack &pack, Prompter &prompter,
                           ProgressSurface *status, QObject *parent)
    : QObject(parent)
    , m_control(control)
    , m_settings(settings)
    , m_pack(pack)
    , m_prompter(prompter)
    , m_status(status)
    , m_param(TloginParam::read(settings))
    , m_ownGuard(std::make_unique<LinkGuard>())
    , m_guard(m_ownGuard.get())
{
    m_pendingHost = m_param.hostIP;
    m_pendingUser = m_param.loginName;
    connect(&m_control, &mtc::loginOK, this, &LoginSession::mtc1loginOK);
    connect(&m_control, &mtc::loginErr, this, &LoginSession::mtc1loginErr);
    connect(&m_control, &mtc::rebootOK, this, &LoginSession::mtc1rebootOK);
    connect(&m_control, &mtc::rebootErr, this, &LoginSession::mtc1rebootErr);
}

LoginSession::~LoginSession()
{
    if (m_rebooting)
        m_guard->release(LinkGuard::Operation::Restart);
}

void LoginSession::Login(const QString &hostIP, const QString &userName, const QString &password)
{
    m_pendingHost = hostIP;
    m_pendingUser = userName;
    m_control.logout();
    m_loggingIn = true;
    m_control.setRemoteHostIP(hostIP);
    m_control.setUserName(userName);
    m_control.setPassword(password);
    m_control.login(m_control.userName(), m_control.password());
}

void LoginSession::mtc1loginOK()
{
    m_loggingIn = false;
    emit loginAnswered();
    m_param.hostIP = m_pendingHost;
    m_param.loginName = m_pendingUser;
    QString error;
    if (!m_param.writeHostAndUser(m_settings, &error))
        // The login itself stands; only the next start will not remember it.
        m_prompter.warn(error.isEmpty() ? m_settings.path() : error);
    if (m_status)
        m_status->SetStatusLine(m_pack.text(TextLoggedIn));
    setLoggedIn(true);
    emit loginSucceeded();
}

void LoginSession::mtc1loginErr(const QString &errCode, const QString &errDesc)
{
    const bool answersLogin = m_loggingIn;
    m_loggingIn = false;
    emit loginAnswered();
    const QString detail = linkFailureText(m_pack, m_control, errCode, errDesc);
    if (!answersLogin && m_loggedIn) {
        // The link of the session broke (no reply, closed, reset): nobody is logged in any more.
        setLoggedIn(false);
        if (m_status)
            m_status->SetStatusLine(formatPackText(m_pack.text(TextLinkLost), detail));
        // An operation that was using the link tells of it in its own box, once; a restart request
        // ends without an outcome of its own, so the box is shown here.
        if (!m_guard->isFree() && !m_rebooting) {
            emit loginFailed(errCode, errDesc);
            return;
        }
    }
    const QString refusal = answersLogin ? refusalText(m_pack, errCode) : QString();
    m_prompter.plain(refusal.isEmpty() ? detail : refusal + QLatin1Char('\n') + detail);
    emit loginFailed(errCode, errDesc);
}

bool LoginSession::Reboot()
{
    if (!requireLoggedIn(TextNotLoggedIn))
        return false;
    if (!m_guard->isFree()) {
        m_prompter.warn(m_guard->refusalText(m_pack));
        return false;
    }
    if (m_prompter.ask(Prompter::Icon::Information, Prompter::Yes | Prompter::No, m_pack.text(TextAskReboot))
        != Prompter::Yes)
        return false;
    // Something may have started while the question was up.
    if (!m_guard->acquire(LinkGuard::Operation::Restart)) {
        m_prompter.warn(m_guard->refusalText(m_pack));
        return false;
    }
    m_rebooting = true;
    if (!m_control.reboot()) {
        // Refused by the control (its notice has told why) or the link failed (loginErr): nothing
        // reached the exchange and no outcome follows.
        m_rebooting = false;
        m_guard->release(LinkGuard::Operation::Restart);
        return false;
    }
    return true;
}

void LoginSession::mtc1rebootOK()
{
    if (!m_rebooting)
        return;
    m_rebooting = false;
    m_guard->release(LinkGuard::Operation::Restart);
    // The exchange restarts and forgets the session.
    setLoggedIn(false);
    if (m_status)
        m_status->SetStatusLine(m_pack.text(TextRebootReached));
    emit rebootFinished(true, QString(), QString());
}

void LoginSession::mtc1rebootErr(const QString &errCode, const QString &errDesc)
{
    if (!m_rebooting)
        return;
    m_rebooting = false;
    m_guard->release(LinkGuard::Operation::Restart);
    m_prompter.warn(m_pack.text(TextRebootNotReached) + QLatin1Char('\n')
                    + linkFailureText(m_pack, m_control, errCode, errDesc));
    emit rebootFinished(false, errCode, errDesc);
}

bool LoginSession::requireLoggedIn(int textNo)
{
    if (m_loggedIn)
        return true;
    m_prompter.plain(m_pack.text(textNo));
    return false;
}

void LoginSession::setLoggedIn(bool loggedIn)
{
    if (m_loggedIn == loggedIn)
        return;
    m_loggedIn = loggedIn;
    emit loggedInChanged(loggedIn);
}

} // namespace taroba
