/*
 * Keeps a table of text rows as a Qt table model whose row 0 holds the titles. A filter builds a
 * sorted list of shown all-rows indexes (m_displayed), and every model call converts through it in
 * both directions. Edits from views go through setData(), which has the rules judge the value,
 * stores it inside a command scope and reports the rows that changed as before and after images
 * for an undo history. restoreRows() and restoreAllRows() put such images back. Every other data
 * change emits changedOutsideEdit() unless m_inEdit is set. CSV goes to and from the table-file
 * dialect in the process code page, with saving done through an atomic write.
 */
#include "core/tables/grid/StringGrid.h"

#include "core/base/AtomicSave.h"
#include "core/base/TextCodec.h"
#include "core/tables/grid/CsvDialect.h"
#include "core/tables/grid/GridRules.h"

#include <QFile>
#include <QIODevice>

namespace taroba {

StringGrid::StringGrid(QObject *parent)
    : StringGrid(1, 1, parent)
{
}

StringGrid::StringGrid(int rows, int columns, QObject *parent)
    : QAbstractTableModel(parent)
{
    setSize(rows, columns);
}

// Resizes to at least one row and one column; new cells and widths start empty, and the displayed
// list is rebuilt inside one model reset. It does not mark the grid modified.
void StringGrid::setSize(int rows, int columns)
{
    if (!m_inEdit)
        Q_EMIT changedOutsideEdit();
    beginResetModel();
    rows = std::max(rows, 1);
    columns = std::max(columns, 1);
    m_columns = columns;
    m_rows.resize(rows);
    // Rows of the right width stay as given (shared rows are not copied).
    for (QStringList &r : m_rows)
        if (r.size() != columns)
            r.resize(columns);
    m_widths.resize(columns, 0);
    rebuildDisplayed();
    endResetModel();
}

void StringGrid::setAllRowCount(int rows) { setSize(rows, m_columns); }
void StringGrid::setColumnCountAll(int columns) { setSize(allRowCount(), columns); }

int StringGrid::displayedRowCount() const { return static_cast<int>(m_displayed.size()); }

QString StringGrid::cell(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_columns)
        return {};
    return m_rows[row][column];
}

void StringGrid::setCell(int row, int column, const QString &text)
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_columns)
        return;
    if (m_rows[row][column] == text)
        return;
    m_rows[row][column] = text;
    // Title changes do not count as modifications, since row 0 is not data.
    if (row > 0)
        markModified();
    // The cell is repainted only when it is shown; a row hidden by the filter gets no signal.
    const int shown = allToDisplayed(row);
    if (shown >= 0) {
        const QModelIndex i = index(shown, column);
        Q_EMIT dataChanged(i, i);
        if (row == 0)
            Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
    }
}

// An out-of-range row reads as m_columns empty texts, so callers always get a full-width row.
QStringList StringGrid::rowCells(int row) const
{
    if (row < 0 || row >= m_rows.size())
        return QStringList(m_columns);
    return m_rows[row];
}

// Cells missing from the list become empty and extra ones are dropped. For example, with 4
// columns, {"a","b"} stores a, b, "", "". Nothing is signalled or marked when every cell already
// matches.
void StringGrid::setRowCells(int row, const QStringList &cells)
{
    if (row < 0 || row >= m_rows.size())
        return;
    bool changed = false;
    for (int c = 0; c < m_columns; ++c) {
        QString text = cells.value(c);
        if (m_rows[row][c] != text) {
            m_rows[row][c] = std::move(text);
            changed = true;
        }
    }
    if (!changed)
        return;
    if (row > 0)
        markModified();
    emitRowChanged(row);
}

void StringGrid::clearRow(int row)
{
    setRowCells(row, {});
}

// Clears the title row too, and marks the grid modified even when every cell was already empty.
void StringGrid::clearAll()
{
    beginResetModel();
    for (QStringList &r : m_rows)
        for (QString &c : r)
            c.clear();
    endResetModel();
    markModified();
}

// Outside an edit, every change also tells undo histories that earlier edits can no longer be
// undone on their own. modifiedChanged() fires only on the first change after a save or load.
void StringGrid::markModified()
{
    if (!m_inEdit)
        Q_EMIT changedOutsideEdit();
    if (!m_modified) {
        m_modified = true;
        Q_EMIT modifiedChanged(true);
    }
}

void StringGrid::setModified(bool modified)
{
    if (m_modified != modified) {
        m_modified = modified;
        Q_EMIT modifiedChanged(modified);
    }
}

void StringGrid::setRules(GridRules *rules)
{
    m_rules = rules;
    refreshAll();
}

void StringGrid::refreshRows(int first, int last)
{
    if (m_columns <= 0)
        return;
    // Clamps the span to existing rows; an empty span after clamping signals nothing.
    first = std::max(first, 0);
    last = std::min(last, allRowCount() - 1);
    if (first > last)
        return;
    // Displayed rows keep the order of all rows: the span maps onto one displayed span.
    int from = -1;
    int to = -1;
    // For example, rows 2 to 5 with row 3 filtered out may sit at displayed rows 1, 2 and 3. One
    // dataChanged over 1..3 then covers rows 2, 4 and 5, because hidden rows are not in the
    // displayed list.
    for (int r = first; r <= last; ++r) {
        const int shown = allToDisplayed(r);
        if (shown < 0)
            continue;
        if (from < 0)
            from = shown;
        to = shown;
    }
    if (from >= 0)
        Q_EMIT dataChanged(index(from, 0), index(to, m_columns - 1));
}

void StringGrid::refreshAll()
{
    if (displayedRowCount() > 0 && m_columns > 0)
        Q_EMIT dataChanged(index(0, 0), index(displayedRowCount() - 1, m_columns - 1));
}

// Only signals views; the model itself keeps serving hidden columns, and they are still written to
// CSV.
void StringGrid::setColumnHidden(int column, bool hidden)
{
    if (hidden == isColumnHidden(column))
        return;
    if (hidden)
        m_hiddenColumns.append(column);
    else
        m_hiddenColumns.removeAll(column);
    Q_EMIT columnVisibilityChanged();
}

void StringGrid::setColumnMasked(int column, bool masked)
{
    if (masked == isColumnMasked(column))
        return;
    if (masked)
        m_maskedColumns.append(column);
    else
        m_maskedColumns.removeAll(column);
    // Masking changes only what DisplayRole returns, so a repaint of all cells is enough.
    refreshAll();
}

void StringGrid::setMaskShown(bool shown)
{
    if (m_maskShown == shown)
        return;
    m_maskShown = shown;
    refreshAll();
}

void StringGrid::emitRowChanged(int row)
{
    const int shown = allToDisplayed(row);
    if (shown >= 0 && m_columns > 0)
        Q_EMIT dataChanged(index(shown, 0), index(shown, m_columns - 1));
    if (row == 0 && m_columns > 0)
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, m_columns - 1);
}

QString StringGrid::displayedCell(int displayedRow, int column) const
{
    return cell(displayedToAll(displayedRow), column);
}

void StringGrid::setDisplayedCell(int displayedRow, int column, const QString &text)
{
    const int row = displayedToAll(displayedRow);
    if (row >= 0)
        setCell(row, column, text);
}

void StringGrid::setTitles(const QStringList &titles)
{
    setRowCells(0, titles);
}

int StringGrid::columnWidth(int column) const
{
    const int width = m_widths.value(column, 0);
    // A width of 0 means none was set; 64 is the fallback that views receive.
    return width > 0 ? width : 64;
}

void StringGrid::setColumnWidth(int column, int width)
{
    if (column >= 0 && column < m_widths.size())
        m_widths[column] = std::max(width, 0);
}

// The condition is stored even while the filter is off, and takes effect when
// setFilterActive(true) rebuilds the list.
void StringGrid::setFilter(int column, const QString &condition)
{
    m_filterColumn = column;
    m_filterCondition = condition;
    if (m_filterActive) {
        beginResetModel();
        rebuildDisplayed();
        endResetModel();
    }
}

void StringGrid::setFilterActive(bool active)
{
    beginResetModel();
    m_filterActive = active;
    rebuildDisplayed();
    endResetModel();
}

void StringGrid::clearFilter()
{
    beginResetModel();
    m_filterActive = false;
    m_filterColumn = -1;
    m_filterCondition.clear();
    rebuildDisplayed();
    endResetModel();
}

// The list is rebuilt in ascending order, which allToDisplayed() relies on for its binary search.
// Row 0 is always kept. A filter column beyond a row's cells reads as an empty text, so an empty
// condition keeps exactly the rows whose filter cell is empty.
void StringGrid::rebuildDisplayed()
{
    m_displayed.clear();
    m_displayed.reserve(m_rows.size());
    for (int r = 0; r < m_rows.size(); ++r) {
        if (r > 0 && m_filterActive && m_filterColumn >= 0 && m_rows[r].value(m_filterColumn) != m_filterCondition)
            continue;
        m_displayed.append(r);
    }
}

int StringGrid::displayedToAll(int displayedRow) const
{
    return displayedRow >= 0 && displayedRow < m_displayed.size() ? m_displayed[displayedRow] : -1;
}

int StringGrid::allToDisplayed(int row) const
{
    if (row < 0 || row >= m_rows.size())
        return -1;
    // With no active filter, the displayed list holds every row in order, so the indexes coincide.
    if (!m_filterActive)
        return row;
    const auto it = std::lower_bound(m_displayed.cbegin(), m_displayed.cend(), row);
    return it != m_displayed.cend() && *it == row ? static_cast<int>(it - m_displayed.cbegin()) : -1;
}

void StringGrid::setCurrentCell(int row, int column)
{
    if (row == m_currentRow && column == m_currentColumn)
        return;
    m_currentRow = row;
    m_currentColumn = column;
    // The rules learn of the move before listeners of the signal, so titles that follow the
    // current row are already updated when views react.
    if (m_rules)
        m_rules->currentCellChanged(row, column);
    Q_EMIT currentCellChanged(row, column);
}

void StringGrid::setAllRows(QList<QStringList> rows)
{
    beginResetModel();
    // The widest row sets the column count (at least 1) and shorter rows are padded with empty
    // cells. For example, rows of 3 and 5 cells give 5 columns, and the first row gains 2 empty
    // cells. An empty list becomes a single empty row.
    int columns = 1;
    for (const QStringList &r : rows)
        columns = std::max(columns, static_cast<int>(r.size()));
    m_rows = std::move(rows);
    if (m_rows.isEmpty())
        m_rows.append(QStringList());
    m_columns = columns;
    // Rows of the right width stay as given (shared rows are not copied).
    for (QStringList &r : m_rows)
        if (r.size() != columns)
            r.resize(columns);
    m_widths.resize(columns, 0);
    rebuildDisplayed();
    endResetModel();
    // Marks the grid modified after the reset; inside restoreAllRows() m_inEdit keeps this from
    // emitting changedOutsideEdit().
    markModified();
}

bool StringGrid::loadCsv(QIODevice &device, QString *error)
{
    const QByteArray bytes = device.readAll();
    // An empty device fails and leaves the grid as it was.
    if (bytes.isEmpty()) {
        if (error)
            *error = QStringLiteral("File is empty");
        return false;
    }
    setAllRows(CsvDialect::read(bytes, TextCodec::ansi()));
    return true;
}

bool StringGrid::loadCsvFile(const QString &path, QString *error)
{
    QFile file(path);
    // A file that cannot be opened gets the same message as an empty one.
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("File is empty");
        return false;
    }
    return loadCsv(file, error);
}

QByteArray StringGrid::toCsv(bool *allConverted) const
{
    return CsvDialect::write(m_rows, TextCodec::ansi(), allConverted);
}

bool StringGrid::writeCsv(QIODevice &device, QString *error) const
{
    bool converted = true;
    const QByteArray bytes = toCsv(&converted);
    // The encoder only says that some cell failed, so the rows are encoded again one cell at a
    // time to name the first failure. The row is the all-rows index (0 is the title row) and the
    // column is 1-based: the cell at row 3, index 1 reads "row 3, column 2".
    if (!converted) {
        for (int r = 0; r < m_rows.size(); ++r)
            for (int c = 0; c < m_columns; ++c) {
                bool ok = true;
                TextCodec::ansi().fromUnicode(m_rows[r][c], &ok);
                if (!ok) {
                    if (error)
                        *error = QStringLiteral("row %1, column %2: \"%3\"").arg(r).arg(c + 1).arg(m_rows[r][c]);
                    return false;
                }
            }
    }
    // A short write counts as a failure, and the device's own error text is passed on.
    if (device.write(bytes) != bytes.size()) {
        if (error)
            *error = device.errorString();
        return false;
    }
    return true;
}

bool StringGrid::saveCsvFile(const QString &path, QString *error) const
{
    // saveAtomically receives the writer as a callback; any error from writeCsv reaches the caller
    // through why.
    return saveAtomically(
        path, [this](QIODevice &device, QString *why) { return writeCsv(device, why); }, error);
}

int StringGrid::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : displayedRowCount();
}

int StringGrid::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QVariant StringGrid::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    // Model rows are displayed indexes. From here on, row is the all-rows index that the rules and
    // cell() expect.
    const int row = displayedToAll(index.row());
    const int column = index.column();
    switch (role) {
    case Qt::EditRole:
        return cell(row, column);
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: {
        const QString text = cell(row, column);
        // The title row is never masked. A masked cell shows one circle per UTF-16 code unit, and
        // an empty cell stays empty, so masking reveals the length but not the text.
        if (row > 0 && !m_maskShown && isColumnMasked(column) && !text.isEmpty())
            return QString(text.size(), QChar(0x25CF));
        return text;
    }
    case CellColourRole: {
        CellColour colour = CellColour::Normal;
        if (row > 0 && m_rules)
            colour = m_rules->colour(row, column);
        // Column 0 is the fixed column of a table that has one: it looks read-only unless its rules
        // say more.
        if (row > 0 && colour == CellColour::Normal && column == 0 && m_frozenColumns > 0)
            colour = CellColour::ReadOnly;
        return static_cast<int>(colour);
    }
    case CellEditorRole:
        // The title row, and any cell in a grid without rules, gets a plain text editor with no
        // byte limit.
        return QVariant::fromValue(row > 0 && m_rules ? m_rules->editorFor(row, column) : CellEditor());
    case Qt::ToolTipRole:
    case Qt::AccessibleDescriptionRole:
        if (row > 0 && m_rules) {
            const QString note = m_rules->note(row, column);
            if (!note.isEmpty())
                return note;
        }
        return {};
    default:
        return {};
    }
}

void StringGrid::editStarting(const QModelIndex &index)
{
    // Only data rows reach the rules; the title row and invalid indexes are ignored.
    const int row = index.isValid() ? displayedToAll(index.row()) : -1;
    if (row > 0 && m_rules)
        m_rules->editStarting(row, index.column());
}

bool StringGrid::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // A message shown during validation runs the event loop, and a second setData arriving then is
    // refused rather than stored mid-judgement.
    if (!index.isValid() || role != Qt::EditRole || m_judging)
        return false;
    const int row = displayedToAll(index.row());
    const int column = index.column();
    if (row <= 0 || column >= m_columns)
        return false;
    QString text = value.toString();
    // Returning true without judging means that re-entering an unchanged value never triggers a
    // refusal or a warning.
    if (text == cell(row, column))
        return true; // already holds it: nothing to judge
    if (m_rules) {
        // mayEdit is checked again here because callers other than views (paste code, scripts)
        // need not have consulted flags().
        if (!m_rules->mayEdit(row, column))
            return false;
        // Judging may show a message, which runs events: nothing else is stored meanwhile.
        m_judging = true;
        const CellVerdict verdict = m_rules->validate(row, column, text);
        m_judging = false;
        if (verdict.kind == CellVerdict::Kind::Refuse)
            return false;
        if (verdict.kind == CellVerdict::Kind::Replace)
            text = verdict.text;
    }
    // The rows before, to hand the edit with every follow-up change of the rules to an undo
    // history (rows are shared, not copied, until they change).
    const QList<QStringList> rowsBefore = m_rows;
    // The value with everything the rules change with it, in this grid or another, is one step.
    const GridCommandScope command(*this);
    // Edits may nest when the rules' committed() writes back into this grid. Only the outermost
    // call clears m_inEdit, so follow-up writes never emit changedOutsideEdit().
    const bool outer = !m_inEdit;
    m_inEdit = true;
    setCell(row, column, text);
    if (m_rules)
        m_rules->committed(row, column);
    if (outer)
        m_inEdit = false;
    QList<GridRowImage> before;
    QList<GridRowImage> after;
    // Compares data rows present in both versions. Follow-up changes that the rules made to other
    // rows of this grid end up in the same images as the edited row.
    for (int r = 1; r < m_rows.size() && r < rowsBefore.size(); ++r) {
        if (m_rows.at(r) != rowsBefore.at(r)) {
            before.append({r, rowsBefore.at(r)});
            after.append({r, m_rows.at(r)});
        }
    }
    // If the rules added or removed rows, row-by-row images cannot undo the change, so listeners
    // are told that the history no longer holds.
    if (m_rows.size() != rowsBefore.size())
        Q_EMIT changedOutsideEdit(); // the rules reshaped the grid: not one undoable edit
    else if (!after.isEmpty())
        Q_EMIT edited(before, after);
    return true;
}

void StringGrid::restoreRows(const QList<GridRowImage> &rows, bool tellRules)
{
    const bool outer = !m_inEdit;
    m_inEdit = true;
    // All rows are written before any rule hears of them, so restored() sees the complete state
    // rather than a half-restored one.
    for (const GridRowImage &image : rows)
        setRowCells(image.row, image.cells);
    if (m_rules && tellRules)
        for (const GridRowImage &image : rows)
            m_rules->restored(image.row);
    if (outer)
        m_inEdit = false;
}

void StringGrid::restoreAllRows(const QList<QStringList> &rows, bool tellRules)
{
    if (rows.isEmpty())
        return;
    // With equal counts, only the data rows that differ are rewritten, so views are not reset and
    // the current cell is kept.
    if (rows.size() == m_rows.size()) {
        QList<GridRowImage> changed;
        for (int r = 1; r < rows.size(); ++r)
            if (rows.at(r) != m_rows.at(r))
                changed.append({r, rows.at(r)});
        restoreRows(changed, tellRules);
        return;
    }
    const bool outer = !m_inEdit;
    m_inEdit = true;
    QList<QStringList> all = rows;
    // The current title row replaces the recorded one, so titles stay in the language now in use.
    all[0] = m_rows.value(0);
    setAllRows(std::move(all));
    // The current row is clamped to the last row when the new row count leaves it behind.
    if (m_currentRow >= allRowCount())
        setCurrentCell(allRowCount() - 1, m_currentColumn);
    // Every data row is reported, even unchanged ones, since all rows were replaced.
    if (m_rules && tellRules)
        for (int r = 1; r < allRowCount(); ++r)
            m_rules->restored(r);
    if (outer)
        m_inEdit = false;
}

void StringGrid::beginCommand()
{
    Q_EMIT commandStarted();
}

void StringGrid::endCommand()
{
    Q_EMIT commandFinished();
}

// The horizontal header is the title row; a filtered-out title is impossible because row 0 is
// always displayed.
QVariant StringGrid::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole || role == Qt::AccessibleTextRole)
            return cell(0, section);
        return {};
    }
    if (role != Qt::DisplayRole)
        return {};
    // Vertical headers show all-rows indexes, so a filtered row keeps its number; the title row
    // shows 0.
    return displayedToAll(section);
}

Qt::ItemFlags StringGrid::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const int row = displayedToAll(index.row());
    // The title row is never editable. Without rules, every data cell is editable.
    if (row > 0 && (!m_rules || m_rules->mayEdit(row, index.column())))
        f |= Qt::ItemIsEditable;
    return f;
}

} // namespace taroba
