/*
 * Builds the authentication password page over the table's grid: a grid view bound to the table's
 * StringGrid, a note above it and a check box beside the note. The check box writes the mask flag
 * straight into the grid. Hiding the page unchecks the box, which through the same toggled
 * connection masks the grid again.
 */
#include "gui/dialplan/AuthPasswordPage.h"

#include "core/tables/dialplan/AuthPasswordTable.h"
#include "gui/table/TableGridView.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace taroba {

AuthPasswordPage::AuthPasswordPage(AuthPasswordTable &table, QWidget *parent)
    : QWidget(parent)
    , m_table(table)
{
    setObjectName(QStringLiteral("AuthPasswordPage"));
    m_grid = new TableGridView(this);
    m_grid->setObjectName(QStringLiteral("AdvStringGrid_AuthPwd"));
    m_grid->setGrid(&m_table.grid());
    m_grid->setTabKeyNavigation(true);

    m_warning = new QLabel(QString::fromUtf8("注:K型机的随身密码数为128个，M型机的随身密码为2048个。"), this);
    m_warning->setObjectName(QStringLiteral("TeLabel_AuthPwd_Warning"));
    m_warning->setWordWrap(true);
    m_warning->setBuddy(m_grid);

    m_showPasswords = new QCheckBox(QString::fromUtf8("显示密码"), this);
    m_showPasswords->setObjectName(QStringLiteral("ShowPwd_TeCheckBox"));
    // The box starts from the grid's own mask state, so a grid already showing passwords shows the
    // box checked.
    m_showPasswords->setChecked(m_table.grid().maskShown());
    connect(m_showPasswords, &QCheckBox::toggled, this, [this](bool shown) { m_table.grid().setMaskShown(shown); });

    auto *top = new QHBoxLayout;
    top->addWidget(m_warning, 1);
    top->addWidget(m_showPasswords);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);
}

// setChecked(false) emits toggled only when the box was checked, so the grid is told to mask only
// on a real change.
void AuthPasswordPage::hideEvent(QHideEvent *event)
{
    // Passwords shown on request are masked again once the user leaves the page.
    m_showPasswords->setChecked(false);
    QWidget::hideEvent(event);
}

} // namespace taroba
