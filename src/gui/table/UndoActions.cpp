#include "gui/table/UndoActions.h"

#include <QAction>
#include <QMenu>
#include <QUndoStack>

namespace taroba {

UndoActions addUndoActions(QMenu *menu, QUndoStack *stack)
{
    UndoActions actions;
    actions.undo = menu->addAction(QStringLiteral("Undo"));
    actions.undo->setObjectName(QStringLiteral("Undo_Action"));
    actions.undo->setShortcut(QKeySequence::Undo);
    actions.redo = menu->addAction(QStringLiteral("Redo"));
    actions.redo->setObjectName(QStringLiteral("Redo_Action"));
    actions.redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    // The whole window: a grid, a page or the tool bar may hold the focus. An open cell editor
    // takes Ctrl+Z for its own text first.
    for (QAction *action : {actions.undo, actions.redo})
        action->setShortcutContext(Qt::WindowShortcut);
    actions.undo->setEnabled(stack->canUndo());
    actions.redo->setEnabled(stack->canRedo());
    QObject::connect(actions.undo, &QAction::triggered, stack, &QUndoStack::undo);
    QObject::connect(actions.redo, &QAction::triggered, stack, &QUndoStack::redo);
    QObject::connect(stack, &QUndoStack::canUndoChanged, actions.undo, &QAction::setEnabled);
    QObject::connect(stack, &QUndoStack::canRedoChanged, actions.redo, &QAction::setEnabled);
    return actions;
}

} // namespace taroba
