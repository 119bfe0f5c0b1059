/*
 * Packs a library folder into a .tzip archive by way of a throwaway program folder. The library is
 * opened into a TManage_DataLib rooted in a temporary folder whose data/lib_ZipTemp is the working
 * slot. LibraryArchive::exportLibrary then runs a callback that saves that slot and carries over
 * the files that have no table, before it writes the archive. Every failure ends with ExitFailed.
 */
#include "cli/ExportCommand.h"

#include "core/base/TemporaryFolder.h"
#include "cli/StreamPrompter.h"
#include "core/i18n/TLanguage_Pack.h"
#include "core/library/LibraryArchive.h"
#include "core/library/LibrarySet.h"
#include "core/library/TManage_DataLib.h"
#include "core/tables/grid/CellChecks.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace taroba::cli {

namespace {

const QString WorkingSlot = QStringLiteral("lib_ZipTemp");

} // namespace

ExportCommand::ExportCommand()
    : LibraryCommand(QStringLiteral("export"),
                     QStringLiteral("Pack a library folder into a library archive (.tzip). An existing archive is "
                                    "updated: its library files are replaced, other members kept."),
                     {{QStringLiteral("DIR"), QStringLiteral("Folder of the library.")},
                      {QStringLiteral("ARCHIVE"), QStringLiteral("Archive to write, e.g. office.tzip.")}})
{
}

int ExportCommand::work(const QStringList &arguments)
{
    const QString folder = arguments.at(0);
    // The archive path is made absolute at once, relative to the folder the command was started
    // in.
    const QString archivePath = QFileInfo(arguments.at(1)).absoluteFilePath();

    // A program folder of this run only: its data/lib_ZipTemp is the working folder.
    const QTemporaryDir work(TemporaryFolder::pattern(QStringLiteral("export")));
    if (!work.isValid())
        return failure(say("cannot make a working folder: %1").arg(work.errorString()));
    // One call makes both data/ and data/lib_ZipTemp inside the temporary program folder.
    if (!QDir().mkpath(work.filePath(QStringLiteral("data/")) + WorkingSlot))
        return failure(say("cannot make a working folder in %1").arg(shown(work.path())));
    TManage_DataLib manager(work.path(), library().tables(), pack(), prompter());
    if (openLibrary(manager, folder) != ExitOk)
        return ExitFailed;

    LibraryArchive archive(pack(), prompter());
    // The callback saves the working slot, reporting trouble with pack text 945, then copies the
    // files without a table from the source folder. It returns false on either failure.
    const bool packed = archive.exportLibrary(manager.workingFolder(), archivePath, [this, &manager, &folder] {
        QString error;
        if (!manager.SaveSlotLibrary(WorkingSlot, &error)) {
            prompter().error(formatPackText(pack().text(945), error));
            return false;
        }
        return carryFilesWithoutTable(folder, manager.workingFolder(), true) == ExitOk;
    });
    if (!packed)
        return ExitFailed;
    // The message shows the archive as it was given, not its absolute path.
    out() << say("exported %1 into %2").arg(shown(folder), shown(arguments.at(1))) << Qt::endl;
    return ExitOk;
}

} // namespace taroba::cli
