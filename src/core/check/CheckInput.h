#pragma once

#include "core/check/CheckFinding.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

namespace taroba {

class LibraryImage;
class NumberPlan;
class TLanguage_Pack;

// The values of a library that the check looks at, read from the files as the exchange gets them,
// each with the line it stands on. Lines that a table's loader skips are skipped here too.
struct CheckInput
{
    struct Port
    {
        int line = 0;
        int port = 0;
        int typeIndex = -1;
        QString number, serviceClass, hotLine, forward, vpnShort;
        QString mode, busy, noAnswer; // file codes of the call mode (or trunk direction), busy and no-answer
    };
    struct Route
    {
        int line = 0;
        int row = 0; // item row of the route grid as a load fills it
        QString group, groupName, pattern, target, remark;
    };
    struct ServiceItem
    {
        int line = 0;
        int serviceClass = 0, item = 0;
        QString group;
        bool allowed = false; // the item flag: the group may be dialled, else it is barred
    };
    struct Password
    {
        int line = 0;
        int entry = 0;
        QString password, serviceClass;
    };
    struct SwitchRow
    {
        int line = 0;
        int row = 0;          // grid row: line minus one
        QStringList cells;    // column 0 (the class, already less 2) and the six slots
    };
    struct PrefixCode
    {
        int line = 0; // the line of its prefix (attribute 1)
        int row = 0;
        QString prefix, length;
    };
    struct Function
    {
        int line = 0;
        int row = 0;
        QString name, code;
    };
    struct Setting
    {
        QString section, key, value;
        int line = 0;
    };

    QString fileName[10];
    bool present[10] = {};
    QList<Port> ports; // file order, every line (a port given twice is in twice)
    QList<Route> routes;
    QList<ServiceItem> serviceItems;
    QList<Password> passwords;
    QList<SwitchRow> switchRows;
    // The time-switch slots 1 to 6: time and weekday ranges as written, with their lines.
    QString switchTimes[6], switchDays[6];
    int switchTimeLine = 0, switchDayLine = 0;
    QList<PrefixCode> prefixCodes;
    QList<Function> functions;
    QList<Setting> hostSettings; // sys.cfg as a profile reads it: first section of a name only
    QList<Setting> script;       // every key line of hivr.cfg

    static CheckInput read(const LibraryImage &image);
    // Only what tells lines that repeat a port or a password entry: the port of every line of TP.csv
    // and the entry of every line of Pwd.csv, with their lines (the other values stay empty).
    static CheckInput readKeys(const LibraryImage &image);
    // The value of a sys.cfg key as the exchange reads it; null when absent.
    const Setting *setting(const QString &section, const QString &key) const;
};

// The check's findings are made here; rules add to one list.
class CheckReport
{
public:
    CheckReport(const CheckInput &input, const NumberPlan &plan, const TLanguage_Pack &pack)
        : m_input(input), m_plan(plan), m_pack(pack)
    {
    }

    void add(CheckFinding::Severity severity, int fileIndex, int line, const QString &key, const char *rule,
             const QString &message, const CheckFinding::Place &place);
    // Text n of the pack with %1 .. %n filled in.
    QString text(int n, const QStringList &args = {}) const;
    const CheckInput &input() const { return m_input; }
    const NumberPlan &plan() const { return m_plan; }
    // A list of names for a message: the first few, then how many more.
    QString listed(const QStringList &names) const;
    // "number 8012 of port 12", "access code *71 of the function ..." of the plan's port or function.
    QString portText(int portIndex) const;
    QString functionText(int functionIndex) const;
    // The text with its first letter in capitals, for a message that begins with a description.
    static QString capitalised(QString text);
    CheckFindings take() { return std::move(m_findings); }

private:
    const CheckInput &m_input;
    const NumberPlan &m_plan;
    const TLanguage_Pack &m_pack;
    CheckFindings m_findings;
};

namespace CheckRules {
void references(CheckReport &report);
void numbers(CheckReport &report);
void targets(CheckReport &report);
void duplicates(CheckReport &report);
// Lines of a file that a later line for the same port or password entry replaces.
void repeatedLines(CheckReport &report);

// The line a port or password entry holds in the end (a later line replaces an earlier one), in
// port or entry order; ports only when their type keeps fields.
QList<const CheckInput::Port *> latestPorts(const CheckInput &input);
QList<const CheckInput::Password *> latestPasswords(const CheckInput &input);
// "[SECTION] KEY" of a sys.cfg or script line.
QString settingKey(const CheckInput::Setting &setting);
} // namespace CheckRules

} // namespace taroba
