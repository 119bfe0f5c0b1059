#include "core/tables/dialplan/PrefixCodeGridRules.h"

#include "core/base/Prompter.h"
#include "core/tables/dialplan/FreeTextCheck.h"
#include "core/tables/dialplan/PrefixCodeTable.h"

namespace taroba {

bool PrefixCodeGridRules::mayEdit(int row, int column) const
{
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
    const QString why = FreeTextCheck::refusal(value, m_table.pack());
    if (!why.isEmpty()) {
        m_table.prompter().plain(why);
        return CellVerdict::refuse();
    }
    return CellVerdict::accept();
}

} // namespace taroba
