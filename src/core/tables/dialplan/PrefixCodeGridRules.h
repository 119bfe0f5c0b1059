#pragma once

#include "core/tables/grid/GridRules.h"

namespace taroba {

class PrefixCodeTable;

// The editing rules of the prefix code grid: the row numbers stay, the kind is picked from its
// list, every other cell is free text that the unquoted file must be able to hold.
class PrefixCodeGridRules : public GridRules
{
public:
    explicit PrefixCodeGridRules(PrefixCodeTable &table) : m_table(table) {}

    bool mayEdit(int row, int column) const override;
    CellEditor editorFor(int row, int column) const override;
    CellVerdict validate(int row, int column, const QString &value) override;
    void committed(int row, int column) override;
    CellColour colour(int row, int column) const override;
    QString note(int row, int column) const override;

private:
    PrefixCodeTable &m_table;
};

} // namespace taroba
