// How taroba takes its options and answers the questions of the core: the options of every command
// before or after the command; a question asked on a terminal, stopped without one (exit 1, the
// question shown, --yes named), gone on with --yes; for a save (rows left out, check errors) and for
// an upload to a simulated exchange.

#include "cli/CommandLine.h"
#include "core/i18n/TLanguage_Pack.h"
#include "exchange-sim/ExchangeSim.h"
#include "support/CraftedLibrary.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

using testfiles::readAll;
using testfiles::writeFile;

using namespace taroba;

namespace {

// The program folder the build names, with a trailing slash so file names can be appended
// directly. Its ini folder supplies both the files init() copies and the packs packText() reads.
const QString kProgram = QStringLiteral(TAROBA_PROGRAM_DIR "/");
// A password entry with a name and no password: a save leaves it out, and asks first.
const QString kDroppedRow = QStringLiteral("Pwd.csv|+|000777,Ann,,0,1");
// A port in a service class that no class defines: an error of the check.
const QString kCheckError = QStringLiteral("TP.csv|~,总经理,ALU,1,|,总经理,ALU,33,");

// Reads text n from the shipped pack of a language in the program folder, not from the test's home
// copy. Callers keep only the part before the first '%', so text filled in at run time does not
// affect the match.
QString packText(int languageId, int n)
{
    TLanguage_Pack pack;
    pack.LoadLanguagePack(kProgram + QStringLiteral("ini/") + TLanguage_Pack::packFileName(languageId));
    return pack.text(n);
}

} // namespace

// Qt Test runs init() before and cleanup() after each data row. Every row therefore gets a fresh
// temporary folder, new home folders and an unset password variable.
class TestCommandQuestions : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void optionsBeforeOrAfterTheCommand_data();
    void optionsBeforeOrAfterTheCommand();
    void aSaveQuestion_data();
    void aSaveQuestion();
    void anUploadQuestion_data();
    void anUploadQuestion();

private:
    // Resolves a name inside the current row's temporary folder. It only works between init() and
    // cleanup(), because m_dir is null outside them.
    QString path(const QString &relative) const { return m_dir->filePath(relative); }
    // The sample library with the edits, in folder.
    QString library(const QString &folder, const QStringList &edits);
    // Runs taroba with %D replaced by the test folder. typed: what the terminal answers, each
    // answer once (none: no terminal); *prompts counts the questions asked there.
    int runTaroba(QStringList args, QString *out, QString *err, const std::optional<QStringList> &typed = {},
                  int *prompts = nullptr);

    // Owned per row: made in init() and reset in cleanup(), which deletes the folder with every
    // library, output and home the row wrote.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestCommandQuestions::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // If this check fails in init(), Qt Test skips the row's test function instead of running it
    // without a folder.
    QVERIFY(m_dir->isValid());
    // Two program folders with the shipped packs and reference tables: one whose settings choose
    // English, one Simplified Chinese.
    for (const QString &home : {QStringLiteral("home"), QStringLiteral("home0")}) {
        // Every file of the shipped ini folder is copied, so both homes hold the same packs and
        // reference tables. Only sys.ini tells them apart.
        for (const QString &name : QDir(kProgram + QStringLiteral("ini")).entryList(QDir::Files))
            writeFile(path(home + QStringLiteral("/ini/") + name), readAll(kProgram + QStringLiteral("ini/") + name));
    }
    // Written after the copy, so it replaces any shipped sys.ini. Lan=1 makes "home" the English
    // home used by most rows.
    writeFile(path(QStringLiteral("home/ini/sys.ini")), "[Sys]\r\nLan=1\r\n");
    // Lan=0 makes home0 the Simplified Chinese home. The two "--home ... its language" rows depend
    // on this.
    writeFile(path(QStringLiteral("home0/ini/sys.ini")), "[Sys]\r\nLan=0\r\n");
}

void TestCommandQuestions::cleanup()
{
    // anUploadQuestion sets the password variable. Unsetting it here keeps it out of later rows
    // and test functions.
    qunsetenv("TAROBA_PASSWORD");
    m_dir.reset();
}

// Builds the sample file set in memory, applies the edits and writes the result under folder. If
// an edit cannot be applied, qFatal aborts the whole test run rather than failing one row.
QString TestCommandQuestions::library(const QString &folder, const QStringList &edits)
{
    testfiles::Files files = craftedlibrary::sample();
    QString why;
    if (!craftedlibrary::apply(files, edits, &why))
        qFatal("%s", qPrintable(why));
    craftedlibrary::writeTo(path(folder), files);
    return path(folder);
}

// Runs the command line in this process, writing into the given strings. Without typed, no
// terminal is installed, so a question must either stop the run or go on through --yes. With
// typed, each question takes the next answer; once the answers run out, each question gets an
// empty string.
int TestCommandQuestions::runTaroba(QStringList args, QString *out, QString *err, const std::optional<QStringList> &typed,
                                    int *prompts)
{
    // The placeholder is replaced in every argument before the run. For example, "%D/none" becomes
    // the temporary folder's path followed by "/none".
    args.replaceInStrings(QStringLiteral("%D"), m_dir->path());
    QTextStream outStream(out);
    QTextStream errStream(err);
    cli::CommandLine commandLine(&outStream, &errStream);
    QStringList answers = typed.value_or(QStringList());
    int asked = 0;
    // The terminal is installed whenever typed holds a value, even an empty list. An empty list
    // therefore means a terminal on which nothing is typed, which is not the same as having no
    // terminal.
    if (typed)
        commandLine.setTerminal([&answers, &asked](const QString &) -> std::optional<QString> {
            ++asked;
            // An empty QString is returned for every question after the typed answers are used up.
            return answers.isEmpty() ? QString() : answers.takeFirst();
        });
    // The program name goes first, as argv would hold it. The messages the rows expect begin with
    // that name ("taroba: ...").
    const int code = commandLine.run(QStringList{QStringLiteral("taroba")} + args);
    // The count is copied out only after run returns, so it covers every prompt the run made.
    if (prompts)
        *prompts = asked;
    return code;
}

// Each row pairs an argument order with an exit code and a piece of standard error. The folder
// %D/none does not exist, so each row fails early with a message whose language shows which option
// took effect.
void TestCommandQuestions::optionsBeforeOrAfterTheCommand_data()
{
    QTest::addColumn<QStringList>("args"); // %D: the test folder
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message"); // expected on standard error

    const QString noFolder = QStringLiteral("%D/none");
    // Exit 1 with the Traditional Chinese text shows that --lang 2 after the command works the
    // same as before it.
    QTest::newRow("--lang after") << QStringList{"--home", "%D/home", "resave", "--lang", "2", noFolder} << 1
                                  << QStringLiteral("沒有資料夾 %D/none");
    QTest::newRow("--lang before") << QStringList{"--lang", "2", "--home", "%D/home", "resave", noFolder} << 1
                                   << QStringLiteral("沒有資料夾 %D/none");
    // The --name=value form is parsed like the separate-value form. Lang 0 gives the Simplified
    // spelling of the same message.
    QTest::newRow("--lang= before") << QStringList{"--lang=0", "--home=%D/home", "resave", noFolder} << 1
                                    << QStringLiteral("没有文件夹 %D/none");
    // A command that talks to the exchange also reports the missing slot E in the language chosen
    // by --lang.
    QTest::newRow("--lang before a device command")
        << QStringList{"--lang", "2", "--home", "%D/home", "download", "E"} << 1
        << QStringLiteral("庫 E 不存在");
    // With no --lang, the language comes from the sys.ini of the given home, wherever --home
    // stands on the line.
    QTest::newRow("--home before: its language") << QStringList{"--home", "%D/home0", "resave", noFolder} << 1
                                                 << QStringLiteral("没有文件夹 %D/none");
    QTest::newRow("--home after: its language") << QStringList{"resave", noFolder, "--home", "%D/home0"} << 1
                                                << QStringLiteral("没有文件夹 %D/none");
    // Exit 2 marks a usage error, as opposed to the 1 of a command that ran and failed.
    QTest::newRow("bad --lang before") << QStringList{"--lang", "7", "--home", "%D/home", "resave", noFolder} << 2
                                       << QStringLiteral("bad value for --lang: 7");
    QTest::newRow("unknown option before") << QStringList{"--home", "%D/home", "--bogus", "resave", noFolder} << 2
                                           << QStringLiteral("taroba: Unknown option 'bogus'.");
    QTest::newRow("unknown option after") << QStringList{"--home", "%D/home", "resave", noFolder, "--bogus"} << 2
                                          << QStringLiteral("taroba: Unknown option 'bogus'.");
    // --yes is an option only of commands that ask questions, so check rejects it as unknown.
    QTest::newRow("--yes for a command without questions")
        << QStringList{"--yes", "--home", "%D/home", "check", noFolder} << 2 << QStringLiteral("Unknown option 'yes'.");
    // Options before an unknown command are accepted, and then the command name itself is rejected
    // with 2.
    QTest::newRow("unknown command after options") << QStringList{"--lang", "1", "bogus"} << 2
                                                   << QStringLiteral("taroba: unknown command bogus");
}

// Only a substring of standard error is checked. It gets the same %D replacement as the arguments,
// so the temporary path in the message matches.
void TestCommandQuestions::optionsBeforeOrAfterTheCommand()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, message);

    QString out;
    QString err;
    QCOMPARE(runTaroba(args, &out, &err), exitCode);
    message.replace(QStringLiteral("%D"), m_dir->path());
    QVERIFY2(err.contains(message), qPrintable(err));
}

// Two reasons for a save to ask (a row left out, check errors) are crossed with the ways of
// answering: no terminal, --yes, and typed answers.
void TestCommandQuestions::aSaveQuestion_data()
{
    QTest::addColumn<QString>("edit");          // what the library holds that the save asks about
    QTest::addColumn<int>("questionText");      // pack text the question starts with
    QTest::addColumn<QStringList>("options");   // before the command
    QTest::addColumn<QVariant>("typed");        // what the terminal answers; none: no terminal
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QString>("message");       // expected on standard error

    // An invalid QVariant means no terminal. A valid QVariant holding an empty list means a
    // terminal on which nothing is typed.
    const QVariant noTerminal;
    const QString stops = QStringLiteral("taroba: no terminal to answer the question; --yes goes on");
    // With no terminal and no --yes, the save stops with exit 1, prints the question and a note
    // naming --yes, and writes nothing.
    QTest::newRow("rows left out, no terminal") << kDroppedRow << 925 << QStringList() << noTerminal << false << stops;
    // With --yes the save goes on without prompting and says so on standard error.
    QTest::newRow("rows left out, --yes") << kDroppedRow << 925 << QStringList{"--yes"} << noTerminal << true
                                          << QStringLiteral("taroba: going on, as --yes asks");
    QTest::newRow("rows left out, y typed") << kDroppedRow << 925 << QStringList() << QVariant(QStringList{"y"}) << true
                                            << QString();
    QTest::newRow("rows left out, n typed") << kDroppedRow << 925 << QStringList() << QVariant(QStringList{"n"}) << false
                                            << QString();
    // An empty answer refuses, just like "n".
    QTest::newRow("rows left out, nothing typed") << kDroppedRow << 925 << QStringList() << QVariant(QStringList())
                                                  << false << QString();
    QTest::newRow("check errors, no terminal") << kCheckError << 1061 << QStringList() << noTerminal << false << stops;
    // Under --yes the check errors are still reported, as a file:line error line.
    QTest::newRow("check errors, --yes") << kCheckError << 1061 << QStringList{"--yes"} << noTerminal << true
                                         << QStringLiteral("TP.csv:11: error: Port 10 uses service class 33");
    // "Yes" is accepted as well as "y".
    QTest::newRow("check errors, yes typed") << kCheckError << 1061 << QStringList() << QVariant(QStringList{"Yes"})
                                             << true << QString();
    // --lang 0 before the command turns even the stop note into Simplified Chinese.
    QTest::newRow("Chinese, no terminal") << kDroppedRow << 925 << QStringList{"--lang", "0"} << noTerminal << false
                                          << QStringLiteral("taroba: 没有终端可以回答此询问；--yes 可继续");
}

void TestCommandQuestions::aSaveQuestion()
{
    QFETCH(QString, edit);
    QFETCH(int, questionText);
    QFETCH(QStringList, options);
    QFETCH(QVariant, typed);
    QFETCH(bool, saved);
    QFETCH(QString, message);

    const QString lib = library(QStringLiteral("lib"), {edit});
    std::optional<QStringList> terminal;
    // Turns the QVariant into the optional that runTaroba takes. An invalid QVariant leaves the
    // optional empty, meaning no terminal.
    if (typed.isValid())
        terminal = typed.toStringList();
    QString out;
    QString err;
    int prompts = 0;
    // The output folder "out" does not exist beforehand. Whether it exists afterwards is what the
    // final checks look at.
    const QStringList args = options + QStringList{"--home", path(QStringLiteral("home")), "resave", lib, path(QStringLiteral("out"))};
    // A save that goes on exits 0. A refused or stopped save exits 1.
    QCOMPARE(runTaroba(args, &out, &err, terminal, &prompts), saved ? 0 : 1);
    // The question is shown, whatever answers it; a terminal is asked once.
    const int language = options.contains(QStringLiteral("0")) ? 0 : 1;
    // Only the text before the first '%' is searched for, because the rest is filled in at run
    // time. For a pack text "A %1 B", the search is for "A ".
    QVERIFY2(err.contains(packText(language, questionText).section(QLatin1Char('%'), 0, 0)), qPrintable(err));
    // A terminal is asked exactly once, even when the answer is "n" or empty. Without a terminal,
    // nothing prompts.
    QCOMPARE(prompts, terminal ? 1 : 0);
    QVERIFY2(err.contains(message), qPrintable(err));
    // Nothing is written unless the answer went on.
    QCOMPARE(QFileInfo::exists(path(QStringLiteral("out/TP.csv"))), saved);
    // A refused save does not even create the target folder.
    QCOMPARE(QFileInfo::exists(path(QStringLiteral("out"))), saved);
    // The "saved " line on standard output appears only when the save went on.
    QCOMPARE(out.contains(QStringLiteral("saved ")), saved);
}

void TestCommandQuestions::anUploadQuestion_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QVariant>("typed");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<QString>("message");

    // An upload gives the same stop note as a save.
    QTest::newRow("no terminal") << QStringList() << QVariant() << false
                                 << QStringLiteral("taroba: no terminal to answer the question; --yes goes on");
    // The options are appended after the upload's arguments, so this row also shows that --yes is
    // accepted after the command.
    QTest::newRow("--yes after") << QStringList{"--yes"} << QVariant() << true << QStringLiteral("going on, as --yes asks");
    // Typing "n" ends the run with a note that nothing was sent.
    QTest::newRow("n typed") << QStringList() << QVariant(QStringList{"n"}) << false << QStringLiteral("nothing sent");
    QTest::newRow("y typed") << QStringList() << QVariant(QStringList{"y"}) << true << QString();
}

void TestCommandQuestions::anUploadQuestion()
{
    QFETCH(QStringList, options);
    QFETCH(QVariant, typed);
    QFETCH(bool, sent);
    QFETCH(QString, message);

    // A simulated exchange whose store is rooted inside the test folder. It is dropped when the
    // row ends.
    exchangesim::ExchangeSim sim;
    sim.store().setRoot(path(QStringLiteral("root")));
    sim.setUser(QStringLiteral("admin"), QStringLiteral("vexol"));
    QString error;
    // The store is prepared before the server listens. Port 0 lets the system choose a free port.
    QVERIFY2(sim.store().prepare(&error), qPrintable(error));
    QVERIFY2(sim.listen(QHostAddress::LocalHost, 0, &error), qPrintable(error));
    // Known content in slot A's folder of the store. The last check uses it to tell whether the
    // upload replaced the file.
    writeFile(path(QStringLiteral("root/lib_a/TP.csv")), "old\r\n");
    // The password is taken from the environment, so no question asks for it. cleanup() unsets it.
    qputenv("TAROBA_PASSWORD", "vexol");

    // The library carries a check error, which is what makes the upload ask before sending.
    const QString lib = library(QStringLiteral("lib"), {kCheckError});
    std::optional<QStringList> terminal;
    if (typed.isValid())
        terminal = typed.toStringList();
    QString out;
    QString err;
    // serverPort() gives the port the system chose when listen() ran.
    const QStringList args = QStringList{"--home", path(QStringLiteral("home")), "upload", "--host", "127.0.0.1", "--port",
                                         QString::number(sim.serverPort()), "--from", lib, "A"}
                             + options;
    QCOMPARE(runTaroba(args, &out, &err, terminal), sent ? 0 : 1);
    // The question is shown in English, from home's sys.ini, whatever the answer.
    QVERIFY2(err.contains(packText(1, 1062).section(QLatin1Char('%'), 0, 0)), qPrintable(err));
    QVERIFY2(err.contains(message), qPrintable(err));
    // Refused before the login: the exchange's file is as it was.
    QCOMPARE(readAll(path(QStringLiteral("root/lib_a/TP.csv"))) == "old\r\n", !sent);
}

// Builds a main around a QCoreApplication with no GUI. The generated moc file follows because the
// class declares Q_OBJECT in this source file.
QTEST_GUILESS_MAIN(TestCommandQuestions)
#include "tst_commandquestions.moc"
