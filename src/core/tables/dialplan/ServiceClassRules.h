#pragma once

#include "core/tables/grid/GridRules.h"

namespace taroba {

class ServiceClassTable;

// The rules of the class list: name and class flag of the 32 classes; the number is fixed.
class ServiceClassRules : public GridRules
{
public:
    explicit ServiceClassRules(ServiceClassTable &table) : m_table(table) {}

    bool mayEdit(int row, int column) const override;
    CellEditor editorFor(int row, int column) const override;
    CellVerdict validate(int row, int column, const QString &value) override;
    void committed(int row, int column) override;
    CellColour colour(int row, int column) const override;
    QString note(int row, int column) const override;

private:
    ServiceClassTable &m_table;
};

} // namespace taroba
