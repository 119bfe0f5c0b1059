#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>

namespace taroba {

// The last backup of each exchange, whether or not it made a version: when, how it ended (unchanged,
// changed, failed, with the reason) and which slots drifted. Kept beside the versions in the history
// folder (backups.log, one line per exchange), updated by every backup run, read by the Exchanges
// dialog. Local state: it is not part of the repository and travels with none of its pushes.
class BackupLog
{
public:
    struct Entry
    {
        QDateTime when;
        QString result; // "unchanged", "changed", "failed"
        QString drift;  // slot letters, "B" or "AC"; empty when none
        QString reason; // why it failed
    };

    explicit BackupLog(const QString &historyFolder);

    // Reads the file; a missing or unreadable file is an empty log (lines that do not fit are left).
    void load();
    // Sets the entries given and keeps the others as the file holds them now; false with *error when
    // the file could not be written (it stays as it was). Two runs take turns.
    bool update(const QHash<QString, Entry> &entries, QString *error);

    const QHash<QString, Entry> &entries() const { return m_entries; }
    QString path() const { return m_path; }

private:
    QString m_path;
    QHash<QString, Entry> m_entries;
};

} // namespace taroba
