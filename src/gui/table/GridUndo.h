#pragma once

#include "core/tables/grid/StringGrid.h"

#include <QObject>
#include <QUndoStack>

namespace taroba {

// The undo history of the open library. Every edit a grid stores through setData() (a typed
// value, a list pick, a type change with all it does to its port) becomes one command that puts
// the changed rows back, and forward again. A change of a watched grid made any other way (a
// load, a paste, a table command) ends the history: an earlier edit could no longer be undone on
// its own without undoing that change too. Opening a library starts a new history; saving marks
// the clean point.
class GridUndo : public QObject
{
    Q_OBJECT
public:
    explicit GridUndo(QObject *parent = nullptr);

    QUndoStack &stack() { return m_stack; }
    void watch(StringGrid *grid);
    // A library was opened: nothing before it can be undone.
    void startAfresh();

private:
    void recordEdit(StringGrid *grid, const QList<GridRowImage> &before, const QList<GridRowImage> &after);
    void changedOutside();

    QUndoStack m_stack;
    bool m_applying = false; // an undo or redo runs: the changes it sets off are its own
    friend class GridEditCommand;
};

} // namespace taroba
