/*
 * Reads the three login keys of the loginParam section, each with its default, and writes back
 * only host address and login name.
 */
#include "core/ops/TloginParam.h"

#include "core/base/ProfileIni.h"

namespace taroba {

TloginParam TloginParam::read(const ProfileIni &settings)
{
    const QString section = QLatin1String(Section);
    TloginParam param;
    param.hostIP = settings.readString(section, QStringLiteral("hostIP"), QLatin1String(DefaultHost));
    param.loginName = settings.readString(section, QStringLiteral("loginName"), QLatin1String(DefaultUser));
    param.passWord = settings.readString(section, QStringLiteral("passWord"));
    return param;
}

bool TloginParam::writeHostAndUser(ProfileIni &settings, QString *error) const
{
    const QString section = QLatin1String(Section);
    // The password stays out of the file: it would lie there in the clear.
    const bool ok = settings.writeString(section, QStringLiteral("hostIP"), hostIP)
        && settings.writeString(section, QStringLiteral("loginName"), loginName);
    // The && stops at the first failed write, so a failed hostIP leaves loginName unwritten; the
    // error text is copied only when the caller passed a place for it.
    if (!ok && error)
        *error = settings.lastError();
    return ok;
}

} // namespace taroba
