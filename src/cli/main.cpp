#include "cli/CommandLine.h"
#include "core/ops/LinkGuard.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("taroba"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TAROBA_VERSION));
    // One operation at a time on the link, whichever command runs it.
    taroba::LinkGuard linkGuard;
    taroba::cli::CommandLine commandLine;
    commandLine.setLinkGuard(&linkGuard);
    return commandLine.run(QCoreApplication::arguments());
}
