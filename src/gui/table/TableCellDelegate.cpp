#include "gui/table/TableCellDelegate.h"

#include "gui/table/NumberEdit.h"

#include "core/tables/grid/StringGrid.h"
#include "core/tables/grid/GridRules.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QSignalBlocker>

namespace taroba {

namespace {

// The text an editor showed when it opened. An editor still showing it commits nothing, so
// merely opening a spin box on an empty cell does not store its minimum, nor a list on a text
// that is not among its entries store an empty text.
const char ShownTextProperty[] = "tarobaShownText";

} // namespace

TableCellDelegate::TableCellDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

namespace {

const StringGrid *gridOf(const QModelIndex &index)
{
    return qobject_cast<const StringGrid *>(index.model());
}

} // namespace

QWidget *TableCellDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                         const QModelIndex &index) const
{
    const StringGrid *grid = gridOf(index);
    const int row = grid ? grid->displayedToAll(index.row()) : -1;
    if (row <= 0)
        return nullptr;
    const CellEditor wanted = grid->rules() ? grid->rules()->editorFor(row, index.column()) : CellEditor();
    QWidget *editor = nullptr;
    switch (wanted.kind) {
    case CellEditor::Kind::List: {
        auto *box = new QComboBox(parent);
        box->setEditable(false);
        box->addItems(wanted.items);
        // A pick is a complete edit: store it at once, as a list offers nothing more to type.
        connect(box, qOverload<int>(&QComboBox::activated), this, [this, box](int) {
            auto *self = const_cast<TableCellDelegate *>(this);
            Q_EMIT self->commitData(box);
            Q_EMIT self->closeEditor(box, QAbstractItemDelegate::NoHint);
        });
        editor = box;
        break;
    }
    case CellEditor::Kind::Spin:
        editor = new NumberEdit(wanted.minimum, wanted.maximum, parent);
        break;
    case CellEditor::Kind::Text:
        editor = new QLineEdit(parent);
        break;
    }
    Q_UNUSED(option)
    editor->setAutoFillBackground(true);
    return editor;
}

void TableCellDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const QString text = index.data(Qt::EditRole).toString();
    const QSignalBlocker blocker(editor);
    if (auto *box = qobject_cast<QComboBox *>(editor)) {
        box->setCurrentIndex(box->findText(text, Qt::MatchExactly));
    } else if (auto *line = qobject_cast<QLineEdit *>(editor)) {
        line->setText(text);
    }
    editor->setProperty(ShownTextProperty, editorText(editor));
}

QString TableCellDelegate::editorText(const QWidget *editor)
{
    if (auto *box = qobject_cast<const QComboBox *>(editor))
        return box->currentIndex() < 0 ? QString() : box->currentText();
    if (auto *line = qobject_cast<const QLineEdit *>(editor))
        return line->text();
    return {};
}

void TableCellDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (m_committing || !index.isValid())
        return;
    const QString value = editorText(editor);
    if (value == editor->property(ShownTextProperty).toString() || value == index.data(Qt::EditRole).toString())
        return;
    m_committing = true;
    model->setData(index, value, Qt::EditRole);
    m_committing = false;
    // Judged once: a focus change after this stores and asks nothing more.
    editor->setProperty(ShownTextProperty, value);
}

bool TableCellDelegate::eventFilter(QObject *watched, QEvent *event)
{
    if (m_committing && (event->type() == QEvent::FocusOut || event->type() == QEvent::Hide))
        return false; // leave the editor to the commit already running
    return QStyledItemDelegate::eventFilter(watched, event);
}

CellColour TableCellDelegate::colourOf(const QModelIndex &index)
{
    const QVariant v = index.data(StringGrid::CellColourRole);
    return v.isValid() ? static_cast<CellColour>(v.toInt()) : CellColour::Normal;
}

QBrush TableCellDelegate::backgroundFor(CellColour colour, const QPalette &palette)
{
    switch (colour) {
    case CellColour::Locked:
        // The grey of an inactive window border: the cell does not apply to this row.
        return palette.brush(QPalette::Inactive, QPalette::Mid);
    case CellColour::Info:
        return palette.brush(QPalette::Inactive, QPalette::ToolTipBase);
    case CellColour::ReadOnly:
        return palette.brush(QPalette::Active, QPalette::Button);
    case CellColour::NotSaved:
    case CellColour::Normal:
        break;
    }
    return {};
}

QBrush TableCellDelegate::foregroundFor(CellColour colour, const QPalette &palette)
{
    switch (colour) {
    case CellColour::Info:
        return palette.brush(QPalette::Inactive, QPalette::ToolTipText);
    case CellColour::ReadOnly:
        return palette.brush(QPalette::Active, QPalette::ButtonText);
    case CellColour::NotSaved:
        // The text of a row the save leaves out stands apart; its tool tip says why.
        return palette.brush(QPalette::Active, QPalette::LinkVisited);
    case CellColour::Locked:
    case CellColour::Normal:
        break;
    }
    return {};
}

void TableCellDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const CellColour colour = colourOf(index);
    if (colour == CellColour::Normal)
        return;
    option->backgroundBrush = backgroundFor(colour, option->palette);
    const QBrush text = foregroundFor(colour, option->palette);
    if (text.style() != Qt::NoBrush)
        option->palette.setBrush(QPalette::Text, text);
}

} // namespace taroba
