#include "gui/table/GridUndo.h"

#include <QUndoCommand>

namespace taroba {

// One step: the grids it changed, before and after.
class GridStepCommand : public QUndoCommand
{
public:
    GridStepCommand(GridUndo &owner, QList<GridUndo::GridChange> changes)
        : m_owner(owner)
        , m_changes(std::move(changes))
    {
    }

    void undo() override { m_owner.apply(m_changes, false); }
    void redo() override
    {
        if (m_done) {
            m_owner.apply(m_changes, true);
            return;
        }
        m_done = true; // pushed: the step is already in the grids
    }

private:
    GridUndo &m_owner;
    QList<GridUndo::GridChange> m_changes;
    bool m_done = false;
};

namespace {

bool sameData(const QList<QStringList> &a, const QList<QStringList> &b)
{
    if (a.size() != b.size())
        return false;
    // Rows are shared until they change: unchanged rows compare at once. The title row follows
    // the language and is no data.
    for (int r = 1; r < a.size(); ++r)
        if (a.at(r) != b.at(r))
            return false;
    return true;
}

} // namespace

GridUndo::GridUndo(QObject *parent)
    : QObject(parent)
{
    connect(&m_stack, &QUndoStack::indexChanged, this, &GridUndo::followCleanState);
}

GridUndo::~GridUndo()
{
    // The stack outlives the grid list (members go in reverse order) and tells of its last clear
    // when it goes: by then nobody here is listening.
    m_stack.disconnect(this);
}

void GridUndo::watch(StringGrid *grid)
{
    m_grids.append(grid);
    connect(grid, &StringGrid::commandStarted, this, &GridUndo::commandStarted);
    connect(grid, &StringGrid::commandFinished, this, &GridUndo::commandFinished);
    connect(grid, &StringGrid::changedOutsideEdit, this, &GridUndo::changedOutside);
    // A save marks every grid unmodified: that state is the clean point. A grid marked modified
    // outside the history (a library reloaded with changes not yet saved) makes it unreachable.
    connect(grid, &StringGrid::modifiedChanged, this, [this](bool modified) {
        if (m_applying || m_loading || m_commandDepth > 0)
            return;
        if (modified)
            m_stack.resetClean();
        else
            m_stack.setClean();
    });
}

void GridUndo::startAfresh()
{
    if (m_stack.count() > 0)
        m_stack.clear();
    m_stack.setClean();
}

void GridUndo::loadStarted()
{
    m_loading = true;
}

void GridUndo::loadEnded(bool loaded)
{
    m_loading = false;
    if (loaded)
        startAfresh();
}

void GridUndo::commandStarted()
{
    if (m_applying)
        return;
    if (m_commandDepth++ > 0)
        return;
    // Rows are shared, not copied, until they change.
    m_rowsAtStart.clear();
    for (const QPointer<StringGrid> &grid : std::as_const(m_grids))
        m_rowsAtStart.append(grid ? grid->allRows() : QList<QStringList>());
}

void GridUndo::commandFinished()
{
    if (m_applying || m_commandDepth == 0)
        return;
    if (--m_commandDepth > 0)
        return;
    QList<GridChange> changes;
    for (int i = 0; i < m_grids.size() && i < m_rowsAtStart.size(); ++i) {
        StringGrid *grid = m_grids.at(i);
        if (grid && !sameData(m_rowsAtStart.at(i), grid->allRows()))
            changes.append({grid, m_rowsAtStart.at(i), grid->allRows()});
    }
    m_rowsAtStart.clear();
    if (!changes.isEmpty())
        m_stack.push(new GridStepCommand(*this, std::move(changes)));
}

void GridUndo::apply(const QList<GridChange> &changes, bool forward)
{
    const bool outer = !m_applying;
    m_applying = true;
    // Rules told of a row put back may write to other grids of the step (names shown elsewhere,
    // locks); the second pass leaves every grid exactly as recorded.
    for (bool tellRules : {true, false})
        for (const GridChange &change : changes)
            if (change.grid)
                change.grid->restoreAllRows(forward ? change.after : change.before, tellRules);
    if (outer)
        m_applying = false;
}

void GridUndo::followCleanState()
{
    // Back at the clean point every grid holds what was opened or saved. Away from it, the rows
    // an undo or redo put back have marked their grids already.
    if (m_clearing || !m_stack.isClean())
        return;
    const bool outer = !m_applying;
    m_applying = true;
    for (const QPointer<StringGrid> &grid : std::as_const(m_grids))
        if (grid)
            grid->setModified(false);
    if (outer)
        m_applying = false;
}

void GridUndo::changedOutside()
{
    // Rows that an undo, redo or a running command sets off elsewhere are part of it; any other
    // change ends the history, and no undo leads back to the saved state any more.
    if (m_applying || m_loading || m_commandDepth > 0)
        return;
    m_clearing = true;
    m_stack.clear();
    m_stack.resetClean();
    m_clearing = false;
}

} // namespace taroba
