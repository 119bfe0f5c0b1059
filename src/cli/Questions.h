#pragma once

#include <QString>
#include <QTextStream>

#include <functional>
#include <optional>

namespace taroba::cli {

// How a command answers a question of the program's core: a box that offers to go on (Yes) and to
// stop (Cancel, No or Abort). Every command that can meet one answers it here, the same way:
//   - with --yes it goes on, and says so;
//   - with a terminal it asks there;
//   - without one it stops, says that --yes goes on, and the run ends with exit 1.
// The box's text has been shown by the caller. A box that offers no such choice is only told.
class Questions
{
public:
    // Reads one answer typed after prompt; nullopt when there is no terminal to ask on.
    using Terminal = std::function<std::optional<QString>(const QString &prompt)>;

    // The option that goes on, as the messages name it.
    static constexpr const char *GoOnOption = "--yes";

    Questions(QTextStream &err, int languageId);

    void setGoOn(bool goOn) { m_goOn = goOn; }
    // Whether the command takes --yes (a command that takes none never names it).
    void setGoOnOffered(bool offered) { m_goOnOffered = offered; }
    void setTerminal(Terminal terminal) { m_terminal = std::move(terminal); }

    // The button that answers a box with these buttons (a combination of Prompter::Button).
    int answer(int buttons);

    // Whether a question stopped the run for want of a terminal.
    bool stoppedWithoutTerminal() const { return m_stopped; }

    // Whether buttons offer both a way on and a way out.
    static bool isQuestion(int buttons);

    // The process's own terminal: standard input and standard error, when both are one.
    static std::optional<QString> askOnStandardInput(const QString &prompt);

private:
    QTextStream &m_err;
    int m_languageId;
    bool m_goOn = false;
    bool m_goOnOffered = true;
    Terminal m_terminal;
    bool m_stopped = false;
};

} // namespace taroba::cli
