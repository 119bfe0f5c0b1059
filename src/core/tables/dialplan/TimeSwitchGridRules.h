#pragma once

#include "core/tables/grid/GridRules.h"

namespace taroba {

class TimeSwitchTable;

// The editing rules of the time-switch grid: every cell below the titles is edited in place and
// checked by the table's ValidateTimeSwitchCell; the time and weekday rows have the info colour.
class TimeSwitchGridRules : public GridRules
{
public:
    explicit TimeSwitchGridRules(TimeSwitchTable &table) : m_table(table) {}

    bool mayEdit(int row, int column) const override;
    CellEditor editorFor(int row, int column) const override;
    CellVerdict validate(int row, int column, const QString &value) override;
    CellColour colour(int row, int column) const override;

private:
    TimeSwitchTable &m_table;
};

} // namespace taroba
