#pragma once

#include "core/tables/grid/GridRules.h"

namespace taroba {

class VpnPrefixTable;

// The editing rules of the VPN prefix grid: the group numbers stay; a prefix may hold nothing that
// the value list of the host settings would split or quote (comma, double quote, blank, line break).
class VpnPrefixGridRules : public GridRules
{
public:
    explicit VpnPrefixGridRules(VpnPrefixTable &table) : m_table(table) {}

    bool mayEdit(int row, int column) const override;
    CellEditor editorFor(int row, int column) const override;
    CellVerdict validate(int row, int column, const QString &value) override;

private:
    VpnPrefixTable &m_table;
};

} // namespace taroba
