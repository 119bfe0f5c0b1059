#include "gui/TMessage_Form.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace taroba {

TMessage_Form::TMessage_Form(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_title(new QLabel(this))
    , m_context(new QLabel(this))
    , m_bar(new QProgressBar(this))
    , m_cancel(new QPushButton(QStringLiteral("Cancel"), this))
{
    setObjectName(QStringLiteral("TMessage_Form"));
    m_title->setObjectName(QStringLiteral("Title_TeLabel"));
    m_context->setObjectName(QStringLiteral("Context_TeLabel"));
    m_bar->setObjectName(QStringLiteral("msg_TeProgressBar"));
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_cancel->setObjectName(QStringLiteral("Cancel_TeButton"));
    m_cancel->hide();
    connect(m_cancel, &QPushButton::clicked, this, &TMessage_Form::cancelRequested);

    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    m_context->setWordWrap(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->addWidget(m_title);
    layout->addWidget(m_context);
    auto *barLine = new QHBoxLayout;
    barLine->addWidget(m_bar, 1);
    barLine->addWidget(m_cancel);
    layout->addLayout(barLine);
    setFixedSize(380, 110);
    setAutoFillBackground(true);
}

void TMessage_Form::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    // No window frame around it: a line of its own sets it apart from the window beneath.
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TMessage_Form::setMainWindow(QWidget *mainWindow) { m_mainWindow = mainWindow; }
void TMessage_Form::setStatusLabel(QLabel *statusLine) { m_statusLine = statusLine; }

void TMessage_Form::setCancellable(bool cancellable)
{
    m_cancel->setVisible(cancellable);
    if (cancellable && isVisible())
        m_cancel->setFocus(Qt::OtherFocusReason);
}

bool TMessage_Form::isCancellable() const
{
    return !m_cancel->isHidden();
}

QString TMessage_Form::title() const { return m_title->text(); }
QString TMessage_Form::contextText() const { return m_context->text(); }
int TMessage_Form::barValue() const { return m_bar->value(); }

void TMessage_Form::letInterfaceRun()
{
    // The caller goes on working on this thread; let repaints, timers and link events run meanwhile.
    QCoreApplication::processEvents();
}

void TMessage_Form::ShowProgress(const QString &title, const QString &text)
{
    m_title->setText(title);
    m_context->setText(text);
    m_percent = 5;
    m_bar->setValue(5);
    if (m_mainWindow)
        m_mainWindow->setEnabled(false);
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
    raise();
    activateWindow(); // the main window takes no input: Cancel and the keys belong here
    if (isCancellable())
        m_cancel->setFocus(Qt::OtherFocusReason);
    letInterfaceRun();
}

void TMessage_Form::StepProgress(int percent)
{
    m_percent = percent;
    m_bar->setValue(qBound(m_bar->minimum(), percent, m_bar->maximum()));
    letInterfaceRun();
    if (percent == 100)
        CloseProgress();
}

void TMessage_Form::CloseProgress()
{
    hide();
    if (m_mainWindow)
        m_mainWindow->setEnabled(true);
}

void TMessage_Form::closeEvent(QCloseEvent *event)
{
    // Only the operation closes the window (CloseProgress hides it): closed from outside, it would
    // leave the main window disabled with nothing telling why.
    event->ignore();
}

void TMessage_Form::SetStatusLine(const QString &text)
{
    if (m_statusLine)
        m_statusLine->setText(text);
}

} // namespace taroba
