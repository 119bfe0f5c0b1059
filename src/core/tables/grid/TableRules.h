#pragma once

#include <QString>
#include <QStringList>

namespace taroba {

class StringGrid;

// What a view may ask of a table. One generic view and one cell delegate serve every table from
// this interface; rows are all-rows indexes.
struct CellEditor {
    enum class Kind { Text, Spin, List };
    Kind kind = Kind::Text;
    int minimum = 0;      // Spin
    int maximum = 0;      // Spin
    QStringList items;    // List: fixed texts, no typing
    int maxLength = 0;    // Text: 0 = no limit
};

struct CellVerdict {
    enum class Kind { Accept, Refuse, Replace };
    Kind kind = Kind::Accept;
    QString text; // Replace: the text to store instead

    static CellVerdict accept() { return {}; }
    static CellVerdict refuse() { return {Kind::Refuse, {}}; }
    static CellVerdict replace(const QString &t) { return {Kind::Replace, t}; }
};

enum class CellColour {
    Normal,
    Locked,   // grey: the cell does not apply (palette: inactive border)
    Info,     // info rows (palette: tool-tip base)
    ReadOnly, // read-only cells (palette: button face)
};

class TableRules
{
public:
    virtual ~TableRules() = default;
    virtual StringGrid &grid() = 0;
    virtual bool mayEdit(int row, int column) const = 0;
    virtual CellEditor editorFor(int row, int column) const = 0;
    // Judges a committed value; messages go through the table's Prompter. A refused value is not stored.
    virtual CellVerdict validate(int row, int column, const QString &value) = 0;
    // Called after a value was stored (accepted or replaced).
    virtual void committed(int row, int column) { Q_UNUSED(row) Q_UNUSED(column) }
    // The current cell moved (all-rows index); tables whose titles follow the current row react here.
    virtual void currentCellChanged(int row, int column) { Q_UNUSED(row) Q_UNUSED(column) }
    virtual CellColour colour(int row, int column) const { Q_UNUSED(row) Q_UNUSED(column) return CellColour::Normal; }
};

} // namespace taroba
