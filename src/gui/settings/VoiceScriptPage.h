#pragma once

#include <QWidget>

class QPlainTextEdit;

namespace taroba {

class Prompter;
class TLanguage_Pack;
class VoiceScript;

// The page "语音导航配置": the voice-navigation script in one text field, edited as plain text. The
// script object holds the text; a text the code page cannot hold is refused there and the field shows
// the script again.
class VoiceScriptPage : public QWidget
{
    Q_OBJECT
public:
    VoiceScriptPage(VoiceScript &script, const TLanguage_Pack &pack, Prompter &prompter, QWidget *parent = nullptr);

    QPlainTextEdit *editor() const { return m_memo; }

private:
    void showScript();
    void edited();

    VoiceScript &m_script;
    const TLanguage_Pack &m_pack;
    Prompter &m_prompter;
    QPlainTextEdit *m_memo = nullptr;
};

} // namespace taroba
