/*
 * Asks the exchange to restart and decides success from the control's signals, not from a reply.
 * connectFileEvents binds rebootOK and rebootErr to finish with exit OK or failed; start then
 * takes the restart guard and calls reboot, and a false return ends the command at once.
 */
#include "cli/RebootCommand.h"

#include "devicelink/mtc.h"

namespace taroba::cli {

RebootCommand::RebootCommand()
    : DeviceCommand(QStringLiteral("reboot"),
                    QStringLiteral("Restart the exchange. It answers nothing and drops the link; the command "
                                   "succeeds only once the exchange has taken the restart request, and fails when "
                                   "the link was closed or reset before it did."),
                    {})
{
}

QString RebootCommand::prepare(const QStringList &)
{
    return {};
}

void RebootCommand::connectFileEvents(mtc &control)
{
    QObject::connect(&control, &mtc::rebootOK, &control,
                     [this] { finish(ExitOk, say("the restart request reached the exchange; it is restarting")); });
    QObject::connect(&control, &mtc::rebootErr, &control, [this](const QString &errCode, const QString &errDesc) {
        // The exchange's code and description are quoted as errCode:X;errDesc:Y at the end of the
        // failure line.
        finish(ExitFailed, say("the restart request did not reach the exchange; it was not restarted: %1")
                               .arg(QStringLiteral("errCode:%1;errDesc:%2").arg(errCode, errDesc)));
    });
}

void RebootCommand::start(mtc &control)
{
    if (!takeGuard(LinkGuard::Operation::Restart))
        return;
    bool handedOver = false;
    // refusal is the text holdingNotices returns around the call; it is quoted only when reboot
    // returns false.
    const QString refusal = holdingNotices([&] { handedOver = control.reboot(); });
    if (finished()) // a socket error, reported as such
        return;
    if (!handedOver)
        // The exchange had closed the link already: the request never left.
        finish(ExitFailed, say("the restart request did not reach the exchange; it was not restarted: %1").arg(refusal));
    // Otherwise the control tells whether the exchange took it.
}

QString RebootCommand::activity() const
{
    return QStringLiteral("reboot");
}

} // namespace taroba::cli
