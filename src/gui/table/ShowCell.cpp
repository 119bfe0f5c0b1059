/*
 * Brings a grid cell into view: the view showing the grid is found among the form's children, and
 * its filter is switched off when the row is hidden. Then the view's tab page is made current
 * before the cell is selected and focused.
 */
#include "gui/table/ShowCell.h"

#include "core/tables/grid/StringGrid.h"
#include "gui/TMain_Form.h"
#include "gui/table/TableGridView.h"

#include <QTabWidget>

namespace taroba {

void showSheetHolding(TMain_Form &form, QWidget *widget)
{
    QTabWidget *pages = form.pageControl();
    for (int i = 0; i < pages->count(); ++i) {
        if (pages->widget(i) == widget || pages->widget(i)->isAncestorOf(widget)) {
            pages->setCurrentIndex(i);
            return;
        }
    }
}

bool showGridCell(TMain_Form &form, StringGrid *grid, int row, int column)
{
    if (!grid)
        return false;
    for (TableGridView *view : form.findChildren<TableGridView *>()) {
        if (view->grid() != grid)
            continue;
        // No index means the filter hides the row, or the row is out of range.
        if (!view->indexOfCell(row, column).isValid())
            grid->setFilterActive(false);
        showSheetHolding(form, view);
        view->setCurrentCell(row, column);
        view->setFocus(Qt::OtherFocusReason);
        return true;
    }
    return false;
}

} // namespace taroba
