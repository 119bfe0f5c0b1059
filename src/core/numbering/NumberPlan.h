#pragma once

#include <QHash>
#include <QList>
#include <QString>

namespace taroba {

struct CheckInput;

// What the exchange does with a dialled number, built once from a library as the exchange gets it.
// Every rule of the check that asks whether a number is reachable, taken or overlaps another, the
// dial simulator and the saved dial tests ask this one model, so one question has one answer.
//
// Who answers to a dialled number:
//   - the ports by their numbers: extensions and the computer operator by the digits they begin
//     with (the exchange connects as soon as such a number is complete), trunks and the other ports
//     by the whole number only (a trunk may carry its public line number, outside the extensions'
//     numbering);
//   - the functions by their access codes, the rest of the number being the function's argument;
//     the outside-line function (the one code that may begin with a digit) leads into the routes,
//     whose patterns carry its digit: a number that a route takes is that route's, not the
//     function's;
//   - the routes by their patterns (see DialString: a pattern stands for every number that begins
//     with its stem); where several take a number, the longest stem is taken.
// Which routes a caller may use: the class of the caller's port, replaced during a time-switch
// slot by the class the time switch names, grants route groups through its items; a barred item
// grants nothing.
class NumberPlan
{
public:
    struct Port
    {
        int port = 0;
        int line = 0;
        int typeIndex = -1;
        QString number;
        QString serviceClass; // as written; empty for a port that takes no class
        bool internal = false; // numbered with the extensions (digits decide)
    };
    struct Function
    {
        int row = 0; // data row of Fun.csv, from 1
        int line = 0;
        QString name, code;
        bool outsideLine = false;
    };
    struct Route
    {
        int row = 0;
        int line = 0;
        int group = 0;
        QString pattern, stem, target, remark;
    };
    struct Item
    {
        int serviceClass = 0, item = 0, group = 0, line = 0;
        bool allowed = false;
    };
    struct Slot
    {
        QString time, days;   // as written
        int fromMinute = -1, toMinute = -1; // -1 when the time range is missing or no range
        int fromDay = 0, toDay = 0;         // 0 when the weekday range is missing or no range
        bool complete() const { return fromMinute >= 0 && fromDay > 0; }
        bool covers(int weekday, int minute) const;
    };
    struct Switch
    {
        int line = 0, row = 0;
        QString from;       // the class the row switches, as written (column 0)
        QString to[6];      // the class in force in each slot; empty for none
    };

    enum class Kind {
        Unknown,    // nothing answers to the number
        Incomplete, // the number is the beginning of what answers: the exchange waits for more
        Port,       // a port's number, possibly followed by digits the exchange does not use
        Function,   // an access code, possibly followed by its argument
        Route,      // a route takes it
    };
    struct Resolution
    {
        Kind kind = Kind::Unknown;
        int port = -1;       // index into ports()
        int function = -1;   // index into functions()
        int route = -1;      // index into routes(): the route taken
        QList<int> routes;   // every route that takes the number, in file order
        QString rest;        // the digits after a port's number or an access code
        // For Incomplete: a port whose number, or a function whose code, begins with the number.
        int beginsPort = -1, beginsFunction = -1;
    };

    enum class Access {
        NotGranted, // no item of the class names the group
        Allowed,
        Barred,     // the class names the group only with barred items
    };

    static NumberPlan fromInput(const CheckInput &input);

    // Extensions: analog, door-entry, digital and the ports that take an extension's fields. The
    // exchange collects PHONE_LEN digits for them, and their call modes and forwardings apply.
    static bool isExtensionType(int typeIndex);
    // Trunks whose line carries an incoming destination.
    static bool isTrunkType(int typeIndex);

    const QList<Port> &ports() const { return m_ports; }
    const QList<Function> &functions() const { return m_functions; }
    const QList<Route> &routes() const { return m_routes; }
    const QList<Item> &items() const { return m_items; }
    const QList<Switch> &switches() const { return m_switches; }
    const Slot &slot(int index) const { return m_slots[index]; } // 0..5
    QString groupName(int group) const { return m_groupNames.value(group); }

    // Index into ports() of the port with that number (1..1024); -1 when it has no type.
    int portIndex(int port) const { return m_portIndex.value(port, -1); }

    Resolution resolve(const QString &number) const;
    // Whether a number the exchange dials itself (an operator, a forward, a voice-script key) reaches
    // a port, a function or a route, whole.
    static bool reaches(const Resolution &resolution);

    // The route taken among those that take a number: the longest stem, the first in file order
    // among equals.
    int longestRoute(const QList<int> &routes) const;
    // Routes whose patterns and the code begin one with the other, in file order; the routes that
    // carry the outside-line code go on from it and are left out for that code.
    QList<int> routesOverlapping(const QString &code) const;
    // Functions (other than except) whose access codes and the code begin one with the other.
    QList<int> functionsOverlapping(const QString &code, int except = -1) const;
    // Internal ports (other than except) whose numbers and the code begin one with the other.
    QList<int> portsOverlapping(const QString &code, int except = -1) const;

    // Whether the class (1..32) has an item in Srv.csv.
    bool hasItems(int serviceClass) const;
    Access access(int serviceClass, int group, int *line = nullptr) const;
    // The class in force for a port of class serviceClass on weekday (1 = Monday .. 7) at minute of
    // the day; *slot is the slot (1..6) that switched it and *line the time-switch line, 0 for none.
    int classInForce(int serviceClass, int weekday, int minute, int *slot = nullptr, int *line = nullptr) const;

private:
    QList<Port> m_ports; // port order
    QHash<int, int> m_portIndex;
    QHash<QString, QList<int>> m_portsByNumber;
    QList<Function> m_functions;
    QList<Route> m_routes;
    QHash<QChar, QList<int>> m_routesByFirst; // by the first character of the stem; X's under 'X'
    QList<int> m_catchAllRoutes;               // stems of X's only
    QHash<int, QString> m_groupNames;
    QList<Item> m_items;
    bool m_classHasItems[33] = {}; // by class 1..32
    QList<Switch> m_switches;
    Slot m_slots[6];
};

} // namespace taroba
