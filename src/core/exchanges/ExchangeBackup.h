#pragma once

#include "core/exchanges/ExchangeList.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

namespace taroba {

// The backup of one exchange: one login, the ten files of each of the four slots fetched into
// memory one after the other, and one commit in the history for the slots that changed. A slot
// that could not be fetched keeps its last version in the history.
class ExchangeBackup
{
public:
    struct SlotResult
    {
        enum class Kind { Unchanged, Changed, Failed };
        Kind kind = Kind::Failed;
        int changes = 0;  // changed entries against the last version (Changed)
        QString reason;   // why it failed (Failed)
        QStringList lines; // the changes, one line each
    };

    // historyFolder: the repository; replyTimeoutMs: how long the exchange may stay silent.
    ExchangeBackup(const QString &historyFolder, int replyTimeoutMs, const QString &codePage);

    // Where the link logs of the backup go (empty: the link's default).
    void setLogFolder(const QString &folder) { m_logFolder = folder; }

    // Backs up exchange with password; four results, slot A to D. The hash of the commit made (or
    // empty) in *commitHash.
    QList<SlotResult> run(const ExchangeEntry &exchange, const QString &password, QString *commitHash = nullptr);

private:
    QString m_historyFolder;
    int m_replyTimeoutMs;
    QString m_codePage;
    QString m_logFolder;
};

} // namespace taroba
