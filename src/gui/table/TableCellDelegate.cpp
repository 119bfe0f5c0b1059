#include "gui/table/TableCellDelegate.h"

#include "core/tables/grid/StringGrid.h"
#include "core/tables/grid/TableRules.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>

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

int TableCellDelegate::rowOf(const QModelIndex &index) const
{
    if (!m_rules || !index.isValid())
        return -1;
    return m_rules->grid().displayedToAll(index.row());
}

QWidget *TableCellDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                         const QModelIndex &index) const
{
    const int row = rowOf(index);
    if (row <= 0)
        return nullptr;
    const CellEditor wanted = m_rules->editorFor(row, index.column());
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
    case CellEditor::Kind::Spin: {
        auto *spin = new QSpinBox(parent);
        spin->setRange(wanted.minimum, wanted.maximum);
        editor = spin;
        break;
    }
    case CellEditor::Kind::Text: {
        auto *line = new QLineEdit(parent);
        if (wanted.maxLength > 0)
            line->setMaxLength(wanted.maxLength);
        editor = line;
        break;
    }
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
    } else if (auto *spin = qobject_cast<QSpinBox *>(editor)) {
        bool ok = false;
        const int value = text.trimmed().toInt(&ok);
        spin->setValue(ok ? value : spin->minimum());
    } else if (auto *line = qobject_cast<QLineEdit *>(editor)) {
        line->setText(text);
    }
    editor->setProperty(ShownTextProperty, editorText(editor));
}

QString TableCellDelegate::editorText(const QWidget *editor)
{
    if (auto *box = qobject_cast<const QComboBox *>(editor))
        return box->currentIndex() < 0 ? QString() : box->currentText();
    if (auto *spin = qobject_cast<const QSpinBox *>(editor))
        return QString::number(spin->value());
    if (auto *line = qobject_cast<const QLineEdit *>(editor))
        return line->text();
    return {};
}

void TableCellDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    const int row = rowOf(index);
    if (m_validating || row <= 0)
        return;
    QString value = editorText(editor);
    if (value == editor->property(ShownTextProperty).toString() || value == index.data(Qt::EditRole).toString())
        return;

    const int column = index.column();
    // The index may not survive what the rules do while judging (a message box runs events), so
    // the cell is addressed again by its all-rows position afterwards.
    m_validating = true;
    const CellVerdict verdict = m_rules->validate(row, column, value);
    m_validating = false;
    // Judged once: a focus change after this stores and asks nothing more.
    editor->setProperty(ShownTextProperty, value);
    switch (verdict.kind) {
    case CellVerdict::Kind::Refuse:
        return;
    case CellVerdict::Kind::Replace:
        value = verdict.text;
        break;
    case CellVerdict::Kind::Accept:
        break;
    }
    Q_UNUSED(model) // the view's model is the rules' grid
    m_rules->grid().setCell(row, column, value);
    m_rules->committed(row, column);
}

bool TableCellDelegate::eventFilter(QObject *watched, QEvent *event)
{
    if (m_validating && (event->type() == QEvent::FocusOut || event->type() == QEvent::Hide))
        return false; // leave the editor to the commit already running
    return QStyledItemDelegate::eventFilter(watched, event);
}

CellColour TableCellDelegate::colourOf(const QModelIndex &index) const
{
    const int row = rowOf(index);
    if (row <= 0)
        return CellColour::Normal;
    const CellColour colour = m_rules->colour(row, index.column());
    // Column 0 is every table's fixed column: it looks like a read-only cell unless its rules say more.
    if (colour == CellColour::Normal && index.column() == 0)
        return CellColour::ReadOnly;
    return colour;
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
