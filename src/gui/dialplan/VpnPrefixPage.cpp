/*
 * Builds the VPN prefix page: a single grid, stretched to fill a vertical layout, that views the
 * grid model owned by the VPN prefix table and lets the user resize its rows and columns by
 * dragging.
 */
#include "gui/dialplan/VpnPrefixPage.h"

#include "core/tables/dialplan/VpnPrefixTable.h"
#include "gui/table/TableGridView.h"

#include <QHeaderView>
#include <QVBoxLayout>

namespace taroba {

VpnPrefixPage::VpnPrefixPage(VpnPrefixTable &table, QWidget *parent)
    : QWidget(parent)
    , m_table(table)
{
    setObjectName(QStringLiteral("VpnPrefixPage"));
    m_grid = new TableGridView(this);
    m_grid->setObjectName(QStringLiteral("AdvStringGrid_VPNHead"));
    m_grid->setGrid(&m_table.grid());
    // Rows and columns can be resized; Tab moves from cell to cell.
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_grid->setTabKeyNavigation(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
}

} // namespace taroba
