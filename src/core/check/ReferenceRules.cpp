/*
 * Checks every place that names a service class or route group: port classes, password entries,
 * time-switch rows, the radio long-distance classes, and the route groups that class items grant.
 * Each check is a free function that adds findings to the report, and references() runs them in a
 * fixed order. A class outside 1 to 32, or one missing where it is required, is an error. A valid
 * class to which the plan gives no items is only a warning, as are route groups granted in vain or
 * never granted.
 */
#include "core/check/CheckInput.h"
#include "core/check/CheckTexts.h"
#include "core/numbering/DialString.h"
#include "core/numbering/NumberPlan.h"

namespace taroba {

using Severity = CheckFinding::Severity;
using DialString::wholeNumber;

namespace {
enum FileIndex { TP = 0, Rtn = 2, Srv = 3, Sys = 5, Pwd = 7, Skip = 9 };

// The exchange has the service classes 1 to 32, always; a class without items grants no route
// group, so its users make internal calls only.
bool isClass(const QString &text)
{
    // So "7" passes, while "0" and "33" fail.
    const int n = wholeNumber(text);
    return n >= 1 && n <= 32;
}

QString entryText(int entry)
{
    // Entries are shown zero-padded to six digits, so entry 42 becomes "000042".
    return QStringLiteral("%1").arg(entry, 6, 10, QLatin1Char('0'));
}

void portClasses(CheckReport &report)
{
    const NumberPlan &plan = report.plan();
    for (const NumberPlan::Port &port : plan.ports()) {
        // A port without a class is not checked. Class findings point at column 6 of the port's
        // row.
        if (port.serviceClass.isEmpty())
            continue;
        const QString n = QString::number(port.port);
        const QString key = QStringLiteral("port %1").arg(n);
        if (!isClass(port.serviceClass))
            report.add(Severity::Error, TP, port.line, key, "port-class",
                       report.text(CheckTexts::PortClass, {n, port.serviceClass}), {TP, port.port, 6, {}});
        else if (!plan.hasItems(wholeNumber(port.serviceClass)))
            report.add(Severity::Warning, TP, port.line, key, "class-without-items",
                       report.text(CheckTexts::ClassWithoutItems, {n, port.serviceClass}), {TP, port.port, 6, {}});
    }
}

void passwordClasses(CheckReport &report)
{
    for (const CheckInput::Password *entry : CheckRules::latestPasswords(report.input())) {
        // Entries without a password are skipped, but a password needs a class: an empty class
        // here is an error, unlike an empty port class.
        if (entry->password.isEmpty())
            continue;
        const QString number = entryText(entry->entry);
        const QString key = QStringLiteral("entry %1").arg(number);
        const CheckFinding::Place place{Pwd, entry->entry, 4, {}};
        if (entry->serviceClass.isEmpty())
            report.add(Severity::Error, Pwd, entry->line, key, "password-class",
                       report.text(CheckTexts::PasswordWithoutClass, {number}), place);
        else if (!isClass(entry->serviceClass))
            report.add(Severity::Error, Pwd, entry->line, key, "password-class",
                       report.text(CheckTexts::PasswordClass, {number, entry->serviceClass}), place);
        else if (!report.plan().hasItems(wholeNumber(entry->serviceClass)))
            report.add(Severity::Warning, Pwd, entry->line, key, "class-without-items",
                       report.text(CheckTexts::PasswordClassWithoutItems, {number, entry->serviceClass}), place);
    }
}

// A row switches its class (column 0) to the class of each slot it fills, during that slot's time
// and weekday ranges; the exchange reads one row per class.
void timeSwitch(CheckReport &report)
{
    const NumberPlan &plan = report.plan();
    QHash<int, int> rowOfClass; // class -> line
    for (const NumberPlan::Switch &row : plan.switches()) {
        const QString key = QStringLiteral("row %1").arg(row.row);
        // A row whose own class is invalid gets one finding, and none of its slots are checked.
        if (!isClass(row.from)) {
            report.add(Severity::Error, Skip, row.line, key, "switch-class",
                       report.text(CheckTexts::SwitchRowClass, {row.from}), {Skip, row.row, 0, {}});
            continue;
        }
        const int from = wholeNumber(row.from);
        // rowOfClass keeps the line of the first row for each class. A later row for the same
        // class is reported with that line, and its slots are still checked.
        if (const auto it = rowOfClass.constFind(from); it != rowOfClass.cend())
            report.add(Severity::Error, Skip, row.line, key, "switch-twice",
                       report.text(CheckTexts::SwitchTwice, {row.from, QString::number(*it)}), {Skip, row.row, 0, {}});
        else
            rowOfClass.insert(from, row.line);
        // There are six slots, shown as 1 to 6 in both the text and the column. A valid target is
        // still an error when plan.slot(s) is not complete; that slot's time and days go into the
        // text.
        for (int s = 0; s < 6; ++s) {
            const QString &to = row.to[s];
            if (to.isEmpty())
                continue;
            const QString slot = QString::number(s + 1);
            const CheckFinding::Place place{Skip, row.row, s + 1, {}};
            if (!isClass(to))
                report.add(Severity::Error, Skip, row.line, key, "switch-class",
                           report.text(CheckTexts::SwitchClass, {slot, row.from, to}), place);
            else if (!plan.slot(s).complete())
                report.add(Severity::Error, Skip, row.line, key, "switch-slot",
                           report.text(CheckTexts::SlotIncomplete,
                                       {slot, row.from, to, plan.slot(s).time, plan.slot(s).days}),
                           place);
        }
    }
}

void radioClasses(CheckReport &report)
{
    const CheckInput::Setting *setting =
        report.input().setting(QStringLiteral("CALLCONTROL"), QStringLiteral("RADIO_LONG_DISTANCE_SRVCLS"));
    if (!setting)
        return;
    // Each bad part gets its own finding and empty parts are skipped, so "3, 40,,7" reports only
    // 40.
    for (const QString &part : setting->value.split(QLatin1Char(','))) {
        const QString value = part.trimmed();
        if (value.isEmpty() || isClass(value))
            continue;
        report.add(Severity::Error, Sys, setting->line, CheckRules::settingKey(*setting), "radio-class",
                   report.text(CheckTexts::RadioClass, {value}),
                   {Sys, 0, 0, setting->section + QLatin1Char('/') + setting->key});
    }
}

// Items grant route groups; a group without route items is granted in vain, and a group with
// routes that no class grants can never be dialled.
void routeGroups(CheckReport &report)
{
    const NumberPlan &plan = report.plan();
    QSet<int> groupsWithRoutes;
    for (const NumberPlan::Route &route : plan.routes())
        groupsWithRoutes.insert(route.group);
    QSet<int> granted;
    for (const NumberPlan::Item &item : plan.items()) {
        if (!item.allowed)
            continue; // a barred item grants nothing: it is not judged
        // Each allowed item whose group has no route is warned about separately, even when several
        // items name the same group.
        granted.insert(item.group);
        if (groupsWithRoutes.contains(item.group))
            continue;
        report.add(Severity::Warning, Srv, item.line,
                   QStringLiteral("class %1 item %2").arg(item.serviceClass).arg(item.item), "empty-route-group",
                   report.text(CheckTexts::EmptyRouteGroup, {QString::number(item.serviceClass),
                                                             QString::number(item.item), QString::number(item.group)}),
                   {Srv, item.serviceClass, item.item, {}});
    }
    // told limits the ungranted warning to one per group, placed on that group's first route in
    // plan order.
    QSet<int> told;
    for (const NumberPlan::Route &route : plan.routes()) {
        if (granted.contains(route.group) || told.contains(route.group))
            continue;
        told.insert(route.group);
        report.add(Severity::Warning, Rtn, route.line, QStringLiteral("group %1").arg(route.group),
                   "ungranted-route-group",
                   report.text(CheckTexts::UngrantedGroup, {QString::number(route.group), plan.groupName(route.group)}),
                   {Rtn, route.row, 0, route.pattern});
    }
}

} // namespace

void CheckRules::references(CheckReport &report)
{
    portClasses(report);
    passwordClasses(report);
    timeSwitch(report);
    radioClasses(report);
    routeGroups(report);
}

} // namespace taroba
