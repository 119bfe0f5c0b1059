/*
 * Opens a folder library and writes it again with the save's own file names, into the same folder
 * or another. work opens it through TManage_DataLib, installs the pre-save check as
 * confirmFolderSave, makes the target folder, saves, then calls carryFilesWithoutTable from the
 * source folder into the target.
 */
#include "cli/ResaveCommand.h"

#include "cli/CheckBeforeLeaving.h"
#include "cli/StreamPrompter.h"
#include "core/library/LibrarySet.h"
#include "core/library/TManage_DataLib.h"

#include <QDir>
#include <QFileInfo>

namespace taroba::cli {

ResaveCommand::ResaveCommand()
    : LibraryCommand(QStringLiteral("resave"),
                     QStringLiteral("Open a library folder and save it again, with the file names a save writes. "
                                    "Each file is replaced whole or not at all."),
                     {{QStringLiteral("DIR"), QStringLiteral("Folder of the library.")},
                      {QStringLiteral("OUTDIR"),
                       QStringLiteral("Folder to save into, made when missing (default: DIR)."), true}})
{
}

int ResaveCommand::work(const QStringList &arguments)
{
    const QString folder = arguments.at(0);
    // OUTDIR is optional: with one argument the library is saved over DIR itself.
    const QString target = arguments.value(1, folder);
    TManage_DataLib manager(programFolder(), library().tables(), pack(), prompter());
    if (openLibrary(manager, folder) != ExitOk)
        return ExitFailed;
    const QFileInfo info(target);
    if (info.exists() && !info.isDir())
        return failure(say("%1 is no folder").arg(shown(target)));
    // As the window's save: a library with errors the exchange cannot carry out is asked about.
    manager.confirmFolderSave = [this, folder] {
        return checkBeforeLeaving(library().tables(), pack(), prompter(), CheckGate::Purpose::Save, err(), folder);
    };
    // Taken before mkpath, so that after a failed save only a folder this run made is removed;
    // rmdir leaves a folder that is not empty.
    const bool made = !info.exists();
    if (!QDir().mkpath(info.absoluteFilePath()))
        return failure(say("cannot make folder %1").arg(shown(target)));
    if (!manager.SaveFolderLibrary(info.absoluteFilePath())) {
        // A save that stopped (at a question, on an error) leaves no empty folder of its own behind.
        if (made)
            QDir().rmdir(info.absoluteFilePath());
        return ExitFailed;
    }
    // A failure here gives ExitFailed although the save has already written the target.
    if (carryFilesWithoutTable(folder, info.absoluteFilePath(), false) != ExitOk)
        return ExitFailed;
    out() << say("saved %1 into %2").arg(shown(folder), shown(target)) << Qt::endl;
    return ExitOk;
}

} // namespace taroba::cli
