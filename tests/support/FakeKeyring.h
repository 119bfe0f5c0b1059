/*
 * Stands in for the password store with an in-memory map from exchange name to password; setting
 * running to false makes every read, write and remove fail with NoKeyring and a reason, as when no
 * keyring service is present.
 */
#pragma once

#include "core/exchanges/PasswordStore.h"

#include <QMap>
#include <QString>

// A keyring that holds what it is given, or one that is not there.
class FakeKeyring : public taroba::PasswordStore
{
public:
    bool running = true;
    QMap<QString, QString> kept;

    Result read(const QString &exchange, QString *password, QString *reason) override
    {
        if (!running)
            return noService(reason);
        if (!kept.contains(exchange))
            return Result::NotFound;
        *password = kept.value(exchange);
        return Result::Ok;
    }
    Result write(const QString &exchange, const QString &password, QString *reason) override
    {
        if (!running)
            return noService(reason);
        kept.insert(exchange, password);
        return Result::Ok;
    }
    Result remove(const QString &exchange, QString *reason) override
    {
        if (!running)
            return noService(reason);
        // Removing an exchange that was never written answers NotFound, the same as a read of it
        // would.
        return kept.remove(exchange) ? Result::Ok : Result::NotFound;
    }

private:
    static Result noService(QString *reason)
    {
        *reason = QStringLiteral("no keyring service");
        return Result::NoKeyring;
    }
};
