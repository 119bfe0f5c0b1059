/*
 * Lays out the route groups grid beside the items grid of the selected group, with tool buttons to
 * add, delete and show all items and a button that restores the default routes. Each button calls
 * the route table and then marks the table's current cell again in the view. Selection runs both
 * ways: the groups view tells the table which group is chosen, and the table's grids push their
 * current cells back into the views. A model reset of the item grid applies the stored current
 * cell again.
 */
#include "gui/dialplan/RoutePage.h"

#include "core/tables/dialplan/RouteTable.h"
#include "gui/table/TableGridView.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace taroba {

namespace {

// Turns a UTF-8 literal into a QString for the page's captions.
QString u(const char *utf8) { return QString::fromUtf8(utf8); }

// The hint serves as both tool tip and accessible name, since the button shows only a style icon
// and no text.
QToolButton *toolButton(QWidget *parent, const char *name, QStyle::StandardPixmap icon, const QString &hint)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setIcon(parent->style()->standardIcon(icon));
    button->setToolTip(hint);
    button->setAccessibleName(hint);
    return button;
}

} // namespace

RoutePage::RoutePage(RouteTable &table, QWidget *parent)
    : QWidget(parent)
    , m_table(table)
{
    setObjectName(QStringLiteral("RoutePage"));

    m_groups = new TableGridView(this);
    m_groups->setObjectName(QStringLiteral("RtnGrp_AdvStringGrid"));
    m_groups->setGrid(&m_table.groupGrid());
    m_items = new TableGridView(this);
    m_items->setObjectName(QStringLiteral("Rtn_AdvStringGrid"));
    m_items->setGrid(&m_table.itemGrid());

    QToolButton *add = toolButton(this, "TeSpeedButton3", QStyle::SP_FileDialogNewFolder, u("添加新路由项"));
    QToolButton *remove = toolButton(this, "TeSpeedButton4", QStyle::SP_TrashIcon, u("删除当前路由项"));
    QToolButton *all = toolButton(this, "TeSpeedButton5", QStyle::SP_FileDialogListView, u("显示全部"));
    auto *restore = new QPushButton(u("恢复默认路由设置"), this);
    restore->setObjectName(QStringLiteral("tefxButton9"));

    auto *tools = new QHBoxLayout;
    tools->addWidget(add);
    tools->addWidget(remove);
    tools->addWidget(all);
    tools->addStretch(1);
    tools->addWidget(restore);
    auto *right = new QVBoxLayout;
    right->addLayout(tools);
    right->addWidget(m_items, 1);
    // The 1 to 2 stretch gives the items side twice the width of the group list.
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_groups, 1);
    layout->addLayout(right, 2);

    connect(add, &QToolButton::clicked, this, &RoutePage::TeSpeedButton3Click);
    connect(remove, &QToolButton::clicked, this, &RoutePage::TeSpeedButton4Click);
    connect(all, &QToolButton::clicked, this, &RoutePage::TeSpeedButton5Click);
    connect(restore, &QPushButton::clicked, this, &RoutePage::tefxButton9Click);
    // Choosing a group shows its items.
    connect(m_groups, &TableGridView::currentCellMoved, this, [this](int row) { m_table.SelectRouteGroup(row); });
    // The table moves the current rows itself (a load selects group 1, an added item becomes current).
    connect(&m_table.groupGrid(), &StringGrid::currentCellChanged, m_groups, &TableGridView::setCurrentCell);
    connect(&m_table.itemGrid(), &StringGrid::currentCellChanged, m_items, &TableGridView::setCurrentCell);
    // A filter change rebuilds the view: the current item, when still shown, is shown as current
    // again, so that Delete acts on the row the user sees marked.
    connect(&m_table.itemGrid(), &QAbstractItemModel::modelReset, this, [this] {
        const StringGrid &items = m_table.itemGrid();
        m_items->setCurrentCell(items.currentRow(), items.currentColumn());
    });
}

// Copies the table's current item cell into the view and gives the view focus, so the keyboard
// goes on from the row the table made current, such as a newly added item.
void RoutePage::showCurrentItem()
{
    const StringGrid &items = m_table.itemGrid();
    m_items->setCurrentCell(items.currentRow(), items.currentColumn());
    m_items->setFocus();
}

void RoutePage::TeSpeedButton3Click()
{
    // Only a successful add moves the view; when the table refuses, the view stays as it was.
    if (m_table.AddRouteItem())
        showCurrentItem();
}

void RoutePage::TeSpeedButton4Click()
{
    // As with add, the view is only marked again when the table reports that it deleted an item.
    if (m_table.DeleteRouteItem())
        showCurrentItem();
}

void RoutePage::TeSpeedButton5Click()
{
    // Showing all items always rebuilds the list, so the current item is marked again without
    // condition.
    m_table.ShowAllRouteItems();
    showCurrentItem();
}

void RoutePage::tefxButton9Click()
{
    // The restore can change the table's current group. The groups view is then moved to that row,
    // at column 1.
    m_table.RestoreDefaultRoutes();
    m_groups->setCurrentCell(m_table.groupGrid().currentRow(), 1);
}

} // namespace taroba
