#pragma once

#include "cli/Command.h"

#include <memory>

class QTemporaryDir;

namespace taroba {
class LibrarySet;
class ProgramStartup;
class TLanguage_Pack;
class TManage_DataLib;
} // namespace taroba

namespace taroba::cli {

class StreamPrompter;

// A command on a library folder of this computer. It opens and saves through the same library set
// and library manager as the window, so a library the command line accepts is one the window opens.
// Every message the window would show in a box goes to the error stream in the language of the run.
class LibraryCommand : public Command
{
public:
    LibraryCommand(const QString &name, const QString &description, const QList<Argument> &arguments);
    ~LibraryCommand() override;

protected:
    void addOptions(QCommandLineParser &parser) override;
    int execute(const QCommandLineParser &parser) override;

    // Runs the command once the pack, the prompter and the library set are ready.
    virtual int work(const QStringList &arguments) = 0;
    // The exit code of a command that could not do its work at all (no language pack).
    virtual int troubleExit() const { return ExitFailed; }

    const TLanguage_Pack &pack() const;
    StreamPrompter &prompter() { return *m_prompter; }
    LibrarySet &library();

    // Opens folder as a folder library with manager: exit code, messages shown.
    int openLibrary(TManage_DataLib &manager, const QString &folder);
    // Opens what the user named: a library folder, a library archive (.tzip, unpacked into working)
    // or a slot @A..@D of the exchange (fetched into working with the device options): exit code,
    // messages shown.
    // *folder: the folder opened.
    int openNamed(TManage_DataLib &manager, const QString &given, const QStringList &deviceArguments,
                  QTemporaryDir &working, QString *folder = nullptr);

    // Copies the files of the library in `from` that no table of the set reads into `to`, under the
    // names a folder save (slotNames: a slot save) gives them, each replaced whole. A library saved
    // or packed from the command line so keeps every file it had. Returns an exit code; a file that
    // cannot be written is told.
    int carryFilesWithoutTable(const QString &from, const QString &to, bool slotNames);

    static QString shown(const QString &path);

private:
    std::unique_ptr<ProgramStartup> m_startup;
    std::unique_ptr<StreamPrompter> m_prompter;
};

} // namespace taroba::cli
