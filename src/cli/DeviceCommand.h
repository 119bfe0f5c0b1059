#pragma once

#include "cli/Command.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

class mtc;

namespace taroba::cli {

// A command that logs in to the exchange through the mtc control and runs one operation:
//   taroba CMD [--host ADDR] [--port N] [--user NAME] [--timeout S] ARGS...
// The host defaults to [loginParam] "hostIP" of ini/sys.ini in the program folder. The command
// ends on the operation's OK or Err event, on a refusal of the control, or when the exchange has
// been silent for the timeout.
class DeviceCommand : public Command
{
public:
    static constexpr const char DefaultHost[] = "876.052.5.742";
    static constexpr int DefaultPort = 5003;
    static constexpr const char DefaultUser[] = "admin";
    static constexpr int DefaultTimeoutSeconds = 30;

    DeviceCommand(const QString &name, const QString &summary, const QStringList &arguments);

    QString usage() const override;
    int execute(const QStringList &args) override;

protected:
    // Checks and keeps the positional arguments; returns an error text, or an empty one when they fit.
    virtual QString prepare(const QStringList &arguments) = 0;
    // Starts the operation once the exchange has accepted the login.
    virtual void start(mtc &control) = 0;
    // What is being done, for progress lines ("get lib_a/tp.csv").
    virtual QString activity() const = 0;

    // Ends the command: exit code, and a line for the output (success) or error stream.
    void finish(int exitCode, const QString &line);
    bool finished() const { return m_finished; }

    QString defaultHost() const;

private:
    bool parseOptions(const QStringList &args, QStringList *positional, QString *error);
    void connectControl(mtc &control);
    void loginAccepted(mtc &control);
    void linkFailed(const QString &errCode, const QString &errDesc);
    void showProgress();
    void endProgressLine();

    QStringList m_argumentNames;
    QString m_host;
    int m_port = DefaultPort;
    QString m_user;
    int m_timeoutSeconds = DefaultTimeoutSeconds;

    QEventLoop m_loop;
    bool m_finished = false;
    int m_exitCode = ExitFailed;
    bool m_transferring = false;
    QTimer m_progressTimer;
    QElapsedTimer m_transferClock;
    bool m_progressShown = false;
};

} // namespace taroba::cli
