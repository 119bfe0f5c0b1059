#include "cli/Questions.h"

#include "cli/CliTexts.h"
#include "core/base/Prompter.h"

#include <QByteArray>

#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace taroba::cli {

namespace {

// Every question of the core offers Yes to go on; OK beside Cancel only closes an error box whose
// answer nobody reads.
int goOnButton(int buttons)
{
    return buttons & Prompter::Yes ? Prompter::Yes : Prompter::NoButton;
}

// The answer that changes nothing: Cancel before No, since No may mean "go on without saving".
int stopButton(int buttons)
{
    for (const int button : {Prompter::Cancel, Prompter::No, Prompter::Abort})
        if (buttons & button)
            return button;
    return Prompter::NoButton;
}

int firstButton(int buttons)
{
    for (int button = Prompter::Ok; button <= Prompter::Ignore; button <<= 1)
        if (buttons & button)
            return button;
    return Prompter::Ok;
}

bool isYes(const QString &typed, int languageId)
{
    const QString answer = typed.trimmed().toLower();
    return answer == QLatin1String("y") || answer == QLatin1String("yes")
           || answer == CliTexts::text(languageId, "yes").toLower();
}

} // namespace

Questions::Questions(QTextStream &err, int languageId)
    : m_err(err)
    , m_languageId(languageId)
{
}

bool Questions::isQuestion(int buttons)
{
    return goOnButton(buttons) != Prompter::NoButton && stopButton(buttons) != Prompter::NoButton;
}

int Questions::answer(int buttons)
{
    if (!isQuestion(buttons))
        return firstButton(buttons);
    if (m_goOn) {
        m_err << "taroba: " << CliTexts::text(m_languageId, "going on, as %1 asks").arg(QLatin1String(GoOnOption))
              << Qt::endl;
        return goOnButton(buttons);
    }
    m_err.flush();
    const std::optional<QString> typed =
        m_terminal ? m_terminal(CliTexts::text(m_languageId, "Go on? [y/N] ")) : std::nullopt;
    if (!typed) {
        m_stopped = true;
        m_err << "taroba: "
              << (m_goOnOffered ? CliTexts::text(m_languageId, "no terminal to answer the question; %1 goes on")
                                      .arg(QLatin1String(GoOnOption))
                                : CliTexts::text(m_languageId, "no terminal to answer the question"))
              << Qt::endl;
        return stopButton(buttons);
    }
    return isYes(*typed, m_languageId) ? goOnButton(buttons) : stopButton(buttons);
}

std::optional<QString> Questions::askOnStandardInput(const QString &prompt)
{
    // The question is on standard error: asked only where someone sees it and can answer.
    if (::isatty(STDIN_FILENO) != 1 || ::isatty(STDERR_FILENO) != 1)
        return std::nullopt;
    const QByteArray promptBytes = prompt.toLocal8Bit();
    std::fwrite(promptBytes.constData(), 1, size_t(promptBytes.size()), stderr);
    std::fflush(stderr);
    QByteArray line;
    char c = 0;
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, &c, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0 || c == '\n')
            break;
        line.append(c);
    }
    // An answer never typed (end of input) is no "yes".
    return QString::fromLocal8Bit(line);
}

} // namespace taroba::cli
