/*
 * Builds the modal batch paste dialog on two tabs. The basic tab holds the port range, first
 * number, increment, duplicate policy and auto-numbering switch. The advanced tab holds a
 * checkable list of grid columns to copy. On confirm, readParameters gathers the controls into
 * BatchFillParameters and PortRecordCopy::readBatchTexts judges the four texts. If the texts pass,
 * PortRecordCopy::Confirm_TeButtonClick performs the fill and the dialog is accepted. If they are
 * refused, the dialog shows the message and puts the focus on the refused box. The field list is
 * rebuilt from the copy object on every show.
 */
#include "gui/ports/TForm_TPRecordPaste.h"

#include "core/base/Prompter.h"
#include "core/tables/ports/PortCatalogue.h"
#include "core/tables/ports/PortRecordCopy.h"
#include "gui/table/NumberEdit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace taroba {

namespace {

// Decodes the non-ASCII captions as UTF-8.
QString u(const char *utf8) { return QString::fromUtf8(utf8); }

// Creates a NumberEdit with the given range; the start value is written as text, which is how the
// boxes are read back.
NumberEdit *makeSpin(const char *name, int minimum, int maximum, int value, QWidget *parent)
{
    auto *spin = new NumberEdit(minimum, maximum, parent);
    spin->setObjectName(QLatin1String(name));
    spin->setText(QString::number(value));
    return spin;
}

QPushButton *makeButton(const char *name, const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    // With auto-default off, Enter in a field presses only the explicit default button (confirm),
    // not whichever button last had focus.
    button->setAutoDefault(false);
    return button;
}

} // namespace

TForm_TPRecordPaste::TForm_TPRecordPaste(PortRecordCopy &copy, Prompter &prompter, QWidget *parent)
    : QDialog(parent)
    , m_copy(copy)
    , m_prompter(prompter)
{
    setObjectName(QStringLiteral("TForm_TPRecordPaste"));
    setWindowTitle(u("同类型复制(号码自动编号)"));
    setModal(true);

    auto *pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("SettingsPages"));

    auto *basic = new QWidget(pages);
    basic->setObjectName(QStringLiteral("BasicSettingsPage"));
    auto *form = new QFormLayout(basic);
    // Port boxes span 1 to PortCatalogue::PortCount and start at 1 until preset() sets them for
    // the clicked port.
    m_portStart = makeSpin("TeSpinEdit_PortStart", 1, PortCatalogue::PortCount, 1, basic);
    m_portEnd = makeSpin("TeSpinEdit_PortEnd", 1, PortCatalogue::PortCount, 1, basic);
    // The first number is free text in a plain line edit; only readBatchTexts judges it.
    m_initTelNo = new QLineEdit(u("8001"), basic);
    m_initTelNo->setObjectName(QStringLiteral("TeEdit_InitTelNos"));
    // The increment is bounded by the port count as well and starts at 1.
    m_addValue = makeSpin("TeSpinEdit_AddValue", 1, PortCatalogue::PortCount, 1, basic);
    form->addRow(u("起始端口号:"), m_portStart);
    form->addRow(u("结束端口号:"), m_portEnd);
    form->addRow(u("起始号码:"), m_initTelNo);
    form->addRow(u("递增值:"), m_addValue);

    auto *repeat = new QGroupBox(u("号码重复策略:"), basic);
    repeat->setObjectName(QStringLiteral("TeRadioGroup_RepeatAction"));
    auto *repeatLayout = new QVBoxLayout(repeat);
    m_skip = new QRadioButton(u("自动跳过"), repeat);
    m_pause = new QRadioButton(u("暂停编号"), repeat);
    m_skip->setChecked(true);
    // The group makes skip and pause exclusive; readParameters reads m_pause directly rather than
    // the ids.
    auto *policy = new QButtonGroup(repeat);
    policy->addButton(m_skip, 0);
    policy->addButton(m_pause, 1);
    repeatLayout->addWidget(m_skip);
    repeatLayout->addWidget(m_pause);
    form->addRow(repeat);

    m_autoNumber = new QCheckBox(u("自动编号"), basic);
    m_autoNumber->setObjectName(QStringLiteral("TeCheckBox_TelNoAutocode"));
    m_autoNumber->setChecked(true);
    form->addRow(m_autoNumber);
    pages->addTab(basic, u("基本设置"));

    auto *advanced = new QWidget(pages);
    advanced->setObjectName(QStringLiteral("AdvancedSettingsPage"));
    auto *fieldsLayout = new QVBoxLayout(advanced);
    fieldsLayout->addWidget(new QLabel(u("请选择需要复制的字段:(注:未选字段将保留原值)"), advanced));
    m_fields = new QListWidget(advanced);
    m_fields->setObjectName(QStringLiteral("TeListView_Fields"));
    fieldsLayout->addWidget(m_fields);
    auto *fieldButtons = new QHBoxLayout;
    QPushButton *all = makeButton("TeButton2", u("全选"), advanced);
    QPushButton *invert = makeButton("TeButton3", u("反选"), advanced);
    fieldButtons->addWidget(all);
    fieldButtons->addWidget(invert);
    fieldButtons->addStretch();
    fieldsLayout->addLayout(fieldButtons);
    pages->addTab(advanced, u("高级设置"));

    // Confirm does not close the dialog by itself: Confirm_TeButtonClick accepts only after the
    // texts pass.
    QPushButton *confirm = makeButton("Confirm_TeButton", u("开始复制"), this);
    QPushButton *cancel = makeButton("TeButton1", u("取消"), this);
    confirm->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(confirm);
    buttons->addWidget(cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pages);
    layout->addLayout(buttons);

    connect(all, &QPushButton::clicked, this, &TForm_TPRecordPaste::checkAllFields);
    connect(invert, &QPushButton::clicked, this, &TForm_TPRecordPaste::invertFields);
    connect(confirm, &QPushButton::clicked, this, &TForm_TPRecordPaste::Confirm_TeButtonClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Only the range and first number are renewed. The increment, policy, auto-numbering and field
// ticks keep their last values until the next show resets the ticks.
void TForm_TPRecordPaste::preset(const BatchDialogPresets &presets)
{
    m_portStart->setText(QString::number(presets.firstPort));
    m_portEnd->setText(QString::number(presets.lastPort));
    m_initTelNo->setText(presets.firstNumber);
}

// Each item stores its grid column under Qt::UserRole, which readParameters uses to map ticks back
// to columns.
void TForm_TPRecordPaste::rebuildFieldList()
{
    m_fields->clear();
    const QList<BatchFieldEntry> entries = m_copy.batchFieldEntries();
    for (const BatchFieldEntry &entry : entries) {
        auto *item = new QListWidgetItem(entry.caption, m_fields);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(Qt::Checked);
        item->setData(Qt::UserRole, entry.column);
    }
}

void TForm_TPRecordPaste::showEvent(QShowEvent *event)
{
    // Rebuilt before the base show so the list is complete when it appears; every showing ticks
    // all fields again.
    rebuildFieldList();
    QDialog::showEvent(event);
}

void TForm_TPRecordPaste::checkAllFields()
{
    for (int i = 0; i < m_fields->count(); ++i)
        m_fields->item(i)->setCheckState(Qt::Checked);
}

void TForm_TPRecordPaste::invertFields()
{
    // Flips each tick independently.
    for (int i = 0; i < m_fields->count(); ++i) {
        QListWidgetItem *item = m_fields->item(i);
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
}

BatchTextsCheck TForm_TPRecordPaste::readParameters(BatchFillParameters *parameters) const
{
    // Starts from a default BatchFillParameters, so columns without a list item keep the default
    // copy flag.
    BatchFillParameters p;
    for (int i = 0; i < m_fields->count(); ++i) {
        const QListWidgetItem *item = m_fields->item(i);
        const int column = item->data(Qt::UserRole).toInt();
        // Columns outside copyColumn's size are skipped instead of indexed.
        if (column >= 0 && column < p.copyColumn.size())
            p.copyColumn[column] = item->checkState() == Qt::Checked;
    }
    const BatchTextsCheck check =
        m_copy.readBatchTexts({m_portStart->text(), m_portEnd->text(), m_initTelNo->text(), m_addValue->text()}, &p);
    // On refusal *parameters is left untouched, and policy and auto-numbering are not read.
    if (!check.ok())
        return check;
    p.policy = m_pause->isChecked() ? BatchFillParameters::DuplicatePolicy::Pause
                                    : BatchFillParameters::DuplicatePolicy::Skip;
    p.autoNumber = m_autoNumber->isChecked();
    *parameters = p;
    return check;
}

void TForm_TPRecordPaste::Confirm_TeButtonClick()
{
    BatchFillParameters parameters;
    const BatchTextsCheck check = readParameters(&parameters);
    if (!check.ok()) {
        // Nothing is written and the dialog stays open for a correction of the refused setting.
        m_prompter.error(check.message);
        // The first-number box is the fallback and covers both FirstNumber and None.
        QLineEdit *field = m_initTelNo;
        switch (check.field) {
        case BatchTextsCheck::Field::FirstPort:
            field = m_portStart;
            break;
        case BatchTextsCheck::Field::LastPort:
            field = m_portEnd;
            break;
        case BatchTextsCheck::Field::Increment:
            field = m_addValue;
            break;
        case BatchTextsCheck::Field::FirstNumber:
        case BatchTextsCheck::Field::None:
            break;
        }
        // Focus and selection let the next keystrokes replace the refused text at once.
        field->setFocus();
        field->selectAll();
        return;
    }
    // The fill happens before accept, so by the time exec returns in the page the grid already
    // holds the new records.
    m_copy.Confirm_TeButtonClick(parameters);
    accept();
}

} // namespace taroba
