#pragma once

#include <QString>

namespace taroba {

class TLanguage_Pack;

// The exchange a login goes to, as the user gives it: an address field that holds a host name, an
// IPv4 or IPv6 address, "host:port" or "[IPv6]:port", and a port field of its own. A port given in
// the address wins over the port field; an empty port field means the usual port.
//
// Checked before anything is sent, so a typing error is a clear message and never "host not found"
// or a silent port: a host that is no host name and no address ("876.052.5.742", "a b", "-x"), and a
// port that is not a whole number from 1 to 65535.
struct ExchangeAddress {
    enum class Problem { None, NoHost, BadHost, BadPort };

    QString host;
    int port = 0;
    Problem problem = Problem::None;
    QString rejected; // the text that was refused (the host or the port as typed)
    bool portFromAddress = false; // the port came with the address ("host:port")

    bool isValid() const { return problem == Problem::None; }

    static ExchangeAddress parse(const QString &addressText, const QString &portText, int defaultPort);
    // "host:port", "[v6]:port".
    static QString display(const QString &host, int port);
    // Whether text names a host: an IP address or a host name of letters, digits, hyphens and dots.
    static bool isHost(const QString &text);
    // The message for a refused address, in the user's language.
    QString problemText(const TLanguage_Pack &pack) const;
};

} // namespace taroba
