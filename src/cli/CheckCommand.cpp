#include "cli/CheckCommand.h"

#include "cli/StreamPrompter.h"
#include "core/library/LibrarySet.h"
#include "core/library/TManage_DataLib.h"

namespace taroba::cli {

CheckCommand::CheckCommand()
    : LibraryCommand(QStringLiteral("check"),
                     QStringLiteral("Check that a library folder opens. Every message the open shows is printed; "
                                    "the exit code is 1 when it does not open."),
                     {{QStringLiteral("DIR"), QStringLiteral("Folder of the library.")}})
{
}

int CheckCommand::work(const QStringList &arguments)
{
    const QString folder = arguments.at(0);
    TManage_DataLib manager(programFolder(), library().tables(), pack(), prompter());
    if (openLibrary(manager, folder) != ExitOk)
        return ExitFailed;
    out() << say("opened %1").arg(shown(folder)) << Qt::endl;
    return ExitOk;
}

} // namespace taroba::cli
