#include "core/exchanges/ExchangeBackup.h"

#include "core/base/TemporaryFolder.h"
#include "core/history/HistoryChanges.h"
#include "core/history/HistoryRecorder.h"
#include "core/history/HistoryRepository.h"
#include "core/library/LibraryFileSet.h"
#include "core/library/LibraryTransfer.h"
#include "devicelink/mtc.h"
#include "fileio/DurableFile.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>

namespace taroba {

namespace {

// The exchange's answer for a file it does not hold.
const QString NoSuchFile = QStringLiteral("6001");

QString fileNameOf(const QString &remote)
{
    return QString(remote).replace(QLatin1Char('\\'), QLatin1Char('/')).section(QLatin1Char('/'), -1);
}

} // namespace

ExchangeBackup::ExchangeBackup(const QString &historyFolder, int replyTimeoutMs, const QString &codePage)
    : m_historyFolder(historyFolder)
    , m_replyTimeoutMs(replyTimeoutMs)
    , m_codePage(codePage)
{
}

QList<ExchangeBackup::SlotResult> ExchangeBackup::run(const ExchangeEntry &exchange, const QString &password,
                                                      QString *commitHash)
{
    QList<SlotResult> results(4);
    QList<QMap<QString, QByteArray>> fetched(4);
    QTemporaryDir work(TemporaryFolder::pattern(QStringLiteral("backup")));
    if (!work.isValid()) {
        for (SlotResult &result : results)
            result.reason = work.errorString();
        return results;
    }

    mtc control;
    control.setLogFolder(m_logFolder);
    control.setReplyTimeout(m_replyTimeoutMs);
    control.setCodePage(m_codePage);
    control.setRemoteHostIP(exchange.host);
    control.setRemotePort(exchange.port);
    control.setUserName(exchange.user);
    control.setPassword(password);

    QEventLoop loop;
    int slot = 0;
    int position = 0;
    QStringList files;
    QString localFile;
    bool ended = false;
    QString refusal;

    // The slots are fetched in order; a slot that fails is left and the next one goes on.
    std::function<void()> requestNext;
    auto endAll = [&](const QString &reason) {
        for (int s = slot; s < 4; ++s)
            if (results[s].reason.isEmpty() && results[s].kind == SlotResult::Kind::Failed)
                results[s].reason = reason;
        ended = true;
        loop.quit();
    };
    auto failSlot = [&](const QString &reason) {
        results[slot].reason = reason;
        fetched[slot].clear();
        ++slot;
        position = 0;
        requestNext();
    };
    auto slotDone = [&] {
        // The files an open cannot do without must be there.
        for (int i = 0; i < LibraryFileSet::Count; ++i) {
            const LibraryFileSet::Entry &entry = LibraryFileSet::entry(i);
            if (entry.required && !fetched[slot].contains(fileNameOf(files.at(i)))) {
                failSlot(QStringLiteral("%1 is missing on the exchange").arg(files.at(i)));
                return;
            }
        }
        results[slot].kind = SlotResult::Kind::Unchanged; // decided against the history below
        ++slot;
        position = 0;
        requestNext();
    };
    requestNext = [&] {
        if (slot >= 4) {
            ended = true;
            loop.quit();
            return;
        }
        if (position >= LibraryTransfer::FileCount) {
            slotDone();
            return;
        }
        files = LibraryTransfer::transferFileList(LibraryTransfer::slotName(slot), false);
        const QString folder = work.filePath(QStringLiteral("slot-%1").arg(slot));
        QDir().mkpath(folder);
        localFile = QDir(folder).filePath(fileNameOf(files.at(position)));
        refusal.clear();
        control.getFile(files.at(position), localFile);
        if (!refusal.isEmpty())
            failSlot(refusal);
    };

    QObject::connect(&control, &mtc::notice, &loop, [&](const QString &, const QString &text) { refusal = text; });
    QObject::connect(&control, &mtc::loginOK, &loop, [&] { requestNext(); });
    QObject::connect(&control, &mtc::loginErr, &loop, [&](const QString &code, const QString &desc) {
        endAll(QStringLiteral("errCode:%1;errDesc:%2").arg(code, desc));
    });
    QObject::connect(&control, &mtc::getFileOK, &loop, [&](const QString &) {
        std::string bytes;
        std::string reason;
        fileio::ReadFailure failure = fileio::ReadFailure::None;
        if (!fileio::readRegularFile(QFile::encodeName(localFile).toStdString(), fileio::kMaxLibraryFileBytes, &bytes,
                                     &failure, &reason)) {
            failSlot(QString::fromStdString(reason));
            return;
        }
        fetched[slot].insert(fileNameOf(files.at(position)), QByteArray::fromStdString(bytes));
        ++position;
        requestNext();
    });
    QObject::connect(&control, &mtc::getFileErr, &loop, [&](const QString &, const QString &code, const QString &desc) {
        if (code == NoSuchFile && !LibraryFileSet::entry(position).required) {
            ++position; // a file the slot may lack
            requestNext();
            return;
        }
        failSlot(QStringLiteral("%1: errCode:%2;errDesc:%3").arg(files.at(position), code, desc));
    });

    control.login();
    if (!ended)
        loop.exec();
    QObject::disconnect(&control, nullptr, &loop, nullptr);
    control.logout();

    // What changed against the last version of each slot; one commit for all of them.
    HistoryRepository repository(m_historyFolder);
    QList<HistoryRepository::MemoryPart> parts;
    for (int s = 0; s < 4; ++s) {
        if (results[s].kind == SlotResult::Kind::Failed)
            continue;
        const QString path = HistoryRecorder::slotPath(exchange.name, s);
        QMap<QString, QByteArray> before;
        QString error;
        if (repository.exists())
            repository.libraryFiles(QStringLiteral("HEAD"), path, &before, &error); // none yet: all new
        QStringList lines;
        if (!libraryChanges(before, fetched[s], &lines, &error)) {
            results[s].kind = SlotResult::Kind::Failed;
            results[s].reason = error;
            continue;
        }
        if (!lines.isEmpty()) {
            results[s].kind = SlotResult::Kind::Changed;
            results[s].changes = int(lines.size());
            results[s].lines = lines;
            parts << HistoryRepository::MemoryPart{path, fetched[s]};
        }
    }
    if (parts.isEmpty())
        return results;
    QString error;
    const HistoryRepository::Message message{QStringLiteral("backup"), exchange.name, exchange.user,
                                             QStringLiteral("backup %1").arg(exchange.name)};
    QString hash;
    const HistoryRepository::Outcome outcome = repository.commit(parts, message, &error, &hash);
    if (commitHash)
        *commitHash = hash;
    for (int s = 0; s < 4; ++s) {
        SlotResult &result = results[s];
        if (result.kind != SlotResult::Kind::Changed)
            continue;
        if (outcome == HistoryRepository::Outcome::Failed) {
            result.kind = SlotResult::Kind::Failed;
            result.reason = QStringLiteral("not recorded: ") + error;
            continue;
        }
        // Another backup may have recorded the same files first: what this one changed is told
        // against the version its commit was made on, and nothing when it made none.
        QMap<QString, QByteArray> before;
        QStringList lines;
        if (outcome == HistoryRepository::Outcome::Committed)
            repository.libraryFiles(hash + QStringLiteral("~1"), HistoryRecorder::slotPath(exchange.name, s), &before,
                                    &error);
        if (outcome == HistoryRepository::Outcome::Committed && !libraryChanges(before, fetched[s], &lines, &error))
            lines = result.lines;
        result.lines = lines;
        result.changes = int(lines.size());
        if (lines.isEmpty())
            result.kind = SlotResult::Kind::Unchanged;
    }
    return results;
}

} // namespace taroba
