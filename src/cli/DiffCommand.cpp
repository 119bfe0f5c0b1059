/*
 * Compares two libraries, or two versions of the history. execute first reads the code page from
 * ini/sys.ini and loads the language pack. It then takes the version path when neither side is on
 * disk or names a slot and VersionCompare accepts both sides as versions. Otherwise folderOf turns
 * each side into a folder: a folder is taken as it is, an archive is unpacked into a temporary
 * folder, and a slot is fetched into one. compareLibraries then lists the changes. The temporary
 * folders are owned by m_temporary and dropped right after the comparison. Output is text lines or
 * indented JSON, and the exit code is ExitOk when equal, ExitDifferent when not, and ExitTrouble
 * on trouble.
 */
#include "cli/DiffCommand.h"

#include "core/base/TemporaryFolder.h"
#include "cli/DeviceOptions.h"
#include "cli/HistoryCommand.h"
#include "cli/SlotFetch.h"
#include "cli/StreamPrompter.h"
#include "core/base/FileLookup.h"
#include "core/base/ProfileIni.h"
#include "core/base/TextCodec.h"
#include "core/compare/LibraryCompare.h"
#include "core/history/HistoryRepository.h"
#include "core/history/VersionCompare.h"
#include "core/i18n/TLanguage_Pack.h"
#include "core/library/LibraryArchive.h"
#include "core/tables/grid/CellChecks.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace taroba::cli {

namespace {

// These are text numbers of the language pack. formatPackText fills each one with the side as it
// was named.
constexpr int NotALibrary = 1104;      // "%s is no library folder, no .tzip archive and no exchange slot"
constexpr int CannotUnpack = 1105;     // "Cannot unpack the archive %s:"
constexpr int CannotFetch = 1106;      // "Cannot fetch library %s from the exchange"
constexpr int CannotMakeFolder = 1107; // "Cannot make the temporary folder %s"

const QString FormatOption = QStringLiteral("format");

// A side as the user named it: a folder, an archive or a slot as typed.
QString sideName(const QString &side)
{
    // The name used in error texts is the side as typed, in the platform's separators, never the
    // temporary folder it became.
    return QDir::toNativeSeparators(side);
}

} // namespace

DiffCommand::DiffCommand()
    : Command(QStringLiteral("diff"),
              QStringLiteral("Show what differs between two libraries, by table and by key. Each side is a library "
                             "folder, a .tzip archive or a slot of the exchange, @A to @D (fetched with the device "
                             "options); or both sides are versions of the history (HEAD~1, a short hash), and then "
                             "every library that differs between them is compared, or PATH only. Exit code 0 when "
                             "equal, 1 when different, 2 on trouble."),
              {{QStringLiteral("A"), QStringLiteral("The library before: folder, archive, @A .. @D or a version.")},
               {QStringLiteral("B"), QStringLiteral("The library after: folder, archive, @A .. @D or a version.")},
               {QStringLiteral("PATH"), QStringLiteral("With two versions: only this library (e1/slot-A)."), true}})
{
}

DiffCommand::~DiffCommand() = default;

void DiffCommand::addOptions(QCommandLineParser &parser)
{
    parser.addOption(QCommandLineOption(FormatOption,
                                        QStringLiteral("Output: text (one change a line, default) or json."),
                                        QStringLiteral("FORMAT"), QStringLiteral("text")));
    DeviceOptions().addTo(parser);
}

QString DiffCommand::checkOptions(const QCommandLineParser &parser)
{
    const QString format = parser.value(FormatOption);
    if (format != QLatin1String("text") && format != QLatin1String("json"))
        return say("bad value for --%1: %2").arg(FormatOption, format);
    m_json = format == QLatin1String("json");
    // The device options are kept as given, for fetchSlot to pass on when a side is a slot.
    m_deviceArguments = deviceArgumentsOf(parser);
    return {};
}

int DiffCommand::execute(const QCommandLineParser &parser)
{
    // The code page of every 8-bit file, as the window reads it at its start.
    ProfileIni settings(programFiles().writableFile(QStringLiteral("ini/sys.ini")));
    // An empty or missing codePage entry keeps the current code page. An unknown name is only
    // warned about on the error stream and does not stop the run.
    const QString codePage = settings.readString(QStringLiteral("Sys"), QStringLiteral("codePage"));
    if (!codePage.isEmpty() && !TextCodec::setAnsi(codePage.toLatin1()))
        err() << "taroba: " << say("unknown code page %1 in ini/sys.ini, using GBK").arg(codePage) << Qt::endl;

    // The prompter writes to the error stream, so questions and archive trouble never mix into the
    // changes printed on the output stream.
    StreamPrompter prompter(err(), languageId(), &questions());
    TLanguage_Pack pack;
    loadLanguagePack(pack, &prompter);

    const QStringList sides = parser.positionalArguments();
    // Two versions of the history: what exists on disk or names a slot is a library first.
    const HistoryRepository repository(HistoryRepository::folderOf(programFolder()));
    const VersionCompare versions(repository, programFiles(), pack);
    const auto onDisk = [](const QString &side) { return slotArgument(side) >= 0 || QFileInfo::exists(side); };
    // Each side is first tried as a slot or an existing path, so a folder that happens to be named
    // like HEAD~1 is compared as a library. Only when both tries fail and VersionCompare accepts
    // both sides are they taken as versions. sides.value(2) gives an empty PATH when none was
    // given.
    if (!onDisk(sides.at(0)) && !onDisk(sides.at(1)) && versions.areVersions(sides.at(0), sides.at(1)))
        return compareVersions(versions, sides.at(0), sides.at(1), sides.value(2));
    // With two libraries a third argument is refused. For example, "diff old new e1/slot-A" is
    // refused when old exists as a folder.
    if (sides.size() > 2)
        return usageError(say("PATH is taken only with two versions of the history"));
    QString error;
    QList<LibraryChange> changes;
    const QString a = folderOf(sides.at(0), pack, prompter, &error);
    // b is resolved only when a succeeded. This keeps the first side's trouble in error and avoids
    // unpacking or fetching b for nothing.
    const QString b = a.isEmpty() ? QString() : folderOf(sides.at(1), pack, prompter, &error);
    // Trouble names each side as it was given, not the temporary folder it was unpacked or fetched into.
    const bool compared = !b.isEmpty()
                          && compareLibraries(programFiles(), pack, {a, sideName(sides.at(0))},
                                              {b, sideName(sides.at(1))}, &changes, &error);
    // Clearing m_temporary removes every unpacked or fetched folder on success and failure alike.
    // The changes are already held in memory by then.
    m_temporary.clear();
    if (!compared) {
        // Continuation lines of a multi-line error are indented so they read as part of the one
        // "taroba:" message.
        error.replace(QLatin1Char('\n'), QStringLiteral("\n  "));
        err() << "taroba: " << error << Qt::endl;
        return ExitTrouble;
    }

    if (m_json) {
        QJsonArray list;
        for (const LibraryChange &change : changes)
            list.append(QJsonObject{{QStringLiteral("file"), change.file},
                                    {QStringLiteral("where"), change.where},
                                    {QStringLiteral("field"), change.field},
                                    {QStringLiteral("before"), change.before},
                                    {QStringLiteral("after"), change.after},
                                    {QStringLiteral("kind"), change.kindName()},
                                    {QStringLiteral("text"), change.toText()}});
        // "equal" is true exactly when no change was found, which matches the exit code.
        const QJsonObject document{{QStringLiteral("equal"), changes.isEmpty()}, {QStringLiteral("changes"), list}};
        out() << QString::fromUtf8(QJsonDocument(document).toJson(QJsonDocument::Indented));
    } else {
        for (const LibraryChange &change : changes)
            out() << change.toText() << Qt::endl;
    }
    // The output is flushed before returning, so the whole result is written before the exit code
    // is seen.
    out().flush();
    return changes.isEmpty() ? ExitOk : ExitDifferent;
}

int DiffCommand::compareVersions(const VersionCompare &versions, const QString &rev1, const QString &rev2,
                                 const QString &path)
{
    QList<LibraryLines> libraries;
    QString error;
    // On failure only the error stream is written, and the output stream stays empty.
    if (!versions.versionChanges(rev1, rev2, path, &libraries, &error)) {
        err() << "taroba: " << error << Qt::endl;
        return ExitTrouble;
    }
    // equal stays true only when every library has no changes. An empty list of libraries also
    // counts as equal.
    bool equal = true;
    for (const LibraryLines &library : std::as_const(libraries))
        equal = equal && library.changes.isEmpty();
    if (m_json) {
        QJsonArray list;
        for (const LibraryLines &library : std::as_const(libraries))
            list.append(QJsonObject{{QStringLiteral("library"), library.path},
                                    {QStringLiteral("changes"), QJsonArray::fromStringList(library.changes)}});
        const QJsonObject document{{QStringLiteral("equal"), equal}, {QStringLiteral("libraries"), list}};
        out() << QString::fromUtf8(QJsonDocument(document).toJson(QJsonDocument::Indented));
    } else {
        for (const LibraryLines &library : std::as_const(libraries))
            printLibraryLines(out(), library);
    }
    out().flush();
    return equal ? ExitOk : ExitDifferent;
}

QString DiffCommand::newTemporaryFolder(const TLanguage_Pack &pack, QString *error)
{
    // Each folder is owned through m_temporary, so it outlives this call and is removed when
    // execute clears the list or the command is destroyed.
    auto dir = std::make_unique<QTemporaryDir>(TemporaryFolder::pattern(QStringLiteral("diff")));
    // On failure the error names the intended path, followed by Qt's reason, and an empty path is
    // returned.
    if (!dir->isValid()) {
        *error = formatPackText(pack.text(CannotMakeFolder), QDir::toNativeSeparators(dir->path())) + QLatin1Char(' ')
                 + dir->errorString();
        return {};
    }
    // The path is returned ending in a separator, like the folder folderOf gives for a plain
    // directory.
    const QString path = ProgramFolder::withSlash(dir->path());
    m_temporary.push_back(std::move(dir));
    return path;
}

QString DiffCommand::folderOf(const QString &side, const TLanguage_Pack &pack, Prompter &prompter, QString *error)
{
    const int slot = slotArgument(side);
    // slotArgument is negative when side is not @A to @D.
    if (slot >= 0)
        return fetchSlot(slot, pack, error);
    const QFileInfo info(side);
    if (info.isDir())
        return ProgramFolder::withSlash(info.absoluteFilePath());
    // A file counts as an archive only by its .tzip ending, in any letter case. Anything else,
    // including a path that does not exist, is "no library".
    if (!info.isFile() || !side.endsWith(QLatin1String(".tzip"), Qt::CaseInsensitive)) {
        *error = formatPackText(pack.text(NotALibrary), QDir::toNativeSeparators(side));
        return {};
    }
    const QString folder = newTemporaryFolder(pack, error);
    if (folder.isEmpty())
        return {};
    // The archive code tells its own trouble through the prompter (on the error stream).
    LibraryArchive archive(pack, prompter);
    // A failed unpack leaves its temporary folder in m_temporary, where execute clears it.
    if (!archive.importToStage(info.absoluteFilePath(), folder)) {
        *error = formatPackText(pack.text(CannotUnpack), QDir::toNativeSeparators(side));
        return {};
    }
    return folder;
}

QString DiffCommand::fetchSlot(int slot, const TLanguage_Pack &pack, QString *error)
{
    // The slot name is rebuilt from its index for the error text: 0 gives "@A" and 3 gives "@D".
    const QString side = QStringLiteral("@") + QChar(QLatin1Char('A').unicode() + slot);
    const QString home = newTemporaryFolder(pack, error);
    if (home.isEmpty())
        return {};
    // An empty folder from fetchSlotInto means the fetch failed, so only then is error set. Its
    // own trouble has already gone to the error stream.
    const QString folder = fetchSlotInto(*this, home, slot, m_deviceArguments, err(), errIsTerminal());
    if (folder.isEmpty())
        *error = formatPackText(pack.text(CannotFetch), side);
    return folder;
}

} // namespace taroba::cli
