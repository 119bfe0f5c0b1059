#pragma once

#include "core/tables/grid/GridRules.h"

namespace taroba {

class ServiceClassTable;

// The rules of the service class item grid: the route group an item grants (1 to 64) and its item
// flag are edited; class number, item number and the looked-up group name are the row's own.
class ServiceItemRules : public GridRules
{
public:
    explicit ServiceItemRules(ServiceClassTable &table) : m_table(table) {}

    bool mayEdit(int row, int column) const override;
    CellEditor editorFor(int row, int column) const override;
    CellVerdict validate(int row, int column, const QString &value) override;
    void committed(int row, int column) override;
    void restored(int row) override;
    CellColour colour(int row, int column) const override;

private:
    ServiceClassTable &m_table;
};

} // namespace taroba
