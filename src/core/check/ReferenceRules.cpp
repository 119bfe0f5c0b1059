#include "core/check/CheckInput.h"
#include "core/check/CheckTexts.h"
#include "core/check/NumberMatch.h"
#include "core/tables/ports/PortCatalogue.h"

namespace taroba {

using Severity = CheckFinding::Severity;

namespace {
enum FileIndex { TP = 0, Srv = 3, Pwd = 7, Skip = 9 };

bool defines(const CheckInput &in, const QString &serviceClass)
{
    return in.serviceClasses.contains(NumberMatch::wholeNumber(serviceClass));
}
} // namespace

void CheckRules::references(CheckReport &report)
{
    const CheckInput &in = report.input();

    // A port's service class decides what it may dial; a class without items is no class.
    for (const CheckInput::Port *port : NumberMatch::latestPorts(in)) {
        if (port->typeIndex == PortCatalogue::TypeRADIOM || !PortCatalogue::applies(port->typeIndex, 6)
            || port->serviceClass.isEmpty() || defines(in, port->serviceClass))
            continue;
        report.add(Severity::Error, TP, port->line, QStringLiteral("port %1").arg(port->port), "port-class",
                   report.text(CheckTexts::PortClass, {QString::number(port->port), port->serviceClass}),
                   {TP, port->port, 6, {}});
    }

    // An item that grants a group without route items grants nothing.
    QSet<int> groupsWithRoutes;
    for (const CheckInput::Route &route : in.routes)
        if (!route.pattern.isEmpty())
            groupsWithRoutes.insert(NumberMatch::wholeNumber(route.group));
    for (const CheckInput::ServiceItem &item : in.serviceItems) {
        if (item.group.isEmpty() || groupsWithRoutes.contains(NumberMatch::wholeNumber(item.group)))
            continue;
        report.add(Severity::Warning, Srv, item.line,
                   QStringLiteral("class %1 item %2").arg(item.serviceClass).arg(item.item), "empty-route-group",
                   report.text(CheckTexts::EmptyRouteGroup, {QString::number(item.serviceClass),
                                                             QString::number(item.item), item.group}),
                   {Srv, item.serviceClass, item.item, {}});
    }

    for (const CheckInput::Password *entry : NumberMatch::latestPasswords(in)) {
        if (entry->password.isEmpty() || entry->serviceClass.isEmpty() || defines(in, entry->serviceClass))
            continue;
        const QString number = QStringLiteral("%1").arg(entry->entry, 6, 10, QLatin1Char('0'));
        report.add(Severity::Error, Pwd, entry->line, QStringLiteral("entry %1").arg(number), "password-class",
                   report.text(CheckTexts::PasswordClass, {number, entry->serviceClass}),
                   {Pwd, entry->entry, 4, {}});
    }

    // The class a row switches and every class it switches to.
    for (const CheckInput::SwitchRow &row : in.switchRows) {
        for (int column = 0; column < row.cells.size(); ++column) {
            const QString &cell = row.cells.at(column);
            if (cell.isEmpty() || defines(in, cell))
                continue;
            report.add(Severity::Error, Skip, row.line, QStringLiteral("row %1").arg(row.row), "switch-class",
                       report.text(CheckTexts::SwitchClass, {cell}), {Skip, row.row, column, {}});
        }
    }
}

} // namespace taroba
