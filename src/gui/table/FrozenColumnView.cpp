#include "gui/table/FrozenColumnView.h"

#include "gui/table/TableGridView.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QHeaderView>

namespace taroba {

FrozenColumnView::FrozenColumnView(TableGridView *owner)
    : QTableView(owner)
    , m_owner(owner)
{
    setObjectName(QStringLiteral("FrozenColumns"));
    // Clicks select here, but the keyboard focus belongs to the grid view.
    setFocusProxy(owner);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollMode(ScrollPerPixel);
    setVerticalScrollMode(owner->verticalScrollMode());
    setEditTriggers(owner->editTriggers());
    setSelectionMode(owner->selectionMode());
    setSelectionBehavior(owner->selectionBehavior());
    setTabKeyNavigation(owner->tabKeyNavigation());
    setWordWrap(owner->wordWrap());
    setShowGrid(owner->showGrid());
    setAutoScroll(false); // the grid view scrolls, this view follows
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    verticalHeader()->setDefaultSectionSize(owner->verticalHeader()->defaultSectionSize());
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(owner->horizontalHeader()->defaultAlignment());
    horizontalHeader()->setTextElideMode(owner->horizontalHeader()->textElideMode());
}

bool FrozenColumnView::editHere(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    return QTableView::edit(index, trigger, event);
}

bool FrozenColumnView::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    // Every edit goes through the grid view: it asks the rules and opens the editor where the
    // cell can be seen (here for a fixed column, in the grid view for the others).
    return m_owner->editCell(index, trigger, event);
}

QModelIndex FrozenColumnView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    // Tab out of an editor here moves on across all columns, as in the grid view.
    return m_owner->moveCurrentCell(cursorAction, modifiers);
}

void FrozenColumnView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    // The grid view scrolls; this view follows its rows.
    Q_UNUSED(index)
    Q_UNUSED(hint)
}

void FrozenColumnView::wheelEvent(QWheelEvent *event)
{
    QCoreApplication::sendEvent(m_owner->viewport(), event);
}

void FrozenColumnView::contextMenuEvent(QContextMenuEvent *event)
{
    // The grid's menu is the grid view's, wherever the user clicked.
    QWidget *target = m_owner->viewport();
    QContextMenuEvent forwarded(event->reason(), target->mapFromGlobal(event->globalPos()), event->globalPos(),
                                event->modifiers());
    QCoreApplication::sendEvent(target, &forwarded);
    event->setAccepted(forwarded.isAccepted());
}

} // namespace taroba
