#include "core/check/CheckInput.h"
#include "core/check/CheckTexts.h"
#include "core/check/NumberMatch.h"
#include "core/tables/ports/PortCatalogue.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <numeric>
#include <utility>

namespace taroba {

using Severity = CheckFinding::Severity;
using namespace NumberMatch;

namespace {

enum FileIndex { TP = 0, Fun = 1, Rtn = 2, Srv = 3, OFC = 4, Sys = 5, Hivr = 6, Pwd = 7 };

// A number the exchange answers to or sends calls to, with where it is written.
struct Subject
{
    int fileIndex = TP;
    int line = 0;
    QString key;
    QString described; // "number 8012 of port 12"
    QString number;
    CheckFinding::Place place;
    bool port = false; // a port's own number; else a number of sys.cfg or the voice script
    int typeIndex = -1; // of the port
};

bool isExtension(int typeIndex)
{
    return typeIndex == PortCatalogue::TypeALU || typeIndex == PortCatalogue::TypeAMU
           || typeIndex == PortCatalogue::TypeDTEL || typeIndex == PortCatalogue::TypeSS1D;
}

QList<Subject> portNumbers(const CheckReport &report)
{
    QList<Subject> out;
    for (const CheckInput::Port *port : latestPorts(report.input())) {
        if (port->number.isEmpty() || !PortCatalogue::applies(port->typeIndex, 2))
            continue;
        const QString n = QString::number(port->port);
        out.append({TP, port->line, QStringLiteral("port %1").arg(n),
                    report.text(CheckTexts::PortNumber, {port->number, n}), port->number, {TP, port->port, 2, {}},
                    true, port->typeIndex});
    }
    return out;
}

Subject hostNumber(const CheckReport &report, const CheckInput::Setting &setting, int text)
{
    const QString key = QStringLiteral("[%1] %2").arg(setting.section, setting.key);
    return {Sys, setting.line, key, report.text(text, {setting.value}), setting.value,
            {Sys, 0, 0, setting.section + QLatin1Char('/') + setting.key}, false};
}

// The numbers of sys.cfg the exchange dials or answers to: operator, night service, service number.
QList<Subject> hostNumbers(const CheckReport &report, bool withServiceNumber)
{
    struct Key {
        const char *section;
        const char *key;
        int text;
    };
    static const Key keys[] = {{"IVRA", "DIVPHONE", CheckTexts::OperatorNumber},
                               {"SERVICETIME", "EVENING_SRV_PHONE", CheckTexts::NightNumber},
                               {"SYSTEM_CONFIG", "SERVICE_NUMBER", CheckTexts::ServiceNumber}};
    QList<Subject> out;
    for (const Key &k : keys) {
        if (!withServiceNumber && k.text == CheckTexts::ServiceNumber)
            continue;
        const CheckInput::Setting *s = report.input().setting(QLatin1String(k.section), QLatin1String(k.key));
        if (s && !s->value.isEmpty())
            out.append(hostNumber(report, *s, k.text));
    }
    return out;
}

QString capitalised(QString text)
{
    if (!text.isEmpty())
        text[0] = text.at(0).toUpper();
    return text;
}

void add(CheckReport &report, const Subject &s, const char *rule, int text, QStringList args)
{
    args.prepend(s.described);
    report.add(Severity::Error, s.fileIndex, s.line, s.key, rule, capitalised(report.text(text, args)), s.place);
}

// The pairs of ports (indexes, the lower first) whose numbers begin one with the other, an equal
// pair included, in the order a walk over every pair meets them. Sorted, the numbers that begin
// with a number follow it directly, so a library of 1024 ports needs no million comparisons.
QList<std::pair<qsizetype, qsizetype>> beginningPairs(const QList<Subject> &ports)
{
    QList<qsizetype> order(ports.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&ports](qsizetype a, qsizetype b) { return ports.at(a).number < ports.at(b).number; });
    QList<std::pair<qsizetype, qsizetype>> pairs;
    for (qsizetype k = 0; k < order.size(); ++k) {
        const QString &shorter = ports.at(order.at(k)).number;
        for (qsizetype m = k + 1; m < order.size() && ports.at(order.at(m)).number.startsWith(shorter); ++m)
            pairs.append(std::minmax(order.at(k), order.at(m)));
    }
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}

// Route patterns by their first character, each list in file order. A number can only overlap a
// pattern that begins with its own first character, or with "X" when that is a digit.
class RoutesByFirst
{
public:
    explicit RoutesByFirst(const QList<CheckInput::Route> &routes) : m_routes(routes)
    {
        for (qsizetype i = 0; i < routes.size(); ++i) {
            const QString &pattern = routes.at(i).pattern;
            if (pattern.isEmpty())
                continue;
            const QChar first = pattern.at(0);
            if (first == QLatin1Char('X') || first == QLatin1Char('x'))
                m_anyDigit.append(i);
            else
                m_byFirst[first].append(i);
        }
    }

    // The first route in file order whose pattern overlaps the number; nullptr when none does.
    const CheckInput::Route *firstOverlapping(const QString &number) const
    {
        if (number.isEmpty())
            return nullptr;
        const QList<qsizetype> same = m_byFirst.value(number.at(0));
        const QList<qsizetype> any = number.at(0).isDigit() ? m_anyDigit : QList<qsizetype>();
        qsizetype a = 0, b = 0;
        while (a < same.size() || b < any.size()) {
            const bool fromSame = b >= any.size() || (a < same.size() && same.at(a) < any.at(b));
            const qsizetype index = fromSame ? same.at(a++) : any.at(b++);
            if (overlapsPattern(number, m_routes.at(index).pattern))
                return &m_routes.at(index);
        }
        return nullptr;
    }

private:
    const QList<CheckInput::Route> &m_routes;
    QHash<QChar, QList<qsizetype>> m_byFirst;
    QList<qsizetype> m_anyDigit;
};

} // namespace

void CheckRules::numbers(CheckReport &report)
{
    const CheckInput &in = report.input();
    const QList<Subject> ports = portNumbers(report);

    // Two ports: the same number, or one number the beginning of another (the longer one can never
    // be dialled: the exchange connects as soon as the shorter one is complete).
    for (const auto &[i, j] : beginningPairs(ports)) {
        const Subject &a = ports.at(i);
        const Subject &b = ports.at(j);
        if (a.number == b.number) {
            const Subject &later = a.line > b.line ? a : b;
            const Subject &earlier = a.line > b.line ? b : a;
            add(report, later, "duplicate-number", CheckTexts::DuplicateNumber,
                {QString::number(earlier.place.record)});
        } else {
            const Subject &longer = a.number.size() > b.number.size() ? a : b;
            const Subject &shorter = a.number.size() > b.number.size() ? b : a;
            add(report, longer, "number-prefix", CheckTexts::NumberPrefix, {shorter.described});
        }
    }

    // The exchange collects PHONE_LEN digits for an extension (analog, door-entry, digital and the
    // ports that take an extension's fields); a trunk's number is not dialled that way.
    if (const CheckInput::Setting *length = in.setting(QStringLiteral("SYSBOOT"), QStringLiteral("PHONE_LEN"))) {
        const int digits = wholeNumber(length->value);
        if (digits >= 1 && digits <= 20) {
            for (const Subject &port : ports)
                if (isExtension(port.typeIndex) && port.number.size() != digits)
                    add(report, port, "number-length", CheckTexts::NumberLength,
                        {QString::number(port.number.size()), QString::number(digits)});
        }
    }

    // A number and a route pattern, a prefix code or an access code that take each other's digits.
    // A number of sys.cfg that a route pattern reaches is a number outside, dialled through that
    // route: its digits are the route's to take. One that the same port has is the port's finding.
    QSet<QString> portNumberSet;
    for (const Subject &port : ports)
        portNumberSet.insert(port.number);
    QList<Subject> subjects = ports;
    const auto outsideNumber = [&in](const QString &number) {
        for (const CheckInput::Route &route : in.routes)
            if (matchesPattern(number, route.pattern))
                return true;
        return false;
    };
    for (const Subject &s : hostNumbers(report, true))
        if (!portNumberSet.contains(s.number) && !outsideNumber(s.number))
            subjects.append(s);
    const RoutesByFirst routesByFirst(in.routes);
    for (const Subject &s : std::as_const(subjects)) {
        if (const CheckInput::Route *route = routesByFirst.firstOverlapping(s.number))
            add(report, s, "route-overlap", CheckTexts::RouteOverlap,
                {route->pattern, in.fileName[Rtn], QString::number(route->line)});
        for (const CheckInput::PrefixCode &code : in.prefixCodes) {
            const bool taken = overlapsPrefixCode(s.number, code.prefix, code.length);
            const bool outside = !s.port && s.number.startsWith(code.prefix);
            if (taken && !outside) {
                add(report, s, "prefix-overlap", CheckTexts::PrefixOverlap,
                    {code.prefix, in.fileName[OFC], QString::number(code.line)});
                break;
            }
        }
        for (const CheckInput::Function &function : in.functions) {
            if (overlapsCode(s.number, function.code)) {
                add(report, s, "function-overlap", CheckTexts::FunctionOverlap, {function.code, function.name});
                break;
            }
        }
    }
}

void CheckRules::targets(CheckReport &report)
{
    const CheckInput &in = report.input();
    QSet<QString> portNumberSet;
    QSet<int> existingPorts;
    for (const CheckInput::Port *port : latestPorts(in)) {
        existingPorts.insert(port->port);
        if (PortCatalogue::applies(port->typeIndex, 2) && !port->number.isEmpty())
            portNumberSet.insert(port->number);
    }
    auto reachable = [&](const QString &number) {
        if (portNumberSet.contains(number))
            return true;
        for (const CheckInput::Route &route : in.routes)
            if (matchesPattern(number, route.pattern))
                return true;
        return false;
    };

    QList<Subject> targets = hostNumbers(report, false);
    for (const CheckInput::Port *port : latestPorts(in)) {
        const QString n = QString::number(port->port);
        if (!port->hotLine.isEmpty() && PortCatalogue::applies(port->typeIndex, 14))
            targets.append({TP, port->line, QStringLiteral("port %1").arg(n),
                            report.text(CheckTexts::HotLine, {port->hotLine, n}), port->hotLine, {TP, port->port, 14, {}},
                            true});
        if (!port->forward.isEmpty() && PortCatalogue::applies(port->typeIndex, 15))
            targets.append({TP, port->line, QStringLiteral("port %1").arg(n),
                            report.text(CheckTexts::Forward, {port->forward, n}), port->forward, {TP, port->port, 15, {}},
                            true});
    }
    // The voice script is not interpreted otherwise: only its KEYn lines that hold a dial string.
    static const QRegularExpression keyName(QStringLiteral("^KEY[0-9]+$"), QRegularExpression::CaseInsensitiveOption);
    for (const CheckInput::Setting &line : in.script) {
        if (!keyName.match(line.key).hasMatch() || !isDialString(line.value))
            continue;
        targets.append({Hivr, line.line, QStringLiteral("[%1] %2").arg(line.section, line.key),
                        report.text(CheckTexts::ScriptKey, {line.value, line.key, line.section}), line.value,
                        {Hivr, line.line, 0, {}}, false});
    }
    for (const Subject &target : std::as_const(targets))
        if (!reachable(target.number))
            add(report, target, "unreachable-target", CheckTexts::UnreachableTarget, {});

    if (const CheckInput::Setting *music =
            in.setting(QStringLiteral("SYSBOOT"), QStringLiteral("MUSIC_SOURCE_PORT"))) {
        if (!existingPorts.contains(wholeNumber(music->value)))
            report.add(Severity::Error, Sys, music->line, QStringLiteral("[%1] %2").arg(music->section, music->key),
                       "music-port", report.text(CheckTexts::MusicPort, {music->value}),
                       {Sys, 0, 0, music->section + QLatin1Char('/') + music->key});
    }
}

void CheckRules::duplicates(CheckReport &report)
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

    // Two patterns that differ only in trailing "X" route the same numbers.
    QHash<QString, int> patternLines;
    for (const CheckInput::Route &route : in.routes) {
        if (route.pattern.isEmpty())
            continue;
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
    for (const CheckInput::Port *port : latestPorts(in)) {
        if (port->vpnShort.isEmpty() || port->typeIndex == PortCatalogue::TypePRID
            || port->typeIndex == PortCatalogue::TypeRADIOM || !PortCatalogue::applies(port->typeIndex, 36))
            continue;
        if (const auto it = vpnPorts.constFind(port->vpnShort); it != vpnPorts.cend())
            report.add(Severity::Error, TP, port->line, QStringLiteral("port %1").arg(port->port), "duplicate-vpn",
                       report.text(CheckTexts::DuplicateVpn,
                                   {port->vpnShort, QString::number(port->port), QString::number(*it)}),
                       {TP, port->port, 36, {}});
        else
            vpnPorts.insert(port->vpnShort, port->port);
    }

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
    // A password identifies its entry: two entries with one password cannot be told apart.
    QHash<QString, int> passwordEntries;
    for (const CheckInput::Password *entry : latestPasswords(in)) {
        if (entry->password.isEmpty())
            continue;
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
