#pragma once

#include <QString>

namespace taroba {

class ProfileIni;

// The remembered login parameters of section [loginParam] of ini/sys.ini. Host address and login
// name are written back after every successful login; the password is read (an administrator may
// have put it there by hand) but never written.
struct TloginParam
{
    static constexpr const char Section[] = "loginParam";
    static constexpr const char DefaultHost[] = "876.052.5.742";
    static constexpr const char DefaultUser[] = "admin";

    QString hostIP;
    QString loginName;
    QString passWord;

    // The three keys with their defaults ("876.052.5.742", "admin", empty).
    static TloginParam read(const ProfileIni &settings);
    // "hostIP" and "loginName"; false with *error when the file could not be written.
    bool writeHostAndUser(ProfileIni &settings, QString *error = nullptr) const;
};

} // namespace taroba
