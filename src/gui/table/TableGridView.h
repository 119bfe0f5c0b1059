#pragma once

#include <QList>
#include <QPersistentModelIndex>
#include <QTableView>

namespace taroba {

class FrozenColumnView;
class StringGrid;
class TableCellDelegate;

// The one table view of the program. It shows a StringGrid, which with its rules decides whether a
// cell may be edited, which editor it gets, whether a committed value is kept and how a cell is
// coloured. Row 0 of the grid is the title row; the view hides it and shows it as the horizontal
// header instead. Cells are painted by the delegate, never by widgets.
//
// The grid's fixed columns (StringGrid::frozenColumns(), column 0 by default) stay in view when the
// view scrolls sideways: a second view over the left edge shows them, sharing the grid and the
// selection. Columns whose width neither the table nor the user set are fitted to their content
// and their title; a width the user drags is kept in the grid.
//
// Rows given to and returned by the public functions are all-rows indexes of the grid.
class TableGridView : public QTableView
{
    Q_OBJECT
public:
    explicit TableGridView(QWidget *parent = nullptr);

    // Shows grid. The grid must outlive the view or be replaced first.
    void setGrid(StringGrid *grid);
    StringGrid *grid() const { return m_grid; }
    TableCellDelegate *cellDelegate() const { return m_delegate; }
    // The view of the fixed columns over the left edge.
    QTableView *frozenView() const;
    bool isFrozenColumn(int column) const;

    // Model index of a cell; invalid when the row is hidden by the filter or out of range.
    QModelIndex indexOfCell(int row, int column) const;
    // All-rows index of a model row; -1 for the title row or out of range.
    int rowOfIndex(const QModelIndex &index) const;

    int currentCellRow() const;    // -1 when there is no current data cell
    int currentCellColumn() const; // -1 when there is no current data cell
    void setCurrentCell(int row, int column);

    // Rows that hold at least one selected cell, top to bottom; the current row when nothing is
    // selected; empty when there is neither.
    QList<int> selectedCellRows() const;

    // Column widths of the grid onto the header (after set-up or a reset of the grid); columns
    // without a set width are fitted to their content and title.
    void applyColumnWidths();
    void repaintRow(int row);

    bool isEditing() const;
    using QTableView::edit; // edit(index): opens the editor when the rules allow
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;

    // For the view of the fixed columns: edits and cursor moves are decided here.
    bool editCell(const QModelIndex &index, EditTrigger trigger, QEvent *event);
    QModelIndex moveCurrentCell(CursorAction cursorAction, Qt::KeyboardModifiers modifiers);

Q_SIGNALS:
    // The current cell moved to a data cell; the grid and its rules have already been told.
    void currentCellMoved(int row, int column);

protected:
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void resizeEvent(QResizeEvent *event) override;
    void updateGeometries() override;

private:
    void returnToRefusedCell(const QPersistentModelIndex &index, const QString &value, bool list);
    bool isEditAttempt(const QModelIndex &index, EditTrigger trigger) const;
    void hideTitleRow();
    void applyHiddenColumns();
    void connectGrid();
    void storeColumnWidth(int column, int oldSize, int newSize);
    void applyFrozenColumns();
    void updateFrozenGeometry();
    void fitHeaderHeight();
    int frozenWidth() const;
    int fittedWidth(int column, bool withContent) const;
    // The width that shows the longest entry of the column's list whole in a closed list editor;
    // 0 for a column without a list.
    int listWidth(int column) const;
    void growToTitles(int first, int last);
    void noteChangedCells(const QModelIndex &topLeft, const QModelIndex &bottomRight);
    void growToChangedCells();

    StringGrid *m_grid = nullptr;
    TableCellDelegate *m_delegate = nullptr;
    QList<QMetaObject::Connection> m_gridConnections;
    bool m_applyingWidths = false;
    FrozenColumnView *m_frozen = nullptr;
    // Cells changed since the columns were last grown to their content (all-rows span, columns).
    int m_changedFirstRow = -1;
    int m_changedLastRow = -1;
    int m_changedFirstColumn = -1;
    int m_changedLastColumn = -1;
};

} // namespace taroba
