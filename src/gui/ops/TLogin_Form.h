#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;

namespace taroba {

class LoginSession;
class Prompter;
class TLanguage_Pack;

// The login dialog: exchange address and port, user name and a masked password, a line that says
// where the login goes, and a waiting panel whose bar moves while the exchange is asked. An address
// or port that cannot be, or an empty password, is told before anything is sent. Enter in any field logs in. The dialog closes when the
// exchange accepts; it stays for another try when the login fails. The password is shown masked
// only, and leaves the dialog only for the control.
class TLogin_Form : public QDialog
{
    Q_OBJECT
public:
    static constexpr int TimerInterval = 300; // ms
    static constexpr int ProgressStep = 10;

    TLogin_Form(LoginSession &session, const TLanguage_Pack &pack, Prompter &prompter, QWidget *parent = nullptr);

    // Tool bar "log in": the waiting panel hidden, the password cleared, the dialog shown modally.
    void Execute();
    // The steps of Execute before the dialog is shown (for a caller that shows it itself).
    void prepareToShow();

    QLineEdit *hostField() const { return m_host; }
    // The port; empty for the usual one. A port in the address field ("host:port") wins.
    QLineEdit *portField() const { return m_port; }
    // Says which exchange and port the login will use, or what is wrong with them.
    QLabel *targetLabel() const { return m_target; }
    QLineEdit *userField() const { return m_user; }
    QLineEdit *passwordField() const { return m_password; }
    // The named exchanges (exchanges.ini); shown only when there is one. Choosing one fills the
    // address, the port and the user name.
    QComboBox *exchangeField() const { return m_exchanges; }
    // Reads the named exchanges again (the dialog does so when it is made).
    void loadExchanges();
    QWidget *waitingPanel() const;
    QProgressBar *progressBar() const { return m_bar; }
    QTimer *timer() const { return m_timer; }

public Q_SLOTS:
    void Login_TeButtonClick();
    void TeButton2Click();
    void Login_TimerTimer();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void loginAnswered();
    void loginSucceeded();
    void loginFailed();

    void exchangeChosen(int index);
    void showTarget();

    LoginSession &m_session;
    const TLanguage_Pack &m_pack;
    Prompter &m_prompter;
    QComboBox *m_exchanges;
    QLabel *m_exchangesLabel;
    QLineEdit *m_host;
    QLineEdit *m_port;
    QLabel *m_target;
    QLineEdit *m_user;
    QLineEdit *m_password;
    QPushButton *m_login;
    QPushButton *m_cancel;
    QWidget *m_panel;
    QProgressBar *m_bar;
    QTimer *m_timer;
    bool m_answered = false;
};

} // namespace taroba
