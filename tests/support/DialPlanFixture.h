#pragma once

#include "support/RecordingPrompter.h"
#include "core/base/TextCodec.h"
#include "core/i18n/TLanguage_Pack.h"
#include "core/tables/dialplan/RouteTable.h"
#include "core/tables/dialplan/ServiceClassTable.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>

namespace taroba {

// The route and service class tables over a shipped language pack and the shipped reference
// files, connected as the program connects them, set up as at the first showing.
struct DialPlanFixture
{
    TLanguage_Pack pack;
    RecordingPrompter prompter;
    std::unique_ptr<RouteTable> routes;
    std::unique_ptr<ServiceClassTable> classes;
    bool setUp = false;

    static QString iniFolder() { return QStringLiteral(TAROBA_SOURCE_DIR "/data/ini/"); }
    static QString sample(const QString &name) { return QStringLiteral(TAROBA_SOURCE_DIR "/data/samples/") + name; }

    explicit DialPlanFixture(int languageId = 1, const QString &ini = iniFolder())
    {
        pack.LoadLanguagePack(QStringLiteral(TAROBA_SOURCE_DIR "/data/ini/") + TLanguage_Pack::packFileName(languageId));
        routes = std::make_unique<RouteTable>(pack, prompter, ini);
        classes = std::make_unique<ServiceClassTable>(pack, prompter, *routes, ini);
        setUp = routes->setUp() && classes->setUp();
    }

    bool loadRoutes(const QByteArray &bytes)
    {
        QBuffer buffer;
        buffer.setData(bytes);
        return routes->LoadRouteTable(buffer, QStringLiteral("Rtn.csv"));
    }
    bool loadClasses(const QByteArray &bytes)
    {
        QBuffer buffer;
        buffer.setData(bytes);
        return classes->LoadServiceClasses(buffer, QStringLiteral("Srv.csv"));
    }
    QByteArray savedRoutes(QString *error = nullptr)
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        return routes->writeRouteTable(buffer, error) ? buffer.data() : QByteArray();
    }
    QByteArray savedClasses(QString *error = nullptr)
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        return classes->writeServiceClasses(buffer, error) ? buffer.data() : QByteArray();
    }

    // Item grid cell of a route field id.
    QString route(int row, int id) const { return routes->itemGrid().cell(row, routes->columnOf(id)); }
    // Item grid cell of a service class field id, by class and item.
    QString item(int c, int i, int id) const
    {
        return classes->itemGrid().cell(ServiceClassTable::rowOf(c, i), classes->columnOf(id));
    }
};

// Test text as a file of the code page holds it.
inline QByteArray codePage(const char *utf8)
{
    return TextCodec::ansi().fromUnicode(QString::fromUtf8(utf8));
}

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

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
