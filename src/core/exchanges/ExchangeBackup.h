#pragma once

#include "core/base/ProgramFolder.h"
#include "core/compare/LibraryCompare.h"
#include "core/exchanges/ExchangeFetch.h"
#include "core/exchanges/ExchangeList.h"
#include "core/history/HistoryRepository.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

#include <memory>

namespace taroba {

class TLanguage_Pack;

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
    // The words the changes are told in and the program folder whose reference tables the
    // libraries are read with: the run's. Unset, the program folder found and the language the
    // window was last left in.
    void setLanguage(const ProgramFolder &programFiles, std::shared_ptr<const TLanguage_Pack> pack);

    // Backs up exchange with password; four results, slot A to D. The hash of the commit made (or
    // empty) in *commitHash.
    QList<SlotResult> run(const ExchangeEntry &exchange, const QString &password, QString *commitHash = nullptr);

    // What the fetched slots change against the last version of each, and one commit for those that
    // changed: commit(compare()). Writers of the history take turns; one call at a time per process.
    QList<SlotResult> record(const ExchangeEntry &exchange, const QList<ExchangeFetch::Slot> &fetched,
                             QString *commitHash = nullptr) const;

    // The two halves of record. Another writer may record between them: commit then tells what its
    // own version changed against the version it was made on, and a slot whose files that writer
    // recorded first is unchanged.
    struct Recording
    {
        QList<SlotResult> results;
        QList<HistoryRepository::MemoryPart> parts;
        QStringList drift;
        QList<ExchangeFetch::Slot> fetched;
    };
    Recording compare(const ExchangeEntry &exchange, const QList<ExchangeFetch::Slot> &fetched) const;
    QList<SlotResult> commit(const ExchangeEntry &exchange, const Recording &recording,
                             QString *commitHash = nullptr) const;

    // Drift trailer of a backup's version: "A <hash> <date> <user>" for slot A (see HistoryVersion).
    static QString driftNote(int slot, const SlotResult &result);

private:
    QString m_historyFolder;
    int m_replyTimeoutMs;
    QString m_codePage;
    QString m_logFolder;
    mutable ProgramFolder m_programFiles;
    mutable std::shared_ptr<const TLanguage_Pack> m_pack;

    bool changes(const QMap<QString, QByteArray> &before, const QMap<QString, QByteArray> &after, QStringList *lines,
                 QList<LibraryChange> *items, QString *error) const;
};

} // namespace taroba
