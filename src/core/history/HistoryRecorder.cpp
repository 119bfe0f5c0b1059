/*
 * Turns a finished download, upload, import or save into one commit in the history, naming the
 * library folder by where its files came from: an exchange slot or a local folder. Each record
 * opens a fresh HistoryRepository on the history folder. A failed commit only raises a warning
 * through the prompter, and a library whose files match the last version adds nothing.
 */
#include "core/history/HistoryRecorder.h"

#include "core/base/Prompter.h"
#include "core/exchanges/ExchangeList.h"
#include "core/history/HistoryRepository.h"
#include "core/i18n/TLanguage_Pack.h"

#include <QDir>
#include <QFileInfo>

namespace taroba {

HistoryRecorder::HistoryRecorder(const QString &programFolder, const TLanguage_Pack &pack, Prompter &prompter)
    : m_folder(programFolder.isEmpty() ? QString() : HistoryRepository::folderOf(programFolder))
    , m_pack(pack)
    , m_prompter(prompter)
{
}

QString HistoryRecorder::slotPath(const QString &exchange, int slot)
{
    // Slot 0 gives "slot-A" and slot 3 gives "slot-D"; the exchange label passes through
    // folderName first.
    return HistoryRepository::folderName(exchange) + QStringLiteral("/slot-") + QChar(QLatin1Char('A').unicode() + slot);
}

QString HistoryRecorder::localPath(const QString &folder)
{
    // cleanPath drops a trailing slash, so "/data/My Lib/" gives the name "My Lib" and the path
    // "local/My_Lib".
    return QStringLiteral("local/") + HistoryRepository::folderName(QFileInfo(QDir::cleanPath(folder)).fileName());
}

QString HistoryRecorder::localUser()
{
    const QString user = qEnvironmentVariable("USER", qEnvironmentVariable("LOGNAME"));
    return user.isEmpty() ? QStringLiteral("taroba") : user;
}

void HistoryRecorder::recordSlot(const QString &event, const QString &host, int port, const QString &user, int slot,
                                 const QString &folder)
{
    if (m_folder.isEmpty() || slot < 0 || slot > 3)
        return;
    ExchangeList exchanges;
    QString error;
    exchanges.load(&error); // an unreadable list only costs the exchange its name
    const QString exchange = ExchangeList::labelFor(host, port, exchanges);
    const QString slotLetter = QString(QChar(QLatin1Char('A').unicode() + slot));
    HistoryRepository repository(m_folder);
    const HistoryRepository::Message message{
        event, exchange, user, QStringLiteral("%1 %2 slot %3").arg(event, exchange, slotLetter)};
    error.clear();
    // Unchanged is no failure: it only means the files match the version already recorded.
    if (repository.commit({{slotPath(exchange, slot), folder}}, message, &error) == HistoryRepository::Outcome::Failed)
        warn(error);
}

void HistoryRecorder::recordLocal(const QString &event, const QString &folder)
{
    if (m_folder.isEmpty())
        return;
    const QString path = localPath(folder);
    HistoryRepository repository(m_folder);
    const HistoryRepository::Message message{event, {}, localUser(),
                                              QStringLiteral("%1 %2 (%3)").arg(event, path, QDir::toNativeSeparators(QDir::cleanPath(folder)))};
    QString error;
    if (repository.commit({{path, folder}}, message, &error) == HistoryRepository::Outcome::Failed)
        warn(error);
}

void HistoryRecorder::warn(const QString &reason)
{
    // The warning is the pack's text on its first line and the reason on the next.
    m_prompter.warn(m_pack.text(NotRecordedText) + QLatin1Char('\n') + reason);
}

} // namespace taroba
