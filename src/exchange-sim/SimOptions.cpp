/*
 * Reads the simulator's command line into SimOptions, supplies its usage text and moves the result
 * into an ExchangeSim. parse walks the arguments once, fills the fields and stops at the first bad
 * one. applyTo then replaces the simulator's users and faults and sets block size, delay and root.
 * readDefaultUsers provides the list that applyTo falls back on when no --user was given. Address,
 * port, seed folder and quiet stay in the structure for the caller.
 */
#include "exchange-sim/SimOptions.h"

#include "exchange-sim/ExchangeSim.h"

#include <QSettings>

namespace exchangesim {

QString SimOptions::helpText()
{
    // The block-size limit in the text comes from ExchangeSim::maxBlockSize, the same limit parse
    // checks against.
    return QStringLiteral(
        "Usage: exchange-sim [options]\n"
        "A simulated telephone exchange for the device link: library slots on disk, faults on request.\n"
        "\n"
        "  --listen ADDR:PORT    address and port to listen on (default 127.0.0.1:5003); port 0 picks a\n"
        "                        free port; the first line on standard output is \"listening ADDR:PORT\"\n"
        "  --root DIR            folder holding the slot folders lib_a .. lib_d and the shared files\n"
        "  --seed DIR            copy the sample library in DIR into every empty slot at start\n"
        "  --user NAME:PASSWORD  a user of the exchange (repeatable); without it the user admin with\n"
        "                        the control's default password (ini/pelmex.ini beside the program)\n"
        "  --block-size N        data bytes per download block (1 .. %1, default 1024)\n"
        "  --delay MS            wait MS milliseconds before each reply, as over a slow network\n"
        "                        (0 .. 60000, default 0)\n"
        "  --fault FAULT         play a fault (repeatable):\n"
        "      code=CODE[,file=NAME][,step=N]  answer CODE to the request it belongs to, only for the\n"
        "                                      remote file NAME, only at its N-th request\n"
        "                                      (e.g. code=6001,file=lib_a/tp.csv  code=4111,step=3)\n"
        "      split[=N]     send every reply in two writes, the first of N bytes\n"
        "      garbage[=N]   N noise bytes before every reply\n"
        "      badsum[=N]    a wrong checksum on the N-th frame of a connection\n"
        "      silence=N     answer nothing after N frames of a connection\n"
        "      close=N       close a connection after N frames\n"
        "      reset=N       after N frames, reset a connection at its next request, left unread\n"
        "  --quiet           no log lines on standard error\n"
        "  --help            this text\n")
        .arg(ExchangeSim::maxBlockSize());
}

bool SimOptions::parse(const QStringList &args, QString *error)
{
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    // Starts at 1 to skip the program name. A later --root, --seed, --listen, --block-size or
    // --delay replaces an earlier one, while --user and --fault add up.
    for (int i = 1; i < args.size(); ++i) {
        const QString arg = args.at(i);
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            help = true;
            continue;
        }
        if (arg == QLatin1String("--quiet")) {
            quiet = true;
            continue;
        }
        // Options listed here take a value either as "--name=value" or as the next argument.
        static const QStringList withValue{QStringLiteral("--listen"), QStringLiteral("--root"),
                                           QStringLiteral("--seed"), QStringLiteral("--user"),
                                           QStringLiteral("--block-size"), QStringLiteral("--fault"),
                                           QStringLiteral("--delay")};
        QString name = arg;
        QString value;
        const int eq = arg.indexOf(QLatin1Char('='));
        // Any "--" argument with "=" after its first character is split at the first "=".
        // "--quiet=1" therefore becomes name "--quiet", which is not in withValue and is refused
        // as unknown.
        if (arg.startsWith(QLatin1String("--")) && eq > 0) {
            name = arg.left(eq);
            value = arg.mid(eq + 1);
        } else if (withValue.contains(arg)) {
            // A value option given as the last argument has nothing to take. The next argument is
            // taken as is, even one starting with "--", so "--root --quiet" sets root to
            // "--quiet".
            if (i + 1 >= args.size())
                return fail(QStringLiteral("%1 needs a value").arg(arg));
            value = args.at(++i);
        }
        if (!withValue.contains(name))
            return fail(QStringLiteral("unknown argument %1").arg(arg));

        if (name == QLatin1String("--listen")) {
            // The port follows the last colon, and brackets around the host, as in "[::1]:5003",
            // are stripped before setAddress. ":5003" leaves no host and is refused, while port 0
            // passes and later asks for a free port.
            const int colon = value.lastIndexOf(QLatin1Char(':'));
            bool ok = false;
            const uint p = value.mid(colon + 1).toUInt(&ok);
            QString host = colon > 0 ? value.left(colon) : QString();
            if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
                host = host.mid(1, host.size() - 2);
            if (colon <= 0 || !ok || p > 65535 || !address.setAddress(host))
                return fail(QStringLiteral("--listen needs ADDR:PORT, got %1").arg(value));
            port = quint16(p);
        } else if (name == QLatin1String("--root")) {
            root = value;
        } else if (name == QLatin1String("--seed")) {
            seedDir = value;
        } else if (name == QLatin1String("--user")) {
            // Splits at the first colon, so "u:a:b" gives user "u" with password "a:b". An empty
            // name is refused, but an empty password is kept.
            const int colon = value.indexOf(QLatin1Char(':'));
            if (colon <= 0)
                return fail(QStringLiteral("--user needs NAME:PASSWORD"));
            users.append({value.left(colon), value.mid(colon + 1)});
        } else if (name == QLatin1String("--block-size")) {
            bool ok = false;
            // An out-of-range number is still stored in the field when parse returns false.
            blockSize = value.toInt(&ok);
            if (!ok || blockSize < 1 || blockSize > ExchangeSim::maxBlockSize())
                return fail(QStringLiteral("--block-size must be 1 .. %1").arg(ExchangeSim::maxBlockSize()));
        } else if (name == QLatin1String("--delay")) {
            bool ok = false;
            delayMs = value.toInt(&ok);
            if (!ok || delayMs < 0 || delayMs > 60000)
                return fail(QStringLiteral("--delay must be 0 .. 60000 milliseconds"));
        } else if (name == QLatin1String("--fault")) {
            QString why;
            // The fault parser's message, which quotes the fault text, is passed on unchanged.
            const auto fault = SimFault::parse(value, &why);
            if (!fault)
                return fail(why);
            faults.append(*fault);
        }
    }
    // The check comes after all arguments, so --root may appear anywhere; with --help it is not
    // needed.
    if (!help && root.isEmpty())
        return fail(QStringLiteral("--root DIR is needed"));
    return true;
}

// Users and faults are cleared first, so applying twice does not pile them up. An explicit --user
// list replaces the defaults entirely rather than adding to them. The root is only recorded here;
// creating its folders and seeding are left to prepare and seed.
void SimOptions::applyTo(ExchangeSim &sim, const QList<QPair<QString, QString>> &defaultUsers) const
{
    sim.clearUsers();
    for (const auto &user : users.isEmpty() ? defaultUsers : users)
        sim.setUser(user.first, user.second);
    sim.clearFaults();
    for (const SimFault &fault : faults)
        sim.addFault(fault);
    sim.setBlockSize(blockSize);
    sim.setReplyDelay(delayMs);
    sim.store().setRoot(root);
}

// A missing file and a missing key both give an invalid value and so no user. A key that is
// present but empty gives admin with an empty password.
QList<QPair<QString, QString>> SimOptions::readDefaultUsers(const QString &controlIniPath)
{
    const QSettings settings(controlIniPath, QSettings::IniFormat);
    const QVariant password = settings.value(QStringLiteral("mtc/password"));
    if (!password.isValid())
        return {};
    return {{QStringLiteral("admin"), password.toString()}};
}

} // namespace exchangesim
