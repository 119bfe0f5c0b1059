#include "core/tables/dialplan/ServiceItemRules.h"

#include "core/base/Prompter.h"
#include "core/i18n/TLanguage_Pack.h"
#include "core/tables/dialplan/FieldIdFile.h"
#include "core/tables/dialplan/ServiceClassTable.h"

namespace taroba {

using Id = ServiceClassTable::FieldId;

bool ServiceItemRules::mayEdit(int row, int column) const
{
    if (row < 1 || row > ServiceClassTable::ItemRows)
        return false;
    switch (m_table.idOfColumn(column)) {
    case Id::RouteGroupField:
        return true;
    case Id::ItemFlagField:
        // The flag belongs to a granted route group: a row without one offers nothing.
        return !m_table.itemGrid().cell(row, m_table.columnOf(Id::RouteGroupField)).isEmpty();
    default:
        // The item number is the row's place: changed, it would move the item onto another on reload.
        return false;
    }
}

CellEditor ServiceItemRules::editorFor(int row, int column) const
{
    Q_UNUSED(row)
    if (m_table.idOfColumn(column) == Id::ItemFlagField)
        return CellEditor::list(m_table.itemFlagEntries());
    QStringList groups;
    for (int g = 1; g <= 64; ++g)
        groups << QString::number(g);
    return CellEditor::list(groups);
}

CellVerdict ServiceItemRules::validate(int row, int column, const QString &value)
{
    Q_UNUSED(row)
    if (m_table.idOfColumn(column) == Id::ItemFlagField)
        return value.isEmpty() || m_table.itemFlagEntries().contains(value) ? CellVerdict::accept()
                                                                            : CellVerdict::refuse();
    if (value.isEmpty())
        return CellVerdict::accept(); // the item no longer grants a group
    qint64 group = 0;
    if (!readWholeNumber(value, &group) || group < 1 || group > 64) {
        m_table.prompter().plain(m_table.pack().text(913));
        return CellVerdict::refuse();
    }
    return QString::number(group) == value ? CellVerdict::accept() : CellVerdict::replace(QString::number(group));
}

void ServiceItemRules::committed(int row, int column)
{
    if (m_table.idOfColumn(column) != Id::RouteGroupField)
        return;
    StringGrid &grid = m_table.itemGrid();
    if (grid.cell(row, column).isEmpty())
        grid.setCell(row, m_table.columnOf(Id::ItemFlagField), QString());
    m_table.refreshGroupName(row);
    // Whether the class is written at all may have changed with this item.
    const int c = (row - 1) / ServiceClassTable::ItemsPerClass + 1;
    m_table.classGrid().refreshRows(c, c);
}

void ServiceItemRules::restored(int row)
{
    m_table.refreshGroupName(row);
}

CellColour ServiceItemRules::colour(int row, int column) const
{
    Q_UNUSED(row)
    switch (m_table.idOfColumn(column)) {
    case Id::GroupNameField:
        return CellColour::Info;
    case Id::ItemNumberField:
        return CellColour::ReadOnly;
    default:
        return CellColour::Normal;
    }
}

} // namespace taroba
