/*
 * Builds the page shown before a library is open: a large bold title over a grid. Each row of the
 * grid pairs an icon button with a word-wrapped note, and a selectable note sits under the last
 * row. Buttons and notes are created without text and are told apart only by their object names.
 * The three buttons are handed out for the window to connect.
 */
#include "gui/StartPage.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace taroba {

StartPage::StartPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Start_Page"));
    auto *title = new QLabel(QStringLiteral("Begin with a library"), this);
    title->setObjectName(QStringLiteral("StartTitle_Label"));
    QFont big = title->font();
    // 1.4 times the label's default size: 10 pt becomes 14 pt.
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    title->setFont(big);

    auto *steps = new QGridLayout;
    steps->setHorizontalSpacing(16);
    steps->setVerticalSpacing(12);
    auto addStep = [this, steps](const char *button, const char *note, QStyle::StandardPixmap icon) {
        auto *b = new QPushButton(this);
        b->setObjectName(QLatin1String(button));
        b->setIcon(style()->standardIcon(icon));
        auto *n = new QLabel(this);
        n->setObjectName(QLatin1String(note));
        n->setWordWrap(true);
        // Once the note has text with a mnemonic, that key moves the focus to its button.
        n->setBuddy(b);
        // Each step goes on the row after those already in the grid.
        const int row = steps->rowCount();
        steps->addWidget(b, row, 0);
        steps->addWidget(n, row, 1);
        return b;
    };
    m_openFolder = addStep("OpenFolder_StartButton", "OpenFolder_StartNote", QStyle::SP_DirOpenIcon);
    m_openSample = addStep("OpenSample_StartButton", "OpenSample_StartNote", QStyle::SP_FileDialogContentsView);
    m_login = addStep("Login_StartButton", "Login_StartNote", QStyle::SP_DialogYesButton);
    // How to try the login without an exchange: the simulated one of run.sh.
    auto *simulator = new QLabel(this);
    simulator->setObjectName(QStringLiteral("LoginSim_StartNote"));
    simulator->setWordWrap(true);
    // Selectable so the text can be copied; it has no button of its own.
    simulator->setTextInteractionFlags(Qt::TextSelectableByMouse);
    steps->addWidget(simulator, steps->rowCount(), 1);
    // Only the note column stretches, so notes take the spare width and wrap while buttons keep
    // their size.
    steps->setColumnStretch(1, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->addWidget(title);
    layout->addSpacing(12);
    layout->addLayout(steps);
    // Keeps title and steps at the top of a tall page.
    layout->addStretch(1);
}

} // namespace taroba
