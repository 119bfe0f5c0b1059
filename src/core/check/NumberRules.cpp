/*
 * Checks the numbers of the dialling plan and adds an error finding to the report for each
 * problem. It looks for port numbers the exchange cannot dial, shared numbers, extension numbers
 * that begin one another or have the wrong length, and port numbers, access codes, route patterns
 * and VPN prefixes that begin one another. NumberChecks holds references to the report and its
 * plan, so both must outlive it. run() calls the checks in a fixed order, so findings reach the
 * report grouped by check, and every port finding goes through onPort. CheckRules::numbers is the
 * entry point.
 */
#include "core/check/CheckInput.h"
#include "core/check/CheckTexts.h"
#include "core/numbering/DialString.h"
#include "core/numbering/NumberPlan.h"
#include "core/tables/ports/PortCatalogue.h"

#include <QHash>

#include <algorithm>
#include <numeric>

namespace taroba {

using Severity = CheckFinding::Severity;
using namespace DialString;

namespace {

QString capitalised(const QString &text)
{
    return CheckReport::capitalised(text);
}

// These are file indices a finding points into, and Rtn also indexes input().fileName to get the
// route file's name.
enum FileIndex { TP = 0, Fun = 1, Rtn = 2, Sys = 5 };


class NumberChecks
{
public:
    explicit NumberChecks(CheckReport &report) : m_report(report), m_plan(report.plan()) {}

    void run()
    {
        portCharacters();
        sharedNumbers();
        beginnings();
        phoneLength();
        portsAgainstCodes();
        functions();
        routes();
        vpnPrefixes();
    }

private:
    QString portText(int index) const { return m_report.portText(index); }
    QString functionText(int index) const { return m_report.functionText(index); }
    // Describes a route by its pattern and the line it is written on.
    QString routeText(int index) const
    {
        const NumberPlan::Route &r = m_plan.routes().at(index);
        return m_report.text(CheckTexts::RoutePattern, {r.pattern, QString::number(r.line)});
    }
    // Adds an error for the port at index. The port's description is prepended as the first
    // argument, and the text is capitalised because the description then begins the sentence. The
    // place is column 2 of that port's row, under the key "port N". args is taken by value, so the
    // prepend never changes the caller's list.
    void onPort(int index, const char *rule, int text, QStringList args)
    {
        const NumberPlan::Port &p = m_plan.ports().at(index);
        args.prepend(portText(index));
        m_report.add(Severity::Error, TP, p.line, QStringLiteral("port %1").arg(p.port), rule,
                     capitalised(m_report.text(text, args)), {TP, p.port, 2, {}});
    }
    // Every check below except portCharacters skips ports whose number fails isDialString, so a
    // badly written number gets only the characters finding.
    bool dialled(int index) const
    {
        return isDialString(m_plan.ports().at(index).number);
    }

    // A number the exchange cannot dial: letters, blanks, full-width digits.
    void portCharacters()
    {
        // Empty numbers are skipped, so a port without a number gets no finding here.
        for (int i = 0; i < m_plan.ports().size(); ++i)
            if (!m_plan.ports().at(i).number.isEmpty() && !dialled(i))
                onPort(i, "number-characters", CheckTexts::NumberCharacters, {});
    }

    // One finding per port of a shared number, naming the others.
    void sharedNumbers()
    {
        // byNumber groups port indices by number. order gets a number only when its second port
        // arrives, so a number held by one port never enters it and a number held by three ports
        // enters once. For ports with 201, 202, 201, order is just "201", added at the third port.
        QHash<QString, QList<int>> byNumber;
        QList<QString> order;
        for (int i = 0; i < m_plan.ports().size(); ++i) {
            if (!dialled(i))
                continue;
            QList<int> &list = byNumber[m_plan.ports().at(i).number];
            if (list.size() == 1)
                order.append(m_plan.ports().at(i).number);
            list.append(i);
        }
        for (const QString &number : std::as_const(order)) {
            const QList<int> &list = byNumber[number];
            for (int i : list) {
                QStringList others;
                for (int j : list)
                    if (j != i)
                        others << QString::number(m_plan.ports().at(j).port);
                // Each port of a shared number is told the port numbers of all the others, so a
                // pair gives two findings.
                onPort(i, "duplicate-number", CheckTexts::DuplicateNumber, {m_report.listed(others)});
            }
        }
    }

    // An extension whose number begins with another's can never be dialled: the exchange connects
    // as soon as the shorter one is complete. Sorted, the numbers that begin with a number follow it.
    void beginnings()
    {
        // Only internal ports take part. After sorting, every number that begins with a given
        // number sits in one run right after it, which lets the inner loop stop at the first
        // number that does not.
        QList<int> order;
        for (int i = 0; i < m_plan.ports().size(); ++i)
            if (m_plan.ports().at(i).internal && dialled(i))
                order.append(i);
        std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
            return m_plan.ports().at(a).number < m_plan.ports().at(b).number;
        });
        QHash<int, int> begunBy;
        // For 20, 201, 2015, 21 (already sorted), the pass from 20 marks 201 and 2015 and stops at
        // 21. The pass from 201 finds 2015 already marked, so 2015 keeps naming 20.
        for (qsizetype k = 0; k < order.size(); ++k) {
            const QString &shorter = m_plan.ports().at(order.at(k)).number;
            for (qsizetype m = k + 1; m < order.size(); ++m) {
                const QString &longer = m_plan.ports().at(order.at(m)).number;
                if (!longer.startsWith(shorter))
                    break;
                // Equal numbers are left to sharedNumbers. The first beginning found for a port is
                // kept, and since a string's beginnings sort shortest first, that is the shortest
                // one.
                if (longer.size() > shorter.size() && !begunBy.contains(order.at(m)))
                    begunBy.insert(order.at(m), order.at(k));
            }
        }
        for (int i = 0; i < m_plan.ports().size(); ++i)
            if (const auto it = begunBy.constFind(i); it != begunBy.cend())
                onPort(i, "number-prefix", CheckTexts::NumberPrefix, {portText(*it)});
    }

    // The exchange collects PHONE_LEN digits for an extension; a trunk's number is not dialled so.
    void phoneLength()
    {
        // When PHONE_LEN is missing, digits is 0 and the check is skipped; the same happens for
        // any value outside 1 to 20.
        const CheckInput::Setting *length =
            m_report.input().setting(QStringLiteral("SYSBOOT"), QStringLiteral("PHONE_LEN"));
        const int digits = length ? wholeNumber(length->value) : 0;
        if (digits < 1 || digits > 20)
            return;
        for (int i = 0; i < m_plan.ports().size(); ++i) {
            const NumberPlan::Port &p = m_plan.ports().at(i);
            // Only extension types are measured: with PHONE_LEN 4, the number 20101 gives the
            // arguments 5 and 4.
            if (NumberPlan::isExtensionType(p.typeIndex) && dialled(i) && p.number.size() != digits)
                onPort(i, "number-length", CheckTexts::NumberLength,
                       {QString::number(p.number.size()), QString::number(digits)});
        }
    }

    // An extension's number and a route pattern or access code that begin one with the other.
    void portsAgainstCodes()
    {
        const QString routeFile = m_report.input().fileName[Rtn];
        for (int i = 0; i < m_plan.ports().size(); ++i) {
            const NumberPlan::Port &p = m_plan.ports().at(i);
            if (!p.internal || !dialled(i))
                continue;
            // Only the first overlapping route and the first overlapping access code are named, so
            // a port gets at most one finding of each kind.
            const QList<int> routes = m_plan.routesOverlapping(p.number);
            if (!routes.isEmpty()) {
                const NumberPlan::Route &r = m_plan.routes().at(routes.first());
                onPort(i, "route-overlap", CheckTexts::RouteOverlap, {r.pattern, routeFile, QString::number(r.line)});
            }
            const QList<int> functions = m_plan.functionsOverlapping(p.number);
            if (!functions.isEmpty()) {
                const NumberPlan::Function &f = m_plan.functions().at(functions.first());
                onPort(i, "function-overlap", CheckTexts::FunctionOverlap, {f.code, f.name});
            }
        }
    }

    // Access codes are kept apart: none may begin another.
    void functions()
    {
        const QList<NumberPlan::Function> &list = m_plan.functions();
        for (int i = 0; i < list.size(); ++i) {
            const NumberPlan::Function &f = list.at(i);
            // A function without a code is not checked. One whose code is not dialable gets the
            // characters finding and no overlap check.
            if (f.code.isEmpty())
                continue;
            const QString key = QStringLiteral("function %1").arg(f.row);
            const CheckFinding::Place place{Fun, f.row, 1, {}};
            if (!isDialString(f.code)) {
                m_report.add(Severity::Error, Fun, f.line, key, "number-characters",
                             capitalised(m_report.text(CheckTexts::NumberCharacters, {functionText(i)})), place);
                continue;
            }
            // Of each clashing pair only one side is told. For equal codes the later function
            // names the earlier one, and when one code begins another the longer one names the
            // shorter. With codes 9 and 90, only 90 gets a finding. The breaks keep it to one
            // overlap finding per function.
            for (int j : m_plan.functionsOverlapping(f.code, i)) {
                const NumberPlan::Function &other = list.at(j);
                if (!isDialString(other.code))
                    continue;
                if (other.code == f.code && j < i) {
                    m_report.add(Severity::Error, Fun, f.line, key, "function-overlap",
                                 m_report.text(CheckTexts::FunctionSame, {f.code, f.name, other.name}), place);
                    break;
                }
                if (other.code.size() < f.code.size()) {
                    m_report.add(Severity::Error, Fun, f.line, key, "function-overlap",
                                 m_report.text(CheckTexts::FunctionBegins, {f.code, f.name, other.code, other.name}),
                                 place);
                    break;
                }
            }
        }
    }

    // A route pattern and an access code that begin one with the other; the routes that carry the
    // outside line's code go on from it.
    void routes()
    {
        // X or x stands for any digit. Any character outside this set turns the whole pattern into
        // a characters finding and stops its other checks.
        static const QString allowed = QStringLiteral("0123456789Xx*#");
        const QList<NumberPlan::Route> &list = m_plan.routes();
        for (int i = 0; i < list.size(); ++i) {
            const NumberPlan::Route &r = list.at(i);
            const QString key = QStringLiteral("pattern %1").arg(r.pattern);
            const CheckFinding::Place place{Rtn, r.row, 0, r.pattern};
            if (std::any_of(r.pattern.begin(), r.pattern.end(), [](QChar c) { return !allowed.contains(c); })) {
                m_report.add(Severity::Error, Rtn, r.line, key, "number-characters",
                             capitalised(m_report.text(CheckTexts::NumberCharacters, {routeText(i)})), place);
                continue;
            }
            // A route with an empty stem is not compared with access codes.
            if (r.stem.isEmpty())
                continue;
            for (const NumberPlan::Function &f : m_plan.functions()) {
                // The outside line's code is passed over only when the stem begins with it. A stem
                // of 0 against outside-line code 0 is fine, but a stem that is a shorter beginning
                // of that code is still reported. Only the first clashing code is told for each
                // route.
                if (!isDialString(f.code) || (f.outsideLine && r.stem.startsWith(f.code))
                    || !beginEachOther(r.stem, f.code))
                    continue;
                m_report.add(Severity::Error, Rtn, r.line, key, "function-overlap",
                             m_report.text(CheckTexts::RouteTakesFunction, {r.pattern, f.code, f.name}), place);
                break;
            }
        }
    }

    // The VPN prefixes of VPN_CAPS are dialled like access codes.
    void vpnPrefixes()
    {
        const CheckInput::Setting *setting =
            m_report.input().setting(QStringLiteral("CALLCONTROL"), QStringLiteral("VPN_CAPS"));
        if (!setting)
            return;
        const QStringList items = setting->value.split(QLatin1Char(','));
        const CheckFinding::Place place{Sys, 0, 0, setting->section + QLatin1Char('/') + setting->key};
        // Only the first 16 items are read. Empty items are skipped but still count, so the group
        // number stays the item's position: the third item is group 03.
        for (int k = 0; k < items.size() && k < 16; ++k) {
            QString prefix = items.at(k).trimmed();
            // Surrounding double quotes are removed only when both are present; a lone quote stays
            // in the prefix.
            if (prefix.size() >= 2 && prefix.startsWith(QLatin1Char('"')) && prefix.endsWith(QLatin1Char('"')))
                prefix = prefix.mid(1, prefix.size() - 2);
            if (prefix.isEmpty())
                continue;
            const QString group = QStringLiteral("%1").arg(k + 1, 2, 10, QLatin1Char('0'));
            const QString described = m_report.text(CheckTexts::VpnPrefix, {prefix, group});
            if (!isDialString(prefix)) {
                m_report.add(Severity::Error, Sys, setting->line, CheckRules::settingKey(*setting), "number-characters",
                             capitalised(m_report.text(CheckTexts::NumberCharacters, {described})), place);
                continue;
            }
            QString owner;
            // Owners are looked up as ports, then access codes, then routes, and only the first
            // one found is named. A prefix therefore gets at most one overlap finding.
            if (const QList<int> ports = m_plan.portsOverlapping(prefix); !ports.isEmpty())
                owner = portText(ports.first());
            else if (const QList<int> functions = m_plan.functionsOverlapping(prefix); !functions.isEmpty())
                owner = functionText(functions.first());
            else if (const QList<int> routes = m_plan.routesOverlapping(prefix); !routes.isEmpty())
                owner = routeText(routes.first());
            if (!owner.isEmpty())
                m_report.add(Severity::Error, Sys, setting->line, CheckRules::settingKey(*setting), "vpn-overlap",
                             capitalised(m_report.text(CheckTexts::VpnOverlap, {described, owner})), place);
        }
    }

    CheckReport &m_report;
    const NumberPlan &m_plan;
};

} // namespace

// Runs every number check once on a temporary NumberChecks.
void CheckRules::numbers(CheckReport &report)
{
    NumberChecks(report).run();
}

} // namespace taroba
