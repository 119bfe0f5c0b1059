/*
 * The import command unpacks a library archive into a folder through the library manager, which
 * also opens the result. A path that exists but is no folder is refused first. The archive and
 * folder paths are made absolute for the manager, while messages show them as typed.
 */
#include "cli/ImportCommand.h"

#include "cli/StreamPrompter.h"
#include "core/library/LibraryArchive.h"
#include "core/library/LibrarySet.h"
#include "core/library/TManage_DataLib.h"

#include <QFileInfo>

namespace taroba::cli {

ImportCommand::ImportCommand()
    : LibraryCommand(QStringLiteral("import"),
                     QStringLiteral("Unpack a library archive (.tzip) into a folder and check that it opens. The "
                                    "library files already in the folder are replaced; the folder is made when "
                                    "missing."),
                     {{QStringLiteral("ARCHIVE"), QStringLiteral("Archive to read.")},
                      {QStringLiteral("DIR"), QStringLiteral("Folder to unpack into.")}})
{
}

int ImportCommand::work(const QStringList &arguments)
{
    const QString archivePath = QFileInfo(arguments.at(0)).absoluteFilePath();
    const QString folder = arguments.at(1);
    const QFileInfo target(folder);
    if (target.exists() && !target.isDir())
        return failure(say("%1 is no folder").arg(shown(folder)));

    // The folder's library gives way only to an archive that opened as a library.
    LibraryArchive archive(pack(), prompter());
    TManage_DataLib manager(programFolder(), library().tables(), pack(), prompter());
    // On a false return this ends with ExitFailed and prints nothing more; the reason is left to
    // the manager and its prompter.
    if (!manager.ImportLibrary(archive, archivePath, target.absoluteFilePath()))
        return ExitFailed;
    out() << say("imported %1 into %2").arg(shown(arguments.at(0)), shown(folder)) << Qt::endl;
    return ExitOk;
}

} // namespace taroba::cli
