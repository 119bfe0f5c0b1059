/*
 * Governs the group list grid of RouteTable: which name cells may change, how a new name is
 * checked, and how a name that would not be saved is coloured and noted. Both a commit and a
 * restore emit groupNamesChanged, so listeners pick up the new names.
 */
#include "core/tables/dialplan/RouteGroupRules.h"

#include "core/base/Prompter.h"
#include "core/i18n/TLanguage_Pack.h"
#include "core/tables/dialplan/DialPlanFile.h"
#include "core/tables/dialplan/RouteTable.h"
#include "core/tables/grid/CellChecks.h"

namespace taroba {

bool RouteGroupRules::mayEdit(int row, int column) const
{
    // Names of loaded groups only: before the first load the list has no group.
    return column == 1 && row >= 1 && row <= RouteTable::GroupCount
           && !m_table.groupGrid().cell(row, 0).isEmpty();
}

CellEditor RouteGroupRules::editorFor(int row, int column) const
{
    Q_UNUSED(row)
    Q_UNUSED(column)
    return CellEditor::text();
}

CellVerdict RouteGroupRules::validate(int row, int column, const QString &value)
{
    Q_UNUSED(row)
    Q_UNUSED(column)
    return m_table.checkFreeText(value) ? CellVerdict::accept() : CellVerdict::refuse();
}

void RouteGroupRules::committed(int row, int column)
{
    Q_UNUSED(column)
    m_table.groupGrid().refreshRows(row, row);
    Q_EMIT m_table.groupNamesChanged();
}

CellColour RouteGroupRules::colour(int row, int column) const
{
    Q_UNUSED(column)
    return m_table.groupNameLeftOut(row).isEmpty() ? CellColour::Normal : CellColour::NotSaved;
}

QString RouteGroupRules::note(int row, int column) const
{
    Q_UNUSED(column)
    const QString missing = m_table.groupNameLeftOut(row);
    return missing.isEmpty() ? QString() : DialPlanFile::droppedRowNote(m_table.pack(), missing);
}

void RouteGroupRules::restored(int row)
{
    // A restored name changes the shown names just as a commit does.
    Q_UNUSED(row)
    Q_EMIT m_table.groupNamesChanged();
}

} // namespace taroba
