#pragma once

#include "cli/LibraryCommand.h"

namespace taroba::cli {

// "taroba dial LIBRARY FROM NUMBER": what the exchange does when port FROM dials NUMBER, at a given
// weekday and time or now: the caller's class and the class in force, then the port, function or
// route reached, or why the call is barred or reaches nothing. Exit 0 when the call reaches
// something, 1 when it is barred or reaches nothing, 2 on trouble (a library that does not open, a
// wrong argument).
class DialCommand : public LibraryCommand
{
public:
    DialCommand();

protected:
    void addOptions(QCommandLineParser &parser) override;
    QString checkOptions(const QCommandLineParser &parser) override;
    int work(const QStringList &arguments) override;
    int troubleExit() const override { return ExitUsage; } // 1 is kept for findings

private:
    bool m_json = false;
    QString m_at;
    QStringList m_deviceArguments;
};

} // namespace taroba::cli
