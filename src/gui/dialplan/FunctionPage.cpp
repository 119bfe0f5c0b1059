/*
 * Wraps the function table's grid in one grid view that fills the page; the page holds nothing but
 * the table reference and the view.
 */
#include "gui/dialplan/FunctionPage.h"

#include "core/tables/dialplan/FunctionTable.h"
#include "gui/table/TableGridView.h"

#include <QVBoxLayout>

namespace taroba {

FunctionPage::FunctionPage(FunctionTable &table, QWidget *parent)
    : QWidget(parent)
    , m_table(table)
{
    setObjectName(QStringLiteral("FunctionPage"));
    m_grid = new TableGridView(this);
    m_grid->setObjectName(QStringLiteral("Fun_AdvStringGrid"));
    m_grid->setGrid(&m_table.grid());
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
}

} // namespace taroba
