#pragma once

#include "cli/LibraryCommand.h"

namespace taroba {
struct CheckFinding;
} // namespace taroba

namespace taroba::cli {

// "taroba check LIBRARY": opens a library folder, a library archive (.tzip) unpacked into a working
// folder, or a slot of the exchange (@A .. @D) fetched into one, as the window does and shows what
// the open would show; then runs the whole-library check on what a save of it would write (as the
// window's check does) and prints the findings, one a line like a compiler ("TP.csv:12: error:
// message [rule]"), or as JSON with --format json. --tests FILE runs saved dial tests too.
// Exit code 0 without errors, 1 with errors, 2 when the library does not open or an argument is
// wrong.
class CheckCommand : public LibraryCommand
{
public:
    CheckCommand();

protected:
    void addOptions(QCommandLineParser &parser) override;
    QString checkOptions(const QCommandLineParser &parser) override;
    int work(const QStringList &arguments) override;
    int troubleExit() const override { return ExitUsage; } // 1 is kept for findings

private:
    bool m_json = false;
    QString m_testsFile;
    QStringList m_deviceArguments; // the device options as given, for the fetch of a slot
};

} // namespace taroba::cli
