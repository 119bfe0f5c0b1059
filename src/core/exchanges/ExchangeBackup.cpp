#include "core/exchanges/ExchangeBackup.h"

#include "core/base/TemporaryFolder.h"
#include "core/history/HistoryChanges.h"
#include "core/history/HistoryRecorder.h"
#include "core/history/HistoryRepository.h"
#include "core/i18n/TLanguage_Pack.h"

#include <QEventLoop>

namespace taroba {

namespace {

// The last upload of the library folder path recorded in the history, or none.
bool lastUpload(const HistoryRepository &repository, const QString &path, HistoryVersion *upload)
{
    QList<HistoryVersion> versions;
    QString error;
    if (!repository.versions(&versions, &error, [&](const QString &changed) { return changed == path; }))
        return false;
    for (const HistoryVersion &version : std::as_const(versions)) {
        if (version.event == QLatin1String("upload")) {
            *upload = version;
            return true;
        }
    }
    return false;
}

// The fetched files under the names a version of the history gives them where the two differ only in
// letter case: the exchange does not tell them apart, and an upload records the names of the folder
// it sent. Without it, the first backup after an upload would record a version that only renames.
QMap<QString, QByteArray> spelledAs(const QMap<QString, QByteArray> &fetched, const QMap<QString, QByteArray> &version)
{
    QMap<QString, QByteArray> result;
    for (auto it = fetched.cbegin(); it != fetched.cend(); ++it) {
        QString name = it.key();
        for (auto known = version.cbegin(); known != version.cend(); ++known) {
            if (known.key().compare(name, Qt::CaseInsensitive) == 0) {
                name = known.key();
                break;
            }
        }
        result.insert(name, it.value());
    }
    return result;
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
    ExchangeFetch fetch(exchange, password, m_replyTimeoutMs, m_codePage);
    fetch.setLogFolder(m_logFolder);
    QEventLoop loop;
    QObject::connect(&fetch, &ExchangeFetch::finished, &loop, &QEventLoop::quit);
    fetch.start();
    loop.exec();
    return record(exchange, fetch.fetchedSlots(), commitHash);
}

QString ExchangeBackup::driftNote(int slot, const SlotResult &result)
{
    return QStringLiteral("%1 %2 %3 %4")
        .arg(QChar(QLatin1Char('A').unicode() + slot))
        .arg(result.uploadHash, result.uploadWhen.toString(Qt::ISODate), result.uploadUser);
}

void ExchangeBackup::setLanguage(const ProgramFolder &programFiles, std::shared_ptr<const TLanguage_Pack> pack)
{
    m_programFiles = programFiles;
    m_pack = std::move(pack);
}

bool ExchangeBackup::changes(const QMap<QString, QByteArray> &before, const QMap<QString, QByteArray> &after,
                             QStringList *lines, QList<LibraryChange> *items, QString *error) const
{
    if (!m_pack) {
        // Read once for all the slots and exchanges this backup compares.
        m_programFiles = ProgramFolder::resolve();
        auto pack = std::make_shared<TLanguage_Pack>();
        loadWindowLanguage(m_programFiles, pack.get());
        m_pack = std::move(pack);
    }
    return libraryChanges(m_programFiles, *m_pack, before, after, lines, items, error);
}

QList<ExchangeBackup::SlotResult> ExchangeBackup::record(const ExchangeEntry &exchange,
                                                         const QList<ExchangeFetch::Slot> &fetched,
                                                         QString *commitHash) const
{
    return commit(exchange, compare(exchange, fetched), commitHash);
}

ExchangeBackup::Recording ExchangeBackup::compare(const ExchangeEntry &exchange,
                                                  const QList<ExchangeFetch::Slot> &fetched) const
{
    Recording recording;
    recording.fetched = fetched;
    QList<SlotResult> &results = recording.results;
    results.resize(4);
    QList<HistoryRepository::MemoryPart> &parts = recording.parts;
    QStringList &drift = recording.drift;
    // What changed against the last version of each slot; one commit for all of them.
    HistoryRepository repository(m_historyFolder);
    const bool recorded = repository.exists();
    for (int s = 0; s < 4 && s < fetched.size(); ++s) {
        const ExchangeFetch::Slot &slot = fetched.at(s);
        if (!slot.fetched) {
            results[s].reason = slot.reason;
            continue;
        }
        const QString path = HistoryRecorder::slotPath(exchange.name, s);
        QMap<QString, QByteArray> before;
        QString error;
        if (recorded)
            repository.libraryFiles(QStringLiteral("HEAD"), path, &before, &error); // none yet: all new
        const QMap<QString, QByteArray> files = spelledAs(slot.files, before);
        QStringList lines;
        QList<LibraryChange> items;
        if (!changes(before, files, &lines, &items, &error)) {
            results[s].reason = error;
            continue;
        }
        results[s].kind = SlotResult::Kind::Unchanged;
        if (lines.isEmpty())
            continue;
        results[s].kind = SlotResult::Kind::Changed;
        results[s].changes = int(lines.size());
        results[s].lines = lines;
        results[s].changeList = items;
        parts << HistoryRepository::MemoryPart{path, files};
        // Whatever the exchange holds now that the last upload did not put there was changed on
        // the exchange itself or by another tool.
        HistoryVersion upload;
        QMap<QString, QByteArray> uploaded;
        if (recorded && lastUpload(repository, path, &upload)
            && repository.libraryFiles(upload.hash, path, &uploaded, &error)
            && uploaded != spelledAs(slot.files, uploaded)) {
            results[s].drift = true;
            results[s].uploadHash = upload.hash;
            results[s].uploadWhen = upload.when;
            results[s].uploadUser = upload.user;
            drift << driftNote(s, results[s]);
        }
    }
    return recording;
}

QList<ExchangeBackup::SlotResult> ExchangeBackup::commit(const ExchangeEntry &exchange, const Recording &recording,
                                                         QString *commitHash) const
{
    QList<SlotResult> results = recording.results;
    const QList<HistoryRepository::MemoryPart> &parts = recording.parts;
    const QList<ExchangeFetch::Slot> &fetched = recording.fetched;
    if (parts.isEmpty())
        return results;
    HistoryRepository repository(m_historyFolder);
    QString error;
    HistoryRepository::Message message{QStringLiteral("backup"), exchange.name, exchange.user,
                                       QStringLiteral("backup %1").arg(exchange.name)};
    message.drift = recording.drift;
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
        QList<LibraryChange> items;
        if (outcome == HistoryRepository::Outcome::Committed)
            repository.libraryFiles(hash + QStringLiteral("~1"), HistoryRecorder::slotPath(exchange.name, s), &before,
                                    &error);
        if (outcome == HistoryRepository::Outcome::Committed
            && !changes(before, spelledAs(fetched.at(s).files, before), &lines, &items, &error)) {
            lines = result.lines;
            items = result.changeList;
        }
        result.lines = lines;
        result.changeList = items;
        result.changes = int(lines.size());
        if (lines.isEmpty())
            result.kind = SlotResult::Kind::Unchanged;
    }
    return results;
}

} // namespace taroba
