#pragma once

class QWidget;

namespace taroba {

class StringGrid;
class TMain_Form;

// Brings a place of the open library into view: the page that holds it becomes the current page.
void showSheetHolding(TMain_Form &form, QWidget *widget);
// Shows the page whose view shows grid, selects the cell (row counted over all rows) and gives the
// view the focus; a row hidden by the grid's filter is shown by showing every row. False when no
// view of the grid has been made yet.
bool showGridCell(TMain_Form &form, StringGrid *grid, int row, int column);

} // namespace taroba
