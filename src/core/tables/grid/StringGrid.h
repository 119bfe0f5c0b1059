#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

class QIODevice;

namespace taroba {

class GridRules;

// The cells of one row at one moment: what an undo or redo of an edit puts back.
struct GridRowImage {
    int row = 0; // all-rows index
    QStringList cells;
};

// Text cells of one table. Row 0 is the title row, kept inside the grid as in the files; column 0 is
// the fixed column. A row filter can hide rows whose cell in one column differs from a condition
// text; row 0 always shows. Rows are addressed by all-rows index (place in the unfiltered table)
// or by displayed index. As a model it serves displayed rows, title row included, and offers the
// title row as horizontal header.
//
// The grid holds the rules of its table: flags() asks them whether a cell may be edited, setData()
// has them judge a value before it is stored (a refused value is never stored, whoever calls), and
// data() serves their colour under CellColourRole and their note as tool tip. setCell() and the bulk fills are the table's own
// writes and bypass the rules.
class StringGrid : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Role {
        CellColourRole = Qt::UserRole + 1, // int of CellColour
        CellEditorRole,                    // CellEditor: the editor the cell gets (a text field without rules)
    };

    explicit StringGrid(QObject *parent = nullptr);
    StringGrid(int rows, int columns, QObject *parent = nullptr);

    // The rules that judge edits; nullptr: every data cell is free text. Not owned.
    void setRules(GridRules *rules);
    GridRules *rules() const { return m_rules; }
    // A user really tries to edit this cell (not a query): rules that warn on a first attempt do it
    // now. Views call this, never the rules.
    void editStarting(const QModelIndex &index);
    // The rules' view of these rows changed (locks, colours, editability): views repaint them.
    void refreshRows(int first, int last);
    void refreshAll();

    // Size (all rows).
    int allRowCount() const { return static_cast<int>(m_rows.size()); }
    int displayedRowCount() const;
    int columnCountAll() const { return m_columns; }
    void setSize(int rows, int columns);
    void setAllRowCount(int rows);
    void setColumnCountAll(int columns);

    // Cells by all-rows index. Out-of-range reads give "", out-of-range writes are ignored.
    QString cell(int row, int column) const;
    void setCell(int row, int column, const QString &text);
    QStringList rowCells(int row) const;
    void setRowCells(int row, const QStringList &cells);
    void clearRow(int row);
    void clearAll(); // every cell of every row empty, size kept

    // Cells by displayed index.
    QString displayedCell(int displayedRow, int column) const;
    void setDisplayedCell(int displayedRow, int column, const QString &text);

    // Title row and column widths.
    QStringList titles() const { return rowCells(0); }
    void setTitles(const QStringList &titles);
    int columnWidth(int column) const; // 64 where no width was set
    void setColumnWidth(int column, int width); // 0: none set
    // Whether the table or the user set this column's width; views fit the other columns to their
    // content and title.
    bool hasColumnWidth(int column) const { return m_widths.value(column, 0) > 0; }

    // Filter.
    void setFilter(int column, const QString &condition);
    void setFilterActive(bool active);
    void clearFilter();
    bool filterActive() const { return m_filterActive; }
    int filterColumn() const { return m_filterColumn; }
    QString filterCondition() const { return m_filterCondition; }
    int displayedToAll(int displayedRow) const; // -1 when out of range
    int allToDisplayed(int row) const;          // -1 when hidden or out of range

    // Current cell (all-rows index), for tables whose rules follow the current row.
    int currentRow() const { return m_currentRow; }
    int currentColumn() const { return m_currentColumn; }
    void setCurrentCell(int row, int column);

    // CSV in the table-file dialect with the process code page.
    bool loadCsv(QIODevice &device, QString *error = nullptr);
    bool loadCsvFile(const QString &path, QString *error = nullptr); // "File is empty" for missing or empty
    // Writes every row; false with *error naming the first cell the code page cannot hold.
    bool writeCsv(QIODevice &device, QString *error = nullptr) const;
    QByteArray toCsv(bool *allConverted = nullptr) const;
    bool saveCsvFile(const QString &path, QString *error = nullptr) const; // atomic
    // Replaces every row at once (one reset, no per-cell signal); the grid size follows the rows.
    void setAllRows(QList<QStringList> rows);
    const QList<QStringList> &allRows() const { return m_rows; }

    // Columns that views do not show (the cells stay and are saved).
    void setColumnHidden(int column, bool hidden);
    bool isColumnHidden(int column) const { return m_hiddenColumns.contains(column); }
    // Columns that stay in view when a view scrolls sideways (the fixed column 0 by default).
    int frozenColumns() const { return m_frozenColumns; }
    void setFrozenColumns(int count) { m_frozenColumns = count; }
    // Columns whose cells are shown masked (the editor still shows and takes the real text).
    void setColumnMasked(int column, bool masked);
    bool isColumnMasked(int column) const { return m_maskedColumns.contains(column); }
    void setMaskShown(bool shown); // true: masked columns show their text
    bool maskShown() const { return m_maskShown; }

    // Puts rows back as they were before or after an edit (undo, redo): no value is judged, the
    // rules are told through GridRules::restored() unless tellRules is false.
    void restoreRows(const QList<GridRowImage> &rows, bool tellRules = true);
    // Puts every data row back as an undo or redo recorded them; the title row stays (titles
    // follow the language). With the same row count only the rows that differ change; otherwise
    // the rows are replaced at once. The rules are told of every row put back unless tellRules is
    // false.
    void restoreAllRows(const QList<QStringList> &rows, bool tellRules = true);

    // A user's command that changes more than one value (a paste, a fill, rows added, cleared or
    // removed, defaults restored, a stored value with all its rules do to other cells and grids)
    // runs between beginCommand() and endCommand(), best through a GridCommandScope. An undo
    // history makes all that changed meanwhile, in any grid, one step. Commands may nest.
    void beginCommand();
    void endCommand();

    // Changed since the last open or save: set by every change of a data cell.
    bool isModified() const { return m_modified; }
    void setModified(bool modified);

    // QAbstractItemModel over displayed rows.
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

Q_SIGNALS:
    void currentCellChanged(int row, int column);
    void columnVisibilityChanged();
    void modifiedChanged(bool modified);
    // A user's edit through setData() was stored: the rows it changed (the rules' follow-up
    // changes of the same grid included), before and after.
    void edited(const QList<taroba::GridRowImage> &before, const QList<taroba::GridRowImage> &after);
    // Data cells changed in any other way (a load, a paste, a table command): an earlier edit can
    // no longer be undone on its own.
    void changedOutsideEdit();
    void commandStarted();
    void commandFinished();

private:
    void rebuildDisplayed();
    void emitRowChanged(int row);
    void markModified();

    QList<QStringList> m_rows;
    int m_columns = 0;
    QList<int> m_widths;
    bool m_filterActive = false;
    int m_filterColumn = -1;
    QString m_filterCondition;
    QList<int> m_displayed; // all-rows indexes of displayed rows
    int m_currentRow = 1;
    int m_currentColumn = 1;
    GridRules *m_rules = nullptr;
    bool m_judging = false;
    bool m_inEdit = false; // storing an edit or putting rows back: not a change from outside
    QList<int> m_hiddenColumns;
    QList<int> m_maskedColumns;
    bool m_maskShown = false;
    int m_frozenColumns = 1;
    bool m_modified = false;
};

// Runs a user's command on a grid as one step of the undo history (see StringGrid::beginCommand).
class GridCommandScope
{
public:
    explicit GridCommandScope(StringGrid &grid)
        : m_grid(grid)
    {
        m_grid.beginCommand();
    }
    ~GridCommandScope() { m_grid.endCommand(); }
    GridCommandScope(const GridCommandScope &) = delete;
    GridCommandScope &operator=(const GridCommandScope &) = delete;

private:
    StringGrid &m_grid;
};

} // namespace taroba
