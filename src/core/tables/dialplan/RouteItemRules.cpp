/*
 * Governs the route item grid of RouteTable. It chooses editable cells and editors by the field id
 * each column holds, not by column position, since the field table sets the column order. Values
 * are checked by RouteTable::ValidateRouteCell.
 */
#include "core/tables/dialplan/RouteItemRules.h"

#include "core/tables/dialplan/DialPlanFile.h"
#include "core/tables/dialplan/RouteTable.h"

namespace taroba {

bool RouteItemRules::mayEdit(int row, int column) const
{
    // Row 0 holds the titles, and rows past the last item do not exist.
    if (row < 1 || row >= m_table.itemGrid().allRowCount())
        return false;
    switch (m_table.idOfColumn(column)) {
    case RouteTable::GroupNumberField:
    case RouteTable::PatternField:
    case RouteTable::Field5:
    case RouteTable::Field6:
        return true;
    default:
        return false;
    }
}

CellEditor RouteItemRules::editorFor(int row, int column) const
{
    Q_UNUSED(row)
    switch (m_table.idOfColumn(column)) {
    case RouteTable::GroupNumberField:
        // Group numbers are picked from 1 to GroupCount, the same range ValidateRouteCell
        // enforces.
        return CellEditor::spin(1, RouteTable::GroupCount);
    case RouteTable::PatternField:
        return CellEditor::text(RouteTable::MaxPatternBytes);
    default:
        return CellEditor::text();
    }
}

CellVerdict RouteItemRules::validate(int row, int column, const QString &value)
{
    return m_table.ValidateRouteCell(column, row, value);
}

void RouteItemRules::committed(int row, int column)
{
    Q_UNUSED(column)
    // Whether the item, and the name of its group, are written depends on several cells.
    m_table.itemGrid().refreshRows(row, row);
    // The whole group list is redrawn because moving an item or clearing its pattern can change
    // which group names still have a written line.
    m_table.groupGrid().refreshAll();
}

CellColour RouteItemRules::colour(int row, int column) const
{
    Q_UNUSED(column)
    return m_table.itemLeftOut(row).isEmpty() ? CellColour::Normal : CellColour::NotSaved;
}

QString RouteItemRules::note(int row, int column) const
{
    Q_UNUSED(column)
    const QString missing = m_table.itemLeftOut(row);
    return missing.isEmpty() ? QString() : DialPlanFile::droppedRowNote(m_table.pack(), missing);
}

} // namespace taroba
