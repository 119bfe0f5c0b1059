/*
 * Checks the mtc control's properties and the pelmex path and block-splitting helpers. In
 * propertiesAndDefaults, each row reads a property's default, sets a new value, expects one
 * propertyChanged signal, and round-trips the value through saveProperties and loadProperties into
 * a fresh control. propertyBag checks that loading a bag overwrites earlier values and that absent
 * keys leave defaults. pathHelpers compares the path conversions and splits with backslashes
 * turned into forward slashes. splitIntoBlocks writes a file of a given size into the shared
 * temporary folder and checks the block sizes, their order, and the failure on a missing file.
 */
#include "devicelink/LinkHelpers.h"
#include "devicelink/mtc.h"

#include <QtTest>

namespace {

// Byte i is (i*7 + i/251) & 0xFF; for example, i = 251 gives 1758 & 0xFF = 222. The i/251 term
// stops the pattern repeating every 256 bytes, so a dropped, repeated or reordered block changes
// the joined result.
QByteArray pattern(int size)
{
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i)
        b[i] = char((i * 7 + i / 251) & 0xFF);
    return b;
}

} // namespace

class TestMtcProperties : public QObject
{
    Q_OBJECT

private slots:
    void propertiesAndDefaults_data();
    void propertiesAndDefaults();
    void propertyBag();
    void pathHelpers_data();
    void pathHelpers();
    void splitIntoBlocks_data();
    void splitIntoBlocks();

private:
    // One folder serves every row; each row reuses f.bin and opens it with Truncate, so no earlier
    // row's bytes remain.
    QTemporaryDir m_dir;
};

// --- properties ---

void TestMtcProperties::propertiesAndDefaults_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("initial");
    QTest::addColumn<QVariant>("changed");

    // The initial column must match a freshly built control. The changed column must differ from
    // it, or setting it could not be expected to emit a signal.
    QTest::newRow("BackColor") << "BackColor" << QVariant(0) << QVariant(0xFF00FF);
    QTest::newRow("ForeColor") << "ForeColor" << QVariant(0) << QVariant(12);
    QTest::newRow("Enabled") << "Enabled" << QVariant(false) << QVariant(true);
    QTest::newRow("Font") << "Font" << QVariant(QString()) << QVariant(QStringLiteral("Sans,9"));
    QTest::newRow("BackStyle") << "BackStyle" << QVariant::fromValue(short(0)) << QVariant::fromValue(short(1));
    QTest::newRow("BorderStyle") << "BorderStyle" << QVariant::fromValue(short(0)) << QVariant::fromValue(short(1));
    QTest::newRow("userName") << "userName" << QVariant(QStringLiteral("admin")) << QVariant(QStringLiteral("op"));
    // Shipped in ini/pelmex.ini beside the library.
    QTest::newRow("password") << "password" << QVariant(QStringLiteral("vexol")) << QVariant(QStringLiteral("x"));
    QTest::newRow("fileHand") << "fileHand" << QVariant::fromValue(short(0)) << QVariant::fromValue(short(3));
    QTest::newRow("remoteHostIP") << "remoteHostIP" << QVariant(QStringLiteral("876.052.5.742"))
                                  << QVariant(QStringLiteral("192.168.0.237"));
    QTest::newRow("remotePort") << "remotePort" << QVariant(5003) << QVariant(6000);
    QTest::newRow("getRemoteFile") << "getRemoteFile" << QVariant(QString()) << QVariant(QStringLiteral("lib_a\\tp.csv"));
    QTest::newRow("getLocalFile") << "getLocalFile" << QVariant(QString()) << QVariant(QStringLiteral("/tmp/tpmc.csv"));
    QTest::newRow("putlocalFile") << "putlocalFile" << QVariant(QString()) << QVariant(QStringLiteral("/tmp/a.pcm"));
    QTest::newRow("putRemoteFile") << "putRemoteFile" << QVariant(QString()) << QVariant(QStringLiteral("a.pcm"));
}

void TestMtcProperties::propertiesAndDefaults()
{
    QFETCH(QString, name);
    QFETCH(QVariant, initial);
    QFETCH(QVariant, changed);

    mtc control;
    const QByteArray key = name.toLatin1();
    QVERIFY(control.metaObject()->indexOfProperty(key) >= 0);
    // The value is read through the meta-object by property name, so each row name must match a
    // declared property exactly.
    QCOMPARE(control.property(key), initial);

    QSignalSpy changes(&control, &mtc::propertyChanged);
    QVERIFY(control.setProperty(key, changed));
    QCOMPARE(control.property(key), changed);
    // One set gives exactly one signal, and its first argument is the property's name.
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes.at(0).at(0).toString(), name);

    // Into a bag and back into a fresh control; the password never goes into a bag.
    const QVariantMap bag = control.saveProperties();
    // Bag keys are property names, and every property except the password is stored.
    QCOMPARE(bag.contains(name), name != QLatin1String("password"));
    mtc restored;
    restored.loadProperties(bag);
    // The password is absent from the bag, so the restored control keeps its default password.
    QCOMPARE(restored.property(key), name == QLatin1String("password") ? initial : changed);
}

void TestMtcProperties::propertyBag()
{
    mtc fresh;
    mtc loaded;
    loaded.setRemotePort(1);
    loaded.setGetLocalFile(QStringLiteral("x"));
    // Loading a fresh control's bag overwrites the port and local file set just before, so both
    // controls then save equal bags.
    loaded.loadProperties(fresh.saveProperties());
    QCOMPARE(loaded.saveProperties(), fresh.saveProperties());

    // Missing keys take their defaults.
    loaded.loadProperties({{QStringLiteral("remoteHostIP"), QStringLiteral("192.168.0.237")}});
    QCOMPARE(loaded.remoteHostIP(), QStringLiteral("192.168.0.237"));
    QCOMPARE(loaded.remotePort(), 5003);
    QCOMPARE(loaded.getLocalFile(), QString());
    QCOMPARE(loaded.password(), QStringLiteral("vexol"));
}

void TestMtcProperties::pathHelpers_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("remote");
    QTest::addColumn<QString>("directory");
    QTest::addColumn<QString>("fileName");

    // The directory part keeps its trailing slash, and the file name is what follows the last
    // separator.
    QTest::newRow("remote with slash") << "lib_a/tp.csv" << "lib_a/tp.csv" << "lib_a/" << "tp.csv";
    QTest::newRow("remote with backslash") << "lib_a\\tp.csv" << "lib_a/tp.csv" << "lib_a/" << "tp.csv";
    // A path with no separator has an empty directory part and is entirely file name.
    QTest::newRow("bare name") << "sys.cfg" << "sys.cfg" << "" << "sys.cfg";
    QTest::newRow("empty") << "" << "" << "" << "";
    // A trailing separator gives an empty file name and makes the whole normalised path the
    // directory part.
    QTest::newRow("ends with separator") << "/home/u/lib\\" << "/home/u/lib/" << "/home/u/lib/" << "";
    QTest::newRow("absolute local") << "/home/u/Data/TP.csv" << "/home/u/Data/TP.csv" << "/home/u/Data/" << "TP.csv";
}

void TestMtcProperties::pathHelpers()
{
    QFETCH(QString, path);
    QFETCH(QString, remote);
    QFETCH(QString, directory);
    QFETCH(QString, fileName);
    QCOMPARE(pelmex::toRemotePath(path), remote);
    QCOMPARE(pelmex::toLocalPath(path), remote);
    QCOMPARE(pelmex::directoryPart(path), directory);
    QCOMPARE(pelmex::fileNamePart(path), fileName);
}

void TestMtcProperties::splitIntoBlocks_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<QList<int>>("blocks");
    // Zero bytes give no blocks rather than one empty block.
    QTest::newRow("empty") << 0 << QList<int>{};
    QTest::newRow("1") << 1 << QList<int>{1};
    QTest::newRow("800") << 800 << QList<int>{800};
    // Blocks hold 800 bytes: 801 splits into 800 + 1, so only the last block is short.
    QTest::newRow("801") << 801 << QList<int>{800, 1};
    QTest::newRow("1600") << 1600 << QList<int>{800, 800};
    QTest::newRow("1601") << 1601 << QList<int>{800, 800, 1};
}

void TestMtcProperties::splitIntoBlocks()
{
    QFETCH(int, size);
    QFETCH(QList<int>, blocks);
    const QString path = m_dir.filePath(QStringLiteral("f.bin"));
    const QByteArray data = pattern(size);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(data);
    file.close();
    const pelmex::BlockSplit split = pelmex::splitIntoBlocks(path);
    QCOMPARE(split.errorNumber, 0);
    QList<int> sizes;
    for (const QByteArray &b : split.blocks)
        sizes << int(b.size());
    QCOMPARE(sizes, blocks);
    // Joining with no separator must rebuild the file byte for byte, which checks both content and
    // order.
    QCOMPARE(split.blocks.join(), data);

    // An unreadable path reports a nonzero error number and returns no partial blocks.
    const pelmex::BlockSplit missing = pelmex::splitIntoBlocks(m_dir.filePath(QStringLiteral("none")));
    QVERIFY(missing.blocks.isEmpty());
    QVERIFY(missing.errorNumber != 0);
}

QTEST_GUILESS_MAIN(TestMtcProperties)
#include "tst_mtcproperties.moc"
