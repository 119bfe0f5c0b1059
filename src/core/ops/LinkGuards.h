#pragma once

#include "core/ops/LinkGuard.h"

#include <QHash>
#include <QString>

#include <memory>

namespace taroba {

// One operation guard per exchange, for work that talks to many exchanges at once (the backup of a
// fleet): two operations are never sent to one exchange, while different exchanges run side by
// side. An exchange is known by its address, so two names for one exchange share its guard.
class LinkGuards
{
public:
    LinkGuards() = default;
    LinkGuards(const LinkGuards &) = delete;
    LinkGuards &operator=(const LinkGuards &) = delete;

    // The guard of the exchange at host and port, made at the first ask and kept from then on.
    LinkGuard &forExchange(const QString &host, int port);
    // Lets the guard of an operation that already has one (the window's control) stand for the
    // exchange at host and port; null gives the exchange a guard of its own again.
    void bind(const QString &host, int port, LinkGuard *guard);

    static QString keyOf(const QString &host, int port);

private:
    QHash<QString, std::shared_ptr<LinkGuard>> m_own;
    QHash<QString, LinkGuard *> m_bound;
};

} // namespace taroba
