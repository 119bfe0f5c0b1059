/*
 * Checks the exchange address and port the user types, splitting off a port written in the
 * address. The host is checked with isHost and the port with readPort, and parse returns the first
 * problem found together with the text that was refused. display writes a host and port back,
 * bracketing any host that holds a colon, and problemText turns the problem into the pack's
 * message.
 */
#include "core/ops/ExchangeAddress.h"

#include "core/i18n/TLanguage_Pack.h"
#include "core/tables/grid/CellChecks.h"

#include <QHostAddress>
#include <QRegularExpression>

namespace taroba {

namespace {

// Texts of the address check.
constexpr int TextNoHost = 1454;
constexpr int TextBadHost = 1452;
constexpr int TextBadPort = 1453;

// The pattern allows only one to five ASCII digits, so signs and spaces are refused and toInt
// cannot overflow. The values 0 and 65536..99999 are refused too, and *port is left untouched on
// failure.
bool readPort(const QString &text, int *port)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,5}$"));
    if (!digits.match(text).hasMatch())
        return false;
    const int value = text.toInt();
    if (value < 1 || value > 65535)
        return false;
    *port = value;
    return true;
}

} // namespace

bool ExchangeAddress::isHost(const QString &text)
{
    if (text.isEmpty())
        return false;
    QHostAddress address;
    // QHostAddress accepts IPv4 and IPv6 literals.
    if (address.setAddress(text))
        return true;
    // Dots and digits alone are meant as an IPv4 address, and this one is none.
    static const QRegularExpression numeric(QStringLiteral("^[0-9.]+$"));
    if (numeric.match(text).hasMatch())
        return false;
    // Each label has 1 to 63 characters and starts and ends with a letter or a digit.
    static const QRegularExpression label(QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?$"));
    QString name = text;
    // One trailing dot is allowed, and the rest may hold at most 253 characters.
    if (name.endsWith(QLatin1Char('.')))
        name.chop(1);
    if (name.isEmpty() || name.size() > 253)
        return false;
    const QStringList labels = name.split(QLatin1Char('.'));
    for (const QString &part : labels)
        if (!label.match(part).hasMatch())
            return false;
    return true;
}

ExchangeAddress ExchangeAddress::parse(const QString &addressText, const QString &portText, int defaultPort)
{
    ExchangeAddress result;
    const QString text = addressText.trimmed();
    QString host = text;
    QString portInAddress;
    bool portGiven = false;
    // For example, "[::1]:8080" gives the host "::1" and the port "8080". A missing "]", or text
    // after it that is not ":port", gives BadHost.
    if (text.startsWith(QLatin1Char('['))) {
        const int close = text.indexOf(QLatin1Char(']'));
        const QString rest = close < 0 ? QString() : text.mid(close + 1);
        host = close < 0 ? text : text.mid(1, close - 1);
        if (close < 0 || (!rest.isEmpty() && !rest.startsWith(QLatin1Char(':')))) {
            result.problem = Problem::BadHost;
            result.rejected = text;
            return result;
        }
        if (!rest.isEmpty()) {
            portGiven = true;
            portInAddress = rest.mid(1);
        }
    } else if (text.count(QLatin1Char(':')) == 1) {
        host = text.section(QLatin1Char(':'), 0, 0);
        portInAddress = text.section(QLatin1Char(':'), 1);
        portGiven = true;
    }
    if (host.isEmpty()) {
        // ":80" leaves an empty host and gives BadHost; only an empty field gives NoHost.
        result.problem = text.isEmpty() ? Problem::NoHost : Problem::BadHost;
        result.rejected = text;
        return result;
    }
    if (!isHost(host)) {
        result.problem = Problem::BadHost;
        result.rejected = host;
        return result;
    }
    result.portFromAddress = portGiven;
    const QString port = portGiven ? portInAddress.trimmed() : portText.trimmed();
    int value = defaultPort;
    // A port written in the address must be valid even when it is empty, so "host:" gives BadPort.
    // An empty port field keeps defaultPort.
    if ((portGiven || !port.isEmpty()) && !readPort(port, &value)) {
        result.problem = Problem::BadPort;
        result.rejected = port;
        return result;
    }
    result.host = host;
    result.port = value;
    return result;
}

QString ExchangeAddress::display(const QString &host, int port)
{
    const QString shown = host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : host;
    return shown + QLatin1Char(':') + QString::number(port);
}

QString ExchangeAddress::problemText(const TLanguage_Pack &pack) const
{
    switch (problem) {
    case Problem::None:
        return QString();
    case Problem::NoHost:
        return pack.text(TextNoHost);
    case Problem::BadHost:
        return formatPackText(pack.text(TextBadHost), rejected);
    case Problem::BadPort:
        return formatPackText(pack.text(TextBadPort), rejected);
    }
    return QString();
}

} // namespace taroba
