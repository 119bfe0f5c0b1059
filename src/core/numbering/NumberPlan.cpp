/*
 * Builds the dial model from a check input and answers what a dialled number reaches. fromInput
 * keeps the last line of each port and indexes the ports by number. It indexes the routes by the
 * first character of their stems, keeping stems of X's apart, and it records the items, slots and
 * switch rows. resolve then tries in turn a port's whole number, the routes, the access codes, a
 * prefix that is an internal port's number, the catch-all routes, and last the beginnings of
 * longer numbers. The overlap queries reuse the same indexes, and access and classInForce read the
 * items and switch rows.
 */
#include "core/numbering/NumberPlan.h"

#include "core/check/CheckInput.h"
#include "core/numbering/DialString.h"
#include "core/tables/ports/PortCatalogue.h"

#include <QMap>

#include <algorithm>

namespace taroba {

using namespace DialString;

namespace {

// Data row of Fun.csv whose access code takes the caller to an outside line.
constexpr int OutsideLineRow = 11;

// Numbered with the extensions: the exchange connects as soon as such a number is complete.
bool isInternal(int typeIndex)
{
    return NumberPlan::isExtensionType(typeIndex) || typeIndex == PortCatalogue::TypeIVRA;
}

// "H:MM" as a minute of the day; 24:00 ends a day. -1 when it is no time.
int minuteOf(QStringView text)
{
    // The colon must be at position 1 or 2 with exactly two characters after it: "9:05" gives 545
    // and "24:00" gives 1440, while "9:5", "123:00" and "24:01" give -1.
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon < 1 || colon > 2 || text.size() - colon != 3)
        return -1;
    bool hoursOk = false, minutesOk = false;
    const int hours = text.left(colon).toInt(&hoursOk);
    const int minutes = text.mid(colon + 1).toInt(&minutesOk);
    if (!hoursOk || !minutesOk || hours < 0 || minutes < 0 || minutes > 59 || hours > 24
        || (hours == 24 && minutes != 0))
        return -1;
    return hours * 60 + minutes;
}

// The written text is always kept, but a range is filled only when both of its ends parse.
// Otherwise it stays -1 or 0, complete() is false and the slot covers nothing. For example
// "8:00-17:30" gives minutes 480..1050, and "1-5" gives days 1..5.
NumberPlan::Slot slotOf(const QString &time, const QString &days)
{
    NumberPlan::Slot slot;
    slot.time = time;
    slot.days = days;
    const qsizetype dash = time.indexOf(QLatin1Char('-'));
    if (dash > 0) {
        const int from = minuteOf(QStringView(time).left(dash).trimmed());
        const int to = minuteOf(QStringView(time).mid(dash + 1).trimmed());
        // A start of 24:00 (1440) is refused, but an end of 24:00 is allowed.
        if (from >= 0 && to >= 0 && from < 24 * 60) {
            slot.fromMinute = from;
            slot.toMinute = to;
        }
    }
    if (days.size() == 3 && days.at(1) == QLatin1Char('-')) {
        const int from = days.at(0).digitValue();
        const int to = days.at(2).digitValue();
        // digitValue also reads digits of other scripts, so the unicode() test keeps the days to
        // ASCII digits.
        if (from >= 1 && from <= 7 && to >= 1 && to <= 7 && days.at(0).unicode() < 128 && days.at(2).unicode() < 128) {
            slot.fromDay = from;
            slot.toDay = to;
        }
    }
    return slot;
}

// For 22:00-6:00 (1320..360), 23:00 (1380) is covered and 12:00 (720) is not. Days 6-2 cover 6, 7,
// 1 and 2.
bool inRange(int value, int from, int to)
{
    // A range whose end comes before its start runs over the end of the day or the week.
    return from <= to ? value >= from && value <= to : value >= from || value <= to;
}

} // namespace

bool NumberPlan::isExtensionType(int typeIndex)
{
    return typeIndex == PortCatalogue::TypeALU || typeIndex == PortCatalogue::TypeAMU
           || typeIndex == PortCatalogue::TypeDTEL || typeIndex == PortCatalogue::TypeSS1D;
}

bool NumberPlan::isTrunkType(int typeIndex)
{
    return typeIndex == PortCatalogue::TypeLSTRUNK || typeIndex == PortCatalogue::TypePRIB
           || typeIndex == PortCatalogue::TypeRADIOB || typeIndex == PortCatalogue::TypeSS1B;
}

bool NumberPlan::Slot::covers(int weekday, int minute) const
{
    // An incomplete slot never covers any moment.
    return complete() && inRange(weekday, fromDay, toDay) && inRange(minute, fromMinute, toMinute);
}

NumberPlan NumberPlan::fromInput(const CheckInput &in)
{
    NumberPlan plan;
    // The QMap iterates by port number, so m_ports ends up in port order whatever the order of the
    // input lines.
    QMap<int, const CheckInput::Port *> latest; // a later line for a port replaces an earlier one
    for (const CheckInput::Port &port : in.ports)
        latest.insert(port.port, &port);
    for (const CheckInput::Port *port : std::as_const(latest)) {
        // Ports without a type are left out, so portIndex gives -1 for them and no query sees
        // them.
        if (port->typeIndex <= 0)
            continue;
        Port p;
        p.port = port->port;
        p.line = port->line;
        p.typeIndex = port->typeIndex;
        // The number and the class are kept only where PortCatalogue::applies allows them for the
        // type, and a RADIOM port never keeps a class.
        if (PortCatalogue::applies(port->typeIndex, 2))
            p.number = port->number;
        if (PortCatalogue::applies(port->typeIndex, 6) && port->typeIndex != PortCatalogue::TypeRADIOM)
            p.serviceClass = port->serviceClass;
        p.internal = isInternal(port->typeIndex);
        // The index is recorded before the append, so it equals the new port's position.
        plan.m_portIndex.insert(p.port, int(plan.m_ports.size()));
        // Only a number that passes isDialString is indexed. Ports sharing a number are listed in
        // port order, and resolve takes the first of them.
        if (isDialString(p.number))
            plan.m_portsByNumber[p.number].append(int(plan.m_ports.size()));
        plan.m_ports.append(p);
    }

    for (const CheckInput::Function &function : in.functions)
        plan.m_functions.append({function.row, function.line, function.name, function.code,
                                 function.row == OutsideLineRow});

    for (const CheckInput::Route &route : in.routes) {
        // A route with an empty pattern is dropped entirely, so it never resolves or overlaps.
        if (route.pattern.isEmpty())
            continue;
        Route r{route.row, route.line, wholeNumber(route.group), route.pattern, patternStem(route.pattern),
                route.target, route.remark};
        // The first non-empty name given for a group wins.
        if (!route.groupName.isEmpty() && !plan.m_groupNames.contains(r.group))
            plan.m_groupNames.insert(r.group, route.groupName);
        const int index = int(plan.m_routes.size());
        // A stem of X's only is empty, so such a route goes to the catch-alls; any other route is
        // indexed by its stem's first character.
        if (r.stem.isEmpty())
            plan.m_catchAllRoutes.append(index);
        else
            plan.m_routesByFirst[r.stem.at(0)].append(index);
        plan.m_routes.append(r);
    }

    for (const CheckInput::ServiceItem &item : in.serviceItems) {
        const int group = wholeNumber(item.group);
        // An item with no positive group is not kept for access, yet it still marks its class as
        // having items.
        if (group > 0)
            plan.m_items.append({item.serviceClass, item.item, group, item.line, item.allowed});
        if (item.serviceClass >= 1 && item.serviceClass <= 32)
            plan.m_classHasItems[item.serviceClass] = true;
    }

    for (int s = 0; s < 6; ++s)
        plan.m_slots[s] = slotOf(in.switchTimes[s], in.switchDays[s]);
    for (const CheckInput::SwitchRow &row : in.switchRows) {
        Switch sw;
        sw.line = row.line;
        sw.row = row.row;
        // value() gives an empty string for a missing cell, so a short row leaves those slots
        // without a class.
        sw.from = row.cells.value(0);
        for (int s = 0; s < 6; ++s)
            sw.to[s] = row.cells.value(s + 1);
        plan.m_switches.append(sw);
    }
    return plan;
}

NumberPlan::Resolution NumberPlan::resolve(const QString &number) const
{
    Resolution r;
    if (number.isEmpty())
        return r;

    // A port's whole number.
    if (const auto it = m_portsByNumber.constFind(number); it != m_portsByNumber.cend()) {
        r.kind = Kind::Port;
        r.port = it->first();
        return r;
    }

    // The routes that take it; the longest stem is taken.
    QList<int> candidates = m_routesByFirst.value(number.at(0));
    // Joining the X list breaks file order, so the sort restores it; longestRoute then keeps the
    // earliest route among equal stems.
    if (number.at(0).isDigit())
        candidates += m_routesByFirst.value(QLatin1Char('X'));
    std::sort(candidates.begin(), candidates.end());
    for (int index : std::as_const(candidates))
        if (stemTakes(m_routes.at(index).stem, number))
            r.routes.append(index);
    if (!r.routes.isEmpty()) {
        r.kind = Kind::Route;
        r.route = longestRoute(r.routes);
        return r;
    }

    // An access code and its argument. The outside line's code answers alone; what follows it is
    // the routes' to take, and none did.
    for (int i = 0; i < m_functions.size(); ++i) {
        const Function &f = m_functions.at(i);
        if (f.code.isEmpty() || !number.startsWith(f.code) || (f.outsideLine && number != f.code))
            continue;
        r.kind = Kind::Function;
        r.function = i;
        r.rest = number.mid(f.code.size());
        return r;
    }

    // An extension's number, then digits the exchange no longer listens to.
    for (qsizetype length = 1; length < number.size(); ++length) {
        const auto it = m_portsByNumber.constFind(number.left(length));
        if (it == m_portsByNumber.cend())
            continue;
        for (int index : *it) {
            if (!m_ports.at(index).internal)
                continue;
            r.kind = Kind::Port;
            r.port = index;
            r.rest = number.mid(length);
            return r;
        }
    }

    // A route of X's only takes what nothing else answers to.
    if (!m_catchAllRoutes.isEmpty()) {
        r.kind = Kind::Route;
        r.routes = m_catchAllRoutes;
        r.route = m_catchAllRoutes.first();
        return r;
    }

    // The beginning of something longer: the exchange waits for digits that never come.
    for (int i = 0; i < m_ports.size() && r.beginsPort < 0; ++i)
        if (m_ports.at(i).internal && m_ports.at(i).number.size() > number.size()
            && m_ports.at(i).number.startsWith(number))
            r.beginsPort = i;
    for (int i = 0; i < m_functions.size() && r.beginsFunction < 0; ++i)
        if (m_functions.at(i).code.size() > number.size() && m_functions.at(i).code.startsWith(number))
            r.beginsFunction = i;
    bool beginsRoute = false;
    for (const Route &route : m_routes)
        if (route.stem.size() > number.size() && beginEachOther(route.stem, number))
            beginsRoute = true;
    // Otherwise the kind stays Unknown.
    if (r.beginsPort >= 0 || r.beginsFunction >= 0 || beginsRoute)
        r.kind = Kind::Incomplete;
    return r;
}

bool NumberPlan::reaches(const Resolution &resolution)
{
    // A port or a function reaches only when no digits follow it, while any route reaches.
    switch (resolution.kind) {
    case Kind::Port:
    case Kind::Function:
        return resolution.rest.isEmpty();
    case Kind::Route:
        return true;
    case Kind::Unknown:
    case Kind::Incomplete:
        break;
    }
    return false;
}

int NumberPlan::longestRoute(const QList<int> &routes) const
{
    // The strict comparison keeps the earliest index among stems of equal length. An empty list
    // gives -1.
    int best = -1;
    for (int index : routes)
        if (best < 0 || m_routes.at(index).stem.size() > m_routes.at(best).stem.size())
            best = index;
    return best;
}

QList<int> NumberPlan::routesOverlapping(const QString &code) const
{
    QList<int> out;
    if (code.isEmpty())
        return out;
    // The code counts as the outside-line code when any outside-line function has exactly this
    // code.
    bool outsideCode = false;
    for (const Function &f : m_functions)
        outsideCode = outsideCode || (f.outsideLine && f.code == code);
    // Only a stem that begins with the code's first character, or with an X where that is a digit,
    // can agree with it.
    QList<int> candidates;
    // Only the lookup character is uppercased. An X code may agree with a stem of any first
    // character, so every indexed route is a candidate.
    const QChar first = code.at(0).toUpper();
    if (first == QLatin1Char('X')) {
        for (auto it = m_routesByFirst.cbegin(); it != m_routesByFirst.cend(); ++it)
            candidates += it.value();
    } else {
        candidates = m_routesByFirst.value(first);
        if (first.isDigit())
            candidates += m_routesByFirst.value(QLatin1Char('X'));
    }
    std::sort(candidates.begin(), candidates.end());
    for (int i : std::as_const(candidates)) {
        const Route &route = m_routes.at(i);
        // For the outside-line code, stems that go on from it are skipped. A stem that is a prefix
        // of the code still counts.
        if (outsideCode && route.stem.startsWith(code))
            continue;
        if (beginEachOther(route.stem, code))
            out.append(i);
    }
    return out;
}

QList<int> NumberPlan::functionsOverlapping(const QString &code, int except) const
{
    QList<int> out;
    if (code.isEmpty())
        return out;
    // Functions with an empty code never overlap.
    for (int i = 0; i < m_functions.size(); ++i)
        if (i != except && !m_functions.at(i).code.isEmpty() && beginEachOther(m_functions.at(i).code, code))
            out.append(i);
    return out;
}

QList<int> NumberPlan::portsOverlapping(const QString &code, int except) const
{
    QList<int> out;
    if (code.isEmpty())
        return out;
    for (int i = 0; i < m_ports.size(); ++i) {
        const Port &p = m_ports.at(i);
        if (i != except && p.internal && !p.number.isEmpty() && beginEachOther(p.number, code))
            out.append(i);
    }
    return out;
}

bool NumberPlan::hasItems(int serviceClass) const
{
    // The range test keeps the index inside m_classHasItems; a class of 0 or 33 gives false.
    return serviceClass >= 1 && serviceClass <= 32 && m_classHasItems[serviceClass];
}

NumberPlan::Access NumberPlan::access(int serviceClass, int group, int *line) const
{
    Access result = Access::NotGranted;
    // The first allowed item returns at once with its line. Otherwise the line of the first barred
    // item is reported with Barred. When nothing matches, the result is NotGranted and *line is
    // left untouched.
    for (const Item &item : m_items) {
        if (item.serviceClass != serviceClass || item.group != group)
            continue;
        if (item.allowed) {
            if (line)
                *line = item.line;
            return Access::Allowed;
        }
        if (result == Access::NotGranted && line)
            *line = item.line;
        result = Access::Barred;
    }
    return result;
}

int NumberPlan::classInForce(int serviceClass, int weekday, int minute, int *slot, int *line) const
{
    if (slot)
        *slot = 0;
    if (line)
        *line = 0;
    // Only the first row for the class is read; the break makes a later row for the same class
    // ignored even when it would switch. Slots are tried 1 to 6, and the first one that names a
    // class from 1 to 32 and covers the moment decides. For example, class 3 switched to 5 in slot
    // 1 (days 1-5, 8:00-17:00), asked about Monday at 9:00, gives 5 with slot 1.
    for (const Switch &sw : m_switches) {
        if (wholeNumber(sw.from) != serviceClass)
            continue;
        // The first row of a class is the one the exchange reads; a second is the check's finding.
        for (int s = 0; s < 6; ++s) {
            const int to = wholeNumber(sw.to[s]);
            if (to < 1 || to > 32 || !m_slots[s].covers(weekday, minute))
                continue;
            if (slot)
                *slot = s + 1;
            if (line)
                *line = sw.line;
            return to;
        }
        break;
    }
    // With no switching, the class is returned as given, and the slot and line stay 0.
    return serviceClass;
}

} // namespace taroba
