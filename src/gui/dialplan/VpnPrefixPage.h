#pragma once

#include <QWidget>

namespace taroba {

class TableGridView;
class VpnPrefixTable;

// The VPN page: the grid AdvStringGrid_VPNHead of the 16 VPN groups. Every rule lives in the VPN
// prefix table. The grid has no menu: the prefix code menu clears prefix code rows only.
class VpnPrefixPage : public QWidget
{
    Q_OBJECT
public:
    explicit VpnPrefixPage(VpnPrefixTable &table, QWidget *parent = nullptr);

    VpnPrefixTable &table() const { return m_table; }
    TableGridView *grid() const { return m_grid; }

private:
    VpnPrefixTable &m_table;
    TableGridView *m_grid = nullptr;
};

} // namespace taroba
