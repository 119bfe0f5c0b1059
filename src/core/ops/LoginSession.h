#pragma once

#include "core/ops/TloginParam.h"

#include <QObject>
#include <QString>

#include <memory>

class mtc;

namespace taroba {

class LinkGuard;
class ProfileIni;
class ProgressSurface;
class Prompter;
class TLanguage_Pack;

// The program's side of logging in to the exchange and restarting it: the remembered login
// parameters, the logged-in flag every exchange command tests, the answers to the control's
// loginOK and loginErr, and the reboot command. The session listens to the control itself.
//
// LoggedIn follows the link: a loginOK sets it; a restart request that reached the exchange and a
// link that broke while logged in (no reply, closed, reset) clear it. A refused login, a restart
// request that did not reach the exchange or a logout leave it as it is.
//
// One box per outcome: a link that breaks under an operation (a transfer, an upload) is told by
// that operation; the session only says so in the status line.
class LoginSession : public QObject
{
    Q_OBJECT
public:
    // settings: ini/sys.ini, kept open for the whole run; read here once. status: the status line
    // (may be null).
    LoginSession(mtc &control, ProfileIni &settings, const TLanguage_Pack &pack, Prompter &prompter,
                 ProgressSurface *status = nullptr, QObject *parent = nullptr);
    ~LoginSession() override;

    // The process's operation guard of the link; until one is given, a guard of the session's own.
    void setLinkGuard(LinkGuard &guard) { m_guard = &guard; }
    LinkGuard &linkGuard() const { return *m_guard; }
    const TloginParam &loginParam() const { return m_param; }
    bool LoggedIn() const { return m_loggedIn; }
    mtc &control() { return m_control; }

    // Closes any open link, hands address and credentials to the control and asks it to log in.
    // The outcome comes as loginSucceeded or loginFailed.
    void Login(const QString &hostIP, const QString &userName, const QString &password);

    // The toolbar's restart: refused with text 628 when not logged in and with the guard's text
    // while another operation uses the link; asks text 629 (Yes/No). True when the restart was
    // confirmed and handed to the control: the guard is held until the control tells whether the
    // request reached the exchange (rebootFinished).
    bool Reboot();
    bool isRebooting() const { return m_rebooting; }

    // For the exchange commands: true when logged in, else shows text textNo and returns false.
    bool requireLoggedIn(int textNo);

public Q_SLOTS:
    void mtc1loginOK();
    void mtc1loginErr(const QString &errCode, const QString &errDesc);
    void mtc1rebootOK();
    void mtc1rebootErr(const QString &errCode, const QString &errDesc);

Q_SIGNALS:
    // The exchange (or the link) has answered the login now running: emitted before any message,
    // so that a waiting dialog stops its clock before a modal box holds the answer up.
    void loginAnswered();
    void loginSucceeded();
    // After the message "errCode:%s;errDesc:%s" has been shown.
    void loginFailed(const QString &errCode, const QString &errDesc);
    void loggedInChanged(bool loggedIn);
    // A restart handed to the control has ended: the request reached the exchange, or it did not
    // (after the message saying so).
    void rebootFinished(bool reached, const QString &errCode, const QString &errDesc);

private:
    void setLoggedIn(bool loggedIn);

    mtc &m_control;
    ProfileIni &m_settings;
    const TLanguage_Pack &m_pack;
    Prompter &m_prompter;
    ProgressSurface *m_status;
    TloginParam m_param;
    // Address and name of the login now running: written to the settings once the exchange accepts them.
    QString m_pendingHost;
    QString m_pendingUser;
    bool m_loggedIn = false;
    bool m_rebooting = false;
    // A login asked by Login() waits for its answer: a loginErr now is that answer, not a lost link.
    bool m_loggingIn = false;
    std::unique_ptr<LinkGuard> m_ownGuard;
    LinkGuard *m_guard;
};

} // namespace taroba
