#pragma once

#include <QString>

namespace taroba {

// Where the password of a named exchange is kept: the desktop's keyring, under the exchange's name.
// Never a file. Where no keyring service runs, nothing is kept and the password is asked for.
class PasswordStore
{
public:
    enum class Result { Ok, NotFound, NoKeyring };

    virtual ~PasswordStore() = default;
    // *reason tells why the keyring could not serve (NoKeyring).
    virtual Result read(const QString &exchange, QString *password, QString *reason) = 0;
    virtual Result write(const QString &exchange, const QString &password, QString *reason) = 0;
    virtual Result remove(const QString &exchange, QString *reason) = 0;
};

// The desktop's keyring through QtKeychain (Secret Service or KWallet), service "taroba". Waits for
// each answer in a local event loop; an answer that does not come within the time-out counts as
// no keyring.
class KeyringPasswordStore : public PasswordStore
{
public:
    Result read(const QString &exchange, QString *password, QString *reason) override;
    Result write(const QString &exchange, const QString &password, QString *reason) override;
    Result remove(const QString &exchange, QString *reason) override;

    static constexpr const char Service[] = "taroba";
    static constexpr int TimeoutMs = 15000;
};

} // namespace taroba
