#pragma once

#include <QMetaType>
#include <QString>
#include <QStringList>

namespace taroba {

// The editor a cell gets. The grid's rules pick it per cell; the one cell delegate of the program
// builds it. Limits here only shape the editor: whatever is typed still reaches the rules'
// validation, which alone decides what is stored.
struct CellEditor {
    enum class Kind { Text, Spin, List };
    Kind kind = Kind::Text;
    int minimum = 0;   // Spin
    int maximum = 0;   // Spin
    QStringList items; // List: fixed texts, no typing
    int maxBytes = 0;  // Text: limit in bytes of the code page, 0 = none (checked by validation)

    static CellEditor text(int maxBytes = 0)
    {
        CellEditor e;
        e.maxBytes = maxBytes;
        return e;
    }
    static CellEditor spin(int minimum, int maximum)
    {
        CellEditor e;
        e.kind = Kind::Spin;
        e.minimum = minimum;
        e.maximum = maximum;
        return e;
    }
    static CellEditor list(const QStringList &items)
    {
        CellEditor e;
        e.kind = Kind::List;
        e.items = items;
        return e;
    }
};

} // namespace taroba

Q_DECLARE_METATYPE(taroba::CellEditor)

namespace taroba {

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
    NotSaved, // a row the next save leaves out, since it lacks what its file needs (palette: visited link)
};

// The rules of one grid. A StringGrid asks them: flags() whether a cell may be edited, setData()
// to judge a value before it is stored, data() for the colour of a cell. A table with several grids
// holds one rules object per grid. Rows are all-rows indexes throughout.
class GridRules
{
public:
    virtual ~GridRules() = default;

    // May the user edit this cell? A pure question: no message, no change.
    virtual bool mayEdit(int row, int column) const = 0;
    // An edit of this cell is about to start (the editor opens). Rules that warn once on a first
    // edit attempt do it here.
    virtual void editStarting(int row, int column) { Q_UNUSED(row) Q_UNUSED(column) }
    virtual CellEditor editorFor(int row, int column) const = 0;
    // Judges a value before it is stored; messages go through the table's Prompter. A refused value
    // is not stored, a replaced one is stored in its changed form.
    virtual CellVerdict validate(int row, int column, const QString &value) = 0;
    // A value was stored through setData (accepted or replaced).
    virtual void committed(int row, int column) { Q_UNUSED(row) Q_UNUSED(column) }
    // Rows were put back as they were (an undo or redo of an edit). Rules that keep state derived
    // from a row (locks that follow a type, names shown in other tables) bring it up to date; no
    // value is judged again.
    virtual void restored(int row) { Q_UNUSED(row) }
    // The current cell moved (all-rows index); rules whose titles follow the current row react here.
    virtual void currentCellChanged(int row, int column) { Q_UNUSED(row) Q_UNUSED(column) }
    virtual CellColour colour(int row, int column) const { Q_UNUSED(row) Q_UNUSED(column) return CellColour::Normal; }
    // A word about the cell for its tool tip (why a row is not saved); empty when there is none.
    virtual QString note(int row, int column) const { Q_UNUSED(row) Q_UNUSED(column) return {}; }
};

} // namespace taroba
