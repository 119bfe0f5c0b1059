#include "gui/table/GridUndo.h"

#include <QPointer>
#include <QUndoCommand>

namespace taroba {

// One stored edit of one grid: the rows it changed, before and after.
class GridEditCommand : public QUndoCommand
{
public:
    GridEditCommand(GridUndo &owner, StringGrid *grid, QList<GridRowImage> before, QList<GridRowImage> after)
        : m_owner(owner)
        , m_grid(grid)
        , m_before(std::move(before))
        , m_after(std::move(after))
    {
    }

    void undo() override { apply(m_before); }
    void redo() override
    {
        if (m_done) {
            apply(m_after);
            return;
        }
        m_done = true; // pushed: the edit is already in the grid
    }

private:
    void apply(const QList<GridRowImage> &rows)
    {
        if (!m_grid)
            return;
        const bool outer = !m_owner.m_applying;
        m_owner.m_applying = true;
        m_grid->restoreRows(rows);
        if (outer)
            m_owner.m_applying = false;
    }

    GridUndo &m_owner;
    QPointer<StringGrid> m_grid;
    QList<GridRowImage> m_before;
    QList<GridRowImage> m_after;
    bool m_done = false;
};

GridUndo::GridUndo(QObject *parent)
    : QObject(parent)
{
}

void GridUndo::watch(StringGrid *grid)
{
    connect(grid, &StringGrid::edited, this,
            [this, grid](const QList<GridRowImage> &before, const QList<GridRowImage> &after) {
                recordEdit(grid, before, after);
            });
    connect(grid, &StringGrid::changedOutsideEdit, this, &GridUndo::changedOutside);
    // A save marks every grid unmodified: that state is the clean point.
    connect(grid, &StringGrid::modifiedChanged, this, [this](bool modified) {
        if (!modified && !m_applying)
            m_stack.setClean();
    });
}

void GridUndo::startAfresh()
{
    if (m_stack.count() > 0)
        m_stack.clear();
}

void GridUndo::recordEdit(StringGrid *grid, const QList<GridRowImage> &before, const QList<GridRowImage> &after)
{
    if (m_applying)
        return;
    m_stack.push(new GridEditCommand(*this, grid, before, after));
}

void GridUndo::changedOutside()
{
    // Rows that an undo or redo sets off elsewhere (names derived from the rows put back) are
    // part of it; any other change ends the history.
    if (m_applying)
        return;
    startAfresh();
}

} // namespace taroba
