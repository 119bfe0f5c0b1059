#pragma once

#include "core/tables/grid/GridRules.h"

#include <QStringList>

namespace taroba {

class PortTable;

// The editing rules of the port grid: which cells apply to a port's type, the editor of each field,
// the checks of every typed value, the colour of locked cells and the titles that follow the type of
// the current row. A member of the port table; the grid asks it through GridRules.
class PortGridRules : public GridRules
{
public:
    // Text cells of the port file hold at most this many bytes of the code page.
    static constexpr int kMaxCellBytes = 20;

    explicit PortGridRules(PortTable &table);

    // The grid's hooks: AdvStringGrid1CanEditCell, the gain warning of an edit attempt,
    // AdvStringGrid1GetEditorType, AdvStringGrid1CellValidate, the type pick after a commit,
    // AdvStringGrid1RowChanging (titles and the current-port box) and AdvStringGrid1GetCellColor.
    bool mayEdit(int row, int column) const override;
    void editStarting(int row, int column) override;
    CellEditor editorFor(int row, int column) const override;
    CellVerdict validate(int row, int column, const QString &value) override;
    void committed(int row, int column) override;
    void restored(int row) override;
    void currentCellChanged(int row, int column) override;
    CellColour colour(int row, int column) const override;

    // The gain warning comes once per run, on the first attempt to edit a gain cell.
    bool gainWarningPending() const { return m_gainWarningPending; }

private:
    PortTable &m_table;
    bool m_gainWarningPending = true;
};

} // namespace taroba
