#pragma once

#include "cli/DeviceCommand.h"

namespace taroba::cli {

// taroba put LOCAL REMOTE: sends one local file to the exchange.
class PutCommand : public DeviceCommand
{
public:
    PutCommand();

protected:
    QString prepare(const QStringList &arguments) override;
    void start(mtc &control) override;
    QString activity() const override;

private:
    QString m_local;
    QString m_remote;
    qint64 m_size = 0;
};

} // namespace taroba::cli
