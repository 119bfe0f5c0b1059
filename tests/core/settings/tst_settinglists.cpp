/*
 * Tests how the two list keys of the host settings file, VPN_CAPS and RADIO_LONG_DISTANCE_SRVCLS,
 * are read into and written back from the VPN prefix grid and the direct route class table of a
 * library set. The Library fixture loads settings bytes from a buffer, applies edits typed as a
 * user would, and saves to another buffer. valueIn then picks one key out of the saved text. The
 * data-driven test checks padding, trimming, edits reaching the file and saves refused over values
 * the file cannot take, then reloads the output into a fresh fixture. The last test checks that
 * restoring a snapshot undoes a later load.
 */
#include "support/RecordingPrompter.h"
#include "core/i18n/TLanguage_Pack.h"
#include "core/library/LibrarySet.h"
#include "core/settings/HostSettings.h"
#include "core/tables/dialplan/DirectRouteClasses.h"
#include "core/tables/dialplan/VpnPrefixTable.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace taroba;

namespace {

// The library set of the program over the English pack: the VPN prefixes and the direct route
// classes attached to the host settings as the program attaches them.
struct Library {
    // Used as the program's home folder, so each fixture starts from its own empty home and
    // removes it when destroyed.
    QTemporaryDir home;
    TLanguage_Pack pack;
    // Collects the messages shown during loads; the tests count them to see how many problems an
    // open reported.
    RecordingPrompter prompter;
    // Held by pointer so it can be built in the constructor body after the pack is loaded; being
    // declared last, it is destroyed before the pack and prompter it was given.
    std::unique_ptr<LibrarySet> set;

    Library()
    {
        pack.LoadLanguagePack(QStringLiteral(TAROBA_SOURCE_DIR "/data/ini/lang_English.lan"));
        set = std::make_unique<LibrarySet>(pack, prompter,
                                           ProgramFolder(home.path(), QStringLiteral(TAROBA_SOURCE_DIR "/data")));
    }
    // A problem found on open is reported through the prompter and still returns true, as the rows
    // that expect one open message and a passing load show.
    bool load(const QByteArray &bytes)
    {
        QBuffer buffer;
        buffer.setData(bytes);
        return set->hostSettings().load(buffer, QStringLiteral("lib/sys.cfg"));
    }
    QByteArray save(QString *error)
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        // A failed save yields empty bytes, so an empty result marks the failure and the error
        // text says why.
        return set->hostSettings().save(buffer, error) ? buffer.data() : QByteArray();
    }
    // "v3=8003" is the prefix of VPN group 3, "c7=9" direct route class 7; both typed as a user does.
    bool edit(const QString &edit)
    {
        const int equals = edit.indexOf(QLatin1Char('='));
        // For "v16=*9#" equals is 3, so mid(1, 2) gives "16" and value is "*9#"; for "c0=" n is 0
        // and value is empty.
        const int n = edit.mid(1, equals - 1).toInt();
        const QString value = edit.mid(equals + 1);
        if (edit.startsWith(QLatin1Char('v'))) {
            StringGrid &grid = set->vpnPrefixes().grid();
            // Column 1 of row n holds the prefix; a false return means the grid refused the value,
            // and the test fails naming the edit.
            return grid.setData(grid.index(n, 1), value);
        }
        return set->directRouteClasses().setClassText(n, value);
    }
};

// Splitting on '\n' leaves the '\r' of each CRLF line, which trimmed() removes along with blanks;
// matching key plus '=' keeps a longer key with the same start from matching. An absent key gives
// "(missing)", so it never compares equal to an empty value.
QString valueIn(const QByteArray &file, const char *key)
{
    for (const QByteArray &line : file.split('\n'))
        if (line.startsWith(QByteArray(key) + '='))
            return QString::fromLatin1(line.mid(qstrlen(key) + 1)).trimmed();
    return QStringLiteral("(missing)");
}

// Fifteen commas: sixteen empty VPN prefixes, the form VPN_CAPS takes with no prefix set.
const QString kEmptyVpn = QStringLiteral(",,,,,,,,,,,,,,,");

} // namespace

class TestSettingLists : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void listsAreWrittenFromTheirGrids_data();
    void listsAreWrittenFromTheirGrids();
    void failedOpenPutsBackAValueTheFileCannotTake();
};

void TestSettingLists::listsAreWrittenFromTheirGrids_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<int>("openMessages");
    QTest::addColumn<QString>("error"); // part of the save's error; empty: saved
    QTest::addColumn<QString>("vpn");
    QTest::addColumn<QString>("classes");

    QTest::newRow("keys missing: 15 and 7 commas")
        << QByteArray("[SYSBOOT]\r\nPHONE_LEN=4\r\n") << QStringList() << 0 << QString() << kEmptyVpn
        << QStringLiteral(",,,,,,,");
    // The class list " 1 ,2,," is read with its items trimmed and written only up to the last
    // non-empty class, giving "1,2", while VPN_CAPS is padded out to sixteen items.
    const QByteArray shortLists("[CALLCONTROL]\r\nVPN_CAPS=8001,8002\r\nRADIO_LONG_DISTANCE_SRVCLS= 1 ,2,,\r\n");
    QTest::newRow("short lists: 16 items, classes to the last one")
        << shortLists << QStringList() << 0 << QString() << QStringLiteral("8001,8002,,,,,,,,,,,,,,")
        << QStringLiteral("1,2");
    // "c0=" empties class 0, which leaves a leading empty item, and "c7=9" makes the list run
    // through class 7: eight items, ",2,,,,,,9".
    QTest::newRow("edits reach the file")
        << shortLists << QStringList{"v3=8003", "v16=*9#", "c7=9", "c0="} << 0 << QString()
        << QStringLiteral("8001,8002,8003,,,,,,,,,,,,,*9#") << QStringLiteral(",2,,,,,,9");

    // The quoted prefix holding a blank draws one open message; the save is refused on row 1 even
    // though the only edit was to row 3.
    const QByteArray blank("[CALLCONTROL]\r\nVPN_CAPS=\"6 2\",8002\r\nRADIO_LONG_DISTANCE_SRVCLS=1,2\r\n");
    QTest::newRow("a prefix read with a blank stops the save, naming it")
        << blank << QStringList{"v3=8003"} << 1 << QStringLiteral("VPN: Cannot save row 1") << QString() << QString();
    // Retyping row 1 as "62" mends it; the open message still counts, since it came at load.
    QTest::newRow("the prefix mended, every edit is written")
        << blank << QStringList{"v3=8003", "v1=62", "c1=3"} << 1 << QString()
        << QStringLiteral("62,8002,8003,,,,,,,,,,,,,") << QStringLiteral("1,3");

    // The class bytes cannot be read in the code page; the save error names row 1, column "1".
    const QByteArray undecodable("[CALLCONTROL]\r\nVPN_CAPS=7\r\nRADIO_LONG_DISTANCE_SRVCLS=1,\x81\x30\r\n");
    QTest::newRow("a class read with bytes the code page lacks stops the save")
        << undecodable << QStringList{"v2=8"} << 1 << QStringLiteral("row 1, column \"1\"") << QString() << QString();
    QTest::newRow("the class mended") << undecodable << QStringList{"c1=5", "v2=8"} << 1 << QString()
                                      << QStringLiteral("7,8,,,,,,,,,,,,,,") << QStringLiteral("1,5");
}

void TestSettingLists::listsAreWrittenFromTheirGrids()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, edits);
    QFETCH(int, openMessages);
    QFETCH(QString, error);
    QFETCH(QString, vpn);
    QFETCH(QString, classes);

    Library l;
    QVERIFY(l.load(file));
    QCOMPARE(l.prompter.messages.size(), openMessages);
    // Cleared after the load, so the isModified check below reflects only the edits.
    l.set->hostSettings().setModified(false);
    for (const QString &e : edits)
        QVERIFY2(l.edit(e), qPrintable(e));
    // An edit of either grid is an edit of the settings.
    QCOMPARE(l.set->hostSettings().isModified(), !edits.isEmpty());

    QString why;
    const QByteArray saved = l.save(&why);
    // A refused save writes nothing, and its error need only contain the expected part.
    if (!error.isEmpty()) {
        QVERIFY(saved.isEmpty());
        QVERIFY2(why.contains(error), qPrintable(why));
        return;
    }
    QVERIFY2(!saved.isEmpty(), qPrintable(why));
    QCOMPARE(valueIn(saved, "VPN_CAPS"), vpn);
    QCOMPARE(valueIn(saved, "RADIO_LONG_DISTANCE_SRVCLS"), classes);
    // The settings' own VPN_CAPS value matches what was written.
    QCOMPARE(l.set->hostSettings().value(QStringLiteral("VPN_CAPS")), vpn);

    // What was written reads back into the same grids.
    Library again;
    QVERIFY(again.load(saved));
    QCOMPARE(again.set->vpnPrefixes().grid().allRows(), l.set->vpnPrefixes().grid().allRows());
    QCOMPARE(again.set->directRouteClasses().settingText(), classes);
}

void TestSettingLists::failedOpenPutsBackAValueTheFileCannotTake()
{
    Library l;
    QVERIFY(l.load("[CALLCONTROL]\r\nVPN_CAPS=\"6 2\",8002\r\nRADIO_LONG_DISTANCE_SRVCLS=1,\x81\x30\r\n[X]\r\nK=1\r\n"));
    QVERIFY(l.edit(QStringLiteral("v3=8003")));
    const QList<QStringList> vpnRows = l.set->vpnPrefixes().grid().allRows();
    const QList<QStringList> classRows = l.set->directRouteClasses().grid().allRows();
    // Taken after the edit, so the snapshot holds the edited row 3 and the values read from the
    // first file.
    const auto before = l.set->hostSettings().snapshot();

    // This second file has neither the blank prefix nor the unreadable class, and no [X] section.
    QVERIFY(l.load("[CALLCONTROL]\r\nVPN_CAPS=9\r\nRADIO_LONG_DISTANCE_SRVCLS=4\r\n"));
    l.set->hostSettings().restore(*before);
    QCOMPARE(l.set->vpnPrefixes().grid().allRows(), vpnRows);
    QCOMPARE(l.set->directRouteClasses().grid().allRows(), classRows);
    // The raw text is restored too, bringing back the section the second file lacked.
    QVERIFY(l.set->hostSettings().rawText().contains(QStringLiteral("K=1")));
}

QTEST_GUILESS_MAIN(TestSettingLists)
#include "tst_settinglists.moc"
