#pragma once

#include "cli/DeviceCommand.h"

namespace taroba::cli {

// taroba reboot: restarts the exchange. The exchange answers nothing and drops the link, so the
// command succeeds only once the control has seen the exchange take the request (every byte
// acknowledged, then an orderly close or a link that stayed whole for a short grace). A reset, or
// a close before the request was taken, means the exchange never read it: the command fails.
class RebootCommand : public DeviceCommand
{
public:
    RebootCommand();

protected:
    QString prepare(const QStringList &arguments) override;
    void connectFileEvents(mtc &control) override;
    void start(mtc &control) override;
    QString activity() const override;
};

} // namespace taroba::cli
