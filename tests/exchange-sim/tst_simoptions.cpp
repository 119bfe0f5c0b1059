/*
 * Tests SimOptions, which turns a full argument list into settings for ExchangeSim. parse is given
 * the program name first and returns whether the arguments are valid. It leaves a message in error
 * only when they are not, and its result fills the address, port, users and faults fields. applyTo
 * then passes those settings to an ExchangeSim together with default users read from an ini file.
 * Those default users count only when no --user was given.
 */
#include "exchange-sim/ExchangeSim.h"
#include "exchange-sim/SimOptions.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using exchangesim::ExchangeSim;
using exchangesim::SimOptions;

class TestSimOptions : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void defaultUserHasTheControlsPassword();
};

void TestSimOptions::parse_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("valid");
    // Formatted as address.toString() and port, so an IPv6 address appears here without brackets.
    QTest::addColumn<QString>("listen"); // address:port after parsing
    QTest::addColumn<int>("users");
    QTest::addColumn<int>("faults");

    const QStringList root{"--root", "/tmp/x"};
    QTest::newRow("defaults") << root << true << "127.0.0.1:5003" << 0 << 0;
    // Port 0 is accepted, letting the system choose a free port later.
    QTest::newRow("free port") << root + QStringList{"--listen", "127.0.0.1:0"} << true << "127.0.0.1:0" << 0 << 0;
    // The = form works, and an IPv6 address is given in brackets before its port.
    QTest::newRow("ipv6, = form") << root + QStringList{"--listen=[::1]:7000"} << true << "::1:7000" << 0 << 0;
    // Both --opt value and --opt=value are read, and a repeated option adds one entry each time;
    // only the counts are checked, not how "c:d:e" is split.
    QTest::newRow("users and faults") << root + QStringList{"--user", "a:b", "--user=c:d:e", "--fault", "split",
                                                            "--fault", "code=6001,file=sys.cfg"}
                                      << true << "127.0.0.1:5003" << 2 << 2;
    // maxBlockSize itself is accepted, while one byte more is refused further down, so the bound
    // is inclusive.
    QTest::newRow("largest block") << root + QStringList{"--block-size", QString::number(ExchangeSim::maxBlockSize())}
                                   << true << "127.0.0.1:5003" << 0 << 0;
    QTest::newRow("reply delay") << root + QStringList{"--delay", "20"} << true << "127.0.0.1:5003" << 0 << 0;
    // --help is valid without --root, which every other run needs.
    QTest::newRow("help needs no root") << QStringList{"--help"} << true << "127.0.0.1:5003" << 0 << 0;
    QTest::newRow("block over a frame") << root + QStringList{"--block-size",
                                                              QString::number(ExchangeSim::maxBlockSize() + 1)}
                                        << false << "" << 0 << 0;
    QTest::newRow("block zero") << root + QStringList{"--block-size", "0"} << false << "" << 0 << 0;
    // The delay must be a plain integer of zero or more, without a unit.
    QTest::newRow("delay not a number") << root + QStringList{"--delay", "20ms"} << false << "" << 0 << 0;
    QTest::newRow("delay below zero") << root + QStringList{"--delay", "-1"} << false << "" << 0 << 0;
    QTest::newRow("no root") << QStringList{"--listen", "127.0.0.1:0"} << false << "" << 0 << 0;
    QTest::newRow("port too big") << root + QStringList{"--listen", "127.0.0.1:70000"} << false << "" << 0 << 0;
    QTest::newRow("no port") << root + QStringList{"--listen", "127.0.0.1"} << false << "" << 0 << 0;
    // The listen address must be a numeric IP; a host name is not looked up.
    QTest::newRow("host name") << root + QStringList{"--listen", "exchange:5003"} << false << "" << 0 << 0;
    QTest::newRow("user without password") << root + QStringList{"--user", "admin"} << false << "" << 0 << 0;
    QTest::newRow("bad fault") << root + QStringList{"--fault", "explode"} << false << "" << 0 << 0;
    // An option at the end that still expects a value fails instead of being ignored.
    QTest::newRow("value missing") << root + QStringList{"--seed"} << false << "" << 0 << 0;
    QTest::newRow("unknown") << root + QStringList{"--port", "1"} << false << "" << 0 << 0;
}

void TestSimOptions::parse()
{
    QFETCH(QStringList, args);
    QFETCH(bool, valid);
    QFETCH(QString, listen);
    QFETCH(int, users);
    QFETCH(int, faults);

    SimOptions options;
    QString error;
    // The program name is put in front because parse expects the whole command line.
    QCOMPARE(options.parse(QStringList{QStringLiteral("exchange-sim")} + args, &error), valid);
    // Success must leave error empty, and failure must fill it.
    QCOMPARE(error.isEmpty(), valid);
    if (!valid)
        return;
    QCOMPARE(QStringLiteral("%1:%2").arg(options.address.toString()).arg(options.port), listen);
    QCOMPARE(options.users.size(), users);
    QCOMPARE(options.faults.size(), faults);
}

void TestSimOptions::defaultUserHasTheControlsPassword()
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("pelmex.ini"));
    // An ini file that does not exist yet yields no default users.
    QCOMPARE(SimOptions::readDefaultUsers(ini).size(), 0);
    {
        QSettings settings(ini, QSettings::IniFormat);
        settings.setValue(QStringLiteral("mtc/password"), QStringLiteral("from-settings"));
    }
    SimOptions options;
    // A null error pointer is accepted.
    QVERIFY(options.parse({QStringLiteral("exchange-sim"), QStringLiteral("--root"), dir.path()}, nullptr));
    ExchangeSim sim;
    options.applyTo(sim, SimOptions::readDefaultUsers(ini));
    // mtc/password from the ini file becomes the password of the user admin.
    QVERIFY(sim.passwordMatches(QStringLiteral("admin"), QStringLiteral("from-settings")));
    // Users named on the command line replace the default one.
    QVERIFY(options.parse({QStringLiteral("exchange-sim"), QStringLiteral("--root"), dir.path(), QStringLiteral("--user"),
                           QStringLiteral("ops:pw")},
                          nullptr));
    // The same sim is used again: applying the new options replaces its users instead of adding to
    // them, so admin is gone.
    options.applyTo(sim, SimOptions::readDefaultUsers(ini));
    QVERIFY(!sim.hasUser(QStringLiteral("admin")));
    QVERIFY(sim.passwordMatches(QStringLiteral("ops"), QStringLiteral("pw")));
}

QTEST_GUILESS_MAIN(TestSimOptions)
#include "tst_simoptions.moc"
