/*
 * Decides which cells of the class list may be edited, with what editor and value check, and how
 * each row is marked. Only the name (column 1) and flag (column 2) of a class row whose number
 * cell is filled can change. The flag is picked from the table's flag entries, and the name must
 * pass the unquoted-text check. Colour and note both come from classLeftOut, so a committed edit
 * refreshes the whole row, which may gain or lose its not-saved mark.
 */
#include "core/tables/dialplan/ServiceClassRules.h"

#include "core/tables/dialplan/DialPlanFile.h"
#include "core/tables/dialplan/FieldIdFile.h"
#include "core/tables/dialplan/ServiceClassTable.h"

namespace taroba {

bool ServiceClassRules::mayEdit(int row, int column) const
{
    // Classes of a loaded file only: before the first load the list is empty.
    return (column == 1 || column == 2) && row >= 1 && row <= ServiceClassTable::ClassCount
           && !m_table.classGrid().cell(row, 0).isEmpty();
}

CellEditor ServiceClassRules::editorFor(int row, int column) const
{
    Q_UNUSED(row)
    return column == 2 ? CellEditor::list(m_table.classFlagEntries()) : CellEditor::text();
}

CellVerdict ServiceClassRules::validate(int row, int column, const QString &value)
{
    Q_UNUSED(row)
    if (column == 2)
        return value.isEmpty() || m_table.classFlagEntries().contains(value) ? CellVerdict::accept()
                                                                             : CellVerdict::refuse();
    return acceptUnquotedText(value, m_table.prompter(), m_table.pack()) ? CellVerdict::accept()
                                                                          : CellVerdict::refuse();
}

void ServiceClassRules::committed(int row, int column)
{
    Q_UNUSED(column)
    m_table.classGrid().refreshRows(row, row); // the mark of the whole row follows name and flag
}

CellColour ServiceClassRules::colour(int row, int column) const
{
    Q_UNUSED(column)
    return m_table.classLeftOut(row).isEmpty() ? CellColour::Normal : CellColour::NotSaved;
}

QString ServiceClassRules::note(int row, int column) const
{
    Q_UNUSED(column)
    const QString missing = m_table.classLeftOut(row);
    return missing.isEmpty() ? QString() : DialPlanFile::droppedRowNote(m_table.pack(), missing);
}

} // namespace taroba
