#pragma once

#include "cli/Questions.h"
#include "core/base/ProgramFolder.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <memory>

class QCommandLineParser;

namespace taroba {
class LinkGuard;
class Prompter;
class TLanguage_Pack;
} // namespace taroba

namespace taroba::cli {

// One command of the command-line tool: its options are read by a QCommandLineParser of its own,
// "--help" prints its help, and its output goes to two streams that a test can replace.
//
// A run speaks one language: --lang N (every command takes it), else the language last chosen in
// TarobaMgr ([Sys] "Lan" of ini/sys.ini). The messages of the program's core come from that
// language's pack; the command's own lines say() the same language.
class Command
{
public:
    // A positional argument: its name in the usage line and what it means.
    struct Argument
    {
        QString name;
        QString description;
        bool optional = false; // shown as [NAME]; only the last arguments may be optional
    };

    static constexpr int ExitOk = 0;
    static constexpr int ExitFailed = 1;
    static constexpr int ExitUsage = 2;

    Command(const QString &name, const QString &description, const QList<Argument> &arguments = {});
    virtual ~Command();

    QString name() const { return m_name; }
    QString description() const { return m_description; }
    // The first sentence of the description, for the list of commands.
    QString summary() const;

    // Null streams: the process's standard output and standard error. Progress lines go to the error
    // stream only when it is a terminal.
    void setStreams(QTextStream *out, QTextStream *err, bool errIsTerminal = false);
    void setProgramFolder(const ProgramFolder &folder) { m_programFolder = folder; }
    // The writable program folder (ini/sys.ini, data/), ending with '/'.
    QString programFolder() const { return m_programFolder.path(); }
    // Both halves of the program folder: readOnlyFile() for packs and reference tables.
    const ProgramFolder &programFiles() const { return m_programFolder; }
    // The process's operation guard of the link (may be null: the command then has none to share).
    void setLinkGuard(LinkGuard *guard) { m_linkGuard = guard; }
    LinkGuard *linkGuard() const { return m_linkGuard; }
    // Where a question is asked; by default the process's standard input when it is a terminal,
    // none when the streams were replaced.
    void setTerminal(Questions::Terminal terminal) { m_terminal = std::move(terminal); m_terminalSet = true; }

    // Whether the command may meet a question of the core: it then takes --yes.
    virtual bool canAsk() const { return false; }
    // The answers to the questions of this run (valid while the command runs).
    Questions &questions() { return *m_questions; }

    // The language of this run: 0 Simplified Chinese, 1 English, 2 Traditional Chinese.
    int languageId() const { return m_languageId; }
    // One of the command's own lines in the language of this run; english is the text as written
    // in the code, with %1 .. %n placeholders.
    QString say(const char *english) const;

    // arguments: the command's name followed by its arguments. Returns the process exit code.
    int run(const QStringList &arguments);

    // "taroba NAME [options] ARGS..."
    QString usageLine() const;
    // The whole help of the command: usage line, description, options and arguments.
    QString helpText();

protected:
    // Adds the command's own options; the help option and the positional arguments are added by
    // the base.
    virtual void addOptions(QCommandLineParser &parser);
    // Checks the options once they are parsed; returns an error text, or an empty one when they fit.
    virtual QString checkOptions(const QCommandLineParser &parser);
    // Runs the command; the options are checked and the positional arguments counted.
    virtual int execute(const QCommandLineParser &parser) = 0;

    QTextStream &out() { return *m_out; }
    QTextStream &err() { return *m_err; }
    bool errIsTerminal() const { return m_errIsTerminal; }

    // "taroba: text", the usage line and where to find help on the error stream; returns ExitUsage.
    int usageError(const QString &text);
    // "taroba: text" on the error stream; returns ExitFailed.
    int failure(const QString &text);

    // Loads the pack of this run's language into pack; a missing pack is told on the error stream
    // when tellMissing.
    void loadLanguagePack(TLanguage_Pack &pack, Prompter *prompter, bool tellMissing = true);

private:
    void prepareParser(QCommandLineParser &parser);
    QString readLanguage(const QCommandLineParser &parser);

    QString m_name;
    QString m_description;
    QList<Argument> m_arguments;
    ProgramFolder m_programFolder;
    QTextStream *m_out;
    QTextStream *m_err;
    bool m_errIsTerminal;
    int m_languageId = 1;
    LinkGuard *m_linkGuard = nullptr;
    Questions::Terminal m_terminal;
    bool m_terminalSet = false;
    std::unique_ptr<Questions> m_questions;
};

} // namespace taroba::cli
