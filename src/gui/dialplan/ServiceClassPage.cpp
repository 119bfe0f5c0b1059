/*
 * Shows the service classes beside the items of the selected class, with a context menu on the
 * items that clears the current item and a button that restores the default service classes.
 * Selecting a class row tells the table, and the table's grids push their current cells back into
 * the two views. Unlike the prefix code page, the clear command passes no row: the table clears
 * the item it holds as current.
 */
#include "gui/dialplan/ServiceClassPage.h"

#include "core/tables/dialplan/ServiceClassTable.h"
#include "gui/table/TableGridView.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace taroba {

namespace {

// Turns a UTF-8 literal into a QString for the page's captions.
QString u(const char *utf8) { return QString::fromUtf8(utf8); }

} // namespace

ServiceClassPage::ServiceClassPage(ServiceClassTable &table, QWidget *parent)
    : QWidget(parent)
    , m_table(table)
{
    setObjectName(QStringLiteral("ServiceClassPage"));

    m_classes = new TableGridView(this);
    m_classes->setObjectName(QStringLiteral("SrvClass_AdvStringGrid"));
    m_classes->setGrid(&m_table.classGrid());
    m_items = new TableGridView(this);
    m_items->setObjectName(QStringLiteral("Srv_AdvStringGrid"));
    m_items->setGrid(&m_table.itemGrid());
    // Only the items grid gets the custom menu; the class list has none.
    m_items->setContextMenuPolicy(Qt::CustomContextMenu);

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("Srv_PopupMenu"));
    QAction *clear = m_menu->addAction(u("删除"));
    clear->setObjectName(QStringLiteral("N5"));

    auto *restore = new QPushButton(u("恢复默认服务等级设置"), this);
    restore->setObjectName(QStringLiteral("tefxButton10"));

    auto *right = new QVBoxLayout;
    auto *tools = new QHBoxLayout;
    tools->addStretch(1);
    tools->addWidget(restore);
    right->addLayout(tools);
    right->addWidget(m_items, 1);
    // The class list takes one third of the width and the items side two thirds.
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_classes, 1);
    layout->addLayout(right, 2);

    connect(clear, &QAction::triggered, this, &ServiceClassPage::N5Click);
    connect(restore, &QPushButton::clicked, this, &ServiceClassPage::tefxButton10Click);
    connect(m_items, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        // The press has already made the clicked cell current: the command acts on it.
        m_menu->popup(m_items->viewport()->mapToGlobal(pos));
    });
    // Choosing a class shows its 64 items.
    connect(m_classes, &TableGridView::currentCellMoved, this, [this](int row) { m_table.SelectServiceClass(row); });
    // The table moves the current rows itself (a load selects class 1 and its first item).
    connect(&m_table.classGrid(), &StringGrid::currentCellChanged, m_classes, &TableGridView::setCurrentCell);
    connect(&m_table.itemGrid(), &StringGrid::currentCellChanged, m_items, &TableGridView::setCurrentCell);
}

void ServiceClassPage::N5Click()
{
    // The guard reads the view's row while the table clears its own current item, so row 0 or a
    // negative row clears nothing.
    if (m_items->currentCellRow() > 0)
        m_table.ClearServiceClassItem();
}

void ServiceClassPage::tefxButton10Click()
{
    // After the restore, the class view is moved to the table's current class row, at column 1.
    m_table.RestoreDefaultServiceClasses();
    m_classes->setCurrentCell(m_table.classGrid().currentRow(), 1);
}

} // namespace taroba
