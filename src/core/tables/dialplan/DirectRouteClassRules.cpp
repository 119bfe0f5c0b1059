/*
 * Lets only the eight class texts of row 1 be edited, as plain text, and refuses any value
 * FreeTextCheck finds the setting cannot hold, saying why through the classes' prompter.
 */
#include "core/tables/dialplan/DirectRouteClassRules.h"

#include "core/base/Prompter.h"
#include "core/tables/dialplan/DirectRouteClasses.h"
#include "core/tables/dialplan/FreeTextCheck.h"

namespace taroba {

bool DirectRouteClassRules::mayEdit(int row, int column) const
{
    // Row 0 holds the class numbers and stays fixed.
    return row == 1 && column >= 0 && column < DirectRouteClasses::ClassCount;
}

CellEditor DirectRouteClassRules::editorFor(int row, int column) const
{
    Q_UNUSED(row)
    Q_UNUSED(column)
    return CellEditor::text();
}

CellVerdict DirectRouteClassRules::validate(int row, int column, const QString &value)
{
    Q_UNUSED(row)
    Q_UNUSED(column)
    const QString why = FreeTextCheck::refusal(value, m_classes.pack());
    if (!why.isEmpty()) {
        m_classes.prompter().plain(why);
        return CellVerdict::refuse();
    }
    return CellVerdict::accept();
}

} // namespace taroba
