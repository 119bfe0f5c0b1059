#include "gui/MessageBoxPrompter.h"

#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QToolTip>

#include <utility>

namespace taroba {

namespace {

const std::pair<Prompter::Button, QMessageBox::StandardButton> ButtonMap[] = {
    {Prompter::Ok, QMessageBox::Ok},       {Prompter::Cancel, QMessageBox::Cancel},
    {Prompter::Yes, QMessageBox::Yes},     {Prompter::No, QMessageBox::No},
    {Prompter::Abort, QMessageBox::Abort}, {Prompter::Retry, QMessageBox::Retry},
    {Prompter::Ignore, QMessageBox::Ignore},
};

// What a window frame's title bar needs besides the title: its icon and close button, margins.
constexpr int TitleBarButtonsWidth = 120;
// Long enough to read a refusal of two lines.
constexpr int RefusalTipMs = 8000;

QMessageBox::Icon boxIcon(Prompter::Icon icon)
{
    switch (icon) {
    case Prompter::Icon::Information:
        return QMessageBox::Information;
    case Prompter::Icon::Warning:
        return QMessageBox::Warning;
    case Prompter::Icon::Error:
        return QMessageBox::Critical;
    case Prompter::Icon::Question:
        return QMessageBox::Question;
    case Prompter::Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

MessageBoxPrompter::MessageBoxPrompter(QWidget *parent)
    : m_parent(parent)
{
}

int MessageBoxPrompter::ask(Icon icon, int buttons, const QString &text, const QString &title)
{
    if (buttons == NoButton)
        buttons = Ok;
    const bool overProgress = m_progress && m_progress->isVisible();
    QMessageBox box(boxIcon(icon), title.isEmpty() ? m_defaultTitle : title, text,
                    QMessageBox::NoButton, overProgress ? m_progress.data() : m_parent.data());
    if (overProgress)
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
    for (const auto &[mine, theirs] : ButtonMap)
        if (buttons & mine)
            box.addButton(theirs);
    // Closing the box counts as the most cautious answer offered.
    for (const QMessageBox::StandardButton escape :
         {QMessageBox::Cancel, QMessageBox::No, QMessageBox::Abort, QMessageBox::Ignore, QMessageBox::Ok}) {
        if (QAbstractButton *b = box.button(escape)) {
            box.setEscapeButton(b);
            break;
        }
    }
    // The window manager draws the title in the frame, and a box sized to a short text would cut
    // it: room for the whole title beside the frame's own buttons.
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout())) {
        const int titleWidth = box.fontMetrics().horizontalAdvance(box.windowTitle()) + TitleBarButtonsWidth;
        grid->addItem(new QSpacerItem(titleWidth, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(),
                      0, 1, grid->columnCount());
    }
    box.exec();
    const auto clicked = box.standardButton(box.clickedButton());
    for (const auto &[mine, theirs] : ButtonMap)
        if (clicked == theirs)
            return mine;
    return (buttons & Cancel) ? Cancel : (buttons & No) ? No : Ok;
}

} // namespace taroba

namespace taroba {

void MessageBoxPrompter::refuseWhileTyping(const QString &text)
{
    QWidget *field = QApplication::focusWidget();
    if (!field || !field->isVisible() || QApplication::activeModalWidget()) {
        warn(text);
        return;
    }
    QApplication::beep();
    QToolTip::showText(field->mapToGlobal(QPoint(0, field->height())), text, field, QRect(), RefusalTipMs);
}

} // namespace taroba
