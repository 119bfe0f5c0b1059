/*
 * Gives every taroba command its shared run. prepareParser builds the options. run then parses the
 * arguments, settles the message language, rejects empty option values and lets the command check
 * its own options. After that it sets up the questions object and checks the count of positional
 * arguments before it calls execute. Output goes to the process's standard streams unless
 * setStreams hands in others, and say translates the command's lines through CliTexts.
 */
#include "cli/Command.h"

#include "cli/CliTexts.h"
#include "core/base/FileLookup.h"
#include "core/base/ProfileIni.h"
#include "core/i18n/TLanguage_Pack.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <unistd.h>

namespace taroba::cli {

namespace {

// Function-local statics: built on first use and shared by every command in the process.
QTextStream &standardOut()
{
    static QTextStream stream(stdout);
    return stream;
}

QTextStream &standardErr()
{
    static QTextStream stream(stderr);
    return stream;
}

bool standardErrIsTerminal()
{
    return ::isatty(STDERR_FILENO) == 1;
}

const QString LangOption = QStringLiteral("lang");
const QString YesOption = QStringLiteral("yes");

QString shownName(const Command::Argument &argument)
{
    // Example: an optional DIR shows as [DIR], a required one as DIR.
    return argument.optional ? QLatin1Char('[') + argument.name + QLatin1Char(']') : argument.name;
}

} // namespace

// The default streams and terminal are the process's own; that terminal answers questions from
// standard input.
Command::Command(const QString &name, const QString &description, const QList<Argument> &arguments)
    : m_name(name)
    , m_description(description)
    , m_arguments(arguments)
    , m_out(&standardOut())
    , m_err(&standardErr())
    , m_errIsTerminal(standardErrIsTerminal())
    , m_terminal(&Questions::askOnStandardInput)
{
}

Command::~Command() = default;

void Command::setStreams(QTextStream *out, QTextStream *err, bool errIsTerminal)
{
    // A null stream means the standard one; in that case the errIsTerminal given is ignored and
    // the real stderr is asked instead.
    m_out = out ? out : &standardOut();
    m_err = err ? err : &standardErr();
    m_errIsTerminal = err ? errIsTerminal : standardErrIsTerminal();
    // Replaced streams are a test's: nobody types at its terminal unless it gives one.
    if (!m_terminalSet)
        m_terminal = err ? Questions::Terminal() : Questions::Terminal(&Questions::askOnStandardInput);
}

void Command::addOptions(QCommandLineParser &)
{
}

QString Command::checkOptions(const QCommandLineParser &)
{
    return {};
}

void Command::prepareParser(QCommandLineParser &parser)
{
    parser.setApplicationDescription(m_description);
    // Not addHelpOption(): its --help-all lists the options of Qt itself, which no command takes.
    parser.addOption(QCommandLineOption({QStringLiteral("h"), QStringLiteral("help")},
                                        QStringLiteral("Show this help.")));
    parser.addOption(QCommandLineOption(
        LangOption,
        QStringLiteral("Language of the messages: 0 Simplified Chinese, 1 English, 2 Traditional Chinese "
                       "(default: the language last chosen in TarobaMgr)."),
        QStringLiteral("N")));
    // --yes is offered only by commands that can ask; the others neither list it nor accept it.
    if (canAsk())
        parser.addOption(QCommandLineOption(
            YesOption, QStringLiteral("Go on where a question is asked (without a terminal the command stops at "
                                      "a question with exit 1).")));
    // The command's own options come after the shared ones, then the positional arguments in their
    // declared order.
    addOptions(parser);
    for (const Argument &argument : std::as_const(m_arguments))
        parser.addPositionalArgument(argument.name, argument.description);
}

QString Command::summary() const
{
    // Example: "Check a library: that it opens, ... in it. Every message ..." gives the text up to
    // and including the first period; a description with no ". " is returned whole.
    const qsizetype end = m_description.indexOf(QLatin1String(". "));
    return end < 0 ? m_description : m_description.left(end + 1);
}

QString Command::usageLine() const
{
    QString line = QStringLiteral("taroba %1 [options]").arg(m_name);
    for (const Argument &argument : m_arguments)
        line += QLatin1Char(' ') + shownName(argument);
    return line;
}

QString Command::helpText()
{
    QCommandLineParser parser;
    prepareParser(parser);
    // The parser's own usage line names the running executable; a command names itself.
    QString text = parser.helpText();
    const qsizetype firstLineEnd = text.indexOf(QLatin1Char('\n'));
    // If the parser's help has no newline, only the usage line and a newline are returned.
    return QStringLiteral("Usage: ") + usageLine() + (firstLineEnd < 0 ? QStringLiteral("\n") : text.mid(firstLineEnd));
}

int Command::run(const QStringList &arguments)
{
    QCommandLineParser parser;
    prepareParser(parser);
    if (!parser.parse(arguments))
        return usageError(parser.errorText());
    if (parser.isSet(QStringLiteral("help"))) {
        out() << helpText() << Qt::flush;
        return ExitOk;
    }
    // The language is settled before any other check, so each later message, including say in
    // checkOptions, comes in that language. A bad --lang stops the run here, and only the first
    // empty value is ever named.
    QString error = readLanguage(parser);
    // An option that takes a value is never given an empty one: "--user ''" is no login name, and
    // an empty folder would be the root.
    for (const QString &option : parser.optionNames())
        for (const QString &value : parser.values(option))
            if (error.isEmpty() && value.trimmed().isEmpty())
                error = say("no value given for --%1").arg(option);
    if (error.isEmpty())
        error = checkOptions(parser);
    if (!error.isEmpty())
        return usageError(error);
    // Questions needs err and the language id, so it is built only after the options have passed.
    m_questions = std::make_unique<Questions>(err(), m_languageId);
    m_questions->setGoOnOffered(canAsk());
    m_questions->setGoOn(canAsk() && parser.isSet(YesOption));
    m_questions->setTerminal(m_terminal);
    const QStringList positional = parser.positionalArguments();
    // Optional arguments may be left out; a last argument named "NAME..." takes one or more values.
    qsizetype required = 0;
    for (const Argument &argument : std::as_const(m_arguments))
        required += argument.optional ? 0 : 1;
    const bool repeated = !m_arguments.isEmpty() && m_arguments.constLast().name.endsWith(QLatin1String("..."));
    // Example: with DIR required and not repeated, zero or two arguments fail; with a last
    // NAME..., any count from the required number upward passes.
    if (positional.size() < required || (!repeated && positional.size() > m_arguments.size())) {
        QStringList names;
        for (const Argument &argument : std::as_const(m_arguments))
            names << shownName(argument);
        return usageError(names.isEmpty() ? QStringLiteral("%1 takes no arguments").arg(m_name)
                                          : QStringLiteral("expected %1").arg(names.join(QLatin1Char(' '))));
    }
    const int code = execute(parser);
    // A question left unanswered stops the run, whatever the command made of the safe answer.
    return m_questions->stoppedWithoutTerminal() && code == ExitOk ? ExitFailed : code;
}

QString Command::readLanguage(const QCommandLineParser &parser)
{
    // --lang must be an integer from 0 to 2; "3" or "en" is a usage error.
    if (parser.isSet(LangOption)) {
        const QString value = parser.value(LangOption);
        bool ok = false;
        const int id = value.toInt(&ok);
        if (!ok || id < 0 || id > 2)
            return QStringLiteral("bad value for --lang: %1 (0, 1 or 2)").arg(value);
        m_languageId = id;
        return {};
    }
    // As the window's start leaves it: 0 Chinese, 1 English, anything else Traditional.
    const ProfileIni settings(m_programFolder.writableFile(QStringLiteral("ini/sys.ini")));
    const int chosen = settings.readInteger(QStringLiteral("Sys"), QStringLiteral("Lan"), 0);
    // Example: Lan=5 or Lan=-1 gives 2.
    m_languageId = chosen == 0 || chosen == 1 ? chosen : 2;
    return {};
}

QString Command::say(const char *english) const
{
    return CliTexts::text(m_languageId, english);
}

// LoadLanguagePack is called even when the pack's file is missing; tellMissing only decides
// whether that is said on err first.
void Command::loadLanguagePack(TLanguage_Pack &pack, Prompter *prompter, bool tellMissing)
{
    const QString packPath = TLanguage_Pack::packPath(m_programFolder, m_languageId);
    if (tellMissing && !QFileInfo(packPath).isFile())
        err() << "taroba: " << say("no language pack %1; messages show without their texts").arg(QDir::toNativeSeparators(packPath))
              << Qt::endl;
    pack.LoadLanguagePack(packPath, prompter);
    // languageId is set after the load, so the pack carries the run's language whatever the load
    // did.
    pack.languageId = m_languageId;
}

int Command::usageError(const QString &text)
{
    // Three lines: the message, the usage line and a pointer to the command's help.
    err() << "taroba: " << text << "\nusage: " << usageLine() << "\nSee 'taroba " << m_name << " --help'."
          << Qt::endl;
    return ExitUsage;
}

int Command::failure(const QString &text)
{
    // A single line with no usage hint, for trouble in the work rather than in the arguments.
    err() << "taroba: " << text << Qt::endl;
    return ExitFailed;
}

} // namespace taroba::cli
