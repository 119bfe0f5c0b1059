/*
 * Tests SimFileStore, which maps names sent by a client onto files under a root folder and fills
 * that root from a sample folder. init runs before every test and gives each one a fresh temporary
 * folder: a root holding lib_a/TP.csv and sys.cfg, with secret.txt placed just outside it. resolve
 * sorts a name into Found, Missing or Refused and writes the local path. seed copies samples into
 * slots that hold nothing yet and returns how many files it copied.
 */
#include "exchange-sim/SimFileStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using exchangesim::SimFileStore;

class TestSimFileStore : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void resolve_data();
    void resolve();
    void refusesLinksLeavingTheRoot();
    void seedFillsOnlyEmptySlots();

private:
    // A failing QVERIFY in this helper records the failure but only returns from the helper, so
    // the calling test keeps running.
    static void write(const QString &path, const QByteArray &bytes);

    // Held by pointer so init can replace it with a new folder for each test; the old one is
    // deleted with its contents.
    std::unique_ptr<QTemporaryDir> m_dir;
    SimFileStore m_store;
};

void TestSimFileStore::write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

void TestSimFileStore::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The root is a subfolder, so secret.txt sits beside it and can serve as a target outside the
    // root.
    m_store.setRoot(m_dir->filePath(QStringLiteral("root")));
    QString error;
    // prepare must come before the writes below, because QFile does not create the lib_a folder
    // they write into.
    QVERIFY2(m_store.prepare(&error), qPrintable(error));
    write(m_dir->filePath(QStringLiteral("root/lib_a/TP.csv")), "tp");
    write(m_dir->filePath(QStringLiteral("root/sys.cfg")), "sys");
    write(m_dir->filePath(QStringLiteral("secret.txt")), "outside");
}

void TestSimFileStore::resolve_data()
{
    QTest::addColumn<QString>("remote");
    QTest::addColumn<int>("lookup");
    // The expected local path is compared against the root joined with this relative path.
    QTest::addColumn<QString>("path"); // relative to the root; empty: not checked

    // The Lookup values are stored as int because the table column is declared int.
    const int found = int(SimFileStore::Lookup::Found);
    const int missing = int(SimFileStore::Lookup::Missing);
    const int refused = int(SimFileStore::Lookup::Refused);
    QTest::newRow("exact") << "lib_a/TP.csv" << found << "lib_a/TP.csv";
    QTest::newRow("case-blind file") << "lib_a/tp.csv" << found << "lib_a/TP.csv";
    QTest::newRow("case-blind folder, backslash") << "LIB_A\\tp.CSV" << found << "lib_a/TP.csv";
    QTest::newRow("shared file") << "SYS.CFG" << found << "sys.cfg";
    // Missing still hands back a local path in the spelling that was asked for, so a caller can
    // create the file there.
    QTest::newRow("missing keeps the given name") << "lib_b/Pwd.csv" << missing << "lib_b/Pwd.csv";
    // No path is checked here, since no folder exists whose spelling could be matched.
    QTest::newRow("missing folder") << "lib_e/tp.csv" << missing << "";
    QTest::newRow("parent") << "../secret.txt" << refused << "";
    QTest::newRow("parent inside") << "lib_a/../../secret.txt" << refused << "";
    QTest::newRow("absolute") << "/etc/passwd" << refused << "";
    // An empty path part, an empty name and a folder name are all refused rather than reported
    // missing.
    QTest::newRow("empty part") << "lib_a//TP.csv" << refused << "";
    QTest::newRow("empty") << "" << refused << "";
    QTest::newRow("a folder") << "lib_a" << refused << "";
}

void TestSimFileStore::resolve()
{
    QFETCH(QString, remote);
    QFETCH(int, lookup);
    QFETCH(QString, path);
    QString local;
    QCOMPARE(int(m_store.resolve(remote, &local)), lookup);
    if (!path.isEmpty())
        QCOMPARE(local, QDir(m_store.root()).filePath(path));
}

void TestSimFileStore::refusesLinksLeavingTheRoot()
{
    const QString root = m_store.root();
    // The link has no ".." in its name, so the refusal has to come from where the link really
    // points.
    QVERIFY(QFile::link(m_dir->filePath(QStringLiteral("secret.txt")), root + QStringLiteral("/lib_a/link.csv")));
    QVERIFY(QFile::link(m_dir->path(), root + QStringLiteral("/up")));
    QString local;
    QCOMPARE(m_store.resolve(QStringLiteral("lib_a/link.csv"), &local), SimFileStore::Lookup::Refused);
    QCOMPARE(m_store.resolve(QStringLiteral("up/secret.txt"), &local), SimFileStore::Lookup::Refused);
    // Even a file that does not exist yet is refused when its folder leads out of the root.
    QCOMPARE(m_store.resolve(QStringLiteral("up/new.csv"), &local), SimFileStore::Lookup::Refused);
}

void TestSimFileStore::seedFillsOnlyEmptySlots()
{
    const QString samples = m_dir->filePath(QStringLiteral("samples"));
    QVERIFY(QDir().mkpath(samples));
    // The samples are written in lower case, so seed has to match names case-blind against
    // slotFiles and sharedFiles.
    for (const QString &name : SimFileStore::slotFiles() + SimFileStore::sharedFiles())
        write(samples + QLatin1Char('/') + name.toLower(), "sample " + name.toLatin1());

    QString error;
    // lib_a already holds TP.csv, the root already holds sys.cfg: both stay as they are.
    const int expected = 3 * SimFileStore::slotFiles().size() + SimFileStore::sharedFiles().size() - 1;
    QCOMPARE(m_store.seed(samples, &error), expected);
    const QString root = m_store.root();
    // lib_a is not empty, so seed leaves it as a whole and does not fill in its missing files.
    QVERIFY(!QFile::exists(root + QStringLiteral("/lib_a/fun.csv")));
    QVERIFY(QFile::exists(root + QStringLiteral("/lib_d/pwd.csv")));
    QVERIFY(QFile::exists(root + QStringLiteral("/skip.csv")));
    QFile sys(root + QStringLiteral("/sys.cfg"));
    QVERIFY(sys.open(QIODevice::ReadOnly));
    // The existing sys.cfg keeps its own contents instead of the sample's.
    QCOMPARE(sys.readAll(), QByteArray("sys"));
    // A second start copies nothing more.
    QCOMPARE(m_store.seed(samples, &error), 0);
    // A sample folder that does not exist gives -1, which is distinct from 0 files copied.
    QCOMPARE(m_store.seed(m_dir->filePath(QStringLiteral("none")), &error), -1);
}

QTEST_GUILESS_MAIN(TestSimFileStore)
#include "tst_simfilestore.moc"
