#pragma once

#include "cli/Command.h"

#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace taroba {
class Prompter;
class TLanguage_Pack;
class VersionCompare;
} // namespace taroba

namespace taroba::cli {

// "taroba diff A B": what differs between two libraries, by table and by key. Each side is a
// library folder, a .tzip archive (unpacked into a temporary folder) or a slot of the exchange,
// @A to @D (fetched into a temporary folder as "taroba download" fetches it, with the same device
// options). One change a line, or --format json; exit 0 when equal, 1 when different, 2 on trouble.
class DiffCommand : public Command
{
public:
    DiffCommand();
    ~DiffCommand() override;

    static constexpr int ExitDifferent = 1;
    static constexpr int ExitTrouble = 2;

protected:
    void addOptions(QCommandLineParser &parser) override;
    QString checkOptions(const QCommandLineParser &parser) override;
    int execute(const QCommandLineParser &parser) override;

private:
    // Both sides versions of the history: every library that differs between them, or path only.
    int compareVersions(const VersionCompare &versions, const QString &rev1, const QString &rev2, const QString &path);
    // Makes side a folder that holds its library; empty with *error on trouble.
    QString folderOf(const QString &side, const TLanguage_Pack &pack, Prompter &prompter, QString *error);
    QString newTemporaryFolder(const TLanguage_Pack &pack, QString *error);
    QString fetchSlot(int slot, const TLanguage_Pack &pack, QString *error);

    bool m_json = false;
    QStringList m_deviceArguments; // the device options as given, for the fetch of a slot
    std::vector<std::unique_ptr<QTemporaryDir>> m_temporary;
};

} // namespace taroba::cli
