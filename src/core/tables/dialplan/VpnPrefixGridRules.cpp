/*
 * Limits editing of the VPN prefix grid to column 1 of rows 1 to GroupCount, as plain text. Any
 * value for which FreeTextCheck returns a refusal text is refused, and that text is shown to the
 * user.
 */
#include "core/tables/dialplan/VpnPrefixGridRules.h"

#include "core/base/Prompter.h"
#include "core/tables/dialplan/FreeTextCheck.h"
#include "core/tables/dialplan/VpnPrefixTable.h"

namespace taroba {

bool VpnPrefixGridRules::mayEdit(int row, int column) const
{
    return row >= 1 && row <= VpnPrefixTable::GroupCount && column == 1;
}

CellEditor VpnPrefixGridRules::editorFor(int row, int column) const
{
    Q_UNUSED(row)
    Q_UNUSED(column)
    return CellEditor::text();
}

CellVerdict VpnPrefixGridRules::validate(int row, int column, const QString &value)
{
    Q_UNUSED(row)
    Q_UNUSED(column)
    const QString why = FreeTextCheck::refusal(value, m_table.pack(), true);
    // An empty refusal text means the value passes.
    if (!why.isEmpty()) {
        m_table.prompter().plain(why);
        return CellVerdict::refuse();
    }
    return CellVerdict::accept();
}

} // namespace taroba
