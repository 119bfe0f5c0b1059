#pragma once

#include "cli/Command.h"
#include "core/history/VersionCompare.h"

#include <QCommandLineOption>
#include <QList>
#include <QStringList>
#include <QTextStream>

namespace taroba::cli {

// "path:" and the changes below it, indented.
void printLibraryLines(QTextStream &out, const LibraryLines &library);

// taroba history [--exchange NAME] [--slot A]: the versions of the history, newest first.
// taroba history diff REV1 REV2 [PATH]: the changes of every library that differs between two
// versions, or of the library PATH ("e1/slot-A", "local/name") only.
class HistoryCommand : public Command
{
public:
    HistoryCommand();

protected:
    void addOptions(QCommandLineParser &parser) override;
    int execute(const QCommandLineParser &parser) override;

private:
    int list(const QString &exchange, const QString &slot);
    int diff(const QStringList &arguments);

    QCommandLineOption m_exchangeOption;
    QCommandLineOption m_slotOption;
};

// taroba show REV [PATH]: a version, the libraries it changed and their changes; with PATH a
// library, its files; with PATH a file, its bytes.
class ShowCommand : public Command
{
public:
    ShowCommand();

protected:
    int execute(const QCommandLineParser &parser) override;
};

// taroba restore REV PATH DIR: the library PATH as it was in version REV, written into DIR as a
// folder library, all or nothing.
class RestoreCommand : public Command
{
public:
    RestoreCommand();

protected:
    int execute(const QCommandLineParser &parser) override;
};

} // namespace taroba::cli
