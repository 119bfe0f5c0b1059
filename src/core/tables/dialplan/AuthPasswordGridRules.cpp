#include "core/tables/dialplan/AuthPasswordGridRules.h"

#include "core/tables/dialplan/AuthPasswordTable.h"

namespace taroba {

bool AuthPasswordGridRules::mayEdit(int row, int column) const
{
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
    return m_table.ValidateAuthPasswordCell(column, row, value);
}

CellColour AuthPasswordGridRules::colour(int row, int column) const
{
    Q_UNUSED(row)
    return column == AuthPasswordTable::CreditColumn ? CellColour::ReadOnly : CellColour::Normal;
}

} // namespace taroba
