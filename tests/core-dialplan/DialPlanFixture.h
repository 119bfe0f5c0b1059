#pragma once

#include "support/RecordingPrompter.h"
#include "core/base/TextCodec.h"
#include "core/i18n/TLanguage_Pack.h"
#include "core/tables/dialplan/RouteTable.h"
#include "core/tables/dialplan/ServiceClassTable.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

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

} // namespace taroba
