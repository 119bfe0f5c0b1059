/*
 * Keeps a tab-separated log with one line per exchange name in backups.log of the history folder.
 * load reads the file into m_entries and drops malformed lines. update takes a lock file, reloads
 * so that entries another process wrote since are kept, and merges the given entries over them. It
 * then rewrites the whole file sorted by name and writes it durably.
 */
#include "core/exchanges/BackupLog.h"

#include "core/exchanges/ExchangeList.h"
#include "fileio/DurableFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>

namespace taroba {

namespace {

// The most bytes load hands to readRegularFile as its limit.
constexpr std::size_t MaxLogBytes = 4 * 1024 * 1024;

// Turns every control character, tab and newline among them, into a space, so a reason cannot
// split a field or a line.
QString oneLine(QString text)
{
    for (QChar &c : text)
        if (c.unicode() < 0x20)
            c = QLatin1Char(' ');
    return text;
}

} // namespace

BackupLog::BackupLog(const QString &historyFolder)
    : m_path(QDir(historyFolder).filePath(QStringLiteral("backups.log")))
{
}

// The log is cleared first, so a missing or unreadable file leaves it empty. The read failure
// itself is not kept.
void BackupLog::load()
{
    m_entries.clear();
    std::string bytes;
    std::string reason;
    fileio::ReadFailure failure = fileio::ReadFailure::None;
    if (!fileio::readRegularFile(QFile::encodeName(m_path).toStdString(), MaxLogBytes, &bytes, &failure, &reason))
        return;
    static const QStringList results{QStringLiteral("unchanged"), QStringLiteral("changed"), QStringLiteral("failed")};
    for (const QString &line : QString::fromUtf8(QByteArray::fromStdString(bytes)).split(QLatin1Char('\n'))) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        // A line needs exactly five fields: name, ISO time, result, drift and reason. The empty
        // piece after the final '\n' is dropped here.
        if (fields.size() != 5 || !ExchangeList::validName(fields.at(0)) || !results.contains(fields.at(2)))
            continue;
        Entry entry{QDateTime::fromString(fields.at(1), Qt::ISODate), fields.at(2), fields.at(3), fields.at(4)};
        if (!entry.when.isValid())
            continue;
        // drift keeps only the letters A to D, so "A, C" becomes "AC".
        entry.drift.remove(QRegularExpression(QStringLiteral("[^A-D]")));
        // For a repeated name, the later line wins.
        m_entries.insert(fields.at(0), entry);
    }
}

bool BackupLog::update(const QHash<QString, Entry> &entries, QString *error)
{
    if (!QDir().mkpath(QFileInfo(m_path).absolutePath())) {
        *error = QStringLiteral("%1: cannot make the folder").arg(QDir::toNativeSeparators(m_path));
        return false;
    }
    // Waits up to 15 seconds for another writer before giving up.
    QLockFile lock(m_path + QStringLiteral(".lock"));
    if (!lock.tryLock(15000)) {
        *error = QStringLiteral("%1: another program keeps it locked").arg(QDir::toNativeSeparators(m_path));
        return false;
    }
    load();
    // A given entry replaces the one already logged under its name.
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        m_entries.insert(it.key(), it.value());
    QStringList names = m_entries.keys();
    names.sort();
    QByteArray text;
    for (const QString &name : std::as_const(names)) {
        const Entry &entry = m_entries.value(name);
        // Only reason passes through oneLine. The other fields are written as they stand.
        text += QStringList{name, entry.when.toString(Qt::ISODate), entry.result, entry.drift, oneLine(entry.reason)}
                    .join(QLatin1Char('\t'))
                    .toUtf8()
                + '\n';
    }
    std::string reason;
    if (!fileio::writeFileDurably(QFile::encodeName(m_path).toStdString(), text.constData(), size_t(text.size()),
                                  &reason)) {
        *error = QDir::toNativeSeparators(m_path) + QStringLiteral(": ") + QString::fromStdString(reason);
        return false;
    }
    return true;
}

} // namespace taroba
