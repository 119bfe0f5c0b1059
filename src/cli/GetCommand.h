#pragma once

#include "cli/DeviceCommand.h"

namespace taroba::cli {

// taroba get REMOTE LOCAL: fetches one file of the exchange into a local file.
class GetCommand : public DeviceCommand
{
public:
    GetCommand();

protected:
    QString prepare(const QStringList &arguments) override;
    void start(mtc &control) override;
    QString activity() const override;

private:
    QString m_remote;
    QString m_local;
};

} // namespace taroba::cli
