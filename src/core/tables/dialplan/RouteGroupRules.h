#pragma once

#include "core/tables/grid/GridRules.h"

namespace taroba {

class RouteTable;

// The rules of the route group list: only the names of the 64 groups are edited; a name is
// written into the route file without quotes. A changed name is shown at once wherever a
// service class grants the group.
class RouteGroupRules : public GridRules
{
public:
    explicit RouteGroupRules(RouteTable &table) : m_table(table) {}

    bool mayEdit(int row, int column) const override;
    CellEditor editorFor(int row, int column) const override;
    CellVerdict validate(int row, int column, const QString &value) override;
    CellColour colour(int row, int column) const override;
    QString note(int row, int column) const override;
    void committed(int row, int column) override;
    void restored(int row) override;

private:
    RouteTable &m_table;
};

} // namespace taroba
