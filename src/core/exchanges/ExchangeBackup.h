#pragma once

#include "core/compare/LibraryCompare.h"
#include "core/exchanges/ExchangeFetch.h"
#include "core/exchanges/ExchangeList.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

namespace taroba {

// The backup of one exchange: one login, the ten files of each of the four slots fetched into
// memory one after the other (ExchangeFetch), and one commit in the history for the slots that
// changed (record). A slot that could not be fetched keeps its last version in the history.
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
        QList<LibraryChange> changeList; // the same, as the compare gives them (file and text where
                                         // it tells a file only)
        // Changed, and the slot differs from the last upload of it in the history: changed on the
        // exchange itself or by another tool since then.
        bool drift = false;
        QString uploadHash; // that upload's version
        QDateTime uploadWhen;
        QString uploadUser;
    };

    // historyFolder: the repository; replyTimeoutMs: how long the exchange may stay silent.
    ExchangeBackup(const QString &historyFolder, int replyTimeoutMs, const QString &codePage);

    // Where the link logs of the backup go (empty: the link's default).
    void setLogFolder(const QString &folder) { m_logFolder = folder; }

    // Backs up exchange with password; four results, slot A to D. The hash of the commit made (or
    // empty) in *commitHash.
    QList<SlotResult> run(const ExchangeEntry &exchange, const QString &password, QString *commitHash = nullptr);

    // What the fetched slots change against the last version of each, and one commit for those that
    // changed. Writers of the history take turns; one call at a time per process.
    QList<SlotResult> record(const ExchangeEntry &exchange, const QList<ExchangeFetch::Slot> &fetched,
                             QString *commitHash = nullptr) const;

    // Drift trailer of a backup's version: "A <hash> <date> <user>" for slot A (see HistoryVersion).
    static QString driftNote(int slot, const SlotResult &result);

private:
    QString m_historyFolder;
    int m_replyTimeoutMs;
    QString m_codePage;
    QString m_logFolder;
};

} // namespace taroba
