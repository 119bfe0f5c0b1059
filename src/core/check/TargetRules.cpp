/*
 * Gathers the numbers the exchange dials by itself, from host settings, port fields and the voice
 * script, into Target records. It then judges each one against the number plan and checks the
 * music source port. run() collects in three passes into m_targets, judges the targets in that
 * order, and then checks the music port. needs-number findings are added while collecting, so they
 * come before any target finding. Every finding here is an error.
 */
#include "core/check/CheckInput.h"
#include "core/check/CheckTexts.h"
#include "core/numbering/DialString.h"
#include "core/numbering/NumberPlan.h"
#include "core/tables/ports/PortCatalogue.h"

#include <QRegularExpression>

namespace taroba {

using Severity = CheckFinding::Severity;
using namespace DialString;

namespace {

QString capitalised(const QString &text)
{
    return CheckReport::capitalised(text);
}

enum FileIndex { TP = 0, Sys = 5, Hivr = 6 };

// File codes of the port fields that decide whether a number is in use.
const QLatin1String HotLineMode("2");      // call mode: hot line
// These codes are compared as exact strings with the port's fields, so a field written "02" does
// not match "2".
const QLatin1String MusicSourceMode("5");  // call mode: music source
const QLatin1String OutgoingOnly("1");     // trunk direction: outgoing calls only
const QLatin1String ForwardOnBusy("2");    // busy operation
const QLatin1String ForwardNoAnswer("1");  // no-answer operation: to the forward number

// A number the exchange dials itself, with where it is written.
struct Target
{
    int fileIndex = TP;
    int line = 0;
    // The key the finding is filed under, such as "port 90" or a setting key.
    QString key;
    QString described; // "hot-line number 8001 of port 90"
    // The number as written, which judge checks.
    QString number;
    CheckFinding::Place place;
};


// A script value that is meant as a number: digits of any script, "*" and "#".
bool looksLikeNumber(const QString &value)
{
    // QChar::isDigit accepts decimal digits of any script, so such values become targets and are
    // left to judge's isDialString check. A value with a letter in it is not a number and is
    // dropped here.
    if (value.isEmpty())
        return false;
    for (const QChar c : value)
        if (!c.isDigit() && c != QLatin1Char('*') && c != QLatin1Char('#'))
            return false;
    return true;
}

class TargetChecks
{
public:
    explicit TargetChecks(CheckReport &report) : m_report(report), m_plan(report.plan()) {}

    void run()
    {
        hostNumbers();
        portNumbers();
        scriptNumbers();
        for (const Target &target : std::as_const(m_targets))
            judge(target);
        musicPort();
    }

private:
    void hostNumbers()
    {
        struct Key {
            const char *section;
            const char *key;
            int text;
        };
        // Each setting that is present and not empty becomes a target; missing or empty settings
        // are not checked.
        static const Key keys[] = {{"IVRA", "DIVPHONE", CheckTexts::OperatorNumber},
                                   {"SERVICETIME", "EVENING_SRV_PHONE", CheckTexts::NightNumber},
                                   {"SYSTEM_CONFIG", "SERVICE_NUMBER", CheckTexts::ServiceNumber}};
        for (const Key &k : keys) {
            const CheckInput::Setting *s = m_report.input().setting(QLatin1String(k.section), QLatin1String(k.key));
            if (s && !s->value.isEmpty())
                m_targets.append({Sys, s->line, CheckRules::settingKey(*s), m_report.text(k.text, {s->value}), s->value,
                                  {Sys, 0, 0, s->section + QLatin1Char('/') + s->key}});
        }
    }

    // Only what the port's mode puts in use: a hot-line number under the hot-line call mode, a
    // forward number while a forwarding sends calls to it, a trunk's incoming destination unless it
    // takes outgoing calls only.
    void portNumbers()
    {
        for (const CheckInput::Port *port : CheckRules::latestPorts(m_report.input())) {
            const QString n = QString::number(port->port);
            const QString key = QStringLiteral("port %1").arg(n);
            // target queues a number with the port field as its column. missing reports a required
            // field that was left empty, at once.
            auto target = [&](int text, const QString &number, int field) {
                m_targets.append(
                    {TP, port->line, key, m_report.text(text, {number, n}), number, {TP, port->port, field, {}}});
            };
            auto missing = [&](int text, int field) {
                m_report.add(Severity::Error, TP, port->line, key, "needs-number", m_report.text(text, {n}),
                             {TP, port->port, field, {}});
            };
            if (NumberPlan::isExtensionType(port->typeIndex)) {
                // An extension may give two targets: its hot-line number and its forward number.
                if (port->mode == HotLineMode) {
                    if (port->hotLine.isEmpty())
                        missing(CheckTexts::NeedsHotLine, 14);
                    else
                        target(CheckTexts::HotLine, port->hotLine, 14);
                }
                const bool onBusy = port->busy == ForwardOnBusy;
                const bool onNoAnswer = port->noAnswer == ForwardNoAnswer;
                if (onBusy || onNoAnswer) {
                    // When both forwardings are on and no forward number is given, only the busy
                    // text is used.
                    if (port->forward.isEmpty())
                        missing(onBusy ? CheckTexts::NeedsForwardBusy : CheckTexts::NeedsForwardNoAnswer, 15);
                    else
                        target(CheckTexts::Forward, port->forward, 15);
                }
            } else if (NumberPlan::isTrunkType(port->typeIndex)) {
                // For a trunk, the hot-line field holds the incoming destination and the mode
                // field is compared with OutgoingOnly. An empty destination is not reported.
                if (!port->hotLine.isEmpty() && port->mode != OutgoingOnly)
                    target(CheckTexts::IncomingDestination, port->hotLine, 14);
            } else if (port->typeIndex == PortCatalogue::TypeGSM1 || port->typeIndex == PortCatalogue::TypeRADIOM) {
                if (!port->forward.isEmpty())
                    target(CheckTexts::IncomingForward, port->forward, 15);
            }
        }
    }

    // The voice script's KEYn and TIMEOUT lines send the caller to a number; other values (a
    // prompt, a command) are not numbers and not the check's.
    void scriptNumbers()
    {
        // The match is anchored and case-insensitive: KEY1, key12 and TIMEOUT match, while KEY and
        // KEY1A do not.
        static const QRegularExpression keyName(QStringLiteral("^(KEY[0-9]+|TIMEOUT)$"),
                                                QRegularExpression::CaseInsensitiveOption);
        for (const CheckInput::Setting &line : m_report.input().script) {
            if (!keyName.match(line.key).hasMatch() || !looksLikeNumber(line.value))
                continue;
            m_targets.append({Hivr, line.line, CheckRules::settingKey(line),
                              m_report.text(CheckTexts::ScriptKey, {line.value, line.key, line.section}), line.value,
                              {Hivr, line.line, 0, {}}});
        }
    }

    void judge(const Target &t)
    {
        // add prepends the target's description to the text's arguments.
        auto add = [&](const char *rule, int text, QStringList args) {
            args.prepend(t.described);
            m_report.add(Severity::Error, t.fileIndex, t.line, t.key, rule, capitalised(m_report.text(text, args)),
                         t.place);
        };
        if (!isDialString(t.number)) {
            add("number-characters", CheckTexts::NumberCharacters, {});
            return;
        }
        const NumberPlan::Resolution r = m_plan.resolve(t.number);
        if (NumberPlan::reaches(r))
            return;
        // The text is chosen by where resolution stopped. At a port or access code, it names that
        // entry and r.rest. When incomplete, it names the port the number begins, checked before
        // any access code. Anything else gets the plain unreachable text.
        if (r.kind == NumberPlan::Kind::Port)
            add("unreachable-target", CheckTexts::TargetSurplus, {portText(r.port), r.rest});
        else if (r.kind == NumberPlan::Kind::Function)
            add("unreachable-target", CheckTexts::TargetSurplus, {functionText(r.function), r.rest});
        else if (r.kind == NumberPlan::Kind::Incomplete && r.beginsPort >= 0)
            add("unreachable-target", CheckTexts::TargetIncomplete, {portText(r.beginsPort)});
        else if (r.kind == NumberPlan::Kind::Incomplete && r.beginsFunction >= 0)
            add("unreachable-target", CheckTexts::TargetIncomplete, {functionText(r.beginsFunction)});
        else
            add("unreachable-target", CheckTexts::UnreachableTarget, {});
    }

    // Music on hold and ring-back comes from the port set to the music source call mode.
    void musicPort()
    {
        const CheckInput::Setting *music =
            m_report.input().setting(QStringLiteral("SYSBOOT"), QStringLiteral("MUSIC_SOURCE_PORT"));
        if (!music)
            return;
        const CheckFinding::Place place{Sys, 0, 0, music->section + QLatin1Char('/') + music->key};
        // A negative index matches no line, so a value naming no plan port is reported as
        // music-port.
        const int index = m_plan.portIndex(wholeNumber(music->value));
        const CheckInput::Port *port = nullptr;
        // The loop does not stop at a match, so the last matching line is kept.
        for (const CheckInput::Port *p : CheckRules::latestPorts(m_report.input()))
            if (index >= 0 && p->port == m_plan.ports().at(index).port)
                port = p;
        // The port must be an extension set to the music source mode.
        if (!port)
            m_report.add(Severity::Error, Sys, music->line, CheckRules::settingKey(*music), "music-port",
                         m_report.text(CheckTexts::MusicPort, {music->value}), place);
        else if (!NumberPlan::isExtensionType(port->typeIndex) || port->mode != MusicSourceMode)
            m_report.add(Severity::Error, Sys, music->line, CheckRules::settingKey(*music), "music-port",
                         m_report.text(CheckTexts::MusicNotSource, {music->value}), place);
    }

    QString portText(int index) const { return m_report.portText(index); }
    QString functionText(int index) const { return m_report.functionText(index); }

    CheckReport &m_report;
    const NumberPlan &m_plan;
    // Filled by the three collectors and read once by run.
    QList<Target> m_targets;
};

} // namespace

void CheckRules::targets(CheckReport &report)
{
    TargetChecks(report).run();
}

} // namespace taroba
