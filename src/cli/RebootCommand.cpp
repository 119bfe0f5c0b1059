#include "cli/RebootCommand.h"

#include "devicelink/mtc.h"

namespace taroba::cli {

RebootCommand::RebootCommand()
    : DeviceCommand(QStringLiteral("reboot"),
                    QStringLiteral("Restart the exchange. It answers nothing and drops the link; the command "
                                   "succeeds once the restart request has left on an open link."),
                    {})
{
    m_poll.setInterval(20);
}

QString RebootCommand::prepare(const QStringList &)
{
    return {};
}

void RebootCommand::start(mtc &control)
{
    bool handedOver = false;
    const QString refusal = holdingNotices([&] { handedOver = control.reboot(); });
    if (finished()) // a socket error, reported as such
        return;
    if (!handedOver) {
        finish(ExitFailed, QStringLiteral("the exchange closed the link before the restart request went out; "
                                          "it was not restarted")
                               + (refusal.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(refusal)));
        return;
    }
    // Whatever of the frame the system did not take at once is written while the event loop runs;
    // closing our side earlier would throw it away. So wait for the exchange to drop the link, or
    // for the grace time.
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
