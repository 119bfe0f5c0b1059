/*
 * Prints the core's message boxes on the error stream and picks each box's answer. ask counts the
 * message, folds and escapes its text, prints it after the icon's word, then defers to Questions
 * when present, else takes Cancel, No or Abort before the lowest offered button.
 */
#include "cli/StreamPrompter.h"

#include "cli/CliTexts.h"

namespace taroba::cli {

namespace {

// A name from a file or an archive may carry control characters; on a terminal they would move the
// cursor or change colours. They are shown as \xNN.
QString escapeControls(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        // Example: ESC (0x1b) is printed as \x1b; newline and tab pass, so lines still break and
        // later get indented.
        if (c.category() == QChar::Other_Control && c != QLatin1Char('\n') && c != QLatin1Char('\t'))
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

} // namespace

StreamPrompter::StreamPrompter(QTextStream &err, int languageId, Questions *questions)
    : m_err(err)
    , m_languageId(languageId)
    , m_questions(questions)
{
}

QString StreamPrompter::iconWord(Icon icon, int languageId)
{
    switch (icon) {
    case Icon::Information:
        return CliTexts::text(languageId, "information");
    case Icon::Warning:
        return CliTexts::text(languageId, "warning");
    case Icon::Error:
        return CliTexts::text(languageId, "error");
    case Icon::Question:
        return CliTexts::text(languageId, "question");
    case Icon::None:
        break;
    }
    return CliTexts::text(languageId, "message");
}

int StreamPrompter::ask(Icon icon, int buttons, const QString &text, const QString &)
{
    ++m_shown;
    if (icon == Icon::Error)
        ++m_errors;
    QString body = text.trimmed();
    // CRLF is folded first, so the indent added below does not leave a carriage return before each
    // indented line.
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    body = escapeControls(body);
    body.replace(QLatin1Char('\n'), QStringLiteral("\n  "));
    m_err << "taroba: " << iconWord(icon, m_languageId) << ": " << body << Qt::endl;

    if (m_questions)
        return m_questions->answer(buttons);
    for (const int safe : {Cancel, No, Abort}) {
        if (buttons & safe)
            return safe;
    }
    for (int button = Ok; button <= Ignore; button <<= 1) {
        if (buttons & button)
            return button;
    }
    // Reached only when buttons holds no bit from Ok to Ignore, e.g. zero.
    return Ok;
}

} // namespace taroba::cli
