#pragma once

#include "core/tables/grid/GridRules.h"

namespace taroba {

class WirelessRouteTable;

// The editing rules of the wireless route grid: every segment cell is free text that the unquoted
// file must be able to hold.
class WirelessRouteGridRules : public GridRules
{
public:
    explicit WirelessRouteGridRules(WirelessRouteTable &table) : m_table(table) {}

    bool mayEdit(int row, int column) const override;
    CellEditor editorFor(int row, int column) const override;
    CellVerdict validate(int row, int column, const QString &value) override;
    CellColour colour(int row, int column) const override;

private:
    WirelessRouteTable &m_table;
};

} // namespace taroba
