#pragma once

#include "cli/DeviceCommand.h"

#include <QCommandLineOption>

#include <memory>

namespace taroba {
class LibrarySet;
class LibraryTransfer;
class TManage_DataLib;
} // namespace taroba

namespace taroba::cli {

// taroba download SLOT / taroba upload SLOT [--from DIR]: a whole library between one of the
// exchange's slots A to D and its slot folder under data/ of the program folder, over the same
// chain as the window's download and upload menus. A download ends by opening the slot folder
// (its files are checked as the window would load them); an upload opens the slot folder, or the
// folder library DIR, writes it into the slot folder and sends its ten files. Exit 0 only when the
// whole chain went through.
class TransferCommand : public DeviceCommand
{
public:
    enum class Direction { Download, Upload };

    explicit TransferCommand(Direction direction);
    ~TransferCommand() override;

    // An upload checks the library first and asks before sending one with errors.
    bool canAsk() const override { return m_direction == Direction::Upload; }

protected:
    void addOptions(QCommandLineParser &parser) override;
    QString checkOptions(const QCommandLineParser &parser) override;
    QString prepare(const QStringList &arguments) override;
    void connectFileEvents(mtc &control) override;
    void start(mtc &control) override;
    QString activity() const override;

private:
    class Messages;
    class Progress;

    QString openLibraryToSend();
    QString carryOverFilesWithoutTable();

    Direction m_direction;
    QCommandLineOption m_fromOption;
    QString m_from; // folder library to send; empty: the slot folder
    int m_slot = -1;

    std::unique_ptr<Messages> m_messages;
    std::unique_ptr<Progress> m_progress;
    std::unique_ptr<LibrarySet> m_library;
    std::unique_ptr<TManage_DataLib> m_manager;
    std::unique_ptr<LibraryTransfer> m_transfer;
    QString m_exchangeAnswer; // code and reason of the exchange's last refusal in the chain
};

} // namespace taroba::cli
