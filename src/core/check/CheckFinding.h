#pragma once

#include <QList>
#include <QString>

namespace taroba {

// One thing the library check found: where it is (the file as the exchange gets it, its line, and
// the record it belongs to), the rule that found it and what it means, in the user's language.
struct CheckFinding
{
    enum class Severity {
        Error,   // the exchange cannot carry this out
        Warning, // the exchange carries it out, but it is probably a mistake
    };

    // Which record of a table the finding is about, so that a view can select its cell.
    struct Place
    {
        int fileIndex = -1; // file-set index; -1 for none
        int record = 0;     // port number, class number, password entry, prefix-code row, route
                            // group, time-switch grid row or function row; 0 for none
        int item = 0;       // service-class item; port field id; time-switch column
        QString text;       // route pattern; settings key
    };

    Severity severity = Severity::Error;
    QString file;    // the library's own file name ("TP.csv")
    int line = 0;    // 1-based line of the file, header lines counted; 0 when the value has no line
    QString key;     // the record in words that do not depend on the language ("port 12")
    QString rule;    // short rule name ("port-class")
    QString message; // in the language of the pack
    Place place;
};

using CheckFindings = QList<CheckFinding>;

// Whether any finding is an error.
bool hasErrors(const CheckFindings &findings);
int countOf(const CheckFindings &findings, CheckFinding::Severity severity);

} // namespace taroba
