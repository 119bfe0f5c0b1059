#include "gui/table/TableGridView.h"

#include "core/tables/grid/StringGrid.h"
#include "core/tables/grid/GridRules.h"
#include "gui/table/TableCellDelegate.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSet>

#include <algorithm>

namespace taroba {

TableGridView::TableGridView(QWidget *parent)
    : QTableView(parent)
    , m_delegate(new TableCellDelegate(this))
{
    setItemDelegate(m_delegate);
    // A single click only selects; editing starts on a double click, F2 or typing, and each of
    // these asks the rules first.
    setEditTriggers(DoubleClicked | EditKeyPressed | AnyKeyPressed);
    setSelectionMode(ExtendedSelection);
    setSelectionBehavior(SelectItems);
    setTabKeyNavigation(true);
    setWordWrap(false);
    verticalHeader()->hide(); // column 0 is the table's own fixed column
    verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, &TableGridView::storeColumnWidth);
}

void TableGridView::setGrid(StringGrid *grid)
{
    for (const auto &c : std::as_const(m_gridConnections))
        disconnect(c);
    m_gridConnections.clear();
    m_grid = grid;
    setModel(m_grid);
    if (!m_grid)
        return;
    connectGrid();
    hideTitleRow();
    applyHiddenColumns();
    applyColumnWidths();
}

void TableGridView::applyHiddenColumns()
{
    if (!m_grid)
        return;
    for (int c = 0; c < m_grid->columnCount(); ++c)
        setColumnHidden(c, m_grid->isColumnHidden(c));
}

void TableGridView::connectGrid()
{
    auto afterReset = [this] {
        hideTitleRow();
        applyHiddenColumns();
        applyColumnWidths();
    };
    m_gridConnections << connect(m_grid, &QAbstractItemModel::modelReset, this, afterReset)
                      << connect(m_grid, &QAbstractItemModel::layoutChanged, this, [this] { hideTitleRow(); })
                      << connect(m_grid, &QAbstractItemModel::rowsInserted, this, [this] { hideTitleRow(); })
                      << connect(m_grid, &QAbstractItemModel::rowsRemoved, this, [this] { hideTitleRow(); })
                      << connect(m_grid, &QAbstractItemModel::columnsInserted, this, afterReset)
                      << connect(m_grid, &StringGrid::columnVisibilityChanged, this, [this] { applyHiddenColumns(); });
}

void TableGridView::hideTitleRow()
{
    if (!m_grid)
        return;
    for (int r = 0; r < model()->rowCount(); ++r)
        if (isRowHidden(r) != (r == 0))
            setRowHidden(r, r == 0);
}

void TableGridView::applyColumnWidths()
{
    if (!m_grid)
        return;
    m_applyingWidths = true;
    for (int c = 0; c < m_grid->columnCount(); ++c) {
        const int width = m_grid->columnWidth(c);
        if (width > 0)
            setColumnWidth(c, width);
    }
    m_applyingWidths = false;
}

void TableGridView::storeColumnWidth(int column, int oldSize, int newSize)
{
    Q_UNUSED(oldSize)
    // A width the user dragged survives a reset of the grid (a load, a filter change).
    if (m_grid && !m_applyingWidths && newSize > 0)
        m_grid->setColumnWidth(column, newSize);
}

QModelIndex TableGridView::indexOfCell(int row, int column) const
{
    if (!m_grid || row <= 0)
        return {};
    const int displayed = m_grid->allToDisplayed(row);
    if (displayed < 0)
        return {};
    return m_grid->index(displayed, column);
}

int TableGridView::rowOfIndex(const QModelIndex &index) const
{
    if (!m_grid || !index.isValid() || index.model() != m_grid || index.row() == 0)
        return -1;
    return m_grid->displayedToAll(index.row());
}

int TableGridView::currentCellRow() const
{
    return rowOfIndex(currentIndex());
}

int TableGridView::currentCellColumn() const
{
    return rowOfIndex(currentIndex()) > 0 ? currentIndex().column() : -1;
}

void TableGridView::setCurrentCell(int row, int column)
{
    const QModelIndex index = indexOfCell(row, column);
    if (index.isValid())
        setCurrentIndex(index);
}

QList<int> TableGridView::selectedCellRows() const
{
    QList<int> rows;
    if (!m_grid)
        return rows;
    if (selectionModel()) {
        QSet<int> seen;
        const QModelIndexList indexes = selectionModel()->selectedIndexes();
        for (const QModelIndex &index : indexes) {
            const int row = rowOfIndex(index);
            if (row > 0 && !seen.contains(row)) {
                seen.insert(row);
                rows << row;
            }
        }
        std::sort(rows.begin(), rows.end());
    }
    if (rows.isEmpty() && currentCellRow() > 0)
        rows << currentCellRow();
    return rows;
}

void TableGridView::repaintRow(int row)
{
    const QModelIndex first = indexOfCell(row, 0);
    if (!first.isValid())
        return;
    for (int c = 0; c < m_grid->columnCount(); ++c)
        update(m_grid->index(first.row(), c));
}

bool TableGridView::isEditAttempt(const QModelIndex &index, EditTrigger trigger) const
{
    // Mirrors when the base class would open an editor, so that the rules are asked (and may
    // warn) only when the user really tries to edit, not on every click.
    if (state() == EditingState || indexWidget(index) || isPersistentEditorOpen(index))
        return false;
    if (trigger == AllEditTriggers)
        return true;
    if (!(editTriggers() & trigger))
        return false;
    if (trigger == SelectedClicked && !(selectionModel() && selectionModel()->isSelected(index)))
        return false;
    return true;
}

bool TableGridView::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    if (m_grid && index.isValid() && isEditAttempt(index, trigger)) {
        const int row = rowOfIndex(index);
        if (row <= 0 || !(m_grid->flags(index) & Qt::ItemIsEditable))
            return false;
        // The user really tries to edit this cell: rules that warn on a first attempt do it now.
        if (GridRules *rules = m_grid->rules())
            rules->editStarting(row, index.column());
    }
    return QTableView::edit(index, trigger, event);
}

void TableGridView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    const int row = rowOfIndex(current);
    if (!m_grid || row <= 0)
        return;
    m_grid->setCurrentCell(row, current.column());
    Q_EMIT currentCellMoved(row, current.column());
}

} // namespace taroba
