/*
 * Works out how the exchange treats one call. The command checks the caller port, the dialled
 * digits and the optional --at weekday and time, then opens or fetches the named library, turns
 * its tables into a library image and a number plan, and asks DialCall what the call reaches.
 * checkOptions has to run before work, because it stores the output format, the --at text and the
 * device arguments that work reads. The result is printed either as explanation lines followed by
 * the outcome name, or as one JSON object built by toJson with from, number and at added. The exit
 * code is ExitOk when a port, function or route is reached, ExitFailed otherwise, and ExitUsage on
 * a bad argument or an unreadable library.
 */
#include "cli/DialCommand.h"

#include "cli/DeviceOptions.h"
#include "cli/SlotFetch.h"
#include "cli/StreamPrompter.h"
#include "core/base/TemporaryFolder.h"
#include "core/check/CheckInput.h"
#include "core/check/LibraryImage.h"
#include "core/i18n/TLanguage_Pack.h"
#include "core/i18n/TextFill.h"
#include "core/library/LibrarySet.h"
#include "core/library/TManage_DataLib.h"
#include "core/numbering/DialCall.h"
#include "core/numbering/DialString.h"
#include "core/numbering/NumberPlan.h"
#include "core/numbering/NumberTexts.h"

#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace taroba::cli {

namespace {
const QString kFormat = QStringLiteral("format");
const QString kAt = QStringLiteral("at");

// The indexes in call.resolution point into the plan's lists. So the port is looked up only on an
// Extension outcome, the function only on a Function outcome, and the route block only when
// r.route is not negative. Outcome, class, class in force, slot and explanation are written in
// every case.
QJsonObject toJson(const DialCall &call, const NumberPlan &plan, const QStringList &explanation)
{
    QJsonObject object;
    object.insert(QStringLiteral("outcome"), DialCall::outcomeName(call.outcome));
    object.insert(QStringLiteral("class"), call.callerClass);
    object.insert(QStringLiteral("classInForce"), call.classInForce);
    object.insert(QStringLiteral("slot"), call.slot);
    const NumberPlan::Resolution &r = call.resolution;
    if (call.outcome == DialCall::Outcome::Extension)
        object.insert(QStringLiteral("port"), plan.ports().at(r.port).port);
    if (call.outcome == DialCall::Outcome::Function) {
        const NumberPlan::Function &f = plan.functions().at(r.function);
        object.insert(QStringLiteral("function"),
                      QJsonObject{{QStringLiteral("name"), f.name}, {QStringLiteral("code"), f.code}});
    }
    // A negative r.route means no route was chosen. Otherwise the chosen route is written with its
    // Rtn.csv line and the digits its pattern leaves after the prefix, and matchingPatterns lists
    // the pattern of each index in r.routes, so every route that could take the number shows.
    if (r.route >= 0) {
        const NumberPlan::Route &route = plan.routes().at(r.route);
        object.insert(QStringLiteral("routeGroup"), route.group);
        object.insert(QStringLiteral("routeGroupName"), plan.groupName(route.group));
        object.insert(QStringLiteral("routeItem"),
                      QJsonObject{{QStringLiteral("file"), QStringLiteral("Rtn.csv")},
                                  {QStringLiteral("line"), route.line},
                                  {QStringLiteral("pattern"), route.pattern},
                                  {QStringLiteral("target"), route.target},
                                  {QStringLiteral("remark"), route.remark},
                                  {QStringLiteral("digitsAfter"), DialString::trailingDigits(route.pattern)}});
        QJsonArray patterns;
        for (int index : r.routes)
            patterns.append(plan.routes().at(index).pattern);
        object.insert(QStringLiteral("matchingPatterns"), patterns);
    }
    // A barred call tells whether a barred item stopped it (access Barred). Any other access value
    // is written as not-granted.
    if (call.outcome == DialCall::Outcome::Barred)
        object.insert(QStringLiteral("barredBecause"), call.access == NumberPlan::Access::Barred
                                                           ? QStringLiteral("barred-item")
                                                           : QStringLiteral("not-granted"));
    // digitsLeft is written only when r.rest holds digits, so a JSON reader must treat the key as
    // optional.
    if (!r.rest.isEmpty())
        object.insert(QStringLiteral("digitsLeft"), r.rest);
    object.insert(QStringLiteral("explanation"), QJsonArray::fromStringList(explanation));
    return object;
}
} // namespace

DialCommand::DialCommand()
    : LibraryCommand(QStringLiteral("dial"),
                     QStringLiteral("Show what the exchange does when a port dials a number: the caller's service "
                                    "class, the class in force at that time, and the port, function or route reached, "
                                    "or why the call is barred. Where several route patterns take the number, the "
                                    "longest is taken (an assumption). Exit code 0 when the call reaches something, 1 "
                                    "when it is barred or reaches nothing, 2 on trouble."),
                     {{QStringLiteral("LIBRARY"), QStringLiteral("Folder of the library, a library archive (.tzip) or "
                                                                 "a slot of the exchange, @A to @D.")},
                      {QStringLiteral("FROM"), QStringLiteral("Port number of the caller, 1 to 1024.")},
                      {QStringLiteral("NUMBER"), QStringLiteral("The digits dialled: 0-9, * and #.")}})
{
}

void DialCommand::addOptions(QCommandLineParser &parser)
{
    // --at has no default value, so an absent option leaves m_at empty and work then uses the
    // current time.
    parser.addOption(QCommandLineOption(kAt,
                                        QStringLiteral("Weekday and time of the call, \"DAY HH:MM\" with DAY 1 "
                                                       "(Monday) to 7 (default: now)."),
                                        QStringLiteral("WHEN")));
    parser.addOption(QCommandLineOption(kFormat, QStringLiteral("Output: text (default) or json."),
                                        QStringLiteral("FORMAT"), QStringLiteral("text")));
    // The temporary DeviceOptions only registers the device options, so that LIBRARY may name a
    // slot to fetch.
    DeviceOptions().addTo(parser);
}

QString DialCommand::checkOptions(const QCommandLineParser &parser)
{
    const QString format = parser.value(kFormat);
    // Any format other than text or json stops the command before an argument is looked at.
    if (format != QLatin1String("text") && format != QLatin1String("json"))
        return say("--format takes text or json, not %1").arg(format);
    m_json = format == QLatin1String("json");
    m_at = parser.value(kAt);
    // A blank --at such as "  " is refused here. An empty one would otherwise fall back to the
    // current time in work without a word.
    if (parser.isSet(kAt) && m_at.trimmed().isEmpty())
        return say("--%1 needs a value").arg(kAt);
    // The device options are kept as given, for openNamed to use when LIBRARY names a slot.
    m_deviceArguments = deviceArgumentsOf(parser);
    return {};
}

int DialCommand::work(const QStringList &arguments)
{
    const QString given = arguments.at(0);
    // Every argument is judged before the library is opened or fetched.
    bool ok = false;
    // FROM must parse as an integer from 1 to 1024. "0", "1025" and "x" all end as usage errors
    // before the library is touched.
    const int from = arguments.at(1).toInt(&ok);
    if (!ok || from < 1 || from > 1024)
        return usageError(QStringLiteral("FROM: ") + pack().text(NumberTexts::BadPort));
    const QString number = arguments.at(2);
    if (!DialString::isDialString(number))
        return usageError(QStringLiteral("NUMBER: ") + pack().text(NumberTexts::BadNumber));
    // when starts as the current time and is overwritten only when --at was given. Each
    // WhenProblem value is handled, and None goes on.
    DialCall::When when = DialCall::now();
    if (!m_at.isEmpty()) {
        switch (DialCall::parseWhen(m_at, &when)) {
        case DialCall::WhenProblem::BadDay:
            return usageError(QStringLiteral("--at: ") + pack().text(NumberTexts::BadDay));
        case DialCall::WhenProblem::BadTime:
            return usageError(QStringLiteral("--at: ") + pack().text(NumberTexts::BadTime));
        case DialCall::WhenProblem::None:
            break;
        }
    }

    // The temporary folder lives until work returns and holds what openNamed unpacks or fetches.
    QTemporaryDir working(TemporaryFolder::pattern(QStringLiteral("dial")));
    TManage_DataLib manager(programFolder(), library().tables(), pack(), prompter());
    // A library that does not open ends with ExitUsage, never ExitFailed, because 1 is kept for a
    // call that is barred or reaches nothing.
    if (openNamed(manager, given, m_deviceArguments, working) != ExitOk)
        return ExitUsage;
    LibraryImage image;
    QString why;
    // When the tables cannot become an image, why holds the reason and it is reported before the
    // command ends.
    if (!LibraryImage::fromTables(library().tables(), image, &why)) {
        failure(why);
        return ExitUsage;
    }
    const CheckInput input = CheckInput::read(image);
    const NumberPlan plan = NumberPlan::fromInput(input);
    const DialCall call = DialCall::call(plan, from, number, when);
    // An unknown port and a port without a service class are faults in FROM, not findings. They
    // become usage errors whose text is filled with the port number, e.g. "17" for FROM 17.
    if (call.problem == DialCall::Problem::NoSuchPort || call.problem == DialCall::Problem::NoClass) {
        const int text = call.problem == DialCall::Problem::NoSuchPort ? NumberTexts::NoSuchPort : NumberTexts::NoClass;
        return usageError(QStringLiteral("FROM: ") + fillText(pack().text(text), {QString::number(from)}));
    }

    // The explanation is built once and used by both output forms.
    const QStringList explanation = call.explain(plan, pack());
    if (m_json) {
        QJsonObject object = toJson(call, plan, explanation);
        object.insert(QStringLiteral("from"), from);
        object.insert(QStringLiteral("number"), number);
        object.insert(QStringLiteral("at"), when.text());
        out() << QJsonDocument(object).toJson();
    } else {
        for (const QString &line : std::as_const(explanation))
            out() << line << Qt::endl;
        out() << DialCall::outcomeName(call.outcome) << Qt::endl;
    }
    // Only Extension, Function and Route count as reached. Barred and every other outcome give
    // ExitFailed.
    const bool reached = call.outcome == DialCall::Outcome::Extension || call.outcome == DialCall::Outcome::Function
                         || call.outcome == DialCall::Outcome::Route;
    return reached ? ExitOk : ExitFailed;
}

} // namespace taroba::cli
