#include "cli/RebootCommand.h"

#include "devicelink/mtc.h"

namespace taroba::cli {

RebootCommand::RebootCommand()
    : DeviceCommand(QStringLiteral("reboot"), QStringLiteral("restart the exchange"), {})
{
    m_poll.setInterval(20);
}

QString RebootCommand::prepare(const QStringList &)
{
    return {};
}

void RebootCommand::start(mtc &control)
{
    control.reboot();
    if (finished()) // refused by the control
        return;
    // The frame is written while the event loop runs; the exchange then drops the link. Closing our
    // side earlier would throw the frame away, so wait for the exchange, or for the grace time.
    m_clock.start();
    m_poll.disconnect();
    QObject::connect(&m_poll, &QTimer::timeout, &control, [this, &control] {
        if (!control.isConnected() || m_clock.elapsed() >= SendGraceMs) {
            m_poll.stop();
            finish(ExitOk, QStringLiteral("reboot sent"));
        }
    });
    m_poll.start();
}

QString RebootCommand::activity() const
{
    return QStringLiteral("reboot");
}

} // namespace taroba::cli
