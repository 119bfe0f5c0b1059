#pragma once

#include "cli/Questions.h"
#include "core/base/Prompter.h"

#include <QTextStream>

namespace taroba::cli {

// The command line's answer to the core's message boxes: each message goes to the error stream as
// "taroba: WORD: text" (WORD names the box's icon: error, warning, information, question, in the
// language of the run), the
// title left out, later lines of the text indented. A question (a box that offers to go on or to
// stop) is answered by the command's Questions; without them it takes the answer that changes
// nothing (Cancel, No or Abort). Any other box takes its first button.
class StreamPrompter : public Prompter
{
public:
    // languageId: the language of the icon words (0, 1, 2 as the packs).
    explicit StreamPrompter(QTextStream &err, int languageId = 1, Questions *questions = nullptr);

    int ask(Icon icon, int buttons, const QString &text, const QString &title = {}) override;

    // Messages shown so far, and how many of them were errors.
    int shown() const { return m_shown; }
    int errors() const { return m_errors; }

    static QString iconWord(Icon icon, int languageId = 1);

private:
    QTextStream &m_err;
    int m_languageId;
    Questions *m_questions;
    int m_shown = 0;
    int m_errors = 0;
};

} // namespace taroba::cli
