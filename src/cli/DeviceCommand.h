#pragma once

#include "cli/Command.h"
#include "cli/DeviceOptions.h"
#include "core/i18n/TLanguage_Pack.h"
#include "core/ops/LinkGuard.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <functional>
#include <memory>

class mtc;

namespace taroba::cli {

// A command that logs in to the exchange through the mtc control and runs one operation. It ends
// on the operation's OK or Err event, on a refusal of the control, or when the exchange has been
// silent for the time-out. What the exchange would refuse anyway is refused in prepare(), before
// the login.
class DeviceCommand : public Command
{
public:
    DeviceCommand(const QString &name, const QString &description, const QList<Argument> &arguments);

    // Where the link logs go when not in this command's own program folder (a slot fetched aside
    // for another command logs into that command's folder).
    void setLinkLogFolder(const QString &folder) { m_linkLogFolder = folder; m_linkLogFolderSet = true; }

protected:
    void addOptions(QCommandLineParser &parser) override;
    QString checkOptions(const QCommandLineParser &parser) override;
    int execute(const QCommandLineParser &parser) override;

    // Checks and keeps the positional arguments; returns an error text, or an empty one when the
    // exchange can be asked.
    virtual QString prepare(const QStringList &arguments) = 0;
    // Starts the operation once the exchange has accepted the login.
    virtual void start(mtc &control) = 0;
    // What is being done, for progress lines ("get lib_a/tp.csv").
    virtual QString activity() const = 0;
    // The control has sent a file; by default the command ends with "sent NAME". A command that
    // sends several files goes on instead.
    virtual void fileSent(const QString &name);

    const DeviceOptions &options() const { return m_options; }
    // The pack of this run's language, loaded before prepare().
    const TLanguage_Pack &pack() const { return m_pack; }
    // The link's operation guard: the process's, or one of the command's own.
    LinkGuard &guard();
    // Takes the guard for an operation the command drives itself; when another operation holds
    // it, the command ends refused with the guard's text and false is returned. The guard is given
    // back when the command finishes.
    bool takeGuard(LinkGuard::Operation operation);

    // Ends the command: exit code, and a line for the output (success) or error stream.
    void finish(int exitCode, const QString &line);
    bool finished() const { return m_finished; }

    // Binds the control's file events; by default the first OK or Err event ends the command. A
    // command that chains transfers binds them itself.
    virtual void connectFileEvents(mtc &control);
    // A line of progress on the error stream, shown only when it is a terminal.
    void progressLine(const QString &text);

    // Runs call with the control's refusal notices held back instead of ending the command;
    // returns the text of the last one, or an empty text.
    QString holdingNotices(const std::function<void()> &call);

private:
    void connectControl(mtc &control);
    void loginAccepted(mtc &control);
    void linkFailed(const QString &errCode, const QString &errDesc);
    void noticed(const QString &text);
    void showProgress();
    void endProgressLine();

    DeviceOptions m_options;
    QString m_linkLogFolder;
    bool m_linkLogFolderSet = false;
    TLanguage_Pack m_pack;
    std::unique_ptr<LinkGuard> m_ownGuard;
    LinkGuard::Operation m_held = LinkGuard::Operation::None;

    QEventLoop m_loop;
    bool m_finished = false;
    int m_exitCode = ExitFailed;
    bool m_transferring = false;
    bool m_holdNotices = false;
    QString m_heldNotice;
    QTimer m_progressTimer;
    QElapsedTimer m_transferClock;
    bool m_progressShown = false;
};

} // namespace taroba::cli
