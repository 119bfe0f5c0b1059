/*
 * Reports repeated keys and clashing values in the library input as Error findings on a
 * CheckReport. repeatedLines walks the raw port and password lists in file order, so it sees every
 * line, including those a later line replaces. duplicates works on route lines and on only the
 * latest line of each port and password entry, taken from latestPorts and latestPasswords. Each
 * loop keeps a hash from key to its first holder, then reports every later holder and quotes the
 * first one in the message.
 */
#include "core/check/CheckInput.h"
#include "core/check/CheckTexts.h"
#include "core/numbering/DialString.h"
#include "core/tables/ports/PortCatalogue.h"

#include <QHash>

namespace taroba {

using Severity = CheckFinding::Severity;
using DialString::patternStem;
using CheckRules::latestPasswords;
using CheckRules::latestPorts;

namespace {
// File-set indices used both as the finding's file index and as the place's first field; they must
// agree with the order in which LibraryImage and CheckInput number the files.
enum FileIndex { TP = 0, Rtn = 2, Pwd = 7 };
} // namespace

void CheckRules::repeatedLines(CheckReport &report)
{
    const CheckInput &in = report.input();

    // A later line for the same port replaces the earlier one: what the earlier said is lost.
    QHash<int, int> portLines;
    for (const CheckInput::Port &port : in.ports) {
        if (const auto it = portLines.constFind(port.port); it != portLines.cend())
            report.add(Severity::Error, TP, port.line, QStringLiteral("port %1").arg(port.port), "duplicate-port",
                       report.text(CheckTexts::DuplicatePort, {QString::number(port.port), QString::number(*it)}),
                       {TP, port.port, 0, {}});
        else
            portLines.insert(port.port, port.line);
    }

    // Entry numbers are shown as six zero-padded digits, e.g. 42 becomes "000042".
    auto entryText = [](int entry) { return QStringLiteral("%1").arg(entry, 6, 10, QLatin1Char('0')); };
    QHash<int, int> entryLines;
    for (const CheckInput::Password &entry : in.passwords) {
        if (const auto it = entryLines.constFind(entry.entry); it != entryLines.cend())
            report.add(Severity::Error, Pwd, entry.line, QStringLiteral("entry %1").arg(entryText(entry.entry)),
                       "duplicate-entry",
                       report.text(CheckTexts::DuplicateEntry, {entryText(entry.entry), QString::number(*it)}),
                       {Pwd, entry.entry, 0, {}});
        else
            entryLines.insert(entry.entry, entry.line);
    }
}

void CheckRules::duplicates(CheckReport &report)
{
    const CheckInput &in = report.input();

    // Two patterns that differ only in trailing "X" route the same numbers.
    QHash<QString, int> patternLines;
    for (const CheckInput::Route &route : in.routes) {
        // Blank patterns all share the empty stem and would otherwise be reported as duplicates of
        // one another.
        if (route.pattern.isEmpty())
            continue;
        // The stem is upper-cased with trailing X removed, so "12XX", "12x" and "12" all give
        // "12", and whichever comes second in file order is reported.
        const QString stem = patternStem(route.pattern);
        if (const auto it = patternLines.constFind(stem); it != patternLines.cend())
            report.add(Severity::Error, Rtn, route.line, QStringLiteral("pattern %1").arg(route.pattern),
                       "duplicate-pattern",
                       report.text(CheckTexts::DuplicatePattern, {route.pattern, QString::number(*it)}),
                       {Rtn, route.row, 0, route.pattern});
        else
            patternLines.insert(stem, route.line);
    }

    // The VPN short number column holds other things for PRID ports (DDID) and RADIOM ports (SIM).
    QHash<QString, int> vpnPorts;
    // One port per port number, the last line read for it, in ascending port order, so the lowest
    // port holding a VPN short number is the one kept.
    for (const CheckInput::Port *port : latestPorts(in)) {
        // Empty cells are skipped, as are PRID and RADIOM ports and any type for which
        // PortCatalogue says field 36 does not apply.
        if (port->vpnShort.isEmpty() || port->typeIndex == PortCatalogue::TypePRID
            || port->typeIndex == PortCatalogue::TypeRADIOM || !PortCatalogue::applies(port->typeIndex, 36))
            continue;
        // This hash keeps the first holder's port number, not its line, and that port number is
        // what the message quotes.
        if (const auto it = vpnPorts.constFind(port->vpnShort); it != vpnPorts.cend())
            report.add(Severity::Error, TP, port->line, QStringLiteral("port %1").arg(port->port), "duplicate-vpn",
                       report.text(CheckTexts::DuplicateVpn,
                                   {port->vpnShort, QString::number(port->port), QString::number(*it)}),
                       {TP, port->port, 36, {}});
        else
            vpnPorts.insert(port->vpnShort, port->port);
    }

    auto entryText = [](int entry) { return QStringLiteral("%1").arg(entry, 6, 10, QLatin1Char('0')); };
    // A password identifies its entry: two entries with one password cannot be told apart.
    QHash<QString, int> passwordEntries;
    // One entry per entry number (the latest line), in ascending entry order.
    for (const CheckInput::Password *entry : latestPasswords(in)) {
        // Entries without a password are skipped, since all of them would otherwise clash on the
        // empty string.
        if (entry->password.isEmpty())
            continue;
        // The message quotes the first holder's entry number, zero-padded the same way as the
        // reported entry.
        if (const auto it = passwordEntries.constFind(entry->password); it != passwordEntries.cend())
            report.add(Severity::Error, Pwd, entry->line, QStringLiteral("entry %1").arg(entryText(entry->entry)),
                       "duplicate-password",
                       report.text(CheckTexts::DuplicatePassword, {entryText(entry->entry), entryText(*it)}),
                       {Pwd, entry->entry, 2, {}});
        else
            passwordEntries.insert(entry->password, entry->entry);
    }
}

} // namespace taroba
