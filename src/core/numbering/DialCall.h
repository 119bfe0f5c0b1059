#pragma once

#include "core/numbering/NumberPlan.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace taroba {

class TLanguage_Pack;

// One call through the number plan: who calls (a port), what is dialled, and when (the time switch
// decides the class in force). The dial simulator of the command line and of the window, and the
// saved dial tests, all go through call().
struct DialCall
{
    enum class Outcome { Extension, Function, Route, Barred, Unknown };
    enum class Problem {
        None,
        NoSuchPort,     // the caller is no port with a type
        NoClass,        // the caller's port takes no service class
        BadNumber,      // the number holds other characters than 0-9, * and #
    };

    // The time of a call: weekday 1 (Monday) .. 7 and minute of the day. Unset: the caller's own
    // class, whatever the time switch says.
    struct When
    {
        bool set = false;
        int weekday = 0;
        int minute = 0;
        QString text() const; // "DAY HH:MM", empty when unset
    };
    enum class WhenProblem { None, BadDay, BadTime };
    // "DAY HH:MM" (DAY 1-7, HH:MM 00:00-23:59); an empty text leaves the time unset.
    static WhenProblem parseWhen(const QString &text, When *when);
    static When now();

    Problem problem = Problem::None;
    Outcome outcome = Outcome::Unknown;
    int callerPort = 0;
    QString number;
    int callerClass = 0;
    int classInForce = 0;
    int slot = 0;        // time-switch slot that switched the class; 0 for none
    int switchLine = 0;  // its line in Skip.csv
    NumberPlan::Resolution resolution;
    int routeGroup = 0;
    NumberPlan::Access access = NumberPlan::Access::NotGranted;
    int itemLine = 0;    // the Srv.csv line of the item that allowed or barred the group

    static DialCall call(const NumberPlan &plan, int fromPort, const QString &number, const When &when);

    // The outcome as a saved dial test states it: "port:12", "function:NAME", "route:3", "barred",
    // "unknown".
    QString expectation(const NumberPlan &plan) const;
    // What happened, in the language of the pack, one line a step: the caller's class, the class in
    // force, the outcome with its path, the patterns that took the number.
    QStringList explain(const NumberPlan &plan, const TLanguage_Pack &pack) const;
    // "extension", "function", "route", "barred", "unknown"
    static QString outcomeName(Outcome outcome);
};

// A regression set of numbers with the outcome each must have: dialtests.csv beside a library, or
// any file given to the check. A header line, then lines "from,number,at,expect".
struct DialTest
{
    int line = 0;
    int from = 0;
    QString number;
    DialCall::When when;
    QString expect;

    enum class Problem { None, Fields, Port, Number, Day, Time, Expect };
    // Reads the tests; on a line that is none, false with *badLine and *problem.
    static bool parse(const QByteArray &bytes, QList<DialTest> *tests, int *badLine, Problem *problem);
    static QByteArray write(const QList<DialTest> &tests);
    // Whether the expectation is one a test may state.
    static bool isExpectation(const QString &expect);
    // Whether the call has the outcome the test expects.
    bool passes(const NumberPlan &plan, const DialCall &call) const;
    // The text of a problem, in the language of the pack.
    static QString problemText(Problem problem, const TLanguage_Pack &pack);

    static constexpr const char *FileName = "dialtests.csv";
};

} // namespace taroba
