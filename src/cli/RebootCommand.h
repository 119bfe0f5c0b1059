#pragma once

#include "cli/DeviceCommand.h"

#include <QElapsedTimer>
#include <QTimer>

namespace taroba::cli {

// taroba reboot: restarts the exchange. Done once the reboot frame has been handed to a link the
// exchange still held open; the exchange answers nothing and drops the link.
class RebootCommand : public DeviceCommand
{
public:
    // How long the command lets the frame leave before it closes the link itself.
    static constexpr int SendGraceMs = 2000;

    RebootCommand();

protected:
    QString prepare(const QStringList &arguments) override;
    void start(mtc &control) override;
    QString activity() const override;

private:
    QTimer m_poll;
    QElapsedTimer m_clock;
};

} // namespace taroba::cli
