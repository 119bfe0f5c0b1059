/*
 * Builds the wireless route page and wires it to two core objects: the segment grid and its add
 * and delete buttons work on the wireless route table, while one line edit per direct route class
 * writes to the direct route classes. A finished edit goes through commitClassField, which stores
 * the text through the classes' rules and then rewrites the fields from what the classes hold.
 * showClasses also runs whenever the classes' grid model changes or is reset.
 */
#include "gui/dialplan/WirelessRoutePage.h"

#include "core/tables/dialplan/DirectRouteClasses.h"
#include "core/tables/dialplan/WirelessRouteTable.h"
#include "gui/table/TableGridView.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace taroba {

namespace {

QString u(const char *utf8) { return QString::fromUtf8(utf8); }

} // namespace

WirelessRoutePage::~WirelessRoutePage()
{
    // A class field that still has the focus loses it while the page is taken down, and would commit
    // into a page that no longer is.
    for (QLineEdit *field : std::as_const(m_classFields))
        disconnect(field, nullptr, this, nullptr);
}

WirelessRoutePage::WirelessRoutePage(WirelessRouteTable &table, DirectRouteClasses &classes, QWidget *parent)
    : QWidget(parent)
    , m_table(table)
    , m_classes(classes)
{
    setObjectName(QStringLiteral("WirelessRoutePage"));

    auto *segmentsLabel = new QLabel(u("本地号码段:"), this);
    segmentsLabel->setObjectName(QStringLiteral("TeLabel54"));
    m_grid = new TableGridView(this);
    m_grid->setObjectName(QStringLiteral("AdvStringGrid_RadioRoute"));
    m_grid->setGrid(&m_table.grid());
    segmentsLabel->setBuddy(m_grid);
    m_addButton = new QPushButton(u("新增"), this);
    m_addButton->setObjectName(QStringLiteral("tefxButton2"));
    m_deleteButton = new QPushButton(u("删除"), this);
    m_deleteButton->setObjectName(QStringLiteral("tefxButton6"));

    auto *box = new QGroupBox(this);
    box->setObjectName(QStringLiteral("TeGroupBox5"));
    auto *classesLabel = new QLabel(u("直通路由等级:"), box);
    classesLabel->setObjectName(QStringLiteral("TeLabel52"));
    auto *fields = new QHBoxLayout;
    // There is one field for each class index k from zero to ClassCount - 1; the lambda captures
    // k, so each field commits only its own class.
    for (int k = 0; k < DirectRouteClasses::ClassCount; ++k) {
        auto *field = new QLineEdit(box);
        field->setObjectName(QStringLiteral("TeEdit_RadioRouteClass%1").arg(k));
        // The accessible name is the label text followed by the index, so index 3 reads as the
        // label and then " 3", because the fields have no labels of their own.
        field->setAccessibleName(QStringLiteral("%1 %2").arg(classesLabel->text()).arg(k));
        fields->addWidget(field);
        m_classFields << field;
        connect(field, &QLineEdit::editingFinished, this, [this, k] { commitClassField(k); });
    }
    classesLabel->setBuddy(m_classFields.first());
    auto *note = new QLabel(u("注:所列服务等级的用户可以拨打本表未定义的号码段,其他服务等级的用户不可以。"), box);
    note->setObjectName(QStringLiteral("TeLabel53"));
    note->setWordWrap(true);
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->addWidget(classesLabel);
    boxLayout->addLayout(fields);
    boxLayout->addWidget(note);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_addButton);
    buttons->addWidget(m_deleteButton);
    buttons->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(segmentsLabel);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    layout->addWidget(box);

    connect(m_addButton, &QPushButton::clicked, this, &WirelessRoutePage::tefxButton2Click);
    connect(m_deleteButton, &QPushButton::clicked, this, &WirelessRoutePage::tefxButton6Click);
    // The fields show what the classes hold: after an edit, a refusal or a read of the host settings.
    connect(&m_classes.grid(), &QAbstractItemModel::dataChanged, this, &WirelessRoutePage::showClasses);
    connect(&m_classes.grid(), &QAbstractItemModel::modelReset, this, &WirelessRoutePage::showClasses);
    showClasses();
}

void WirelessRoutePage::tefxButton2Click()
{
    // The current column is clamped at zero, so the new current cell has a valid column when no
    // cell was current.
    const int column = std::max(m_grid->currentCellColumn(), 0);
    // Only a successful add moves the current cell, to the last row of allRowCount.
    if (m_table.AddWirelessRoute())
        m_grid->setCurrentCell(m_table.grid().allRowCount() - 1, column);
}

void WirelessRoutePage::tefxButton6Click()
{
    const int row = m_grid->currentCellRow();
    const int column = std::max(m_grid->currentCellColumn(), 0);
    // After a delete the same row index stays current, clamped to the new last row: with five
    // rows, deleting row 4 leaves four, and the current row becomes min(4, 3) = 3.
    if (m_table.DeleteWirelessRoute(row))
        m_grid->setCurrentCell(std::min(row, m_table.grid().allRowCount() - 1), column);
}

void WirelessRoutePage::commitClassField(int k)
{
    // A refusal's message box takes the focus, which finishes the edit a second time.
    if (m_committing)
        return;
    m_committing = true;
    QLineEdit *field = m_classFields.at(k);
    const QString typed = field->text();
    // setClassText decides through the classes' rules; the flag is cleared before showClasses so
    // that later edits are not ignored.
    const bool stored = m_classes.setClassText(k, typed);
    m_committing = false;
    // showClasses rewrites this field with the stored text, which is why a refused text has to be
    // put back below.
    showClasses();
    if (stored)
        return;
    // Refused: the typed text stays for its correction, as a grid's editor keeps it.
    field->setText(typed);
    field->setFocus(Qt::OtherFocusReason);
    field->selectAll();
}

void WirelessRoutePage::showClasses()
{
    // A field is written only when its text differs from the stored text, so fields already in
    // step keep their cursor and selection; setText does not emit editingFinished, so this cannot
    // start a commit.
    for (int k = 0; k < m_classFields.size(); ++k)
        if (m_classFields.at(k)->text() != m_classes.classText(k))
            m_classFields.at(k)->setText(m_classes.classText(k));
}

} // namespace taroba
