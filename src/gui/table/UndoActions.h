#pragma once

class QAction;
class QMenu;
class QUndoStack;

namespace taroba {

struct UndoActions {
    QAction *undo = nullptr; // Undo_Action: Ctrl+Z
    QAction *redo = nullptr; // Redo_Action: Ctrl+Y and Ctrl+Shift+Z
};

// Undo and redo of an undo history in a menu, on their keys anywhere in the menu's window, enabled
// as the history allows. Their texts come from the window's text map.
UndoActions addUndoActions(QMenu *menu, QUndoStack *stack);

} // namespace taroba
