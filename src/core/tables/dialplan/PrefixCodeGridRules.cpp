/*
 * Decides, for the prefix code grid, which cells may change, which editor each one gets, whether a
 * typed value is taken, and how a row is coloured and annotated. Every decision reads the owning
 * PrefixCodeTable: its kind texts, its language pack and prompter, and rowLeftOut, which tells
 * whether a row holding a name or remark would be dropped at save.
 */
#include "core/tables/dialplan/PrefixCodeGridRules.h"

#include "core/base/Prompter.h"
#include "core/tables/dialplan/DialPlanFile.h"
#include "core/tables/dialplan/FreeTextCheck.h"
#include "core/tables/dialplan/PrefixCodeTable.h"

namespace taroba {

bool PrefixCodeGridRules::mayEdit(int row, int column) const
{
    // Only rows 1 to RowCount and columns 1 to ColumnCount - 1 may change; the title row 0 and the
    // row-number column 0 never do.
    return row >= 1 && row <= PrefixCodeTable::RowCount && column >= 1 && column < PrefixCodeTable::ColumnCount;
}

CellEditor PrefixCodeGridRules::editorFor(int row, int column) const
{
    Q_UNUSED(row)
    if (column == PrefixCodeTable::KindColumn)
        return CellEditor::list(m_table.kindTexts());
    return CellEditor::text();
}

CellVerdict PrefixCodeGridRules::validate(int row, int column, const QString &value)
{
    Q_UNUSED(row)
    if (column == PrefixCodeTable::KindColumn) {
        // Only the kinds of the list have a code in the file; an empty kind is written as "other".
        return value.isEmpty() || m_table.kindTexts().contains(value) ? CellVerdict::accept() : CellVerdict::refuse();
    }
    // A non-empty reason is shown to the user before the value is refused; an empty one means the
    // unquoted file can hold the text.
    const QString why = FreeTextCheck::refusal(value, m_table.pack());
    if (!why.isEmpty()) {
        m_table.prompter().plain(why);
        return CellVerdict::refuse();
    }
    return CellVerdict::accept();
}

void PrefixCodeGridRules::committed(int row, int column)
{
    Q_UNUSED(column)
    m_table.grid().refreshRows(row, row); // whether the row is written depends on several cells
}

CellColour PrefixCodeGridRules::colour(int row, int column) const
{
    Q_UNUSED(column)
    return m_table.rowLeftOut(row).isEmpty() ? CellColour::Normal : CellColour::NotSaved;
}

QString PrefixCodeGridRules::note(int row, int column) const
{
    Q_UNUSED(column)
    const QString missing = m_table.rowLeftOut(row);
    return missing.isEmpty() ? QString() : DialPlanFile::droppedRowNote(m_table.pack(), missing);
}

} // namespace taroba
