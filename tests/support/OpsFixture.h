/*
 * Gathers a simulated exchange, an mtc control, a temporary program folder and a pack for testing
 * device operations. setUp must run first: it makes the ini, root and logs folders, builds the
 * settings over ini/sys.ini, roots the simulator's store, registers its one user, starts it
 * listening, and points the control at it. logIn may follow. Each text the operations use gets a
 * recognizable value.
 */
#pragma once

// A simulated exchange on a free port, a control aimed at it, a program folder with its settings
// file and a pack with the texts of the device operations.

#include "core/base/ProfileIni.h"
#include "core/i18n/TLanguage_Pack.h"
#include "devicelink/mtc.h"
#include "exchange-sim/ExchangeSim.h"
#include "exchange-sim/SimFault.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace taroba_test {

struct OpsFixture
{
    QTemporaryDir dir;
    exchangesim::ExchangeSim sim;
    mtc control;
    taroba::TLanguage_Pack pack;
    std::unique_ptr<taroba::ProfileIni> settings;

    // Call from a test function or init(): QVERIFY returns from it.
    bool setUp(const QByteArray &sysIni = {})
    {
        // A temporary folder that could not be created fails setUp before anything else is
        // touched.
        if (!dir.isValid())
            return false;
        QDir(dir.path()).mkpath(QStringLiteral("ini"));
        QDir(dir.path()).mkpath(QStringLiteral("root"));
        QDir(dir.path()).mkpath(QStringLiteral("logs"));
        // With no sysIni given, no file is written, but the settings object is still built over
        // the ini/sys.ini path.
        if (!sysIni.isEmpty())
            writeFile(QStringLiteral("ini/sys.ini"), sysIni);
        settings = std::make_unique<taroba::ProfileIni>(path(QStringLiteral("ini/sys.ini")));
        sim.store().setRoot(path(QStringLiteral("root")));
        sim.setUser(QStringLiteral("admin"), QStringLiteral("vexol"));
        QString error;
        // If the store cannot be prepared or listening fails, setUp returns false before the
        // control is aimed; port 0 lets the system pick a free port, which serverPort reports.
        if (!sim.store().prepare(&error) || !sim.listen(QHostAddress::LocalHost, 0, &error))
            return false;
        control.setLogFolder(path(QStringLiteral("logs")));
        control.setRemotePort(sim.serverPort());
        control.setReplyTimeout(5000);
        // Texts by number: the test sees which one was used.
        for (int n : {548, 562, 628, 629, 700, 701, 702, 703, 704, 705, 706, 750, 751, 752, 754, 985, 986, 987, 988,
                      990, 991, 992, 1451, 1452, 1453, 1454, 1457, 1459, 1460, 1471})
            pack.texts[n] = QStringLiteral("T%1").arg(n);
        // Texts holding %s keep the placeholder so a test can see what value each message was
        // filled with.
        pack.texts[1455] = QStringLiteral("to %s");
        pack.texts[1475] = QStringLiteral("sending %s");
        pack.texts[563] = QStringLiteral("| done.");
        pack.texts[564] = QStringLiteral("%s next:%s");
        pack.texts[565] = QStringLiteral("%s all done");
        pack.texts[586] = QStringLiteral("%s first:%s");
        pack.texts[617] = QStringLiteral("| failed!");
        pack.texts[635] = QStringLiteral("T635");
        pack.texts[753] = QStringLiteral("%s is no music");
        pack.texts[984] = QStringLiteral("busy:%s");
        pack.texts[993] = QStringLiteral("names: music.pcm ...");
        return true;
    }

    QString path(const QString &relative) const { return dir.filePath(relative); }

    void writeFile(const QString &relative, const QByteArray &bytes) const
    {
        const QString p = path(relative);
        QDir().mkpath(QFileInfo(p).absolutePath());
        QFile f(p);
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
    }

    QByteArray readFile(const QString &relative) const
    {
        QFile f(path(relative));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Logs the control in directly.
    bool logIn()
    {
        control.setRemoteHostIP(QStringLiteral("127.0.0.1"));
        QSignalSpy ok(&control, &mtc::loginOK);
        control.login(QStringLiteral("admin"), QStringLiteral("vexol"));
        // The count check covers a loginOK emitted before wait began, which wait alone would miss
        // and time out on.
        return ok.wait(5000) || ok.count() == 1;
    }
};

} // namespace taroba_test
