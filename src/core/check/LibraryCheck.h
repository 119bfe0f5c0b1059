#pragma once

#include "core/check/CheckFinding.h"

namespace taroba {

class LibraryImage;
class TLanguage_Pack;

// The whole-library check: reads the ten files of a library as the exchange gets them and reports
// what the exchange cannot carry out (errors) and what is probably a mistake (warnings), each with
// its file, line and rule. The rules look across tables, which a grid's own checks cannot:
//
//   references  port-class, password-class, switch-class (a class Srv.csv does not define): error
//               empty-route-group (an item grants a route group without route items): warning
//   numbers     duplicate-number, number-prefix (two ports), number-length (an extension's number
//               and PHONE_LEN): error
//               route-overlap, prefix-overlap, function-overlap (a number and a route pattern,
//               prefix code or access code that take each other's digits): error
//   targets     unreachable-target (operator, night-service, hot-line, forward and voice-script
//               key numbers that reach no port and match no route pattern): error
//               music-port (MUSIC_SOURCE_PORT names no port of TP.csv): error
//   duplicates  duplicate-port, duplicate-pattern, duplicate-vpn, duplicate-entry,
//               duplicate-password: error
class LibraryCheck
{
public:
    explicit LibraryCheck(const TLanguage_Pack &pack) : m_pack(pack) {}

    // Findings in file-set order, then by line.
    CheckFindings run(const LibraryImage &image) const;

    // "error" or "warning" in the language of the pack.
    QString severityText(CheckFinding::Severity severity) const;
    // "TP.csv:12: error: message [rule]" (without ":12" when the finding has no line).
    QString compilerLine(const CheckFinding &finding) const;

private:
    const TLanguage_Pack &m_pack;
};

} // namespace taroba
