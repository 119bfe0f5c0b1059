#include "cli/StreamPrompter.h"

#include "cli/CliTexts.h"

namespace taroba::cli {

StreamPrompter::StreamPrompter(QTextStream &err, int languageId)
    : m_err(err)
    , m_languageId(languageId)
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
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    body.replace(QLatin1Char('\n'), QStringLiteral("\n  "));
    m_err << "taroba: " << iconWord(icon, m_languageId) << ": " << body << Qt::endl;

    for (const int safe : {Cancel, No, Abort}) {
        if (buttons & safe)
            return safe;
    }
    for (int button = Ok; button <= Ignore; button <<= 1) {
        if (buttons & button)
            return button;
    }
    return Ok;
}

} // namespace taroba::cli
