#pragma once

#include "core/tables/common/LibraryTable.h"
#include "core/tables/grid/StringGrid.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QUndoStack>

#include <memory>
#include <vector>

namespace taroba {

// The undo history of the open library. Every user's command on a watched grid (a value stored
// through setData() with all its rules change with it, a paste, a batch fill, rows added, cleared
// or removed, defaults restored) becomes one step that puts every changed grid back, and forward
// again. A change of a watched grid made any other way (a load, a table's own command) ends the
// history: an earlier step could no longer be undone on its own without undoing that change too.
// Opening a library starts a new history; opening and saving are the clean point, and the grids'
// unsaved mark follows it when an undo or redo reaches it or leaves it.
class GridUndo : public QObject
{
    Q_OBJECT
public:
    explicit GridUndo(QObject *parent = nullptr);
    ~GridUndo() override;

    QUndoStack &stack() { return m_stack; }
    void watch(StringGrid *grid);
    // A table whose contents are no grid (host settings, voice script): each change the user makes
    // is a step too, its contents before and after; further changes of the same field go into the
    // same step. The owner tells of every change through tableChanged().
    void watchTable(LibraryTable *table);
    void tableChanged(LibraryTable *table, const QString &field);
    // A library was opened: nothing before it can be undone.
    void startAfresh();
    // An open is loading the tables: what it changes is not an edit. An open that fails puts every
    // table back as it was and leaves the history as it was; one that succeeds starts it afresh.
    void loadStarted();
    void loadEnded(bool loaded);
    // A language switch opens the library again with every list text in the new language. The
    // history goes on across it: the grids' texts are noted before the switch, and after it each
    // step's rows take the new texts of the same cells and lists. A switch that does not happen
    // (reloaded false) leaves the history as it was.
    void languageSwitchStarted();
    void languageSwitchEnded(bool reloaded);

    // The rows of changed grids, before and after one step.
    struct GridChange {
        QPointer<StringGrid> grid;
        QList<QStringList> before;
        QList<QStringList> after;
    };

Q_SIGNALS:
    // An undo or redo put a step back or forward: the first cell it changed (row over all rows),
    // for the window to show where the change is.
    void stepApplied(StringGrid *grid, int row, int column);
    // The same for a step of a table without grids: the field it changed.
    void tableStepApplied(LibraryTable *table, const QString &field);

private:
    void commandStarted();
    void commandFinished();
    void changedOutside();
    void followCleanState();
    void apply(const QList<GridChange> &changes, bool forward);
    void applyTable(LibraryTable *table, const LibraryTable::Snapshot &contents, const QString &field);
    // What the watched tables hold now: the "before" of their next step.
    void rememberTables();
    struct GridTexts;
    // What each list item and cell text reads once the library is open again; false when the rows
    // are no longer where they were.
    static bool learnNewTexts(GridTexts &texts);
    // A cell or the rows of a step in the new language; false when a text cannot be told for certain.
    static bool translatedCell(const GridTexts &texts, int row, int column, QString *cell);
    static bool translated(QList<QStringList> *rows, const GridTexts &texts);

    QUndoStack m_stack;
    QList<QPointer<StringGrid>> m_grids;
    QList<QList<QStringList>> m_rowsAtStart; // every watched grid when the outermost command began
    int m_commandDepth = 0;
    bool m_applying = false; // an undo or redo runs: the changes it sets off are its own
    bool m_clearing = false;
    bool m_loading = false;
    bool m_switching = false; // a language switch reloads the library; the history stays
    std::vector<GridTexts> m_textsBeforeSwitch;
    struct WatchedTable {
        LibraryTable *table;
        std::shared_ptr<LibraryTable::Snapshot> contents;
    };
    std::vector<WatchedTable> m_tables;
    friend class GridStepCommand;
    friend class TableStepCommand;
};

} // namespace taroba
