#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// A program folder of its own for one test: ini/sys.ini with the given text, and language packs copied
// from packDir (the shipped ones or a fixture set).
struct ProgramHome {
    QTemporaryDir dir;

    explicit ProgramHome(const QByteArray &sysIni = "[Sys]\r\nLan=0\r\n", const QString &packDir = QString())
    {
        QDir(dir.path()).mkpath(QStringLiteral("ini"));
        writeSysIni(sysIni);
        if (packDir.isEmpty())
            return;
        const QStringList packs = QDir(packDir).entryList({QStringLiteral("*.lan")}, QDir::Files);
        for (const QString &pack : packs)
            QFile::copy(packDir + QLatin1Char('/') + pack, iniPath(pack));
    }

    QString folder() const { return dir.path() + QLatin1Char('/'); }
    QString iniPath(const QString &name) const { return dir.path() + QStringLiteral("/ini/") + name; }

    void writeSysIni(const QByteArray &text) const
    {
        QFile f(iniPath(QStringLiteral("sys.ini")));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    QByteArray sysIni() const
    {
        QFile f(iniPath(QStringLiteral("sys.ini")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

inline QString shippedPacks() { return QStringLiteral(TAROBA_SOURCE_DIR "/data/ini"); }
inline QString fixturePacks() { return QStringLiteral(TAROBA_TEST_DATA "/gui/packs"); }
