#include "cli/CommandLine.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("taroba"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TAROBA_VERSION));
    taroba::cli::CommandLine commandLine;
    return commandLine.run(QCoreApplication::arguments());
}
