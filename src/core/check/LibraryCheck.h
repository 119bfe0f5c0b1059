#pragma once

#include "core/check/CheckFinding.h"

#include <QByteArray>
#include <QString>

namespace taroba {

class LibraryImage;
class TLanguage_Pack;

// The whole-library check: reads the ten files of a library as the exchange gets them (what a save
// writes) and reports what the exchange cannot carry out (errors) and what is probably a mistake
// (warnings), each with its file, line and rule. Values the exchange does not use (a hot-line
// number under another call mode, a forward number while forwarding is off) are not judged. Every
// question of numbers goes to the one number plan (NumberPlan).
//
//   references  port-class, password-class, switch-class, radio-class (a class outside 1..32, or a
//               password entry without one), switch-slot (a slot used without a valid time or
//               weekday range), switch-twice (a class switched by two rows): error
//               class-without-items (a port or password entry of a class without items),
//               empty-route-group (an allowed item granting a group without route items),
//               ungranted-route-group (a group with routes that no class grants): warning
//   numbers     duplicate-number (ports sharing a number), number-prefix (an extension's number
//               begun by another's), number-length (PHONE_LEN), route-overlap, function-overlap,
//               vpn-overlap (codes that begin one another), number-characters (a number in use
//               that holds other characters than 0-9, * and #): error
//   targets     unreachable-target (operator, night-service, service, hot-line, forward, incoming
//               and voice-script KEYn and TIMEOUT numbers in use that reach no port, function or
//               route whole), needs-number (a call mode or forwarding in use without its number),
//               music-port (MUSIC_SOURCE_PORT is no port, or none set to the music source mode): error
//   duplicates  duplicate-port, duplicate-pattern, duplicate-vpn, duplicate-entry,
//               duplicate-password: error
//   dial-test   a saved dial test whose call has another outcome: error
class LibraryCheck
{
public:
    explicit LibraryCheck(const TLanguage_Pack &pack) : m_pack(pack) {}

    // Saved dial tests to run with the check: the name findings show, and the file's bytes.
    struct DialTests
    {
        QString name;
        QByteArray bytes;
    };

    // Findings in file-set order, then by line; dial-test findings last.
    CheckFindings run(const LibraryImage &image, const DialTests *tests = nullptr) const;
    // Of files as they lie on disk: the lines of ports and password entries that a later line
    // replaces, so that the open keeps only the later one (duplicate-port, duplicate-entry). A save
    // writes each once, so run() meets them only in files no save wrote.
    CheckFindings repeatedLines(const LibraryImage &onDisk) const;

    // "error" or "warning" in the language of the pack.
    QString severityText(CheckFinding::Severity severity) const;
    // "TP.csv:12: error: message [rule]" (without ":12" when the finding has no line).
    QString compilerLine(const CheckFinding &finding) const;

private:
    const TLanguage_Pack &m_pack;
};

} // namespace taroba
