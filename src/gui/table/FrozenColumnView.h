#pragma once

#include <QTableView>

namespace taroba {

class TableGridView;

// The fixed columns of a TableGridView, laid over its left edge. It shows the same grid with the
// same selection (so the current cell, selection and editing are one), but only the fixed columns,
// and never scrolls sideways. It holds no state of its own: the keyboard stays with the grid view,
// which also decides about every edit (the grid's rules) and every move of the current cell.
class FrozenColumnView : public QTableView
{
    Q_OBJECT
public:
    explicit FrozenColumnView(TableGridView *owner);

    bool isEditing() const { return state() == EditingState; }
    // Opens an editor in this view; the owner has already asked the rules.
    bool editHere(const QModelIndex &index, EditTrigger trigger, QEvent *event);
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;

protected:
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    TableGridView *m_owner;
};

} // namespace taroba
