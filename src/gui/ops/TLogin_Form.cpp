/*
 * The login dialog over a LoginSession. It has fields for host, port, user and password, a list of
 * named exchanges read from ExchangeList, and a target line that parses host and port again on
 * each edit. Login parses the address, puts the port on the session's control and calls Login. If
 * no answer has come back by the time Login returns, the waiting panel appears and the timer moves
 * the bar until it is full. Each answer signal sets m_answered, stops the timer and hides the
 * panel, and success also accepts the dialog. A full bar ends the wait with a timed-out message.
 */
#include "gui/ops/TLogin_Form.h"

#include "core/base/Prompter.h"
#include "core/exchanges/ExchangeList.h"
#include "core/i18n/TLanguage_Pack.h"
#include "core/ops/ExchangeAddress.h"
#include "core/ops/LoginSession.h"
#include "core/tables/grid/CellChecks.h"
#include "devicelink/mtc.h"

#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace taroba {

namespace {
constexpr int TextTimedOut = 706;
constexpr int TextExchange = 1156;
constexpr int TextTarget = 1455;
constexpr int TextPort = 1456;

QLabel *fieldLabel(const char *name, const QString &text, QWidget *buddy)
{
    // The label is made without a parent; addRow gives it one. The buddy lets its mnemonic move
    // focus to the field.
    auto *label = new QLabel(text);
    label->setObjectName(QLatin1String(name));
    label->setBuddy(buddy);
    return label;
}
} // namespace

TLogin_Form::TLogin_Form(LoginSession &session, const TLanguage_Pack &pack, Prompter &prompter, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
    , m_pack(pack)
    , m_prompter(prompter)
{
    setObjectName(QStringLiteral("TLogin_Form"));
    setWindowTitle(QStringLiteral("用户登录..."));

    m_host = new QLineEdit;
    m_host->setObjectName(QStringLiteral("RemoteIP_TeSEdit"));
    m_host->setMinimumWidth(220);
    m_port = new QLineEdit;
    m_port->setObjectName(QStringLiteral("Port_TeSEdit"));
    // Five characters are enough for the largest port, 65535.
    m_port->setMaxLength(5);
    m_target = new QLabel;
    m_target->setObjectName(QStringLiteral("Target_Label"));
    m_target->setWordWrap(true);
    m_user = new QLineEdit;
    m_user->setObjectName(QStringLiteral("UserName_TeSEdit"));
    m_password = new QLineEdit;
    m_password->setObjectName(QStringLiteral("PWD_TeSEdit"));
    m_password->setEchoMode(QLineEdit::Password);

    m_exchanges = new QComboBox;
    m_exchanges->setObjectName(QStringLiteral("Exchange_ComboBox"));
    m_exchangesLabel = fieldLabel("Exchange_Label", pack.text(TextExchange), m_exchanges);

    auto *fields = new QFormLayout;
    fields->addRow(m_exchangesLabel, m_exchanges);
    fields->addRow(fieldLabel("TeLabel3", QStringLiteral("主机IP:"), m_host), m_host);
    fields->addRow(fieldLabel("Port_Label", pack.text(TextPort), m_port), m_port);
    fields->addRow(fieldLabel("TeLabel1", QStringLiteral("用户名:"), m_user), m_user);
    fields->addRow(fieldLabel("TeLabel2", QStringLiteral("密码:"), m_password), m_password);

    m_login = new QPushButton(QStringLiteral("登 录"));
    m_login->setObjectName(QStringLiteral("Login_TeButton"));
    m_cancel = new QPushButton(QStringLiteral("取 消"));
    m_cancel->setObjectName(QStringLiteral("TeButton2"));
    // Enter is taken by the fields themselves: a default button would click a second time.
    for (QPushButton *button : {m_login, m_cancel}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_login);
    buttons->addWidget(m_cancel);

    m_panel = new QFrame;
    m_panel->setObjectName(QStringLiteral("loginMsg_TePanel"));
    // m_panel is kept as a QWidget; the cast to QFrame holds because the panel was made as a
    // QFrame just above.
    static_cast<QFrame *>(m_panel)->setFrameShape(QFrame::StyledPanel);
    m_bar = new QProgressBar;
    m_bar->setObjectName(QStringLiteral("login_TeProgressBar"));
    m_bar->setRange(0, 100);
    m_bar->setTextVisible(false);
    auto *panelLayout = new QVBoxLayout(m_panel);
    panelLayout->addWidget(m_bar);
    m_panel->hide();

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Login_Timer"));
    // The timing works out like this. Login sets the bar to 10, and each 300 ms tick adds 10. The
    // bar reaches 100 after nine ticks, about 2.7 seconds.
    m_timer->setInterval(TimerInterval);

    auto *layout = new QVBoxLayout(this);
    // The dialog is as tall as what it shows: the waiting panel takes its room back when it hides.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(fields);
    layout->addWidget(m_target);
    layout->addWidget(m_panel);
    layout->addLayout(buttons);

    connect(m_login, &QPushButton::clicked, this, &TLogin_Form::Login_TeButtonClick);
    connect(m_cancel, &QPushButton::clicked, this, &TLogin_Form::TeButton2Click);
    for (QLineEdit *field : {m_host, m_port, m_user, m_password})
        connect(field, &QLineEdit::returnPressed, m_login, &QPushButton::click);
    for (QLineEdit *field : {m_host, m_port})
        connect(field, &QLineEdit::textChanged, this, &TLogin_Form::showTarget);
    connect(m_timer, &QTimer::timeout, this, &TLogin_Form::Login_TimerTimer);
    // activated fires only on a user's choice, so the clear and addItem calls in loadExchanges
    // never fill the fields.
    connect(m_exchanges, qOverload<int>(&QComboBox::activated), this, &TLogin_Form::exchangeChosen);
    // This must run after m_exchangesLabel exists, because loadExchanges shows or hides it.
    loadExchanges();
    connect(&m_session, &LoginSession::loginAnswered, this, &TLogin_Form::loginAnswered);
    connect(&m_session, &LoginSession::loginSucceeded, this, &TLogin_Form::loginSucceeded);
    connect(&m_session, &LoginSession::loginFailed, this, &TLogin_Form::loginFailed);
}

void TLogin_Form::loadExchanges()
{
    m_exchanges->clear();
    ExchangeList list;
    QString error;
    list.load(&error); // an unreadable list offers nothing; the fields work as ever
    // The blank first row carries no data, so choosing it leaves the fields untouched.
    m_exchanges->addItem(QString());
    for (const ExchangeEntry &entry : list.entries())
        m_exchanges->addItem(entry.name + QStringLiteral("  (") + ExchangeList::addressText(entry.host, entry.port) + QLatin1Char(')'),
                             QVariantList{entry.host, entry.port, entry.user});
    // Only real entries count. With the blank row alone, the combo and its label stay hidden.
    const bool any = !list.entries().isEmpty();
    m_exchanges->setVisible(any);
    m_exchangesLabel->setVisible(any);
}

void TLogin_Form::exchangeChosen(int index)
{
    const QVariantList entry = m_exchanges->itemData(index).toList();
    // Any row whose data is not three items, such as the blank one, changes nothing.
    if (entry.size() != 3)
        return;
    m_host->setText(entry.at(0).toString());
    m_port->setText(QString::number(entry.at(1).toInt()));
    m_user->setText(entry.at(2).toString());
    // The password is the one field a chosen exchange leaves empty, so focus goes there.
    m_password->setFocus();
}

void TLogin_Form::showTarget()
{
    // An empty port field is parsed with mtc::kDefaultPort.
    const ExchangeAddress address = ExchangeAddress::parse(m_host->text(), m_port->text(), mtc::kDefaultPort);
    // A valid address shows host and port through the pack text. Any other address shows what is
    // wrong with it.
    const QString text = address.isValid()
                             ? formatPackText(m_pack.text(TextTarget), ExchangeAddress::display(address.host, address.port))
                             : address.problemText(m_pack);
    m_target->setText(text);
    m_target->setAccessibleName(text);
}

QWidget *TLogin_Form::waitingPanel() const
{
    return m_panel;
}

void TLogin_Form::prepareToShow()
{
    // The panel is hidden in case an earlier wait was closed half way. The list is read again so
    // changes to the exchanges appear.
    m_panel->hide();
    m_password->clear();
    loadExchanges();
}

void TLogin_Form::Execute()
{
    prepareToShow();
    exec();
}

void TLogin_Form::showEvent(QShowEvent *event)
{
    // Every time the dialog is shown, the fields are filled from the session's last login
    // parameters.
    const TloginParam &param = m_session.loginParam();
    m_host->setText(param.hostIP);
    // The port the last login used, in view: nothing is kept that the dialog does not show.
    m_port->setText(QString::number(m_session.control().remotePort()));
    m_user->setText(param.loginName);
    m_password->setText(param.passWord);
    // setText emits textChanged only when the text differs, so the target line is refreshed here
    // explicitly.
    showTarget();
    QDialog::showEvent(event);
}

void TLogin_Form::Login_TeButtonClick()
{
    const ExchangeAddress address = ExchangeAddress::parse(m_host->text(), m_port->text(), mtc::kDefaultPort);
    if (!address.isValid()) {
        m_prompter.warn(address.problemText(m_pack));
        // Focus goes to the host field by default. It goes to the port field only for a bad port
        // typed there. A bad port written as host:port sends focus to the host.
        QLineEdit *field = m_host;
        if (address.problem == ExchangeAddress::Problem::BadPort && !address.portFromAddress)
            field = m_port;
        field->setFocus();
        field->selectAll();
        return;
    }
    // The flag is cleared before Login, so an answer signalled during the call is seen just below.
    m_answered = false;
    // The port goes to the control before Login; the next showEvent reads it back from there.
    m_session.control().setRemotePort(address.port);
    m_session.Login(address.host, m_user->text(), m_password->text());
    // An answer may have come back at once; wait only when it is still out.
    if (m_answered)
        return;
    m_panel->show();
    // The bar starts one step in, not at zero.
    m_bar->setValue(ProgressStep);
    m_timer->start();
}

void TLogin_Form::TeButton2Click()
{
    // A login already asked for goes on; its answer is still taken.
    close();
}

void TLogin_Form::Login_TimerTimer()
{
    m_bar->setValue(m_bar->value() + ProgressStep);
    // The wait ends only when the value equals the maximum exactly; with steps of 10 over 0 to 100
    // it does.
    if (m_bar->value() != m_bar->maximum())
        return;
    // The timer stops before the message, because a modal box would keep the clock ticking
    // underneath it.
    m_timer->stop();
    m_panel->hide();
    m_prompter.plain(m_pack.text(TextTimedOut));
}

void TLogin_Form::loginAnswered()
{
    // The wait is over once an answer is in, before its message is shown: a modal box would let the
    // clock run on to a time-out message about a login that has already been answered.
    m_answered = true;
    m_timer->stop();
    m_panel->hide();
}

void TLogin_Form::loginSucceeded()
{
    m_answered = true;
    m_timer->stop();
    m_panel->hide();
    m_password->clear();
    // An answer can come after Cancel has closed the dialog; the dialog is accepted only while it
    // is visible.
    if (isVisible())
        accept();
}

void TLogin_Form::loginFailed()
{
    m_answered = true;
    // A failed login leaves the dialog open with its fields as they are, for another try.
    m_panel->hide();
    m_timer->stop();
}

} // namespace taroba
