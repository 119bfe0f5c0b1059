/*
 * The dialog for uploading music files over a MusicUpload chain. Execute checks the login, a
 * running upload and the link guard before it asks for files, then hands the files to the chain
 * and shows the dialog modally. From then on the dialog mirrors the chain's signals. The list is
 * refilled from its entries and the current row follows its selection. The log text follows its
 * log, and its state decides which buttons show. Check marks go back to the chain through
 * itemChanged, and m_filling stops the chain's own updates from being sent back.
 */
#include "gui/ops/TMusic_Form.h"

#include "core/base/Prompter.h"
#include "core/i18n/TLanguage_Pack.h"
#include "core/ops/LinkGuard.h"
#include "core/ops/LoginSession.h"
#include "core/ops/MusicUpload.h"
#include "gui/FileChooser.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace taroba {

namespace {
constexpr int TextNotLoggedIn = 635;
constexpr int TextUploadRunning = 990;
} // namespace

TMusic_Form::TMusic_Form(MusicUpload &chain, LoginSession &session, const TLanguage_Pack &pack, Prompter &prompter,
                         QWidget *parent)
    : QDialog(parent)
    , m_chain(chain)
    , m_session(session)
    , m_pack(pack)
    , m_prompter(prompter)
{
    setObjectName(QStringLiteral("TMusic_Form"));
    setWindowTitle(QStringLiteral("音乐文件上传"));

    m_list = new QListWidget;
    m_list->setObjectName(QStringLiteral("Musics_TeListBox"));
    m_memo = new QPlainTextEdit;
    m_memo->setObjectName(QStringLiteral("MusicLog_TeMemo"));
    m_memo->setReadOnly(true);

    m_upload = new QPushButton(QStringLiteral("上 传"));
    m_upload->setObjectName(QStringLiteral("upload_TeButton"));
    m_close = new QPushButton(QStringLiteral("取 消"));
    m_close->setObjectName(QStringLiteral("close_TeButton"));
    // The result button's text stays the same in every language.
    m_result = new QPushButton(QStringLiteral("OK"));
    m_result->setObjectName(QStringLiteral("uploadResult_TeButton"));
    m_result->hide();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *button : {m_upload, m_close, m_result}) {
        // With auto-default off, Enter in the dialog clicks none of the buttons.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_memo, 1);
    layout->addLayout(buttons);

    connect(m_upload, &QPushButton::clicked, this, &TMusic_Form::upload_TeButtonClick);
    // Cancel ends exec() as rejected, and the result button ends it as accepted.
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_result, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_list, &QListWidget::itemChanged, this, &TMusic_Form::itemChanged);

    connect(&m_chain, &MusicUpload::entriesChanged, this, &TMusic_Form::fillList);
    connect(&m_chain, &MusicUpload::selectedChanged, this, [this](int row) { m_list->setCurrentRow(row); });
    connect(&m_chain, &MusicUpload::logCleared, m_memo, &QPlainTextEdit::clear);
    connect(&m_chain, &MusicUpload::logAppended, m_memo, &QPlainTextEdit::appendPlainText);
    connect(&m_chain, &MusicUpload::stateChanged, this, &TMusic_Form::updateButtons);
    // The list and buttons are filled once here so they match the chain before any signal arrives.
    fillList();
    updateButtons();
}

void TMusic_Form::Execute(FileChooser *openDialog, QWidget *chooserParent)
{
    // Nothing else happens when the session does not accept the request as logged in.
    if (!m_session.requireLoggedIn(TextNotLoggedIn))
        return;
    // A running upload is checked before the link guard, so it gets its own message.
    if (m_chain.isSending()) {
        m_prompter.plain(m_pack.text(TextUploadRunning));
        return;
    }
    // Another operation on the link: refused before any file is chosen.
    if (!m_chain.linkGuard().isFree()) {
        m_prompter.warn(m_chain.linkGuard().refusalText(m_pack));
        return;
    }
    // The chooser opens where the last prompts were taken from, the first time in the home folder.
    const QString start = m_musicFolder.isEmpty() || !QDir(m_musicFolder).exists() ? QDir::homePath() : m_musicFolder;
    // The filters are joined with ";;", the separator QFileDialog expects. Without a chooser there
    // is no title and no filter.
    const QStringList files = QFileDialog::getOpenFileNames(
        chooserParent, openDialog ? openDialog->title() : QString(), start,
        openDialog ? openDialog->nameFilters().join(QStringLiteral(";;")) : QString());
    // A cancelled chooser returns an empty list, and nothing changes.
    if (files.isEmpty())
        return;
    // The folder of the first chosen file is where the chooser opens next time.
    m_musicFolder = QFileInfo(files.first()).absolutePath();
    if (prepareToShow(files))
        exec();
}

bool TMusic_Form::prepareToShow(const QStringList &files)
{
    // When the chain refuses the files, the user gets the running-upload message and the dialog is
    // not shown.
    if (!m_chain.setFiles(files)) {
        m_prompter.plain(m_pack.text(TextUploadRunning));
        return false;
    }
    updateButtons();
    return true;
}

void TMusic_Form::upload_TeButtonClick()
{
    // The button only starts the chain; progress comes back through the chain's signals.
    m_chain.Upload();
}

void TMusic_Form::fillList()
{
    // Only the check marks change while a chain runs; the rows stay as they are then.
    m_filling = true;
    const auto &entries = m_chain.entries();
    // The list is rebuilt only when the number of rows differs. Otherwise the rows are updated in
    // place, which keeps the current row and scroll position.
    if (m_list->count() != entries.size()) {
        m_list->clear();
        for (const auto &entry : entries) {
            auto *item = new QListWidgetItem(QDir::toNativeSeparators(entry.path), m_list);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        }
    }
    for (int i = 0; i < entries.size(); ++i) {
        QListWidgetItem *item = m_list->item(i);
        item->setText(QDir::toNativeSeparators(entries[i].path));
        // setCheckState emits itemChanged; m_filling keeps these changes from going back to the
        // chain.
        item->setCheckState(entries[i].checked ? Qt::Checked : Qt::Unchecked);
    }
    m_filling = false;
}

void TMusic_Form::itemChanged(QListWidgetItem *item)
{
    if (m_filling)
        return;
    // The row number is the entry's index, because the rows are built in the chain's entry order.
    m_chain.setChecked(m_list->row(item), item->checkState() == Qt::Checked);
}

void TMusic_Form::updateButtons()
{
    // Visibility and enabled state are read from the chain on each state change.
    m_upload->setVisible(m_chain.uploadVisible());
    m_upload->setEnabled(m_chain.uploadEnabled());
    m_close->setVisible(m_chain.closeVisible());
    m_result->setVisible(m_chain.resultVisible());
}

} // namespace taroba
