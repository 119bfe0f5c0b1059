#include "gui/table/GridUndo.h"

#include "core/tables/grid/GridRules.h"

#include <QHash>
#include <QSet>
#include <QUndoCommand>

#include <algorithm>
#include <optional>

namespace taroba {

// One step: the grids it changed, before and after.
class GridStepCommand : public QUndoCommand
{
public:
    GridStepCommand(GridUndo &owner, QList<GridUndo::GridChange> changes)
        : m_owner(owner)
        , m_changes(std::move(changes))
    {
    }

    void undo() override { m_owner.apply(m_changes, false); }
    void redo() override
    {
        if (m_done) {
            m_owner.apply(m_changes, true);
            return;
        }
        m_done = true; // pushed: the step is already in the grids
    }
    QList<GridUndo::GridChange> &changes() { return m_changes; }

private:
    GridUndo &m_owner;
    QList<GridUndo::GridChange> m_changes;
    bool m_done = false;
};

// One step of a table without grids: its contents before and after. Steps of one field that follow
// each other are one step ("typing a value" is undone as a whole).
class TableStepCommand : public QUndoCommand
{
public:
    static constexpr int Id = 0x7461; // any id shared by the table steps only

    TableStepCommand(GridUndo &owner, LibraryTable *table, QString field,
                     std::shared_ptr<LibraryTable::Snapshot> before, std::shared_ptr<LibraryTable::Snapshot> after)
        : m_owner(owner)
        , m_table(table)
        , m_field(std::move(field))
        , m_before(std::move(before))
        , m_after(std::move(after))
    {
    }

    int id() const override { return Id; }
    bool mergeWith(const QUndoCommand *other) override
    {
        const auto *next = static_cast<const TableStepCommand *>(other);
        if (next->m_table != m_table || next->m_field != m_field)
            return false;
        m_after = next->m_after;
        return true;
    }
    void undo() override { m_owner.applyTable(m_table, *m_before, m_field); }
    void redo() override
    {
        if (m_done) {
            m_owner.applyTable(m_table, *m_after, m_field);
            return;
        }
        m_done = true; // pushed: the change is already in the table
    }

private:
    GridUndo &m_owner;
    LibraryTable *m_table;
    QString m_field;
    std::shared_ptr<LibraryTable::Snapshot> m_before;
    std::shared_ptr<LibraryTable::Snapshot> m_after;
    bool m_done = false;
};

namespace {

bool sameData(const QList<QStringList> &a, const QList<QStringList> &b)
{
    if (a.size() != b.size())
        return false;
    // Rows are shared until they change: unchanged rows compare at once. The title row follows
    // the language and is no data.
    for (int r = 1; r < a.size(); ++r)
        if (a.at(r) != b.at(r))
            return false;
    return true;
}

} // namespace

GridUndo::GridUndo(QObject *parent)
    : QObject(parent)
{
    connect(&m_stack, &QUndoStack::indexChanged, this, &GridUndo::followCleanState);
}

GridUndo::~GridUndo()
{
    // The stack outlives the grid list (members go in reverse order) and tells of its last clear
    // when it goes: by then nobody here is listening.
    m_stack.disconnect(this);
}

void GridUndo::watch(StringGrid *grid)
{
    m_grids.append(grid);
    connect(grid, &StringGrid::commandStarted, this, &GridUndo::commandStarted);
    connect(grid, &StringGrid::commandFinished, this, &GridUndo::commandFinished);
    connect(grid, &StringGrid::changedOutsideEdit, this, &GridUndo::changedOutside);
    // A save marks every grid unmodified: that state is the clean point. A grid marked modified
    // outside the history (a library reloaded with changes not yet saved) makes it unreachable.
    connect(grid, &StringGrid::modifiedChanged, this, [this](bool modified) {
        if (m_applying || m_loading || m_switching || m_commandDepth > 0)
            return;
        if (modified)
            m_stack.resetClean();
        else
            m_stack.setClean();
    });
}

void GridUndo::watchTable(LibraryTable *table)
{
    m_tables.push_back({table, std::shared_ptr<LibraryTable::Snapshot>(table->snapshot())});
}

void GridUndo::rememberTables()
{
    for (WatchedTable &watched : m_tables)
        watched.contents = std::shared_ptr<LibraryTable::Snapshot>(watched.table->snapshot());
}

void GridUndo::tableChanged(LibraryTable *table, const QString &field)
{
    // A load, an undo or redo, or a grid command (the VPN grid holds a settings value) brings the
    // table's contents up to date when it ends.
    if (m_applying || m_loading || m_switching || m_commandDepth > 0)
        return;
    for (WatchedTable &watched : m_tables) {
        if (watched.table != table)
            continue;
        std::shared_ptr<LibraryTable::Snapshot> after(table->snapshot());
        if (watched.contents && after->file == watched.contents->file && after->rows == watched.contents->rows)
            return;
        std::shared_ptr<LibraryTable::Snapshot> before = watched.contents;
        watched.contents = after;
        if (before)
            m_stack.push(new TableStepCommand(*this, table, field, std::move(before), std::move(after)));
        return;
    }
}

void GridUndo::applyTable(LibraryTable *table, const LibraryTable::Snapshot &contents, const QString &field)
{
    const bool outer = !m_applying;
    m_applying = true;
    table->restore(contents);
    // Away from the clean point the table holds changes; back at it, followCleanState says so.
    table->setModified(true);
    if (outer)
        m_applying = false;
    rememberTables();
    Q_EMIT tableStepApplied(table, field);
}

// One grid's texts around a language switch: its rows and the distinct lists of each column
// (with a row that offers each) before; after, what the same cells and lists read.
struct GridUndo::GridTexts {
    QPointer<StringGrid> grid;
    QList<QStringList> before;
    QList<QStringList> after;
    QList<QList<QPair<int, QStringList>>> listsBefore; // per column: (row, items)
    // Per column: old text -> new text, none when the old text is said two ways.
    QHash<int, QHash<QString, std::optional<QString>>> listText; // items of the lists
    QHash<int, QHash<QString, std::optional<QString>>> cellText; // cells
};

void GridUndo::languageSwitchStarted()
{
    m_switching = true;
    m_textsBeforeSwitch.clear();
    for (const QPointer<StringGrid> &grid : std::as_const(m_grids)) {
        GridTexts texts;
        texts.grid = grid;
        if (grid) {
            texts.before = grid->allRows();
            if (GridRules *rules = grid->rules()) {
                const int columns = grid->columnCount();
                texts.listsBefore.resize(columns);
                for (int column = 0; column < columns; ++column) {
                    QSet<QStringList> seen;
                    for (int row = 1; row < texts.before.size(); ++row) {
                        const CellEditor editor = rules->editorFor(row, column);
                        if (editor.kind == CellEditor::Kind::List && !seen.contains(editor.items)) {
                            seen.insert(editor.items);
                            texts.listsBefore[column].append({row, editor.items});
                        }
                    }
                }
            }
        }
        m_textsBeforeSwitch.push_back(std::move(texts));
    }
}

bool GridUndo::translatedCell(const GridTexts &texts, int row, int column, QString *cell)
{
    // The same cell as the switch found it: what the same cell reads now.
    if (row < texts.before.size() && column < texts.before.at(row).size() && texts.before.at(row).at(column) == *cell) {
        *cell = texts.after.at(row).value(column);
        return true;
    }
    // A text of the column's lists, or one that a cell of the column held before the switch. A text
    // said two ways cannot be told for certain.
    for (const auto *learned : {&texts.listText, &texts.cellText}) {
        const auto map = learned->constFind(column);
        if (map == learned->cend())
            continue;
        const auto found = map->constFind(*cell);
        if (found == map->cend())
            continue;
        if (!found->has_value())
            return false;
        *cell = **found;
        return true;
    }
    // Any other text is the user's own, the same in every language.
    return true;
}

bool GridUndo::translated(QList<QStringList> *rows, const GridTexts &texts)
{
    for (int row = 0; row < rows->size(); ++row) {
        // The title row follows the language; a row as the switch found it reads as it does now.
        if (row == 0 || (row < texts.before.size() && rows->at(row) == texts.before.at(row))) {
            (*rows)[row] = texts.after.value(row, rows->at(row));
            continue;
        }
        QStringList &cells = (*rows)[row];
        for (int column = 0; column < cells.size(); ++column)
            if (!translatedCell(texts, row, column, &cells[column]))
                return false;
    }
    return true;
}

bool GridUndo::learnNewTexts(GridTexts &texts)
{
    texts.after = texts.grid->allRows();
    // A row the save left out moves the rows after it: no cell is where it was.
    if (texts.before.size() != texts.after.size())
        return false;
    const auto learn = [](QHash<int, QHash<QString, std::optional<QString>>> &learned, int column,
                          const QString &old, const QString &now) {
        QHash<QString, std::optional<QString>> &map = learned[column];
        const auto known = map.find(old);
        if (known == map.end())
            map.insert(old, now);
        else if (known->has_value() && **known != now)
            known->reset(); // said two ways
    };
    // Every list of each column, item by item.
    if (GridRules *rules = texts.grid->rules()) {
        for (int column = 0; column < texts.listsBefore.size(); ++column) {
            for (const auto &[row, items] : std::as_const(texts.listsBefore.at(column))) {
                const CellEditor now = rules->editorFor(row, column);
                if (now.kind != CellEditor::Kind::List || now.items.size() != items.size())
                    return false;
                for (int i = 0; i < items.size(); ++i)
                    learn(texts.listText, column, items.at(i), now.items.at(i));
            }
        }
    }
    // Every cell: texts of the program that no list offers (a row's name, a default the reload set).
    for (int row = 1; row < texts.before.size(); ++row) {
        const QStringList &was = texts.before.at(row);
        const QStringList &is = texts.after.at(row);
        for (int column = 0; column < was.size() && column < is.size(); ++column)
            learn(texts.cellText, column, was.at(column), is.at(column));
    }
    return true;
}

void GridUndo::languageSwitchEnded(bool reloaded)
{
    if (!m_switching)
        return;
    m_switching = false;
    std::vector<GridTexts> texts = std::move(m_textsBeforeSwitch);
    m_textsBeforeSwitch.clear();
    if (!reloaded) {
        rememberTables();
        return;
    }
    bool known = true;
    for (GridTexts &grid : texts)
        if (grid.grid && !learnNewTexts(grid))
            known = false;
    // Every step in the new language, or none.
    QList<QPair<GridStepCommand *, QList<GridChange>>> steps;
    for (int i = 0; known && i < m_stack.count(); ++i) {
        auto *step = dynamic_cast<GridStepCommand *>(const_cast<QUndoCommand *>(m_stack.command(i)));
        if (!step)
            continue;
        QList<GridChange> changes = step->changes();
        for (GridChange &change : changes) {
            const auto grid = std::find_if(texts.cbegin(), texts.cend(),
                                           [&change](const GridTexts &t) { return t.grid == change.grid; });
            if (grid != texts.cend() && (!translated(&change.before, *grid) || !translated(&change.after, *grid)))
                known = false;
        }
        steps.append({step, changes});
    }
    if (!known) {
        // The steps cannot be told in the new language for certain: the history ends here, as after
        // a change outside it, and the unsaved mark stays as it is.
        bool modified = false;
        for (const QPointer<StringGrid> &grid : std::as_const(m_grids))
            modified = modified || (grid && grid->isModified());
        for (const WatchedTable &watched : m_tables)
            modified = modified || watched.table->isModified();
        if (modified)
            changedOutside();
        else
            startAfresh();
        rememberTables();
        return;
    }
    for (auto &[step, changes] : steps)
        step->changes() = std::move(changes);
    rememberTables();
}

void GridUndo::startAfresh()
{
    // The library the language switch opens again is the same library.
    if (m_switching)
        return;
    if (m_stack.count() > 0)
        m_stack.clear();
    m_stack.setClean();
    rememberTables();
}

void GridUndo::loadStarted()
{
    m_loading = true;
}

void GridUndo::loadEnded(bool loaded)
{
    m_loading = false;
    if (loaded && !m_switching)
        startAfresh();
    else
        rememberTables();
}

void GridUndo::commandStarted()
{
    if (m_applying)
        return;
    if (m_commandDepth++ > 0)
        return;
    // Rows are shared, not copied, until they change.
    m_rowsAtStart.clear();
    for (const QPointer<StringGrid> &grid : std::as_const(m_grids))
        m_rowsAtStart.append(grid ? grid->allRows() : QList<QStringList>());
}

void GridUndo::commandFinished()
{
    if (m_applying || m_commandDepth == 0)
        return;
    if (--m_commandDepth > 0)
        return;
    QList<GridChange> changes;
    for (int i = 0; i < m_grids.size() && i < m_rowsAtStart.size(); ++i) {
        StringGrid *grid = m_grids.at(i);
        if (grid && !sameData(m_rowsAtStart.at(i), grid->allRows()))
            changes.append({grid, m_rowsAtStart.at(i), grid->allRows()});
    }
    m_rowsAtStart.clear();
    if (!changes.isEmpty())
        m_stack.push(new GridStepCommand(*this, std::move(changes)));
    rememberTables();
}

void GridUndo::apply(const QList<GridChange> &changes, bool forward)
{
    const bool outer = !m_applying;
    m_applying = true;
    // Rules told of a row put back may write to other grids of the step (names shown elsewhere,
    // locks); the second pass leaves every grid exactly as recorded.
    for (bool tellRules : {true, false})
        for (const GridChange &change : changes)
            if (change.grid)
                change.grid->restoreAllRows(forward ? change.after : change.before, tellRules);
    if (!outer)
        return;
    m_applying = false;
    rememberTables();
    // Where the step is: the first cell that differs, rows added or removed included.
    for (const GridChange &change : changes) {
        if (!change.grid)
            continue;
        const int rows = int(qMax(change.before.size(), change.after.size()));
        for (int row = 1; row < rows; ++row) {
            const QStringList was = change.before.value(row);
            const QStringList is = change.after.value(row);
            if (was == is)
                continue;
            const int columns = int(qMax(was.size(), is.size()));
            int column = 0;
            while (column < columns && was.value(column) == is.value(column))
                ++column;
            const int shownRow = qMin(row, change.grid->allRowCount() - 1);
            Q_EMIT stepApplied(change.grid, shownRow, column < columns ? column : 0);
            return;
        }
    }
}

void GridUndo::followCleanState()
{
    // Back at the clean point every grid holds what was opened or saved. Away from it, the rows
    // an undo or redo put back have marked their grids already.
    if (m_clearing || !m_stack.isClean())
        return;
    const bool outer = !m_applying;
    m_applying = true;
    for (const QPointer<StringGrid> &grid : std::as_const(m_grids))
        if (grid)
            grid->setModified(false);
    for (const WatchedTable &watched : m_tables)
        watched.table->setModified(false);
    if (outer)
        m_applying = false;
}

void GridUndo::changedOutside()
{
    // Rows that an undo, redo or a running command sets off elsewhere are part of it; any other
    // change ends the history, and no undo leads back to the saved state any more.
    if (m_applying || m_loading || m_switching || m_commandDepth > 0)
        return;
    m_clearing = true;
    m_stack.clear();
    m_stack.resetClean();
    m_clearing = false;
}

} // namespace taroba
