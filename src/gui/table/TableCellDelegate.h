#pragma once

#include <QStyledItemDelegate>

namespace taroba {

class StringGrid;
class TableRules;
enum class CellColour;

// Editors and colours of every table cell, taken from the table's rules: a list without typing,
// a spin box with limits or a line edit with a length limit. A committed value goes through the
// rules' validation first; a refused value never reaches the grid, a replaced one is stored in
// its changed form. An editor the user did not touch, or a value equal to the cell's text,
// commits nothing.
class TableCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit TableCellDelegate(QObject *parent = nullptr);

    void setRules(TableRules *rules) { m_rules = rules; }
    TableRules *rules() const { return m_rules; }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

    // Background and text colours of a cell of the given colour class on a palette.
    static QBrush backgroundFor(CellColour colour, const QPalette &palette);
    static QBrush foregroundFor(CellColour colour, const QPalette &palette);
    // Colour class of a cell of the view's model (Normal for the title row or without rules);
    // the fixed column 0 reads as ReadOnly where the rules leave it Normal.
    CellColour colourOf(const QModelIndex &index) const;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int rowOf(const QModelIndex &index) const;
    static QString editorText(const QWidget *editor);

    TableRules *m_rules = nullptr;
    // A refusal message is modal; while it is up the editor loses focus, which must not commit
    // or close it a second time.
    mutable bool m_validating = false;
};

} // namespace taroba
