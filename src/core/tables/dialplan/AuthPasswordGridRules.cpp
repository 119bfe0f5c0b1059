/*
 * Connects the password grid to the grid's rule interface by forwarding to the owning
 * AuthPasswordTable. Typed values go to ValidateAuthPasswordCell, colours and tool tips come from
 * entryLeftOut, and a commit repaints the edited row.
 */
#include "core/tables/dialplan/AuthPasswordGridRules.h"

#include "core/tables/dialplan/AuthPasswordTable.h"
#include "core/tables/dialplan/DialPlanFile.h"

namespace taroba {

bool AuthPasswordGridRules::mayEdit(int row, int column) const
{
    // Row 0 is the title row, so only rows 1 to 2048 are editable. The number and credit columns
    // always stay read-only.
    return row >= 1 && row <= AuthPasswordTable::EntryCount
           && (column == AuthPasswordTable::NameColumn || column == AuthPasswordTable::PasswordColumn
               || column == AuthPasswordTable::ClassColumn);
}

CellEditor AuthPasswordGridRules::editorFor(int row, int column) const
{
    Q_UNUSED(row)
    Q_UNUSED(column)
    return CellEditor::text();
}

CellVerdict AuthPasswordGridRules::validate(int row, int column, const QString &value)
{
    // The table's validator takes the column before the row.
    return m_table.ValidateAuthPasswordCell(column, row, value);
}

void AuthPasswordGridRules::committed(int row, int column)
{
    Q_UNUSED(column)
    m_table.grid().refreshRows(row, row); // the mark of the whole entry follows its password
}

CellColour AuthPasswordGridRules::colour(int row, int column) const
{
    // An entry a save leaves out is coloured NotSaved in every column, which overrides the
    // read-only look of its credit cell.
    if (!m_table.entryLeftOut(row).isEmpty())
        return CellColour::NotSaved;
    return column == AuthPasswordTable::CreditColumn ? CellColour::ReadOnly : CellColour::Normal;
}

QString AuthPasswordGridRules::note(int row, int column) const
{
    Q_UNUSED(column)
    const QString missing = m_table.entryLeftOut(row);
    // The tool tip appears only on left-out entries and names the empty password column.
    return missing.isEmpty() ? QString() : DialPlanFile::droppedRowNote(m_table.pack(), missing);
}

} // namespace taroba
