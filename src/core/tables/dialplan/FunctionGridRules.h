#pragma once

#include "core/tables/grid/GridRules.h"

namespace taroba {

class FunctionTable;

// The editing rules of the function grid: the function key stays, the access code is checked by
// the table's ValidateAccessCode, the second value is free text that the file can hold.
class FunctionGridRules : public GridRules
{
public:
    explicit FunctionGridRules(FunctionTable &table) : m_table(table) {}

    bool mayEdit(int row, int column) const override;
    CellEditor editorFor(int row, int column) const override;
    CellVerdict validate(int row, int column, const QString &value) override;

private:
    FunctionTable &m_table;
};

} // namespace taroba
