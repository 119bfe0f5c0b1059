/*
 * Turns one backup run's per-exchange slot results into counts and a JSON document. summary()
 * walks every slot of every exchange and tallies each kind, counting drift only among changed
 * slots. worthTelling() and toJson() both call summary(), so the counts written to the JSON always
 * match those that decide whether a notify command is told. slotJson() builds each slot's object
 * and lets an exchange-wide failure replace a slot's own reason. nameOrder() gives the order of
 * exchanges in a report.
 */
#include "core/exchanges/BackupReport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace taroba {

namespace {

// The Failed case breaks out to the final return, as does any value outside the three cases, so
// both give "failed".
QString slotResultName(ExchangeBackup::SlotResult::Kind kind)
{
    switch (kind) {
    case ExchangeBackup::SlotResult::Kind::Unchanged:
        return QStringLiteral("unchanged");
    case ExchangeBackup::SlotResult::Kind::Changed:
        return QStringLiteral("changed");
    case ExchangeBackup::SlotResult::Kind::Failed:
        break;
    }
    return QStringLiteral("failed");
}

QJsonObject slotJson(int slot, const ExchangeBackup::SlotResult &result, const QString &exchangeFailure)
{
    // The slot index becomes a letter by offset from 'A': slot 0 gives "A", slot 2 gives "C".
    QJsonObject object{{QStringLiteral("slot"), QString(QChar(QLatin1Char('A').unicode() + slot))},
                       {QStringLiteral("result"), slotResultName(result.kind)}};
    // When the whole exchange failed, that reason replaces the slot's own, so every failed slot of
    // that exchange reports the same cause.
    if (result.kind == ExchangeBackup::SlotResult::Kind::Failed)
        object.insert(QStringLiteral("reason"), exchangeFailure.isEmpty() ? result.reason : exchangeFailure);
    // Only changed slots carry a count, a change list and drift; unchanged and failed slots end
    // here.
    if (result.kind != ExchangeBackup::SlotResult::Kind::Changed)
        return object;
    object.insert(QStringLiteral("count"), result.changes);
    QJsonArray changes;
    for (int i = 0; i < result.lines.size(); ++i) {
        // value(i) returns a default-constructed change when changeList holds fewer entries than
        // lines, so every line still gets an item with its text.
        const LibraryChange change = result.changeList.value(i);
        QJsonObject item{{QStringLiteral("file"), change.file}, {QStringLiteral("text"), result.lines.at(i)}};
        // A change with an empty where tells only a file; it keeps just file and text, without
        // field, before and after.
        if (!change.where.isEmpty()) {
            item.insert(QStringLiteral("where"), change.where);
            item.insert(QStringLiteral("field"), change.field);
            item.insert(QStringLiteral("before"), change.before);
            item.insert(QStringLiteral("after"), change.after);
        }
        changes.append(item);
    }
    object.insert(QStringLiteral("changes"), changes);
    if (result.drift)
        object.insert(QStringLiteral("drift"),
                      QJsonObject{{QStringLiteral("upload"), result.uploadHash},
                                  {QStringLiteral("date"), result.uploadWhen.toString(Qt::ISODate)},
                                  {QStringLiteral("user"), result.uploadUser}});
    return object;
}

} // namespace

bool BackupReport::nameOrder(const QString &a, const QString &b)
{
    const int folded = a.compare(b, Qt::CaseInsensitive);
    // Names are compared with letter case ignored first; only names equal apart from case fall
    // back to the case-sensitive order. So "alpha" sorts before "Beta", and "Alpha" before
    // "alpha".
    return folded != 0 ? folded < 0 : a < b;
}

BackupReport::Summary BackupReport::summary() const
{
    Summary summary;
    // Exchanges and unknown names are list sizes; the slot counts below add one per slot result,
    // so an exchange with four slots adds four.
    summary.exchanges = int(exchanges.size());
    summary.unknown = int(unknown.size());
    for (const Exchange &exchange : exchanges) {
        for (const ExchangeBackup::SlotResult &slot : exchange.slotResults) {
            switch (slot.kind) {
            case ExchangeBackup::SlotResult::Kind::Unchanged:
                ++summary.unchanged;
                break;
            case ExchangeBackup::SlotResult::Kind::Changed:
                ++summary.changed;
                // Drift is counted only for changed slots, which matches slotJson writing drift
                // only there.
                summary.drift += slot.drift ? 1 : 0;
                break;
            case ExchangeBackup::SlotResult::Kind::Failed:
                ++summary.failed;
                break;
            }
        }
    }
    return summary;
}

bool BackupReport::worthTelling() const
{
    const Summary counts = summary();
    // Drift needs no test of its own, since every drifted slot is also counted as changed.
    return counts.changed > 0 || counts.failed > 0 || counts.unknown > 0;
}

QByteArray BackupReport::toJson(int exitStatus) const
{
    QJsonArray list;
    for (const Exchange &exchange : exchanges) {
        QJsonArray slotResults;
        for (int s = 0; s < exchange.slotResults.size(); ++s)
            slotResults.append(slotJson(s, exchange.slotResults.at(s), exchange.failure));
        QJsonObject object{{QStringLiteral("name"), exchange.entry.name},
                           {QStringLiteral("host"), exchange.entry.host},
                           {QStringLiteral("port"), exchange.entry.port},
                           {QStringLiteral("user"), exchange.entry.user},
                           {QStringLiteral("slots"), slotResults}};
        // Failure and version are left out of the object when empty, not written as empty strings.
        if (!exchange.failure.isEmpty())
            object.insert(QStringLiteral("failure"), exchange.failure);
        if (!exchange.version.isEmpty())
            object.insert(QStringLiteral("version"), exchange.version);
        list.append(object);
    }
    const Summary counts = summary();
    const QJsonObject document{
        {QStringLiteral("exchanges"), list},
        {QStringLiteral("unknown"), QJsonArray::fromStringList(unknown)},
        {QStringLiteral("summary"),
         QJsonObject{{QStringLiteral("exchanges"), counts.exchanges},
                     {QStringLiteral("unchanged"), counts.unchanged},
                     {QStringLiteral("changed"), counts.changed},
                     {QStringLiteral("failed"), counts.failed},
                     {QStringLiteral("drift"), counts.drift},
                     {QStringLiteral("unknown"), counts.unknown}}},
        {QStringLiteral("exitStatus"), exitStatus}};
    return QJsonDocument(document).toJson(QJsonDocument::Indented);
}

} // namespace taroba
