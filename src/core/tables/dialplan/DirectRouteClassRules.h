#pragma once

#include "core/tables/grid/GridRules.h"

namespace taroba {

class DirectRouteClasses;

// The editing rules of the eight direct route classes: free text that the comma-separated value of
// the host settings must be able to hold.
class DirectRouteClassRules : public GridRules
{
public:
    explicit DirectRouteClassRules(DirectRouteClasses &classes) : m_classes(classes) {}

    bool mayEdit(int row, int column) const override;
    CellEditor editorFor(int row, int column) const override;
    CellVerdict validate(int row, int column, const QString &value) override;

private:
    DirectRouteClasses &m_classes;
};

} // namespace taroba
