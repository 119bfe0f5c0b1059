#include "gui/table/TableGridView.h"

#include "core/tables/grid/StringGrid.h"
#include "core/tables/grid/GridRules.h"
#include "gui/table/FrozenColumnView.h"
#include "gui/table/TableCellDelegate.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QSet>
#include <QStyle>
#include <QTimer>

#include <algorithm>

namespace taroba {

namespace {
// How many cells of a column are measured to fit its width.
constexpr int kWidthSample = 64;
} // namespace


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
    // A title longer than a width the table set wraps onto a second line instead of being cut.
    horizontalHeader()->setDefaultAlignment(Qt::Alignment(Qt::AlignCenter) | Qt::Alignment(Qt::TextWordWrap));
    horizontalHeader()->setTextElideMode(Qt::ElideNone);
    // Sideways by pixels: a column passing under the fixed columns is never half hidden for good.
    setHorizontalScrollMode(ScrollPerPixel);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, &TableGridView::storeColumnWidth);

    m_frozen = new FrozenColumnView(this);
    auto *frozenDelegate = new TableCellDelegate(m_frozen);
    m_frozen->setItemDelegate(frozenDelegate);
    connect(m_delegate, &TableCellDelegate::valueRefused, this, &TableGridView::returnToRefusedCell);
    connect(frozenDelegate, &TableCellDelegate::valueRefused, this, &TableGridView::returnToRefusedCell);
    m_frozen->horizontalHeader()->setTextElideMode(Qt::ElideNone);
    m_frozen->hide();
    viewport()->stackUnder(m_frozen);
    // Both views show the same rows at the same place.
    // Both views show the same rows at the same place. Only this view scrolls (the other hands
    // its wheel here), so its position is the one that counts.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, m_frozen->verticalScrollBar(), &QScrollBar::setValue);
    connect(m_frozen->verticalScrollBar(), &QScrollBar::rangeChanged, this,
            [this] { m_frozen->verticalScrollBar()->setValue(verticalScrollBar()->value()); });
    connect(verticalHeader(), &QHeaderView::sectionResized, this, [this](int row, int, int size) {
        if (m_frozen->rowHeight(row) != size)
            m_frozen->setRowHeight(row, size);
    });
    // A fixed column dragged wider on its visible header is the column of this view.
    connect(m_frozen->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        if (isFrozenColumn(column) && size > 0 && columnWidth(column) != size)
            setColumnWidth(column, size);
    });
}

QTableView *TableGridView::frozenView() const
{
    return m_frozen;
}

bool TableGridView::isFrozenColumn(int column) const
{
    return m_grid && column >= 0 && column < m_grid->frozenColumns();
}

bool TableGridView::isEditing() const
{
    return state() == EditingState || m_frozen->isEditing();
}

void TableGridView::setGrid(StringGrid *grid)
{
    for (const auto &c : std::as_const(m_gridConnections))
        disconnect(c);
    m_gridConnections.clear();
    m_grid = grid;
    setModel(m_grid);
    QItemSelectionModel *own = nullptr;
    m_frozen->setModel(m_grid);
    if (m_grid) {
        own = m_frozen->selectionModel();
        m_frozen->setSelectionModel(selectionModel()); // one current cell, one selection
    }
    delete own;
    if (!m_grid) {
        m_frozen->hide();
        return;
    }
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
    applyFrozenColumns();
}

void TableGridView::applyFrozenColumns()
{
    if (!m_grid)
        return;
    for (int c = 0; c < m_grid->columnCount(); ++c) {
        m_frozen->setColumnHidden(c, !isFrozenColumn(c) || m_grid->isColumnHidden(c));
        if (isFrozenColumn(c))
            m_frozen->setColumnWidth(c, columnWidth(c));
    }
    updateFrozenGeometry();
}

int TableGridView::frozenWidth() const
{
    int width = 0;
    if (m_grid)
        for (int c = 0; c < std::min(m_grid->frozenColumns(), m_grid->columnCount()); ++c)
            if (!isColumnHidden(c))
                width += columnWidth(c);
    return width;
}

void TableGridView::updateFrozenGeometry()
{
    const int width = frozenWidth();
    if (!m_grid || width <= 0) {
        m_frozen->hide();
        return;
    }
    QHeaderView *header = m_frozen->horizontalHeader();
    header->setVisible(horizontalHeader()->isVisible());
    header->setFixedHeight(horizontalHeader()->height());
    const int top = horizontalHeader()->isVisible() ? horizontalHeader()->y() : viewport()->y();
    m_frozen->setGeometry(viewport()->x(), top, std::min(width, viewport()->width()),
                          viewport()->y() + viewport()->height() - top);
    m_frozen->show();
    m_frozen->verticalScrollBar()->setValue(verticalScrollBar()->value());
}

void TableGridView::fitHeaderHeight()
{
    // Two lines for the header when some title does not fit the width its column was given.
    if (!m_grid)
        return;
    QHeaderView *header = horizontalHeader();
    const QFontMetrics metrics = header->fontMetrics();
    const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    bool wraps = false;
    for (int c = 0; c < m_grid->columnCount() && !wraps; ++c)
        wraps = !isColumnHidden(c) && metrics.horizontalAdvance(m_grid->cell(0, c)) + 2 * margin + 4 > columnWidth(c);
    const int height = wraps ? header->sizeHint().height() + metrics.lineSpacing() : 0;
    if (header->minimumHeight() != height)
        header->setMinimumHeight(height);
}

void TableGridView::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    updateFrozenGeometry();
}

void TableGridView::updateGeometries()
{
    QTableView::updateGeometries();
    if (m_frozen)
        updateFrozenGeometry();
}

void TableGridView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    if (!index.isValid())
        return;
    QScrollBar *sideways = horizontalScrollBar();
    if (isFrozenColumn(index.column())) {
        // A fixed column is always in view: only the rows move.
        const int keep = sideways->value();
        QTableView::scrollTo(index, hint);
        sideways->setValue(keep);
        return;
    }
    QTableView::scrollTo(index, hint);
    // The cell must not end up under the fixed columns.
    const int covered = frozenWidth() - visualRect(index).left();
    if (covered > 0)
        sideways->setValue(sideways->value() - covered);
}

void TableGridView::connectGrid()
{
    auto afterReset = [this] {
        hideTitleRow();
        applyHiddenColumns();
        applyColumnWidths();
    };
    m_gridConnections << connect(m_grid, &QAbstractItemModel::modelReset, this, afterReset)
                      << connect(m_grid, &QAbstractItemModel::headerDataChanged, this,
                                 [this](Qt::Orientation orientation, int first, int last) {
                                     if (orientation == Qt::Horizontal)
                                         growToTitles(first, last);
                                 })
                      << connect(m_grid, &QAbstractItemModel::dataChanged, this, &TableGridView::noteChangedCells)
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
    for (int r = 0; r < model()->rowCount(); ++r) {
        if (isRowHidden(r) != (r == 0))
            setRowHidden(r, r == 0);
        if (m_frozen->isRowHidden(r) != (r == 0))
            m_frozen->setRowHidden(r, r == 0);
    }
}

void TableGridView::applyColumnWidths()
{
    if (!m_grid)
        return;
    m_applyingWidths = true;
    // A width the table set is the least a column gets: a list's longest entry still shows whole.
    for (int c = 0; c < m_grid->columnCount(); ++c)
        setColumnWidth(c, m_grid->hasColumnWidth(c) ? std::max(m_grid->columnWidth(c), listWidth(c))
                                                    : std::max(fittedWidth(c, true), listWidth(c)));
    m_applyingWidths = false;
    m_changedFirstRow = -1;
    applyFrozenColumns();
    fitHeaderHeight();
}

int TableGridView::fittedWidth(int column, bool withContent) const
{
    // The whole title on one line, and the cells' texts up to a sensible width (longer texts
    // show their start; the editor shows them whole).
    const QFontMetrics titleMetrics = horizontalHeader()->fontMetrics();
    const int headerMargin = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, horizontalHeader());
    int width = titleMetrics.horizontalAdvance(m_grid->cell(0, column)) + 2 * headerMargin + 8;
    if (withContent) {
        const QFontMetrics metrics = fontMetrics();
        const int cap = metrics.averageCharWidth() * 28;
        // A bounded sample of the cells, spread over the whole table: measuring every cell of a
        // large table made the window wait before it appeared.
        int content = 0;
        const QList<QStringList> &rows = m_grid->allRows();
        const qsizetype stride = std::max<qsizetype>(1, (rows.size() - 1) / kWidthSample);
        for (qsizetype r = 1; r < rows.size() && content < cap; r += stride) {
            const QString &text = rows.at(r).at(column);
            if (!text.isEmpty())
                content = std::max(content, metrics.horizontalAdvance(text));
        }
        const int cellMargin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
        width = std::max(width, std::min(content, cap) + 2 * cellMargin + 6);
    }
    return std::max(width, 24);
}

int TableGridView::listWidth(int column) const
{
    if (!m_grid || isColumnHidden(column))
        return 0;
    // The first row that offers a list stands for the column (its lists differ little by row).
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        const CellEditor editor = m_grid->index(r, column).data(StringGrid::CellEditorRole).value<CellEditor>();
        if (editor.kind != CellEditor::Kind::List)
            continue;
        const QFontMetrics metrics = fontMetrics();
        int widest = 0;
        for (const QString &entry : editor.items)
            widest = std::max(widest, metrics.horizontalAdvance(entry));
        // The closed box: its frame, margins and the arrow of its drop-down button.
        const int arrow = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
        return widest + arrow + 2 * style()->pixelMetric(QStyle::PM_ComboBoxFrameWidth, nullptr, this) + 12;
    }
    return 0;
}

void TableGridView::growToTitles(int first, int last)
{
    // Titles that follow the current row or the language widen a fitted column, never narrow it,
    // so the columns do not jump while the user moves through the rows.
    if (!m_grid)
        return;
    m_applyingWidths = true;
    for (int c = std::max(first, 0); c <= std::min(last, m_grid->columnCount() - 1); ++c)
        if (!m_grid->hasColumnWidth(c) && fittedWidth(c, false) > columnWidth(c))
            setColumnWidth(c, fittedWidth(c, false));
    m_applyingWidths = false;
    fitHeaderHeight();
}

void TableGridView::noteChangedCells(const QModelIndex &topLeft, const QModelIndex &bottomRight)
{
    if (!m_grid || !topLeft.isValid() || !bottomRight.isValid())
        return;
    const bool scheduled = m_changedFirstRow >= 0;
    if (!scheduled) {
        m_changedFirstRow = topLeft.row();
        m_changedLastRow = bottomRight.row();
        m_changedFirstColumn = topLeft.column();
        m_changedLastColumn = bottomRight.column();
        // Changes come in bursts (a paste over many rows): the columns grow once after them.
        QTimer::singleShot(0, this, &TableGridView::growToChangedCells);
        return;
    }
    m_changedFirstRow = std::min(m_changedFirstRow, topLeft.row());
    m_changedLastRow = std::max(m_changedLastRow, bottomRight.row());
    m_changedFirstColumn = std::min(m_changedFirstColumn, topLeft.column());
    m_changedLastColumn = std::max(m_changedLastColumn, bottomRight.column());
}

void TableGridView::growToChangedCells()
{
    if (!m_grid || m_changedFirstRow < 0)
        return;
    const QFontMetrics metrics = fontMetrics();
    const int cap = metrics.averageCharWidth() * 28;
    const int cellMargin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    const int lastColumn = std::min(m_changedLastColumn, m_grid->columnCount() - 1);
    const int lastRow = std::min(m_changedLastRow, m_grid->rowCount() - 1);
    m_applyingWidths = true;
    for (int c = std::max(m_changedFirstColumn, 0); c <= lastColumn; ++c) {
        if (m_grid->hasColumnWidth(c))
            continue;
        int content = 0;
        const int firstRow = std::max(m_changedFirstRow, 1);
        const int stride = std::max(1, (lastRow - firstRow + 1) / kWidthSample);
        for (int r = firstRow; r <= lastRow && content < cap; r += stride)
            content = std::max(content, metrics.horizontalAdvance(m_grid->displayedCell(r, c)));
        const int wanted = std::min(content, cap) + 2 * cellMargin + 6;
        if (wanted > columnWidth(c))
            setColumnWidth(c, wanted);
    }
    m_applyingWidths = false;
    m_changedFirstRow = -1;
}

void TableGridView::storeColumnWidth(int column, int oldSize, int newSize)
{
    Q_UNUSED(oldSize)
    // A width the user dragged survives a reset of the grid (a load, a filter change).
    if (m_grid && !m_applyingWidths && newSize > 0)
        m_grid->setColumnWidth(column, newSize);
    if (isFrozenColumn(column)) {
        if (m_frozen->columnWidth(column) != newSize && newSize > 0)
            m_frozen->setColumnWidth(column, newSize);
        updateFrozenGeometry();
    }
    if (!m_applyingWidths)
        fitHeaderHeight();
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
    for (int c = 0; c < m_grid->columnCount(); ++c) {
        update(m_grid->index(first.row(), c));
        if (isFrozenColumn(c))
            m_frozen->update(m_grid->index(first.row(), c));
    }
}

bool TableGridView::isEditAttempt(const QModelIndex &index, EditTrigger trigger) const
{
    // Mirrors when the base class would open an editor, so that the rules are asked (and may
    // warn) only when the user really tries to edit, not on every click.
    if (isEditing() || indexWidget(index) || isPersistentEditorOpen(index) || m_frozen->indexWidget(index)
        || m_frozen->isPersistentEditorOpen(index))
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
    return editCell(index, trigger, event);
}

bool TableGridView::editCell(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    if (m_grid && index.isValid() && isEditAttempt(index, trigger)) {
        const int row = rowOfIndex(index);
        if (row <= 0 || !(m_grid->flags(index) & Qt::ItemIsEditable))
            return false;
        // The user really tries to edit this cell: rules that warn on a first attempt do it now.
        m_grid->editStarting(index);
    }
    // A fixed column is seen in the view over the left edge: its editor opens there.
    if (index.isValid() && isFrozenColumn(index.column()) && m_frozen->isVisible())
        return m_frozen->editHere(index, trigger, event);
    return QTableView::edit(index, trigger, event);
}

void TableGridView::returnToRefusedCell(const QPersistentModelIndex &index, const QString &value, bool list)
{
    // Runs once the commit that refused has ended, and the editor may have been closed on the way
    // (the focus left the cell, another cell was clicked). The user comes back to the cell: a typed
    // text in a reopened editor, a list cell as it was, and never with the focus somewhere else
    // (the next key would go to a button).
    QTimer::singleShot(0, this, [this, index, value, list] {
        if (!index.isValid() || index.model() != m_grid || !isVisible())
            return;
        QAbstractItemView *owner = this;
        if (isFrozenColumn(index.column()) && m_frozen->isVisible())
            owner = m_frozen;
        if (isEditing()) {
            if (QWidget *editor = owner->indexWidget(index))
                editor->setFocus(Qt::OtherFocusReason);
            return;
        }
        if (currentIndex() != index)
            selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        owner->setFocus(Qt::OtherFocusReason);
        if (list)
            return;
        auto *delegate = qobject_cast<TableCellDelegate *>(owner->itemDelegate());
        if (delegate)
            delegate->setPendingText(index, value);
        edit(index);
        if (QWidget *editor = owner->indexWidget(index))
            editor->setFocus(Qt::OtherFocusReason);
        else if (delegate)
            delegate->setPendingText(QPersistentModelIndex(), QString());
    });
}

QModelIndex TableGridView::moveCurrentCell(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    return moveCursor(cursorAction, modifiers);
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
