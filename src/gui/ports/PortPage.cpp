/*
 * Builds the port page over a PortTable: a type filter combo, a password-mask check box, four info
 * labels, and a TableGridView that shows the table's grid, plus a context menu of record commands.
 * User actions go to the table or to the PortRecordCopy the page owns. The table's signals come
 * back to rebuild the filter and refill the info labels. Paste and batch paste stay disabled until
 * a record has been copied, and each copy updates their enabled state.
 */
#include "gui/ports/PortPage.h"

#include "core/tables/ports/PortRecordCopy.h"
#include "core/tables/ports/PortTable.h"
#include "gui/ports/TForm_TPRecordPaste.h"
#include "gui/table/TableGridView.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace taroba {

namespace {

// Decodes the non-ASCII captions as UTF-8 into a QString.
QString u(const char *utf8) { return QString::fromUtf8(utf8); }

// Appends an action with the given text and gives it the object name; the menu creates the action
// as its child.
QAction *addItem(QMenu *menu, const char *name, const QString &text)
{
    QAction *action = menu->addAction(text);
    action->setObjectName(QLatin1String(name));
    return action;
}

} // namespace

// m_copy is built from the same table in the initialiser list, before the body runs, because
// buildMenu reads hasCopy() and the batch dialog takes a reference to it.
PortPage::PortPage(PortTable &table, QWidget *parent)
    : QWidget(parent)
    , m_table(table)
    , m_copy(std::make_unique<PortRecordCopy>(table))
{
    setObjectName(QStringLiteral("PortPage"));

    m_filterLabel = new QLabel(u("类型过滤:"), this);
    m_filterLabel->setObjectName(QStringLiteral("TeScrollingLabel1"));
    m_typeFilter = new QComboBox(this);
    m_typeFilter->setObjectName(QStringLiteral("portType_TeSComboBox"));
    m_typeFilter->setEditable(false);
    m_typeFilter->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_filterLabel->setBuddy(m_typeFilter);

    // Passwords stay masked in the grid unless the user asks to see them; an open editor always
    // shows the text being typed.
    m_showPasswords = new QCheckBox(u("显示密码"), this);
    m_showPasswords->setObjectName(QStringLiteral("ShowPasswords_TeCheckBox"));
    // The box starts from the grid's current mask state so the two agree; toggling writes it back
    // through the lambda connected below.
    m_showPasswords->setChecked(m_table.grid().maskShown());

    m_infoBox = new QGroupBox(u("当前端口信息"), this);
    m_infoBox->setObjectName(QStringLiteral("TeEffectGroupBox1"));
    auto *infoLayout = new QHBoxLayout(m_infoBox);
    // Four labels in order, so showPortInfo's text i lands in label i.
    for (int i = 1; i <= 4; ++i) {
        auto *label = new QLabel(m_infoBox);
        label->setObjectName(QStringLiteral("Field%1_TeScrollingLabel").arg(i));
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        infoLayout->addWidget(label, 1);
        m_infoLabels << label;
    }

    m_grid = new TableGridView(this);
    m_grid->setObjectName(QStringLiteral("AdvStringGrid1"));
    m_grid->setGrid(&m_table.grid());
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);

    auto *top = new QHBoxLayout;
    top->addWidget(m_filterLabel);
    top->addWidget(m_typeFilter);
    top->addWidget(m_showPasswords);
    top->addWidget(m_infoBox, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);

    buildMenu();
    // Made once and reused for every batch paste; it works on the page's record copy.
    m_batchDialog = new TForm_TPRecordPaste(*m_copy, m_table.prompter(), this);

    // qOverload picks the int overload of currentIndexChanged, so only user or programmatic index
    // changes that are not blocked reach the table.
    connect(m_typeFilter, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &PortPage::portType_TeSComboBoxChange);
    connect(m_showPasswords, &QCheckBox::toggled, this, [this](bool shown) { m_table.grid().setMaskShown(shown); });
    connect(&m_table, &PortTable::typeFilterIndexChanged, this, &PortPage::refreshTypeFilter);
    connect(&m_table, &PortTable::currentPortInfoChanged, this, &PortPage::showPortInfo);
    connect(m_grid, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        // The press has already made the clicked cell current (a press inside the selection
        // keeps the selection), so the commands act on what the user pointed at.
        m_menu->popup(m_grid->viewport()->mapToGlobal(pos));
    });
    // Initial sync of the combo with the table's entries and selection.
    refreshTypeFilter(m_table.typeFilterIndex());
}

PortPage::~PortPage() = default;

void PortPage::buildMenu()
{
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("TP_Grid_PopupMenu"));
    m_copyAction = addItem(m_menu, "TP_RecCopy_N1", u("记录复制"));
    m_pasteAction = addItem(m_menu, "TP_RecV_N2", u("记录粘贴"));
    // Not in any language pack: the same text in every language.
    m_batchAction = addItem(m_menu, "TP_RecVAutoNum_N9", u("批量记录粘贴(自动编号)"));
    m_deleteAction = addItem(m_menu, "N4", u("删除记录"));
    // Right after construction these follow whatever the copy object already holds.
    m_pasteAction->setEnabled(m_copy->hasCopy());
    m_batchAction->setEnabled(m_copy->hasCopy());
    connect(m_copyAction, &QAction::triggered, this, &PortPage::TP_RecCopy_N1Click);
    connect(m_pasteAction, &QAction::triggered, this, &PortPage::TP_RecV_N2Click);
    connect(m_batchAction, &QAction::triggered, this, &PortPage::TP_RecVAutoNum_N9Click);
    connect(m_deleteAction, &QAction::triggered, this, &PortPage::N4Click);
}

void PortPage::TPinit_ButtonClick()
{
    m_table.TPinit_ButtonClick();
}

// The filter is refreshed even when loading fails. The load result is returned unchanged.
bool PortPage::loadFile(const QString &path)
{
    const bool loaded = m_table.LoadPortTable(path);
    refreshTypeFilter(m_table.typeFilterIndex());
    return loaded;
}

void PortPage::refreshTypeFilter(int index)
{
    // Rebuilt from the table after set-up and every language change, keeping the selection.
    const QSignalBlocker blocker(m_typeFilter);
    const QStringList entries = m_table.typeFilterEntries();
    // A count change means a new entry set, which is cleared and refilled. An equal count means
    // renamed entries, such as 5 entries after a language change, and each text is replaced in
    // place.
    if (m_typeFilter->count() != entries.size()) {
        m_typeFilter->clear();
        m_typeFilter->addItems(entries);
    } else {
        for (int i = 0; i < entries.size(); ++i)
            m_typeFilter->setItemText(i, entries.at(i));
    }
    // The blocker keeps this from firing currentIndexChanged, which would call back into the table
    // and move the focus.
    m_typeFilter->setCurrentIndex(index);
}

void PortPage::portType_TeSComboBoxChange(int index)
{
    // After filtering, focus returns to the grid so keys go on to the rows.
    m_table.portType_TeSComboBoxChange(index);
    m_grid->setFocus();
}

void PortPage::showPortInfo(const QStringList &labels)
{
    // labels.value(i) yields an empty string for a missing entry, so a list of two texts blanks
    // labels 3 and 4; entries past the fourth are ignored.
    for (int i = 0; i < m_infoLabels.size(); ++i)
        m_infoLabels.at(i)->setText(labels.value(i));
}

void PortPage::repaintRows(const QList<int> &rows)
{
    for (int row : rows)
        m_grid->repaintRow(row);
}

void PortPage::TP_RecCopy_N1Click()
{
    // A current row of 0 or less is ignored and nothing is copied.
    const int row = m_grid->currentCellRow();
    if (row <= 0)
        return;
    m_copy->TP_RecCopy_N1Click(row);
    // Enables paste and batch paste once the copy holds a record.
    m_pasteAction->setEnabled(m_copy->hasCopy());
    m_batchAction->setEnabled(m_copy->hasCopy());
}

void PortPage::TP_RecV_N2Click()
{
    if (!m_copy->hasCopy())
        return;
    const QList<int> rows = m_grid->selectedCellRows();
    // Pastes into every selected row, then repaints only those rows.
    m_copy->TP_RecV_N2Click(rows);
    repaintRows(rows);
}

void PortPage::N4Click()
{
    const QList<int> rows = m_grid->selectedCellRows();
    if (rows.isEmpty())
        return;
    // Repaints only when the copy object reports a change.
    if (m_copy->N4Click(rows))
        repaintRows(rows);
}

void PortPage::TP_RecVAutoNum_N9Click()
{
    const int row = m_grid->currentCellRow();
    // Needs both a held record and a current row above 0.
    if (!m_copy->hasCopy() || row <= 0)
        return;
    // The presets come from the current row; exec blocks until the dialog closes.
    m_batchDialog->preset(m_copy->TP_RecVAutoNum_N9Click(row));
    m_batchDialog->exec();
    // The whole viewport is repainted because the fill can touch rows far outside the selection.
    m_grid->viewport()->update();
    // Back from the dialog the window and its grid take the keys again (Ctrl+Z undoes the fill).
    window()->activateWindow();
    m_grid->setFocus();
}

} // namespace taroba
