#pragma once

#include "exchange-sim/SimFault.h"

#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace exchangesim {

class ExchangeSim;

// The simulator's command line, read into one checked structure.
struct SimOptions
{
    QHostAddress address = QHostAddress::LocalHost;
    quint16 port = 5003;
    QString root;
    QString seedDir;
    int blockSize = 1024;
    int delayMs = 0;
    QList<QPair<QString, QString>> users; // name, password
    QList<SimFault> faults;
    bool quiet = false;
    bool help = false;

    // Reads args (args[0] is the program name). On failure returns false with a message in *error.
    bool parse(const QStringList &args, QString *error);
    static QString helpText();

    // Puts users, faults and block size into sim; the default users are added when none was named.
    void applyTo(ExchangeSim &sim, const QList<QPair<QString, QString>> &defaultUsers) const;

    // The user an exchange starts with when none is named: "admin", with the control's default
    // password, key "mtc/password" of the control's settings file (ini/pelmex.ini in the program
    // folder). No user when the key is missing.
    static QList<QPair<QString, QString>> readDefaultUsers(const QString &controlIniPath);
};

} // namespace exchangesim
