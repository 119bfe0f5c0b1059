#pragma once

#include "core/exchanges/ExchangeBackup.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace taroba {

// What one backup run did, for a person (one line per exchange and slot, then a summary) and for a
// program (the same as JSON, with each slot's changes as the compare gives them).
struct BackupReport
{
    struct Exchange
    {
        ExchangeEntry entry;
        QString failure;  // why the whole exchange failed (password, time-out, cancel); else empty
        QList<ExchangeBackup::SlotResult> slotResults; // A to D
        QString version;  // the version recorded, or empty
    };
    struct Summary
    {
        int exchanges = 0;
        int unchanged = 0; // slotResults
        int changed = 0;
        int failed = 0;
        int drift = 0;
        int unknown = 0;   // names that are no exchange
    };

    QList<Exchange> exchanges; // in the order of their names
    QStringList unknown;       // names asked for that are no exchange

    Summary summary() const;
    // Whether anything changed or failed: what a notify command is told about.
    bool worthTelling() const;
    // The JSON document (UTF-8, indented) with the run's exit status.
    QByteArray toJson(int exitStatus) const;

    // The order of exchanges in a report: by name, letter case aside first.
    static bool nameOrder(const QString &a, const QString &b);
};

} // namespace taroba
