/*
 * Edit rules of the function grid: only the code and value of data rows are editable, as text.
 * Codes go to FunctionTable::ValidateAccessCode, and values are refused for a line break, a
 * vertical tab or a character the code page lacks.
 */
#include "core/tables/dialplan/FunctionGridRules.h"

#include "core/base/Prompter.h"
#include "core/i18n/TLanguage_Pack.h"
#include "core/tables/dialplan/FunctionTable.h"
#include "core/tables/grid/CellChecks.h"

namespace taroba {

bool FunctionGridRules::mayEdit(int row, int column) const
{
    // Row 0 is the title row and the key column names the function, so neither can be edited.
    return row >= 1 && (column == FunctionTable::CodeColumn || column == FunctionTable::ValueColumn);
}

CellEditor FunctionGridRules::editorFor(int row, int column) const
{
    Q_UNUSED(row)
    Q_UNUSED(column)
    return CellEditor::text();
}

CellVerdict FunctionGridRules::validate(int row, int column, const QString &value)
{
    if (column == FunctionTable::CodeColumn)
        return m_table.ValidateAccessCode(row, value) ? CellVerdict::accept() : CellVerdict::refuse();
    if (column == FunctionTable::ValueColumn) {
        // The file quotes commas and double quotes, but a line break or a vertical tab would not
        // come back as typed.
        for (const QChar c : value)
            if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar(11)) {
                m_table.prompter().plain(formatPackText(m_table.pack().text(870), CellChecks::characterName(c)));
                return CellVerdict::refuse();
            }
        if (!CellChecks::encodable(value)) {
            m_table.prompter().plain(formatPackText(m_table.pack().text(871), value));
            return CellVerdict::refuse();
        }
    }
    // Other columns pass unchecked, because mayEdit already keeps them from being edited.
    return CellVerdict::accept();
}

} // namespace taroba
