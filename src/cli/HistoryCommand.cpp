/*
 * Implements the history, show and restore commands over the history repository found from the
 * program folder. history either lists versions, filtered by exchange and slot, or passes two
 * revisions and an optional path to VersionCompare. show prints one version's heads and each
 * changed library's changes against its first parent, or the files or bytes at a path. restore
 * writes a library of a version into a folder through a HistoryRecorder, so the result is itself
 * recorded. Each command loads the language pack so event texts read as in the window.
 */
#include "cli/HistoryCommand.h"

#include "cli/StreamPrompter.h"
#include "core/history/HistoryChanges.h"
#include "core/history/HistoryRecorder.h"
#include "core/history/HistoryRepository.h"
#include "core/history/HistoryRestore.h"
#include "core/i18n/TLanguage_Pack.h"

#include <QCommandLineParser>
#include <QDir>

namespace taroba::cli {

namespace {

// One line per version, with fields separated by two spaces: short hash, date to the second, event
// text in the pack's language, exchange or "-" when it has none, user, and the changed paths
// joined by spaces.
QString versionLine(const HistoryVersion &version, const TLanguage_Pack &pack)
{
    return QStringLiteral("%1  %2  %3  %4  %5  %6")
        .arg(version.shortHash, version.when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
             historyEventText(version.event, pack),
             version.exchange.isEmpty() ? QStringLiteral("-") : version.exchange, version.user,
             version.paths.join(QLatin1Char(' ')));
}

} // namespace

void printLibraryLines(QTextStream &out, const LibraryLines &library)
{
    out << library.path << ":\n";
    for (const QString &line : library.changes)
        out << "  " << line << '\n';
}

HistoryCommand::HistoryCommand()
    : Command(QStringLiteral("history"),
              QStringLiteral("List the versions kept in the history, newest first. Each line: hash, date, event, "
                             "exchange, login name and the libraries changed; the history is history/ of the "
                             "program folder. 'taroba history diff REV1 REV2 [PATH]' shows what changed between two "
                             "versions; REV is anything git understands (HEAD~1, a short hash)."),
              {{QStringLiteral("ARGS..."), QStringLiteral("diff REV1 REV2 [PATH]"), true}})
    , m_exchangeOption(QStringLiteral("exchange"), QStringLiteral("Only the versions of exchange <name>."),
                       QStringLiteral("name"))
    , m_slotOption(QStringLiteral("slot"), QStringLiteral("Only the versions of slot <slot> (A to D)."),
                   QStringLiteral("slot"))
{
}

void HistoryCommand::addOptions(QCommandLineParser &parser)
{
    parser.addOption(m_exchangeOption);
    parser.addOption(m_slotOption);
}

// Any positional argument switches to diff. It needs "diff REV1 REV2" or "diff REV1 REV2 PATH",
// that is three or four arguments; the leading "diff" is dropped before diff() sees them.
int HistoryCommand::execute(const QCommandLineParser &parser)
{
    const QStringList arguments = parser.positionalArguments();
    if (!arguments.isEmpty()) {
        if (arguments.first() != QLatin1String("diff") || arguments.size() < 3 || arguments.size() > 4)
            return usageError(say("expected diff REV1 REV2 [PATH]"));
        return diff(arguments.mid(1));
    }
    // The slot is upper-cased first, so --slot b selects B, while AB or E is refused. Without
    // --slot the value is empty and no slot filter applies.
    const QString slot = parser.value(m_slotOption).toUpper();
    if (parser.isSet(m_slotOption) && (slot.size() != 1 || !QStringLiteral("ABCD").contains(slot)))
        return usageError(say("slot %1 does not exist; the exchange has slots A, B, C and D").arg(slot));
    return list(parser.value(m_exchangeOption), slot);
}

int HistoryCommand::list(const QString &exchange, const QString &slot)
{
    const HistoryRepository repository(HistoryRepository::folderOf(programFolder()));
    QList<HistoryVersion> versions;
    QString error;
    // A repository that does not exist yet leaves the error empty, which is success with a note; a
    // non-empty error is a failure.
    if (!repository.exists(&error)) {
        if (!error.isEmpty())
            return failure(error);
        out() << say("no version has been recorded yet") << Qt::endl;
        return ExitOk;
    }
    const QString folder = exchange.isEmpty() ? QString() : HistoryRepository::folderName(exchange);
    // A path is kept when its first section is the exchange folder and everything after the first
    // slash is slot-X. For example, with folder e1 and slot A, e1/slot-A is kept while e1/slot-B
    // and local/name are not; an empty filter accepts every path.
    auto keep = [&](const QString &path) {
        return (folder.isEmpty() || path.section(QLatin1Char('/'), 0, 0) == folder)
               && (slot.isEmpty() || path.section(QLatin1Char('/'), 1) == QStringLiteral("slot-") + slot);
    };
    if (!repository.versions(&versions, &error, keep))
        return failure(error);
    TLanguage_Pack pack;
    loadLanguagePack(pack, nullptr);
    // The note is printed only when no filter was given; a filtered list that comes out empty
    // prints nothing.
    if (versions.isEmpty() && folder.isEmpty() && slot.isEmpty())
        out() << say("no version has been recorded yet") << Qt::endl;
    for (const HistoryVersion &version : std::as_const(versions)) {
        out() << versionLine(version, pack);
        // A backup whose slot was changed on the exchange since its last upload says so.
        for (const QString &drift : version.drift) {
            // A drift entry needs at least four space-separated words. The first is printed before
            // the colon, the third is read as an ISO date, and the fourth onward is joined as the
            // name after "by". Shorter entries are skipped.
            const QStringList words = drift.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (words.size() < 4)
                continue;
            const QDateTime when = QDateTime::fromString(words.at(2), Qt::ISODate);
            out() << "  " << say("drift") << ' ' << words.at(0) << ": "
                  << say("changed on the exchange since the upload of %1 by %2")
                         .arg(when.toString(QStringLiteral("yyyy-MM-dd HH:mm")), words.mid(3).join(QLatin1Char(' ')));
        }
        out() << '\n';
    }
    out().flush();
    return ExitOk;
}

int HistoryCommand::diff(const QStringList &arguments)
{
    TLanguage_Pack pack;
    loadLanguagePack(pack, nullptr);
    const HistoryRepository repository(HistoryRepository::folderOf(programFolder()));
    QList<LibraryLines> libraries;
    QString error;
    // arguments.value(2) yields an empty string when PATH is missing, so no single library is
    // chosen.
    if (!VersionCompare(repository, programFiles(), pack)
             .versionChanges(arguments.at(0), arguments.at(1), arguments.value(2), &libraries, &error))
        return failure(error);
    for (const LibraryLines &library : std::as_const(libraries))
        printLibraryLines(out(), library);
    out().flush();
    return ExitOk;
}

ShowCommand::ShowCommand()
    : Command(QStringLiteral("show"),
              QStringLiteral("Show one version of the history. Who recorded it, when, and what changed in each "
                             "library. With PATH a library (e1/slot-A), its files; with PATH a file "
                             "(e1/slot-A/TP.csv), its contents."),
              {{QStringLiteral("REV"), QStringLiteral("Version: a hash, HEAD, HEAD~1 ...")},
               {QStringLiteral("PATH"), QStringLiteral("Library or file in that version."), true}})
{
}

int ShowCommand::execute(const QCommandLineParser &parser)
{
    const QStringList arguments = parser.positionalArguments();
    const HistoryRepository repository(HistoryRepository::folderOf(programFolder()));
    QString error;
    HistoryVersion version;
    if (!repository.version(arguments.at(0), &version, &error))
        return failure(error);
    const QString path = arguments.value(1);
    if (!path.isEmpty()) {
        QMap<QString, QByteArray> files;
        bool missing = false;
        // PATH is tried as a library first. When missing is set, PATH is no library in that
        // version and is read as a file instead; any other failure is reported.
        const bool library = repository.libraryFiles(version.hash, path, &files, &error, &missing);
        if (!library && !missing)
            return failure(error);
        if (library) {
            for (auto it = files.cbegin(); it != files.cend(); ++it)
                out() << it.key() << "  " << it.value().size() << '\n';
            out().flush();
            return ExitOk;
        }
        QByteArray bytes;
        if (!repository.fileBytes(version.hash, path, &bytes, &error))
            return failure(error);
        // The stream is flushed before raw bytes go to its device, so earlier text cannot land
        // after them. Without a device, the bytes are decoded with the local 8-bit codec.
        out().flush();
        out().device() ? void(out().device()->write(bytes)) : void(out() << QString::fromLocal8Bit(bytes));
        out().flush();
        return ExitOk;
    }
    TLanguage_Pack pack;
    loadLanguagePack(pack, nullptr);
    // The heads of the version in the run's language, lined up after the longest.
    QList<QPair<QString, QString>> heads{{say("version"), version.hash},
                                         {say("date"), version.when.toString(Qt::ISODate)},
                                         {say("event"), historyEventText(version.event, pack)}};
    if (!version.exchange.isEmpty())
        heads.append({say("exchange"), version.exchange});
    heads.append({say("user"), version.user});
    // Every label is padded to the longest one; e.g. labels of 7, 4 and 5 characters all become 7
    // wide.
    int width = 0;
    for (const auto &head : std::as_const(heads))
        width = std::max(width, int(head.first.size()));
    for (const auto &head : std::as_const(heads))
        out() << head.first.leftJustified(width) << "  " << head.second << '\n';
    out() << "\n    " << version.subject << "\n\n";
    const VersionCompare compare(repository, programFiles(), pack);
    // Each changed library is compared with hash~1, the first parent, so the lines show what this
    // version changed.
    const QString parent = version.hash + QStringLiteral("~1");
    for (const QString &changed : std::as_const(version.paths)) {
        LibraryLines lines;
        if (!compare.libraryChanges(parent, version.hash, changed, &lines, &error))
            return failure(error);
        printLibraryLines(out(), lines);
    }
    out().flush();
    return ExitOk;
}

RestoreCommand::RestoreCommand()
    : Command(QStringLiteral("restore"),
              QStringLiteral("Write a library of a version of the history into a folder. It becomes a folder "
                             "library; the library files in the folder are replaced all together or not at all, "
                             "its other files stay; the folder is made when missing and recorded as a version "
                             "(event restore). Only a library is restored: a version holding anything else in "
                             "it is refused."),
              {{QStringLiteral("REV"), QStringLiteral("Version: a hash, HEAD, HEAD~1 ...")},
               {QStringLiteral("PATH"), QStringLiteral("Library in that version (e1/slot-A, local/name).")},
               {QStringLiteral("DIR"), QStringLiteral("Folder to write the library into.")}})
{
}

int RestoreCommand::execute(const QCommandLineParser &parser)
{
    const QStringList arguments = parser.positionalArguments();
    // The prompter writes questions to the error stream; pack loading and the recorder both use
    // it.
    StreamPrompter prompter(err(), languageId());
    TLanguage_Pack pack;
    loadLanguagePack(pack, &prompter);
    // The folder restored into is a version of its own in the history.
    HistoryRecorder recorder(programFolder(), pack, prompter);
    QString error;
    if (!restoreLibrary(recorder, arguments.at(0), arguments.at(1), arguments.at(2), &error))
        return failure(say("cannot restore into %1: %2").arg(QDir::toNativeSeparators(arguments.at(2)), error));
    out() << say("restored %1 of %2 into %3").arg(arguments.at(1), arguments.at(0), QDir::toNativeSeparators(arguments.at(2)))
          << Qt::endl;
    return ExitOk;
}

} // namespace taroba::cli
