/*
 * Keeps the voice-navigation script and its text field in step both ways. Each keystroke calls
 * edited(), which offers the field's text to the script. A refused text is replaced by the held
 * one, and the prompter shows the message. Changes of the script itself redraw the field through
 * showScript().
 */
#include "gui/settings/VoiceScriptPage.h"

#include "core/base/Prompter.h"
#include "core/i18n/TLanguage_Pack.h"
#include "core/settings/VoiceScript.h"

#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <QTextCursor>

#include <algorithm>

namespace taroba {

namespace {
constexpr int kScriptRefusedText = 934;
constexpr int kPageCaptionText = 75;
} // namespace

VoiceScriptPage::VoiceScriptPage(VoiceScript &script, const TLanguage_Pack &pack, Prompter &prompter,
                                 QWidget *parent)
    : QWidget(parent)
    , m_script(script)
    , m_pack(pack)
    , m_prompter(prompter)
{
    setObjectName(QStringLiteral("VoiceScriptPage"));
    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(QStringLiteral("Memo_hIVR"));
    m_memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_memo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_memo->setAccessibleName(m_pack.text(kPageCaptionText));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_memo);

    connect(m_memo, &QPlainTextEdit::textChanged, this, &VoiceScriptPage::edited);
    connect(&m_script, &VoiceScript::textChanged, this, &VoiceScriptPage::showScript);
    showScript();
}

void VoiceScriptPage::showScript()
{
    const QString text = m_script.text();
    // Equal text returns early, so the field and its caret are left untouched after an accepted
    // edit echoes back through textChanged.
    if (m_memo->toPlainText() == text)
        return;
    // Without the blocker, setPlainText would fire textChanged and re-enter edited().
    const QSignalBlocker block(m_memo);
    m_memo->setPlainText(text);
}

void VoiceScriptPage::edited()
{
    if (m_script.setText(m_memo->toPlainText()))
        return;
    // The caret stays where the refused text was typed, so the next key lands where it would have.
    const int typedAt = m_memo->textCursor().position();
    // A refused deletion gives zero. Example: three characters typed into a 20-character script
    // put the caret at 13, so it returns to 13 − 3 = 10.
    const int grown = std::max(0, int(m_memo->toPlainText().size() - m_script.text().size()));
    showScript();
    QTextCursor caret = m_memo->textCursor();
    caret.setPosition(std::clamp(typedAt - grown, 0, int(m_script.text().size())));
    m_memo->setTextCursor(caret);
    m_prompter.refuseWhileTyping(m_pack.text(kScriptRefusedText));
}

} // namespace taroba
