/*
 * Implements taroba check. The options are read and checked first. Then work reads any dial-tests
 * file, opens the given library through openNamed into a temporary working folder, builds the
 * image a save would write, and runs the check on it. Findings from the folder as it lies and from
 * the image are merged, sorted by file and line, and printed as text or as one JSON object. The
 * tests file is validated before anything is opened, so a bad file is a usage error and not a
 * failed check.
 */
#include "cli/CheckCommand.h"

#include "core/base/TemporaryFolder.h"
#include "cli/DeviceOptions.h"
#include "cli/SlotFetch.h"
#include "cli/StreamPrompter.h"
#include "core/check/LibraryCheck.h"
#include "core/check/LibraryImage.h"
#include "core/i18n/TLanguage_Pack.h"
#include "core/library/LibrarySet.h"
#include "core/library/TManage_DataLib.h"
#include "core/numbering/DialCall.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <algorithm>
#include <tuple>

namespace taroba::cli {

namespace {
// Option names shared by addOptions, checkOptions and the messages that name the option.
const QString kFormat = QStringLiteral("format");
const QString kTests = QStringLiteral("tests");
// A tests file above 4 MiB is refused as unreadable before any byte of it is read.
constexpr qint64 kMaxTestsBytes = 4 * 1024 * 1024;

QJsonObject toJson(const CheckFinding &finding)
{
    QJsonObject object;
    // Any severity other than Error is written as warning.
    object.insert(QStringLiteral("severity"),
                  finding.severity == CheckFinding::Severity::Error ? QStringLiteral("error") : QStringLiteral("warning"));
    object.insert(QStringLiteral("file"), finding.file);
    object.insert(QStringLiteral("line"), finding.line);
    object.insert(QStringLiteral("key"), finding.key);
    object.insert(QStringLiteral("rule"), finding.rule);
    object.insert(QStringLiteral("message"), finding.message);
    return object;
}
} // namespace

CheckCommand::CheckCommand()
    : LibraryCommand(QStringLiteral("check"),
                     QStringLiteral("Check a library: that it opens, and what the exchange could not carry out in it. "
                                    "Every message the open shows is printed, then the findings of the check on what a "
                                    "save would write (FILE:LINE: error|warning: message [rule]). Exit code 0 without "
                                    "errors, 1 with errors, 2 when the library does not open or an argument is wrong."),
                     {{QStringLiteral("DIR"), QStringLiteral("Folder of the library, a library archive (.tzip) or a slot "
                                                             "of the exchange, @A to @D (fetched with the device "
                                                             "options).")}})
{
}

void CheckCommand::addOptions(QCommandLineParser &parser)
{
    parser.addOption(QCommandLineOption(kFormat, QStringLiteral("Output: text (default) or json."),
                                        QStringLiteral("FORMAT"), QStringLiteral("text")));
    parser.addOption(QCommandLineOption(kTests,
                                        QStringLiteral("Saved dial tests to run too: a header line, then lines "
                                                       "from,number,at,expect (expect: port:N, function:NAME, route:G, "
                                                       "barred or unknown; at: \"DAY HH:MM\" or empty)."),
                                        QStringLiteral("FILE")));
    // For a slot: where the exchange is, as "taroba download" takes it; --home among them.
    DeviceOptions().addTo(parser);
}

QString CheckCommand::checkOptions(const QCommandLineParser &parser)
{
    // The option's default is text, so leaving out --format passes this check.
    const QString format = parser.value(kFormat);
    if (format != QLatin1String("text") && format != QLatin1String("json"))
        return say("--format takes text or json, not %1").arg(format);
    m_json = format == QLatin1String("json");
    m_testsFile = parser.value(kTests);
    if (parser.isSet(kTests) && m_testsFile.isEmpty())
        return say("--%1 needs a value").arg(kTests);
    // Kept as given so that work can hand them to openNamed when DIR names a slot.
    m_deviceArguments = deviceArgumentsOf(parser);
    return {};
}

int CheckCommand::work(const QStringList &arguments)
{
    const QString given = arguments.at(0);

    // The tests are read before anything is opened or fetched: a wrong file is a wrong argument.
    std::unique_ptr<LibraryCheck::DialTests> tests;
    if (!m_testsFile.isEmpty()) {
        QFile file(m_testsFile);
        const QFileInfo info(m_testsFile);
        // A missing path, a folder, a file over the cap and a file that will not open all give the
        // same message and the usage exit.
        if (!info.isFile() || info.size() > kMaxTestsBytes || !file.open(QIODevice::ReadOnly)) {
            failure(say("cannot read %1").arg(shown(m_testsFile)));
            return ExitUsage;
        }
        tests = std::make_unique<LibraryCheck::DialTests>();
        tests->name = info.fileName();
        // parsed only tells whether the file is good and where it first goes wrong; the check
        // itself is handed the file name and the raw bytes, and gets null when --tests was not
        // given.
        tests->bytes = file.readAll();
        QList<DialTest> parsed;
        int badLine = 0;
        DialTest::Problem problem = DialTest::Problem::None;
        if (!DialTest::parse(tests->bytes, &parsed, &badLine, &problem)) {
            // Example: a bad third line in t.csv prints as t.csv:3: followed by the problem's text
            // in the pack's language.
            failure(QStringLiteral("%1:%2: %3").arg(shown(m_testsFile)).arg(badLine).arg(
                DialTest::problemText(problem, pack())));
            return ExitUsage;
        }
    }

    // working is removed when work returns, so an unpacked archive or fetched slot in folder lives
    // just as long as the check needs it.
    QTemporaryDir working(TemporaryFolder::pattern(QStringLiteral("check")));
    QString folder;
    TManage_DataLib manager(programFolder(), library().tables(), pack(), prompter());
    if (openNamed(manager, given, m_deviceArguments, working, &folder) != ExitOk) {
        // A JSON reader gets one object even when the open fails: opened false and an empty
        // findings list; text mode adds nothing here.
        if (m_json)
            out() << QJsonDocument(QJsonObject{{QStringLiteral("library"), given},
                                               {QStringLiteral("opened"), false},
                                               {QStringLiteral("findings"), QJsonArray()}})
                         .toJson();
        return ExitUsage;
    }

    // What a save would write, defaults included: the window checks the same.
    LibraryImage image;
    QString why;
    // A library that cannot be turned into a save image ends with the usage exit, not with a
    // finding.
    if (!LibraryImage::fromTables(library().tables(), image, &why)) {
        failure(why);
        return ExitUsage;
    }
    const LibraryCheck check(pack());
    // A line the open dropped for a later one of the same port or entry is lost at the next save:
    // said of the files as they lie, before what a save would write.
    CheckFindings findings = check.repeatedLines(LibraryImage::fromFolder(folder)) + check.run(image, tests.get());
    std::stable_sort(findings.begin(), findings.end(), [](const CheckFinding &a, const CheckFinding &b) {
        const auto key = [](const CheckFinding &f) {
            return std::make_tuple(f.place.fileIndex < 0, f.place.fileIndex, f.line);
        };
        return key(a) < key(b);
    });
    const int errors = countOf(findings, CheckFinding::Severity::Error);
    const int warnings = countOf(findings, CheckFinding::Severity::Warning);
    if (m_json) {
        QJsonArray list;
        for (const CheckFinding &finding : findings)
            list.append(toJson(finding));
        out() << QJsonDocument(QJsonObject{{QStringLiteral("library"), given},
                                           {QStringLiteral("opened"), true},
                                           {QStringLiteral("errors"), errors},
                                           {QStringLiteral("warnings"), warnings},
                                           {QStringLiteral("findings"), list}})
                     .toJson();
    } else {
        // The opened line comes first and is flushed at once by Qt::endl.
        out() << say("opened %1").arg(shown(given)) << Qt::endl;
        // One write for all findings, not one for each of a thousand lines.
        for (const CheckFinding &finding : findings)
            out() << check.compilerLine(finding) << '\n';
        // With no findings only the opened line is printed; there is no summary of zero counts.
        if (!findings.isEmpty())
            out() << say("%1 errors, %2 warnings").arg(errors).arg(warnings) << '\n';
        out().flush();
    }
    // Only errors decide the exit: warnings alone still give ExitOk.
    return errors > 0 ? ExitFailed : ExitOk;
}

} // namespace taroba::cli
