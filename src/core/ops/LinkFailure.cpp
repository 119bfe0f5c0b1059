/*
 * Formats a link failure for the user, replacing the control's time-out description with the
 * pack's text and the reply timeout.
 */
#include "core/ops/LinkFailure.h"

#include "core/i18n/TLanguage_Pack.h"
#include "core/tables/grid/CellChecks.h"
#include "devicelink/mtc.h"

namespace taroba {

namespace {
constexpr int TextNoReply = 1471; // "No reply from the exchange within %s ms"
} // namespace

QString linkFailureText(const TLanguage_Pack &pack, const mtc &control, const QString &errCode, const QString &errDesc)
{
    QString description = errDesc;
    // With no positive timeout, the original description stays.
    if (errCode == QString::number(mtc::kTimeoutErrorNumber) && control.replyTimeout() > 0)
        description = formatPackText(pack.text(TextNoReply), QString::number(control.replyTimeout()));
    return QStringLiteral("errCode:%1;errDesc:%2").arg(errCode, description);
}

} // namespace taroba
