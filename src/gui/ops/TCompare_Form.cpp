/*
 * Builds the confirmation shown before an upload to a slot. It has a caption that names the slot,
 * a read-only, unwrapped text with one change a line, and Upload and Cancel buttons tied to accept
 * and reject. The caller reads the result of exec() and slot() to decide whether to run the
 * upload.
 */
#include "gui/ops/TCompare_Form.h"

#include "core/i18n/TLanguage_Pack.h"
#include "core/tables/grid/CellChecks.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace taroba {

namespace {
constexpr int ChangesCaption = 1111; // "The upload would make these changes to library %s of the exchange:"
constexpr int NoChangesCaption = 1112;
constexpr int UploadText = 1113;
constexpr int CancelText = 1114;
constexpr int TitleText = 1115;
} // namespace

TCompare_Form::TCompare_Form(const TLanguage_Pack &pack, int slot, const QList<LibraryChange> &changes,
                             QWidget *parent)
    : QDialog(parent)
    , m_slot(slot)
{
    setObjectName(QStringLiteral("TCompare_Form"));
    setWindowTitle(pack.text(TitleText));
    // The slot number becomes a letter by adding it to 'A': slot 0 gives "A" and slot 2 gives "C".
    const QString slotName = QString(QChar(QLatin1Char('A').unicode() + slot));

    // An empty change list picks the no-changes caption. In both cases formatPackText puts the
    // slot letter into the pack text.
    m_caption = new QLabel(formatPackText(pack.text(changes.isEmpty() ? NoChangesCaption : ChangesCaption), slotName),
                           this);
    m_caption->setObjectName(QStringLiteral("CompareCaption_Label"));
    m_caption->setWordWrap(true);

    QStringList lines;
    for (const LibraryChange &change : changes)
        lines << change.toText();
    m_changes = new QPlainTextEdit(lines.join(QLatin1Char('\n')), this);
    m_changes->setObjectName(QStringLiteral("CompareChanges_Memo"));
    m_changes->setReadOnly(true);
    m_changes->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The list is announced under the caption's words, and the buddy makes the caption's mnemonic
    // move focus to the list.
    m_changes->setAccessibleName(m_caption->text());
    m_caption->setBuddy(m_changes);

    auto *buttons = new QDialogButtonBox(this);
    // The accept role makes a click emit accepted, which accepts the dialog, so exec() returns
    // Accepted only for Upload.
    m_upload = buttons->addButton(pack.text(UploadText), QDialogButtonBox::AcceptRole);
    m_upload->setObjectName(QStringLiteral("CompareUpload_Button"));
    m_cancel = buttons->addButton(pack.text(CancelText), QDialogButtonBox::RejectRole);
    m_cancel->setObjectName(QStringLiteral("CompareCancel_Button"));
    // Nothing is sent by a stray Enter: Cancel is the default.
    m_cancel->setDefault(true);
    m_cancel->setFocus();
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_caption);
    layout->addWidget(m_changes, 1);
    layout->addWidget(buttons);
    // This is only a starting size, because the layout has no fixed size constraint.
    resize(720, 420);
}

} // namespace taroba
