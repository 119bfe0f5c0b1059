/*
 * Lets the grid edit the time-switch table through its owner: rows 1 to 34 (every row below the
 * titles) and all seven columns may be edited as plain text, each typed value is judged by the
 * table, and the time and weekday rows take the info colour.
 */
#include "core/tables/dialplan/TimeSwitchGridRules.h"

#include "core/tables/dialplan/TimeSwitchTable.h"

namespace taroba {

bool TimeSwitchGridRules::mayEdit(int row, int column) const
{
    return row >= 1 && row < TimeSwitchTable::RowCount && column >= 0 && column < TimeSwitchTable::ColumnCount;
}

CellEditor TimeSwitchGridRules::editorFor(int row, int column) const
{
    Q_UNUSED(row)
    Q_UNUSED(column)
    return CellEditor::text();
}

CellVerdict TimeSwitchGridRules::validate(int row, int column, const QString &value)
{
    // The table takes the column first and the row second, the reverse of the order used here.
    return m_table.ValidateTimeSwitchCell(column, row, value);
}

CellColour TimeSwitchGridRules::colour(int row, int column) const
{
    Q_UNUSED(column)
    return row == TimeSwitchTable::TimeRow || row == TimeSwitchTable::WeekdayRow ? CellColour::Info
                                                                                   : CellColour::Normal;
}

} // namespace taroba
