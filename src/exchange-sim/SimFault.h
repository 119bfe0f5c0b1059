#pragma once

#include <QString>

#include <optional>

namespace exchangesim {

// One fault the simulated exchange plays on request, written as text on the command line:
//   code=CODE[,file=NAME][,step=N]  answer CODE instead of the normal result of the request CODE
//                                   belongs to (10xx login, 11xx session, 40xx/41xx/42xx upload
//                                   start/block/end, 600x download start, 601x next block), only
//                                   for the remote file NAME and only at its N-th request
//   split[=N]     every reply goes out in two writes, the first of N bytes (default: half)
//   garbage[=N]   N bytes of noise (default 7) before every reply frame
//   badsum[=N]    the N-th frame sent on a connection (default 1) carries a wrong checksum
//   silence=N     after N frames sent on a connection the exchange answers nothing more
//   close=N       after N frames sent on a connection the exchange closes it
//   reset=N       after N frames sent on a connection the exchange reads no further request: the
//                 next one that arrives is left unread and the connection is reset
struct SimFault
{
    enum class Kind { Status, Split, Garbage, BadChecksum, SilenceAfter, CloseAfter, ResetAfter };

    Kind kind = Kind::Status;
    int code = 0;  // Status: the code answered
    QString file;  // Status: remote name it applies to (case-blind, "\" = "/"); empty: any
    int step = 0;  // Status: 1-based request of its kind within a transfer; 0: every one
    int count = 0; // Split/Garbage: bytes; BadChecksum/SilenceAfter/CloseAfter/ResetAfter: frames

    static std::optional<SimFault> parse(const QString &text, QString *error = nullptr);
    QString toString() const;

    // Request code a status or login result code answers: 1 for a login reply, 1000, 4000,
    // 4100, 4200, 6000, 6010; 0 when the code answers nothing.
    static int requestOf(int code);
    // True when this status fault applies to that request (code), file and step.
    bool matches(int requestCode, const QString &remoteName, int requestStep) const;
};

} // namespace exchangesim
