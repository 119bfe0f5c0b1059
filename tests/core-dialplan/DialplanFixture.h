#pragma once

#include "core/i18n/TLanguage_Pack.h"
#include "support/RecordingPrompter.h"

#include <QBuffer>
#include <QFileInfo>

namespace taroba {

// A language pack for the dial-plan tables: every text distinct ("s336" for text 336), or a
// shipped pack from the source tree.
inline TLanguage_Pack syntheticPack()
{
    TLanguage_Pack pack;
    for (int n = 0; n < TLanguage_Pack::TextCount; ++n)
        pack.texts[n] = QStringLiteral("s%1").arg(n);
    // The pack texts with a placeholder keep it, so messages can be checked for what they name.
    pack.texts[870] = QStringLiteral("s870 %s");
    pack.texts[871] = QStringLiteral("s871 %s");
    pack.texts[436] = QStringLiteral("s436 %s");
    pack.texts[920] = QStringLiteral("s920 %s");
    pack.texts[921] = QStringLiteral("s921 %s");
    pack.texts[922] = QStringLiteral("s922 %s|%s|%s");
    return pack;
}

// False when the pack is not in the source tree.
inline bool loadShippedPack(TLanguage_Pack &pack, int languageId)
{
    const QString path = QStringLiteral(TAROBA_SOURCE_DIR "/data/ini/") + TLanguage_Pack::packFileName(languageId);
    if (!QFileInfo::exists(path))
        return false;
    pack.LoadLanguagePack(path);
    return true;
}

inline QByteArray sampleFile(const char *name)
{
    QFile file(QStringLiteral(TAROBA_SOURCE_DIR "/data/samples/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

template <typename Table>
bool loadBytes(Table &table, const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return table.load(buffer, QStringLiteral("lib/") + table.fileName());
}

template <typename Table>
QByteArray savedBytes(const Table &table, QString *error = nullptr)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    return table.save(buffer, error) ? buffer.data() : QByteArray();
}

} // namespace taroba
