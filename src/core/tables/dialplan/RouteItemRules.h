#pragma once

#include "core/tables/grid/GridRules.h"

namespace taroba {

class RouteTable;

// The rules of the route item grid: group number, number pattern and the two route fields are
// edited in place; the item number and the group name column are the file's and stay hidden.
// Every check is the table's ValidateRouteCell.
class RouteItemRules : public GridRules
{
public:
    explicit RouteItemRules(RouteTable &table) : m_table(table) {}

    bool mayEdit(int row, int column) const override;
    CellEditor editorFor(int row, int column) const override;
    CellVerdict validate(int row, int column, const QString &value) override;
    void committed(int row, int column) override;
    CellColour colour(int row, int column) const override;
    QString note(int row, int column) const override;

private:
    RouteTable &m_table;
};

} // namespace taroba
