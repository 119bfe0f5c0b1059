#pragma once

#include "core/i18n/TLanguage_Pack.h"
#include "support/RecordingPrompter.h"
#include "support/TestFiles.h"

#include <QBuffer>
#include <QFileInfo>

namespace taroba {

// The English pack of the source tree (its messages carry their %s) and a prompter that records.
struct PackFixture
{
    TLanguage_Pack pack;
    RecordingPrompter prompter;

    PackFixture() { loadPack(1); }

    // 0 Simplified Chinese, 1 English, 2 Traditional Chinese.
    void loadPack(int id)
    {
        pack.LoadLanguagePack(QStringLiteral(TAROBA_SOURCE_DIR "/data/ini/") + TLanguage_Pack::packFileName(id));
    }

    static QByteArray sample(const char *name)
    {
        return testfiles::readAll(QStringLiteral(TAROBA_SOURCE_DIR "/data/samples/") + QLatin1String(name));
    }
};

// Bytes through a table's load(QIODevice&, path) and save(QIODevice&, error).
template<typename Table>
bool loadBytes(Table &table, const QByteArray &bytes, const QString &path = QStringLiteral("lib/x.csv"))
{
    QBuffer buffer;
    buffer.setData(bytes);
    return table.load(buffer, path);
}

template<typename Table>
QByteArray saveBytes(const Table &table, QString *error = nullptr)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    return table.save(buffer, error) ? buffer.data() : QByteArray();
}

} // namespace taroba
