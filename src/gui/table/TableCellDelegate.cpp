#include "gui/table/TableCellDelegate.h"

#include "gui/table/ListEditor.h"
#include "gui/table/NumberEdit.h"

#include "core/tables/grid/StringGrid.h"
#include "core/tables/grid/GridRules.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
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
    const CellEditor wanted = index.data(StringGrid::CellEditorRole).value<CellEditor>();
    QWidget *editor = nullptr;
    switch (wanted.kind) {
    case CellEditor::Kind::List: {
        auto *box = new ListEditor(parent);
        box->addItems(wanted.items);
        // A pick from the opened list is a complete edit; steps on the closed box are not.
        connect(box, &ListEditor::picked, this, [this, box] {
            const_cast<TableCellDelegate *>(this)->commitAndClose(box, QAbstractItemDelegate::NoHint);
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
    // A password is masked while it is typed too, unless the page shows passwords.
    if (auto *line = qobject_cast<QLineEdit *>(editor); line && grid->isColumnMasked(index.column()) && !grid->maskShown())
        line->setEchoMode(QLineEdit::Password);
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
    if (m_pendingIndex.isValid() && m_pendingIndex == index) {
        // Reopened after a refusal: the cell's own text is what it started from, the refused
        // text is what the user typed and may now correct.
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            line->setText(m_pendingText);
    }
    m_pendingIndex = QPersistentModelIndex();
    m_pendingText.clear();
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
    m_lastRefused = false;
    const QString value = editorText(editor);
    if (value == editor->property(ShownTextProperty).toString() || value == index.data(Qt::EditRole).toString())
        return;
    m_committing = true;
    const bool stored = model->setData(index, value, Qt::EditRole);
    m_committing = false;
    if (stored) {
        // Judged once: a focus change after this stores and asks nothing more.
        editor->setProperty(ShownTextProperty, value);
        return;
    }
    m_lastRefused = true;
    // The refused text is offered again: the view reopens the cell with it when the editor was
    // closed on the way (the focus left the cell, the current cell moved).
    Q_EMIT const_cast<TableCellDelegate *>(this)->valueRefused(QPersistentModelIndex(index), value,
                                                              qobject_cast<QComboBox *>(editor) != nullptr);
}

bool TableCellDelegate::commitAndClose(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    m_lastRefused = false;
    Q_EMIT commitData(editor);
    if (m_lastRefused) {
        m_lastRefused = false;
        if (qobject_cast<QComboBox *>(editor)) {
            // A refused pick leaves the cell as it was: close the list, the cell keeps the focus.
            auto *view = qobject_cast<QAbstractItemView *>(parent());
            Q_EMIT closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
            if (view)
                view->setFocus(Qt::OtherFocusReason);
        } else {
            // A refused text stays in its editor, which keeps the focus, to be corrected or
            // dropped with Escape.
            editor->setFocus(Qt::OtherFocusReason);
        }
        return false;
    }
    auto *view = qobject_cast<QAbstractItemView *>(parent());
    Q_EMIT closeEditor(editor, hint);
    // The view takes the focus back only when the editor still has it as far as Qt knows; a
    // window that a message box has just left may not be active again yet, and the focus would
    // then pass from the hidden editor to the next control (a tool button, which Space runs).
    if (view) {
        QWidget *now = view->window()->focusWidget();
        const bool inClosedEditor = now && (now == editor || editor->isAncestorOf(now));
        if (!now || inClosedEditor || !(now == view || view->isAncestorOf(now)))
            view->setFocus(Qt::OtherFocusReason);
    }
    return true;
}

void TableCellDelegate::setPendingText(const QPersistentModelIndex &index, const QString &text)
{
    m_pendingIndex = index;
    m_pendingText = text;
}

bool TableCellDelegate::eventFilter(QObject *watched, QEvent *event)
{
    if (m_committing && (event->type() == QEvent::FocusOut || event->type() == QEvent::Hide))
        return false; // leave the editor to the commit already running
    auto *editor = qobject_cast<QWidget *>(watched);
    if (editor && event->type() == QEvent::KeyPress) {
        // Enter and Tab commit here, at once, so that a refused value keeps its editor open.
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        switch (key->key()) {
        case Qt::Key_Tab:
            if (!plain)
                break;
            commitAndClose(editor, key->modifiers() & Qt::ShiftModifier ? QAbstractItemDelegate::EditPreviousItem
                                                                        : QAbstractItemDelegate::EditNextItem);
            return true;
        case Qt::Key_Backtab:
            if (!plain)
                break;
            commitAndClose(editor, QAbstractItemDelegate::EditPreviousItem);
            return true;
        case Qt::Key_Enter:
        case Qt::Key_Return:
            if (!plain)
                break;
            commitAndClose(editor, QAbstractItemDelegate::SubmitModelCache);
            return true;
        default:
            break;
        }
    }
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
