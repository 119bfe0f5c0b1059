/*
 * Shows the prefix code table's grid with a context menu whose single command clears a row through
 * the table. The grid asks for a custom menu, the page pops it at the click point, and the command
 * then reads the view's current row.
 */
#include "gui/dialplan/PrefixCodePage.h"

#include "core/tables/dialplan/PrefixCodeTable.h"
#include "gui/table/TableGridView.h"

#include <QAction>
#include <QMenu>
#include <QVBoxLayout>

namespace taroba {

PrefixCodePage::PrefixCodePage(PrefixCodeTable &table, QWidget *parent)
    : QWidget(parent)
    , m_table(table)
{
    setObjectName(QStringLiteral("PrefixCodePage"));
    m_grid = new TableGridView(this);
    m_grid->setObjectName(QStringLiteral("OFC_AdvStringGrid"));
    m_grid->setGrid(&m_table.grid());
    // With CustomContextMenu the view emits customContextMenuRequested instead of showing a
    // default menu.
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("OFC_PopupMenu"));
    m_clearAction = m_menu->addAction(QString::fromUtf8("删除"));
    m_clearAction->setObjectName(QStringLiteral("N6"));
    connect(m_clearAction, &QAction::triggered, this, &PrefixCodePage::N6Click);
    connect(m_grid, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        // The press has already made the clicked cell current: the command acts on that row.
        m_menu->popup(m_grid->viewport()->mapToGlobal(pos));
    });
}

void PrefixCodePage::N6Click()
{
    const int row = m_grid->currentCellRow();
    // Only rows above 0 reach the table, so row 0 or a negative row clears nothing.
    if (row > 0)
        m_table.ClearPrefixCodeRow(row);
}

} // namespace taroba
