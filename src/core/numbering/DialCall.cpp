/*
 * Puts one dialled number through a NumberPlan and turns the result into text. call() checks the
 * caller's port, then its service class, then the dial string, and stops at the first problem.
 * Once all three pass, it picks the class in force from the time switch when a time is given,
 * resolves the number and, for a route only, asks the plan for access by that class and the
 * route's group. expectation() and outcomeName() give the short form a dial test compares, and
 * explain() gives the step-by-step lines in the pack's language. DialTest reads and writes the
 * "from,number,at,expect" lines and judges a call against the outcome a line expects.
 */
#include "core/numbering/DialCall.h"

#include "core/i18n/TLanguage_Pack.h"
#include "core/i18n/TextFill.h"
#include "core/numbering/DialString.h"
#include "core/numbering/NumberTexts.h"
#include "core/tables/grid/CsvDialect.h"

#include <QDateTime>
#include <QRegularExpression>

namespace taroba {

namespace {

// Fetches text n from the pack and fills its placeholders from args, in order.
QString text(const TLanguage_Pack &pack, int n, const QStringList &args = {})
{
    return fillText(pack.text(n), args);
}

QString num(int n)
{
    return QString::number(n);
}

} // namespace

QString DialCall::When::text() const
{
    // An unset time gives an empty text, so write() leaves the "at" field blank and parse() reads
    // it back as unset; weekday 3 with minute 545 gives "3 09:05".
    if (!set)
        return {};
    return QStringLiteral("%1 %2:%3")
        .arg(weekday)
        .arg(minute / 60, 2, 10, QLatin1Char('0'))
        .arg(minute % 60, 2, 10, QLatin1Char('0'));
}

// *when is reset first, so any failure leaves the time unset; "2 7:30" gives weekday 2 and minute
// 7 * 60 + 30 = 450.
DialCall::WhenProblem DialCall::parseWhen(const QString &given, When *when)
{
    *when = When();
    const QString trimmed = given.trimmed();
    if (trimmed.isEmpty())
        return WhenProblem::None;
    // Runs of spaces count as one separator; a lone day such as "5", or a third part, gives
    // BadTime, because the time is matched only when there are exactly two parts.
    const QStringList parts = trimmed.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    static const QRegularExpression day(QStringLiteral("^[1-7]$"));
    if (parts.isEmpty() || !day.match(parts.at(0)).hasMatch())
        return WhenProblem::BadDay;
    static const QRegularExpression time(QStringLiteral("^([01]?[0-9]|2[0-3]):([0-5][0-9])$"));
    const QRegularExpressionMatch match = parts.size() == 2 ? time.match(parts.at(1)) : QRegularExpressionMatch();
    if (!match.hasMatch())
        return WhenProblem::BadTime;
    when->set = true;
    when->weekday = parts.at(0).toInt();
    when->minute = match.captured(1).toInt() * 60 + match.captured(2).toInt();
    return WhenProblem::None;
}

DialCall::When DialCall::now()
{
    const QDateTime now = QDateTime::currentDateTime();
    When when;
    when.set = true;
    // dayOfWeek counts Monday as 1 and Sunday as 7, the range When and parseWhen use.
    when.weekday = now.date().dayOfWeek();
    when.minute = now.time().hour() * 60 + now.time().minute();
    return when;
}

DialCall DialCall::call(const NumberPlan &plan, int fromPort, const QString &dialled, const When &when)
{
    // The port and the number are filled in before any check, so even a call with a problem can
    // name them.
    DialCall call;
    call.callerPort = fromPort;
    call.number = dialled;
    const int caller = plan.portIndex(fromPort);
    if (caller < 0) {
        call.problem = Problem::NoSuchPort;
        return call;
    }
    const QString &callerClass = plan.ports().at(caller).serviceClass;
    // The class is read as a number before the emptiness test: a class text that is no number
    // gives 0 but not NoClass; only an empty one does.
    call.callerClass = DialString::wholeNumber(callerClass);
    if (callerClass.isEmpty()) {
        call.problem = Problem::NoClass;
        return call;
    }
    if (!DialString::isDialString(dialled)) {
        call.problem = Problem::BadNumber;
        return call;
    }
    // Without a time the class in force is the caller's own, and slot and switchLine stay 0, so
    // explain() reports the class as unchanged.
    call.classInForce = when.set ? plan.classInForce(call.callerClass, when.weekday, when.minute, &call.slot,
                                                     &call.switchLine)
                                 : call.callerClass;
    call.resolution = plan.resolve(dialled);
    switch (call.resolution.kind) {
    case NumberPlan::Kind::Port:
        call.outcome = Outcome::Extension;
        break;
    case NumberPlan::Kind::Function:
        call.outcome = Outcome::Function;
        break;
    // Only a route asks for access; both Barred and NotGranted give the outcome Barred, and
    // explain() tells them apart.
    case NumberPlan::Kind::Route:
        call.routeGroup = plan.routes().at(call.resolution.route).group;
        call.access = plan.access(call.classInForce, call.routeGroup, &call.itemLine);
        call.outcome = call.access == NumberPlan::Access::Allowed ? Outcome::Route : Outcome::Barred;
        break;
    case NumberPlan::Kind::Unknown:
    // An incomplete number shares the Unknown outcome; explain() still tells it apart through
    // resolution.kind.
    case NumberPlan::Kind::Incomplete:
        call.outcome = Outcome::Unknown;
        break;
    }
    return call;
}

QString DialCall::outcomeName(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Extension:
        return QStringLiteral("extension");
    case Outcome::Function:
        return QStringLiteral("function");
    case Outcome::Route:
        return QStringLiteral("route");
    case Outcome::Barred:
        return QStringLiteral("barred");
    case Outcome::Unknown:
        break;
    }
    return QStringLiteral("unknown");
}

// The extension form names the port's own number, not its index in the plan; a route in group 3
// gives "route:3". Barred and Unknown fall back to their outcome names.
QString DialCall::expectation(const NumberPlan &plan) const
{
    switch (outcome) {
    case Outcome::Extension:
        return QStringLiteral("port:%1").arg(plan.ports().at(resolution.port).port);
    case Outcome::Function:
        return QStringLiteral("function:%1").arg(plan.functions().at(resolution.function).name);
    case Outcome::Route:
        return QStringLiteral("route:%1").arg(routeGroup);
    case Outcome::Barred:
    case Outcome::Unknown:
        break;
    }
    return outcomeName(outcome);
}

QStringList DialCall::explain(const NumberPlan &plan, const TLanguage_Pack &pack) const
{
    QStringList lines;
    lines << text(pack, NumberTexts::CallerLine, {num(callerPort), num(callerClass)});
    // slot is above 0 only when the time switch changed the class.
    if (slot > 0)
        lines << text(pack, NumberTexts::ClassSwitched, {num(classInForce), num(slot), num(switchLine)});
    else
        lines << text(pack, NumberTexts::ClassSame, {num(classInForce)});

    const NumberPlan::Resolution &r = resolution;
    // Candidates are listed only when more than one route pattern took the number.
    if (r.routes.size() > 1) {
        QStringList patterns;
        for (int index : r.routes)
            patterns << plan.routes().at(index).pattern;
        lines << text(pack, NumberTexts::Candidates, {patterns.join(QStringLiteral(", "))});
    }
    const QString groupName = plan.groupName(routeGroup);
    switch (outcome) {
    case Outcome::Extension: {
        const NumberPlan::Port &port = plan.ports().at(r.port);
        lines << text(pack, NumberTexts::ReachesPort, {num(port.port), port.number});
        // For an extension the digits left after the port's number are unused; for a function they
        // are its argument.
        if (!r.rest.isEmpty())
            lines << text(pack, NumberTexts::Unused, {r.rest});
        break;
    }
    case Outcome::Function: {
        const NumberPlan::Function &f = plan.functions().at(r.function);
        lines << text(pack, NumberTexts::ReachesFunction, {f.name, f.code});
        if (!r.rest.isEmpty())
            lines << text(pack, NumberTexts::Argument, {r.rest});
        break;
    }
    case Outcome::Route:
    case Outcome::Barred: {
        const NumberPlan::Route &route = plan.routes().at(r.route);
        if (outcome == Outcome::Route)
            lines << text(pack, NumberTexts::ReachesRoute, {num(route.group), groupName, num(route.line),
                                                            route.pattern, route.target, route.remark});
        else if (access == NumberPlan::Access::Barred)
            lines << text(pack, NumberTexts::BarredItem,
                          {num(classInForce), num(routeGroup), groupName, num(itemLine)});
        else
            lines << text(pack, NumberTexts::BarredNotGranted, {num(classInForce), num(routeGroup), groupName});
        // A pattern "0755XX" says that 2 digits follow the stem "0755".
        const int digits = DialString::trailingDigits(route.pattern);
        if (digits > 0)
            lines << text(pack, NumberTexts::DigitsFollow, {num(digits), route.stem});
        break;
    }
    case Outcome::Unknown:
        lines << text(pack,
                      r.kind == NumberPlan::Kind::Incomplete ? NumberTexts::Incomplete : NumberTexts::ReachesNothing,
                      {number});
        break;
    }
    return lines;
}

bool DialTest::isExpectation(const QString &expect)
{
    // The whole text must match one form: port and route take digits only, a function takes at
    // least one character after the colon.
    static const QRegularExpression form(QStringLiteral("^(port:[0-9]+|function:.+|route:[0-9]+|barred|unknown)$"));
    return form.match(expect).hasMatch();
}

bool DialTest::passes(const NumberPlan &plan, const DialCall &call) const
{
    // A call with a problem never passes, not even against "unknown".
    if (call.problem != DialCall::Problem::None)
        return false;
    if (expect.startsWith(QLatin1String("function:")) && call.outcome == DialCall::Outcome::Function) {
        // A function is named by its name or by its access code.
        const NumberPlan::Function &f = plan.functions().at(call.resolution.function);
        // mid(9) skips "function:" (nine characters), so "function: Park" passes for a function
        // named Park.
        const QString named = expect.mid(9).trimmed();
        return named == f.name || named == f.code;
    }
    // Every other form is compared exactly, so "route:03" never matches "route:3".
    return expect == call.expectation(plan);
}

bool DialTest::parse(const QByteArray &bytes, QList<DialTest> *tests, int *badLine, Problem *problem)
{
    tests->clear();
    const QList<QByteArray> lines = CsvDialect::splitLines(bytes);
    // The first line is the header and is skipped whatever it holds; test.line is the line's
    // number in the file, counted from 1.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString line = QString::fromUtf8(lines.at(i)).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        DialTest test;
        // badLine is set before the checks, so any failure below reports this line; tests parsed
        // before it stay in *tests.
        test.line = int(i + 1);
        *badLine = test.line;
        // A plain comma split with no quoting: a comma inside any field gives the Fields problem.
        const QStringList fields = line.split(QLatin1Char(','));
        if (fields.size() != 4) {
            *problem = Problem::Fields;
            return false;
        }
        bool ok = false;
        test.from = fields.at(0).trimmed().toInt(&ok);
        // Ports must be 1 to 1024.
        if (!ok || test.from < 1 || test.from > 1024) {
            *problem = Problem::Port;
            return false;
        }
        test.number = fields.at(1).trimmed();
        if (!DialString::isDialString(test.number)) {
            *problem = Problem::Number;
            return false;
        }
        // parseWhen trims the field itself; an empty field leaves the time unset.
        switch (DialCall::parseWhen(fields.at(2), &test.when)) {
        case DialCall::WhenProblem::BadDay:
            *problem = Problem::Day;
            return false;
        case DialCall::WhenProblem::BadTime:
            *problem = Problem::Time;
            return false;
        case DialCall::WhenProblem::None:
            break;
        }
        test.expect = fields.at(3).trimmed();
        if (!isExpectation(test.expect)) {
            *problem = Problem::Expect;
            return false;
        }
        tests->append(test);
    }
    *badLine = 0;
    *problem = Problem::None;
    return true;
}

QByteArray DialTest::write(const QList<DialTest> &tests)
{
    // The header and every line end with CRLF; an unset time writes an empty field, which parse()
    // reads back as unset.
    QByteArray out("from,number,at,expect\r\n");
    for (const DialTest &test : tests)
        out += QStringLiteral("%1,%2,%3,%4\r\n")
                   .arg(test.from)
                   .arg(test.number, test.when.text(), test.expect)
                   .toUtf8();
    return out;
}

QString DialTest::problemText(Problem problem, const TLanguage_Pack &pack)
{
    switch (problem) {
    case Problem::Fields:
        return pack.text(NumberTexts::BadFields);
    case Problem::Port:
        return pack.text(NumberTexts::BadPort);
    case Problem::Number:
        return pack.text(NumberTexts::BadNumber);
    case Problem::Day:
        return pack.text(NumberTexts::BadDay);
    case Problem::Time:
        return pack.text(NumberTexts::BadTime);
    case Problem::Expect:
        return pack.text(NumberTexts::BadExpect);
    // None has no text and gives an empty string.
    case Problem::None:
        break;
    }
    return {};
}

} // namespace taroba
