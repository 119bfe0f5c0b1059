#pragma once

#include <QPersistentModelIndex>
#include <QStyledItemDelegate>

namespace taroba {

class StringGrid;
enum class CellColour;

// Editors and colours of every table cell. The editor kind comes from the grid's rules (a list
// without typing, a number box, a line edit); the colour from the model's colour role. A value is
// only ever handed to the model's setData(), which judges and stores it: this class holds no rule.
// An editor the user did not touch, or a value equal to the cell's text, commits nothing.
//
// Enter and Tab commit here, at once: a value the model refuses (its rules have said why) leaves a
// text editor open with the text typed and the focus in it, and closes a list with the cell as it
// was. A refusal on any other way out (a click on another cell) is reported by valueRefused(), and
// the view brings the user back to the cell.
class TableCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit TableCellDelegate(QObject *parent = nullptr);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

    // Background and text colours of a cell of the given colour class on a palette.
    static QBrush backgroundFor(CellColour colour, const QPalette &palette);
    static QBrush foregroundFor(CellColour colour, const QPalette &palette);
    static CellColour colourOf(const QModelIndex &index);
    // The text an editor holds, as it would be committed.
    static QString editorText(const QWidget *editor);

    // Commits the editor's value; closes the editor when it was stored (or nothing was to store).
    // A refused text stays in its open editor; a refused list pick closes the list. False on a
    // refusal.
    bool commitAndClose(QWidget *editor, QAbstractItemDelegate::EndEditHint hint);
    // The next editor opened on index shows text instead of the cell's (a refused value reopened).
    void setPendingText(const QPersistentModelIndex &index, const QString &text);

Q_SIGNALS:
    // The model refused value for index (its rules have said why). list: the editor was a list.
    void valueRefused(const QPersistentModelIndex &index, const QString &value, bool list);

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A refusal message is modal; while it is up the editor loses focus, which must not commit
    // or close it a second time.
    mutable bool m_committing = false;
    mutable bool m_lastRefused = false;
    mutable QPersistentModelIndex m_pendingIndex;
    mutable QString m_pendingText;
};

} // namespace taroba
