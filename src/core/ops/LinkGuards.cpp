/*
 * Hands out one operation guard per exchange key: a guard bound from outside wins, otherwise a
 * guard made here at the first ask and kept for the object's life.
 */
#include "core/ops/LinkGuards.h"

namespace taroba {

QString LinkGuards::keyOf(const QString &host, int port)
{
    // Host is trimmed and lowercased, so " Exchange.Lan " with port 23 gives "exchange.lan:23",
    // the same key as "exchange.lan" with port 23.
    return host.trimmed().toLower() + QLatin1Char(':') + QString::number(port);
}

LinkGuard &LinkGuards::forExchange(const QString &host, int port)
{
    const QString key = keyOf(host, port);
    if (LinkGuard *bound = m_bound.value(key))
        return *bound;
    std::shared_ptr<LinkGuard> &guard = m_own[key];
    if (!guard)
        guard = std::make_shared<LinkGuard>();
    return *guard;
}

void LinkGuards::bind(const QString &host, int port, LinkGuard *guard)
{
    const QString key = keyOf(host, port);
    if (guard)
        m_bound.insert(key, guard);
    else
        m_bound.remove(key);
}

} // namespace taroba
