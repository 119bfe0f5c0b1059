/*
 * Starts the simulated exchange from the command line. It parses the options, finds the settings
 * file that supplies the default users, prepares the file store and optionally seeds it, hooks up
 * logging, and then listens and runs the event loop. Bad options exit with 2, a failing store or
 * listen exits with 1, and help exits with 0.
 */
#include "exchange-sim/ExchangeSim.h"
#include "exchange-sim/SimOptions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

using namespace exchangesim;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    SimOptions options;
    QString error;
    // A parse failure returns 2, which keeps it apart from the runtime failures below, which
    // return 1.
    if (!options.parse(app.arguments(), &error)) {
        std::fprintf(stderr, "exchange-sim: %s\n(see --help)\n", qPrintable(error));
        return 2;
    }
    if (options.help) {
        std::fputs(qPrintable(SimOptions::helpText()), stdout);
        return 0;
    }

    ExchangeSim sim;
    // The control's settings beside the program (build tree), else in the install's share/taroba/.
    const QDir programDir(QCoreApplication::applicationDirPath());
    QString iniPath = programDir.filePath(QStringLiteral("ini/pelmex.ini"));
    const QString installed = QDir::cleanPath(programDir.filePath(QStringLiteral(TAROBA_SHARE_FROM_BIN "/ini/pelmex.ini")));
    // The build-tree file wins when both exist. When neither exists, iniPath stays the build-tree
    // path, so the warning below names that path.
    if (!QFileInfo::exists(iniPath) && QFileInfo::exists(installed))
        iniPath = installed;
    const auto defaultUsers = SimOptions::readDefaultUsers(iniPath);
    options.applyTo(sim, defaultUsers);
    // This is only a warning: the simulator still starts, but no login can succeed.
    if (options.users.isEmpty() && defaultUsers.isEmpty())
        std::fprintf(stderr, "exchange-sim: no --user and no default password in %s; nobody can log in\n",
                     qPrintable(iniPath));
    // The store is prepared before seeding and before listening, so no session ever sees an
    // unprepared store.
    if (!sim.store().prepare(&error)) {
        std::fprintf(stderr, "exchange-sim: %s\n", qPrintable(error));
        return 1;
    }
    if (!options.seedDir.isEmpty()) {
        const int copied = sim.store().seed(options.seedDir, &error);
        // A negative count means failure. Zero copied files is not an error and prints nothing.
        if (copied < 0) {
            std::fprintf(stderr, "exchange-sim: %s\n", qPrintable(error));
            return 1;
        }
        if (!options.quiet && copied > 0)
            std::fprintf(stderr, "exchange-sim: %d sample files copied into %s\n", copied, qPrintable(sim.store().root()));
    }
    // When quiet, logLine has no receiver, so session log lines are dropped.
    if (!options.quiet) {
        QObject::connect(&sim, &ExchangeSim::logLine, [](const QString &line) {
            std::fprintf(stderr, "%s\n", qPrintable(line));
            std::fflush(stderr);
        });
    }
    if (!sim.listen(options.address, options.port, &error)) {
        std::fprintf(stderr, "exchange-sim: cannot listen on %s:%u: %s\n", qPrintable(options.address.toString()),
                     unsigned(options.port), qPrintable(error));
        return 1;
    }
    // This is the only line on stdout, flushed at once. It prints what the server reports rather
    // than the options, so a process reading the pipe learns the real address before the event
    // loop starts.
    std::printf("listening %s:%u\n", qPrintable(sim.serverAddress().toString()), unsigned(sim.serverPort()));
    std::fflush(stdout);
    return app.exec();
}
