#pragma once

#include <QString>

namespace taroba::cli {

// The login password of a device command: never an argument (a process list would show it).
// Taken from TAROBA_PASSWORD, else asked on the controlling terminal with echo off.
class PasswordReader
{
public:
    static constexpr const char EnvironmentVariable[] = "TAROBA_PASSWORD";

    // False with a reason in *error when there is neither the variable nor a terminal.
    static bool read(const QString &prompt, QString *password, QString *error, int languageId = 1);

private:
    static bool readFromTerminal(const QString &prompt, QString *password, QString *error, int languageId);
};

} // namespace taroba::cli
