#pragma once

// The stored values of the mtc control that the link works with. The control owns them and sets
// them; the link session reads them at the moment it needs them, so a reply is always handled
// against the newest values a host has set.

#include <QString>

namespace pelmex {

struct LinkSettings {
    QString userName;
    QString password;
    QString remoteHostIP;
    int remotePort = 0;
    QString getRemoteFile;
    QString getLocalFile;
    QString putlocalFile;
    QString putRemoteFile;
    int replyTimeout = 0; // ms without a reply; 0: wait forever
    QString codePage;     // 8-bit text on the wire
    int rebootGrace = 0;  // ms the link must stay whole after a restart request left
};

} // namespace pelmex
