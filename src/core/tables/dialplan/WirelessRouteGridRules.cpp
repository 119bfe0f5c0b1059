/*
 * Editing rules of the wireless route grid. Any cell below the title row and inside the three
 * columns takes a plain text editor, and each new value must pass FreeTextCheck::refusal. A
 * refused value is shown to the user and rejected. Every cell keeps the normal colour.
 */
#include "core/tables/dialplan/WirelessRouteGridRules.h"

#include "core/base/Prompter.h"
#include "core/tables/dialplan/FreeTextCheck.h"
#include "core/tables/dialplan/WirelessRouteTable.h"

namespace taroba {

bool WirelessRouteGridRules::mayEdit(int row, int column) const
{
    // Row 0 holds the titles; the count of all rows is read on each call, so rows added later are
    // editable.
    return row >= 1 && row < m_table.grid().allRowCount() && column >= 0 && column < WirelessRouteTable::ColumnCount;
}

CellEditor WirelessRouteGridRules::editorFor(int row, int column) const
{
    Q_UNUSED(row)
    Q_UNUSED(column)
    return CellEditor::text();
}

CellVerdict WirelessRouteGridRules::validate(int row, int column, const QString &value)
{
    Q_UNUSED(row)
    Q_UNUSED(column)
    const QString why = FreeTextCheck::refusal(value, m_table.pack());
    // A non-empty reason is a refusal; the user sees it before the edit is rejected.
    if (!why.isEmpty()) {
        m_table.prompter().plain(why);
        return CellVerdict::refuse();
    }
    return CellVerdict::accept();
}

CellColour WirelessRouteGridRules::colour(int row, int column) const
{
    Q_UNUSED(row)
    Q_UNUSED(column)
    return CellColour::Normal;
}

} // namespace taroba
