#pragma once

#include "core/ops/TloginParam.h"

#include <QObject>
#include <QString>

class mtc;

namespace taroba {

class ProfileIni;
class ProgressSurface;
class Prompter;
class TLanguage_Pack;

// The program's side of logging in to the exchange and restarting it: the remembered login
// parameters, the logged-in flag every exchange command tests, the answers to the control's
// loginOK and loginErr, and the reboot command. The session listens to the control itself.
//
// LoggedIn follows two things only: a loginOK sets it, a confirmed reboot clears it. A failed login,
// a dropped link or a logout leave it as it is; the control then refuses transfers on its own.
class LoginSession : public QObject
{
    Q_OBJECT
public:
    // settings: ini/sys.ini, kept open for the whole run; read here once. status: the status line
    // (may be null).
    LoginSession(mtc &control, ProfileIni &settings, const TLanguage_Pack &pack, Prompter &prompter,
                 ProgressSurface *status = nullptr, QObject *parent = nullptr);

    const TloginParam &loginParam() const { return m_param; }
    bool LoggedIn() const { return m_loggedIn; }
    mtc &control() { return m_control; }

    // Closes any open link, hands address and credentials to the control and asks it to log in.
    // The outcome comes as loginSucceeded or loginFailed.
    void Login(const QString &hostIP, const QString &userName, const QString &password);

    // The toolbar's restart: refused with text 628 when not logged in; asks text 629 (Yes/No).
    // True when the restart was confirmed and handed to the control.
    bool Reboot();

    // For the exchange commands: true when logged in, else shows text textNo and returns false.
    bool requireLoggedIn(int textNo);

public Q_SLOTS:
    void mtc1loginOK();
    void mtc1loginErr(const QString &errCode, const QString &errDesc);

Q_SIGNALS:
    // The exchange (or the link) has answered the login now running: emitted before any message,
    // so that a waiting dialog stops its clock before a modal box holds the answer up.
    void loginAnswered();
    void loginSucceeded();
    // After the message "errCode:%s;errDesc:%s" has been shown.
    void loginFailed(const QString &errCode, const QString &errDesc);
    void loggedInChanged(bool loggedIn);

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
};

} // namespace taroba
