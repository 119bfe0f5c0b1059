#include "cli/CheckCommand.h"

#include "core/base/TemporaryFolder.h"
#include "cli/DeviceOptions.h"
#include "cli/SlotFetch.h"
#include "cli/StreamPrompter.h"
#include "core/check/LibraryCheck.h"
#include "core/check/LibraryImage.h"
#include "core/i18n/TLanguage_Pack.h"
#include "core/library/LibraryArchive.h"
#include "core/library/LibrarySet.h"
#include "core/library/TManage_DataLib.h"
#include "core/tables/grid/CellChecks.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace taroba::cli {

namespace {
const QString kFormat = QStringLiteral("format");
constexpr int CannotFetchText = 1106; // "Cannot fetch library %s from the exchange"

QJsonObject toJson(const CheckFinding &finding)
{
    QJsonObject object;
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
                                    "Every message the open shows is printed, then the findings of the check "
                                    "(FILE:LINE: error|warning: message [rule]). The exit code is 1 when the "
                                    "library does not open or the check finds an error."),
                     {{QStringLiteral("DIR"), QStringLiteral("Folder of the library, a library archive (.tzip) or a slot "
                                                             "of the exchange, @A to @D (fetched with the device "
                                                             "options).")}})
{
}

void CheckCommand::addOptions(QCommandLineParser &parser)
{
    parser.addOption(QCommandLineOption(kFormat, QStringLiteral("Output: text (default) or json."),
                                        QStringLiteral("FORMAT"), QStringLiteral("text")));
    // For a slot: where the exchange is, as "taroba download" takes it; --home among them.
    DeviceOptions().addTo(parser);
}

QString CheckCommand::checkOptions(const QCommandLineParser &parser)
{
    const QString format = parser.value(kFormat);
    if (format != QLatin1String("text") && format != QLatin1String("json"))
        return say("--format takes text or json, not %1").arg(format);
    m_json = format == QLatin1String("json");
    m_deviceArguments = deviceArgumentsOf(parser);
    return {};
}

int CheckCommand::work(const QStringList &arguments)
{
    const QString given = arguments.at(0);
    const QFileInfo info(given);
    QString folder = given;
    QTemporaryDir working(TemporaryFolder::pattern(QStringLiteral("check")));
    if (const int slot = slotArgument(given); slot >= 0) {
        // A slot is fetched into a program folder of its own and checked there; the slot folder of
        // this program folder stays as it was.
        if (!working.isValid())
            return failure(say("cannot make a working folder: %1").arg(working.errorString()));
        folder = fetchSlotInto(*this, working.path(), slot, m_deviceArguments, err(), errIsTerminal());
        if (folder.isEmpty())
            return failure(formatPackText(pack().text(CannotFetchText), given));
    } else if (info.isFile()) {
        // An archive is unpacked into a working folder of its own and checked there; its files
        // keep the names they have in the archive.
        if (!working.isValid())
            return failure(say("cannot make a working folder: %1").arg(working.errorString()));
        LibraryArchive archive(pack(), prompter());
        if (!archive.extract(info.absoluteFilePath(), working.path(), LibraryArchive::librarySetNames()))
            return ExitFailed;
        folder = working.path();
    }

    TManage_DataLib manager(programFolder(), library().tables(), pack(), prompter());
    if (openLibrary(manager, folder) != ExitOk) {
        if (m_json)
            out() << QJsonDocument(QJsonObject{{QStringLiteral("library"), given},
                                               {QStringLiteral("opened"), false},
                                               {QStringLiteral("findings"), QJsonArray()}})
                         .toJson();
        return ExitFailed;
    }

    // The files as they are, so that a line number is the line an editor shows.
    const LibraryCheck check(pack());
    const CheckFindings findings = check.run(LibraryImage::fromFolder(folder));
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
        out() << say("opened %1").arg(shown(given)) << Qt::endl;
        for (const CheckFinding &finding : findings)
            out() << check.compilerLine(finding) << Qt::endl;
        if (!findings.isEmpty())
            out() << say("%1 errors, %2 warnings").arg(errors).arg(warnings) << Qt::endl;
    }
    return errors > 0 ? ExitFailed : ExitOk;
}

} // namespace taroba::cli
