/*
 * Tests HostSettings, which loads an exchange configuration in INI form, holds each known key with
 * its kind (flag, choice, number with limits, text), reports load errors through a Prompter in the
 * English pack's words, and saves it all back. The Fixture helper builds settings over the shared
 * English pack, a recording prompter and a fixed default password. It loads bytes through a
 * QBuffer under the name lib/sys.cfg, so messages can name a file. The tests cover parsing edge
 * cases, the order and content of a save, keeping unknown text over a round trip, setter checks
 * and valueChanged signals, the default administrator password and failing I/O. The shared table
 * contract checks run at the end.
 */
#include "support/TableContract.h"
#include "support/TestFiles.h"

#include "support/RecordingPrompter.h"
#include "core/i18n/TLanguage_Pack.h"
#include "core/settings/HostSettings.h"

#include <QBuffer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace taroba;

namespace {

// Passed as the default administrator password, so a saved PASSWORD line shows where its value
// came from.
const QString kPassword = QStringLiteral("pw-from-settings");

// The English pack, loaded once for every fixture.
const TLanguage_Pack &englishPack()
{
    // The function-local static loads the pack on the first call only, so every Fixture shares one
    // loaded pack.
    static const TLanguage_Pack pack = [] {
        TLanguage_Pack p;
        p.LoadLanguagePack(QStringLiteral(TAROBA_SOURCE_DIR "/data/ini/lang_English.lan"));
        return p;
    }();
    return pack;
}

struct Fixture {
    // Member order matters: pack and prompter are initialised before settings, which takes both,
    // because C++ initialises members in declaration order.
    const TLanguage_Pack &pack = englishPack();
    RecordingPrompter prompter;
    HostSettings settings{pack, prompter, kPassword};

    bool load(const QByteArray &bytes)
    {
        QBuffer buffer;
        buffer.setData(bytes);
        // The bytes come from the buffer. The path is the name the error messages show.
        return settings.load(buffer, QStringLiteral("lib/sys.cfg"));
    }
};

QList<QByteArray> lines(const QByteArray &bytes)
{
    // Splitting on newline leaves a carriage return at the end of CRLF lines. Both sides of each
    // comparison are split the same way, so they still match. A trailing newline leaves one empty
    // last piece, which is dropped, so "a", newline, "b", newline gives two lines.
    QList<QByteArray> out = bytes.split('\n');
    if (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    return out;
}

// True when the lines of part appear in whole in the same order among the lines of whole.
bool linesKeptInOrder(const QByteArray &part, const QByteArray &whole)
{
    // Example: part [x, z] against whole [x, y, z] matches x at 0, skips y, matches z at 2 and
    // returns true. Part [z, x] fails, because the search for x starts after z.
    const QList<QByteArray> a = lines(part);
    const QList<QByteArray> b = lines(whole);
    int j = 0;
    for (const QByteArray &line : a) {
        while (j < b.size() && b.at(j) != line)
            ++j;
        // Running off the end of whole means a line is missing or out of order.
        if (j == b.size())
            return false;
        ++j;
    }
    return true;
}

} // namespace

class TestHostSettings : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Fails early if the English pack did not load, by checking that one of its texts mentions
    // "boolean", as the load errors below expect.
    void initTestCase() { QVERIFY(englishPack().text(930).contains(QLatin1String("boolean"))); }
    void loadEdgeCases_data();
    void loadEdgeCases();
    void onlyExtensionLengthAddsEveryOtherKeyBySection();
    void stoppedLoadKeepsTheFieldsBehindTheBadKey();
    void roundTripKeepsWhatTheProgramDoesNotKnow();
    void unselectedChoiceIsSavedAsLoadedUntilPicked();
    void setters_data();
    void setters();
    void hiddenFlashDivertIsAlwaysZero();
    void administratorPasswordDefaultComesFromSettings();
    void failedSaveKeepsThePreviousFile();
    void unreadableFileIsReported();
    void tableContract();
};

void TestHostSettings::loadEdgeCases_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("loads");
    QTest::addColumn<QStringList>("values"); // "KEY=text a save writes"
    QTest::addColumn<QStringList>("message"); // parts of the one message shown; empty: no message

    // This row lists keys from every section, showing that missing keys fall back to their
    // defaults, with PASSWORD taken from kPassword.
    QTest::newRow("only the extension length: defaults elsewhere")
        << QByteArray("[SYSBOOT]\r\nPHONE_LEN=4\r\n") << true
        << QStringList{"PHONE_LEN=4", "MUSIC_SOURCE_PORT=251", "BILL_ONOFF=0", "START_WEEK=1", "END_WEEK=5",
                       "START_EVENING_SRV_HOUR=18", "END_EVENING_SRV_HOUR=8", "EVENING_SRV_PHONE=", "IVRA_MODE=0",
                       "USERNAME=admin", "PASSWORD=" + kPassword, "ALU_MAX_FLASH_TIME=500", "RING_TIMEOUT=65",
                       "MUSIC_RING_ONOFF=1", "BACK_MUSIC_GAIN=-6", "DIVPHONE=101", "IS_TRUNK_COMM_GROUP_PRI=1",
                       "COMM_TRUNK_GROUP=1", "DID_PHONE_LEN=3", "PRI_OUT_USER_CALLED_TYPE=2", "VPN_CAPS=",
                       "RADIO_LONG_DISTANCE_SRVCLS=", "SERVICE_NUMBER="}
        << QStringList();
    QTest::newRow("empty file: every default") << QByteArray() << true
                                               << QStringList{"PHONE_LEN=3", "TRUNK_DIAL_MODE=0"} << QStringList();
    // Any non-zero number reads as on for a flag and saves as 1.
    QTest::newRow("flag 2 is on") << QByteArray("[SYSTEM_CONFIG]\r\nBILL_ONOFF=2\r\n") << true
                                  << QStringList{"BILL_ONOFF=1"} << QStringList();
    // Flags accept true and false in any case, and numbers in forms such as 0.0 and 1e2. Non-zero
    // means on, so -3 and 1e2 both save as 1.
    QTest::newRow("flag words and numbers")
        << QByteArray("[CALLCONTROL]\r\nMUSIC_RING_ONOFF=FaLsE\r\nMUSIC_RING_MIX=0.0\r\n"
                      "TRUNK_DIAL_MODE=True\r\nTRUNK_CHECK_DIAL_TONE=-3\r\nIVR_DIAL_TIMEOUT_SER=1e2\r\n")
        << true
        << QStringList{"MUSIC_RING_ONOFF=0", "MUSIC_RING_MIX=0", "TRUNK_DIAL_MODE=1", "TRUNK_CHECK_DIAL_TONE=1",
                       "IVR_DIAL_TIMEOUT_SER=1"}
        << QStringList();
    // An empty flag stops the load with one error box naming the value, key, section, line number
    // and file. PHONE_LEN, read earlier, keeps its new value.
    QTest::newRow("empty flag stops the load, naming key and line")
        << QByteArray("[SYSBOOT]\r\nPHONE_LEN=4\r\n[SYSTEM_CONFIG]\r\nBILL_ONOFF=\r\n") << false
        << QStringList{"PHONE_LEN=4"}
        << QStringList{"'' is not a valid boolean value", "BILL_ONOFF", "[SYSTEM_CONFIG]", "line 4", "lib/sys.cfg"};
    QTest::newRow("word flag stops the load")
        << QByteArray("[CALLCONTROL]\r\nTRUNK_DIAL_MODE=yes\r\n") << false << QStringList()
        << QStringList{"'yes' is not a valid boolean value", "TRUNK_DIAL_MODE", "line 2"};
    // For a choice, x selects off (0), and the spaces around " 2 " are trimmed.
    QTest::newRow("choice x selects off")
        << QByteArray("[CALLCONTROL]\r\nUSER_LOGIN_ACD_INQUEUE_ONOFF=x\r\nDIRECT_TO_OPERATOR_ONOFF= 2 \r\n") << true
        << QStringList{"USER_LOGIN_ACD_INQUEUE_ONOFF=0", "DIRECT_TO_OPERATOR_ONOFF=2"} << QStringList();
    // A value outside a choice's list leaves no entry selected, yet the save writes the loaded
    // number unchanged.
    QTest::newRow("choice out of its list selects none, value kept")
        << QByteArray("[CALLCONTROL]\r\nPORT_POWERSAVE_MODE=5\r\n") << true
        << QStringList{"PORT_POWERSAVE_MODE=5"} << QStringList();
    QTest::newRow("operator mode 7 selects none, value kept")
        << QByteArray("[CALLCONTROL]\r\nIVRA_MODE=7\r\n") << true << QStringList{"IVRA_MODE=7"} << QStringList();
    // Integer choices read hexadecimal with either 0x or 0X, so 0x3 gives 3 and 0X1 gives 1.
    QTest::newRow("integer choice in hexadecimal") << QByteArray("[CALLCONTROL]\r\nIVRA_MODE=0x3\r\nDIR_OUT_TRUNK=0X1\r\n")
                                                   << true << QStringList{"IVRA_MODE=3", "DIR_OUT_TRUNK=1"}
                                                   << QStringList();
    QTest::newRow("integer choice not a number reads 0")
        << QByteArray("[CALLCONTROL]\r\nIVRA_MODE=2x\r\n") << true << QStringList{"IVRA_MODE=0"} << QStringList();
    // On load, number keys keep values outside the limits that setValue enforces, and even text
    // that is not a number.
    QTest::newRow("number outside its limits kept")
        << QByteArray("[CALLCONTROL]\r\nRING_TIMEOUT=5\r\nBACK_MUSIC_GAIN=abc\r\n") << true
        << QStringList{"RING_TIMEOUT=5", "BACK_MUSIC_GAIN=abc"} << QStringList();
    // Section and key names match in any case. A value is trimmed and then loses its double
    // quotes, so a quoted 30 with spaces around it becomes 30.
    QTest::newRow("names case-blind, value trimmed and unquoted")
        << QByteArray("[callcontrol]\r\nring_timeout =  \"30\" \r\n[userinfo]\r\nusername=\"root\"\r\n") << true
        << QStringList{"RING_TIMEOUT=30", "USERNAME=root"} << QStringList();
    // With repeated keys and repeated sections, the first value read wins, so 6 beats both 7 and
    // 8.
    QTest::newRow("first section and first key win")
        << QByteArray("[SYSBOOT]\r\nPHONE_LEN=6\r\nPHONE_LEN=7\r\n[SYSBOOT]\r\nPHONE_LEN=8\r\n") << true
        << QStringList{"PHONE_LEN=6"} << QStringList();
    // A bare LF or a bare CR ends a line, and a last line with no line ending still counts.
    QTest::newRow("bare line ends") << QByteArray("[SYSBOOT]\nPHONE_LEN=9\r[PRI]\nDID_PREFIX=01") << true
                                    << QStringList{"PHONE_LEN=9", "DID_PREFIX=01"} << QStringList();
    // List values stay as raw text, to be split by their own tables.
    QTest::newRow("lists kept as text for their tables")
        << QByteArray("[CALLCONTROL]\r\nVPN_CAPS=01:8,02:9\r\nRADIO_LONG_DISTANCE_SRVCLS=1,2,3\r\n") << true
        << QStringList{"VPN_CAPS=01:8,02:9", "RADIO_LONG_DISTANCE_SRVCLS=1,2,3"} << QStringList();
}

void TestHostSettings::loadEdgeCases()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, loads);
    QFETCH(QStringList, values);
    QFETCH(QStringList, message);

    Fixture f;
    QCOMPARE(f.load(file), loads);
    for (const QString &pair : values) {
        const int eq = static_cast<int>(pair.indexOf(QLatin1Char('=')));
        // Each pair is split at its first '=', so the expected value may be empty or may hold
        // further '=' signs.
        QCOMPARE(f.settings.value(pair.left(eq)), pair.mid(eq + 1));
    }
    if (message.isEmpty()) {
        QVERIFY2(f.prompter.messages.isEmpty(), qPrintable(f.prompter.texts().join(QLatin1Char('|'))));
    } else {
        QCOMPARE(f.prompter.messages.size(), 1);
        QCOMPARE(f.prompter.messages.first().icon, Prompter::Icon::Error);
        for (const QString &part : message)
            QVERIFY2(f.prompter.messages.first().text.contains(part), qPrintable(f.prompter.messages.first().text));
    }
    // Every successful load must survive saveBytes and a reload with every known key unchanged.
    if (loads) {
        // What was loaded reads back the same from the saved file.
        Fixture again;
        QVERIFY(again.load(f.settings.saveBytes()));
        for (const HostSettingKey &k : HostSettingKeys::all())
            QCOMPARE(again.settings.value(k.name()), f.settings.value(k.name()));
    }
}

void TestHostSettings::onlyExtensionLengthAddsEveryOtherKeyBySection()
{
    Fixture f;
    // With only PHONE_LEN present, a save adds every other known key with its default, grouped
    // under its section in a fixed order. The expected bytes pin both that order and each default.
    QVERIFY(f.load("[SYSBOOT]\r\nPHONE_LEN=4\r\n"));
    const QByteArray expected = "[SYSBOOT]\r\nPHONE_LEN=4\r\nMUSIC_SOURCE_PORT=251\r\n"
                                "[SYSTEM_CONFIG]\r\nBILL_ONOFF=0\r\nSERVICE_NUMBER=\r\n"
                                "[SERVICETIME]\r\nSTART_WEEK=1\r\nEND_WEEK=5\r\nSTART_EVENING_SRV_HOUR=18\r\n"
                                "START_EVENING_SRV_MINUTE=0\r\nEND_EVENING_SRV_HOUR=8\r\nEND_EVENING_SRV_MINUTE=0\r\n"
                                "EVENING_SRV_PHONE=\r\n"
                                "[CALLCONTROL]\r\nIVRA_MODE=0\r\nALU_MIN_FLASH_TIME=160\r\nALU_MAX_FLASH_TIME=500\r\n"
                                "FLASH_DIRECT_DIVERT=0\r\nRING_TIMEOUT=65\r\nDIAL_TIMEOUT=12\r\n"
                                "HURRY_HOOKON_TIMEOUT=15\r\nDIRECT_TO_OPERATOR_ONOFF=0\r\nPORT_POWERSAVE_MODE=0\r\n"
                                "MUSIC_RING_ONOFF=1\r\nMUSIC_RING_MIX=1\r\nBACK_MUSIC_GAIN=-6\r\nTRUNK_RING_TIMES=2\r\n"
                                "TRUNK_OUT_LEN=3\r\nTRUNK_DIAL_MODE=0\r\nTRUNK_CHECK_DIAL_TONE=0\r\n"
                                "USER_LOGIN_ACD_INQUEUE_ONOFF=0\r\nVIRTUAL_DIAL_TONE_ONOFF=0\r\n"
                                "TIS_STATU_UDP_BROADCAST=0\r\nIS_TRUNK_COMM_GROUP_PRI=1\r\nCOMM_TRUNK_GROUP=1\r\n"
                                "PORT_INOUT_GAIN_ONOFF=0\r\nDIR_OUT_TRUNK=0\r\nIVR_DIAL_TIMEOUT_SER=0\r\nVPN_CAPS=\r\n"
                                "RADIO_LONG_DISTANCE_SRVCLS=\r\n"
                                "[USERINFO]\r\nUSERNAME=admin\r\nPASSWORD="
        + kPassword.toLatin1()
        + "\r\n"
          "[IVRA]\r\nDIVPHONE=101\r\n"
          "[PRI]\r\nDID_PHONE_LEN=3\r\nDID_PREFIX=\r\nDID_OUT_BACKFIX_LEN=3\r\nDID_OUT_PHONE=\r\n"
          "PRI_OUT_USER_TYPE=2\r\nPRI_OUT_USER_CALLED_TYPE=2\r\n";
    QCOMPARE(f.settings.saveBytes(), expected);
}

void TestHostSettings::stoppedLoadKeepsTheFieldsBehindTheBadKey()
{
    Fixture f;
    // A first good load sets values in four sections, so the second, stopped load can be seen
    // keeping the later ones.
    QVERIFY(f.load("[SYSBOOT]\r\nPHONE_LEN=9\r\n[CALLCONTROL]\r\nRING_TIMEOUT=99\r\n[IVRA]\r\nDIVPHONE=555\r\n"
                   "[SYSTEM_CONFIG]\r\nSERVICE_NUMBER=777\r\n"));
    // The second load stops at TRUNK_DIAL_MODE=maybe, the fifth line of its file.
    QVERIFY(!f.load("[SYSBOOT]\r\nPHONE_LEN=5\r\n[CALLCONTROL]\r\nRING_TIMEOUT=30\r\nTRUNK_DIAL_MODE=maybe\r\n"));
    // Read before the bad key: new values; behind it: the old ones.
    QCOMPARE(f.settings.value(QStringLiteral("PHONE_LEN")), QStringLiteral("5"));
    QCOMPARE(f.settings.value(QStringLiteral("RING_TIMEOUT")), QStringLiteral("30"));
    QCOMPARE(f.settings.value(QStringLiteral("DIVPHONE")), QStringLiteral("555"));
    QCOMPARE(f.settings.value(QStringLiteral("SERVICE_NUMBER")), QStringLiteral("777"));
    // The raw text is that of the file whose load stopped.
    QCOMPARE(f.settings.rawText().first(), QStringLiteral("[SYSBOOT]"));
    // rawText holds the five lines of the stopped file, not the eight lines of the first one.
    QCOMPARE(f.settings.rawText().size(), 5);
}

void TestHostSettings::roundTripKeepsWhatTheProgramDoesNotKnow()
{
    // Unknown sections and keys, comments, blank lines, odd spacing, code-page text and bytes the code
    // page cannot read, beside known keys already in the form a save writes.
    const QByteArray file = QByteArray("; exchange parameters\r\n"
                                       "[SYS]\r\n"
                                       "  VERSION = \"2.7\" ;x\r\n"
                                       "\r\n"
                                       "[SYSTEM_CONFIG]\r\n"
                                       "BILL_ONOFF=1\r\n"
                                       "HOST_NAME=")
        + QByteArray("\xD6\xF7\xBB\xFA") + QByteArray("\r\n")
        + QByteArray("RAW=\x81\x20\xFF\r\n")
        + QByteArray("[SERVICETIME]\r\nEVENING_SRV_PHONE = \x81\x30 8\r\n")
        + QByteArray("[CALLCONTROL]\r\n"
                     "IVRA_MODE=7\r\n"
                     "UNKNOWN_FLAG=maybe\r\n"
                     "\r\n"
                     "[OTHER]\r\n"
                     "A=1\r\n"
                     "a=2\r\n");
    Fixture f;
    QVERIFY(f.load(file));
    // There is one raw line per source line, comments and blank lines included.
    QCOMPARE(f.settings.rawLines().size(), lines(file).size());
    const QByteArray saved = f.settings.saveBytes();
    // Every source line must reappear in the save in its original order. Keys that the file lacks
    // may be inserted between them.
    QVERIFY2(linesKeptInOrder(file, saved), saved.constData());
    // A missing key is added at the end of its own section, so SERVICE_NUMBER follows the unknown
    // HOST_NAME and RAW lines of [SYSTEM_CONFIG].
    QVERIFY(saved.contains("[SYSTEM_CONFIG]\r\nBILL_ONOFF=1\r\nHOST_NAME=\xD6\xF7\xBB\xFA\r\nRAW=\x81\x20\xFF\r\n"
                           "SERVICE_NUMBER=\r\n"));

    // A file that already holds every key in saved form comes back byte for byte.
    Fixture again;
    QVERIFY(again.load(saved));
    QCOMPARE(again.settings.saveBytes(), saved);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sys.cfg"));
    // Writing to disk through SaveHostSettings gives the same bytes as saveBytes.
    QVERIFY(again.settings.SaveHostSettings(path));
    QCOMPARE(testfiles::readAll(path), saved);
}

void TestHostSettings::unselectedChoiceIsSavedAsLoadedUntilPicked()
{
    Fixture f;
    // IVRA_MODE=7 is outside the choice list, so choice reads -1 and no operator-mode hint is
    // shown, while a save still writes 7.
    QVERIFY(f.load("[CALLCONTROL]\r\nIVRA_MODE=7\r\n"));
    QCOMPARE(f.settings.choice(QStringLiteral("IVRA_MODE")), -1);
    QCOMPARE(f.settings.operatorModeHint(), QString());
    QVERIFY(f.settings.saveBytes().startsWith("[CALLCONTROL]\r\nIVRA_MODE=7\r\n"));

    QSignalSpy changed(&f.settings, &HostSettings::valueChanged);
    // Picking an entry emits valueChanged once with the key name. From then on the save writes the
    // picked value, and the hint becomes the pack's text for that mode.
    QVERIFY(f.settings.setChoice(QStringLiteral("IVRA_MODE"), 3));
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.first().first().toString(), QStringLiteral("IVRA_MODE"));
    QVERIFY(f.settings.saveBytes().startsWith("[CALLCONTROL]\r\nIVRA_MODE=3\r\n"));
    QCOMPARE(f.settings.operatorModeHint(), f.pack.text(206));
}

void TestHostSettings::setters_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("held"); // value afterwards

    // PHONE_LEN accepts values up to 20. The refused 21 leaves the default 3 in place.
    QTest::newRow("number at its upper limit") << "PHONE_LEN" << "20" << true << "20";
    QTest::newRow("number over its limit") << "PHONE_LEN" << "21" << false << "3";
    // BACK_MUSIC_GAIN's lower limit lies between -25, which is refused, and -24, which is
    // accepted.
    QTest::newRow("number under its limit") << "BACK_MUSIC_GAIN" << "-25" << false << "-6";
    QTest::newRow("negative gain") << "BACK_MUSIC_GAIN" << "-24" << true << "-24";
    QTest::newRow("number without limits") << "MUSIC_SOURCE_PORT" << "-5" << true << "-5";
    QTest::newRow("number not a number") << "RING_TIMEOUT" << "1a" << false << "65";
    QTest::newRow("choice in its list") << "DIRECT_TO_OPERATOR_ONOFF" << "2" << true << "2";
    // 2 is not in BILL_ONOFF's list, so setValue refuses it, although a load reads 2 as on.
    QTest::newRow("choice out of its list") << "BILL_ONOFF" << "2" << false << "0";
    QTest::newRow("choice none") << "BILL_ONOFF" << "-1" << false << "0";
    QTest::newRow("text") << "EVENING_SRV_PHONE" << QString::fromUtf8("8001 夜班") << true
                          << QString::fromUtf8("8001 夜班");
    QTest::newRow("key case-blind") << "evening_srv_phone" << "9" << true << "9";
    // A text value must fit on a single line and within the file's code page.
    QTest::newRow("text with a line break") << "USERNAME" << "ad\nmin" << false << "admin";
    QTest::newRow("text outside the code page") << "USERNAME" << QString::fromUtf8("ad😀") << false << "admin";
    // Text is limited to 2047 characters, as the next row shows; 2048 is refused and the key stays
    // empty.
    QTest::newRow("text too long for the file") << "DID_PREFIX" << QString(2048, QLatin1Char('1')) << false << "";
    QTest::newRow("text as long as the file reads") << "DID_PREFIX" << QString(2047, QLatin1Char('1')) << true
                                                    << QString(2047, QLatin1Char('1'));
    QTest::newRow("VPN list for its table") << "VPN_CAPS" << "01:80,02:81" << true << "01:80,02:81";
    QTest::newRow("route classes for their table") << "RADIO_LONG_DISTANCE_SRVCLS" << "1,2" << true << "1,2";
    // An unknown key is refused and reads back empty.
    QTest::newRow("unknown key") << "NO_SUCH_KEY" << "1" << false << "";
}

void TestHostSettings::setters()
{
    QFETCH(QString, key);
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QFETCH(QString, held);

    Fixture f;
    QSignalSpy changed(&f.settings, &HostSettings::valueChanged);
    QCOMPARE(f.settings.setValue(key, text), accepted);
    QCOMPARE(f.settings.value(key), held);
    // valueChanged fires once for each accepted set and never for a refusal.
    QCOMPARE(changed.size(), accepted ? 1 : 0);
}

void TestHostSettings::hiddenFlashDivertIsAlwaysZero()
{
    Fixture f;
    // This hidden key keeps its loaded choice in memory, but a save always writes 0.
    QVERIFY(f.load("[CALLCONTROL]\r\nFLASH_DIRECT_DIVERT=1\r\n"));
    QCOMPARE(f.settings.choice(QStringLiteral("FLASH_DIRECT_DIVERT")), 1);
    QVERIFY(f.settings.saveBytes().startsWith("[CALLCONTROL]\r\nFLASH_DIRECT_DIVERT=0\r\n"));
}

void TestHostSettings::administratorPasswordDefaultComesFromSettings()
{
    QTemporaryDir home;
    const QString folder = home.path() + QLatin1Char('/');
    // Without an INI/Sys.ini under the folder, the default password is empty. The folder is passed
    // with its trailing slash, as in every call here.
    QCOMPARE(HostSettingKeys::defaultAdminPassword(folder), QString());
    // The password is read from the adminPassword key of [hostSettings].
    testfiles::writeFile(folder + QStringLiteral("INI/Sys.ini"), "[hostSettings]\r\nadminPassword=s3cret\r\n");
    QCOMPARE(HostSettingKeys::defaultAdminPassword(folder), QStringLiteral("s3cret"));
    // The shipped settings hold the password the exchange starts with.
    QCOMPARE(HostSettingKeys::defaultAdminPassword(QStringLiteral(TAROBA_SOURCE_DIR "/data/")),
             QStringLiteral("vexol"));
}

void TestHostSettings::failedSaveKeepsThePreviousFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sys.cfg"));
    testfiles::writeFile(path, "[SYS]\r\n");
    Fixture f;
    // A QBuffer that was never opened refuses writes, so save fails and must fill error.
    QBuffer closed; // not open: every write fails
    QString error;
    QVERIFY(!f.settings.save(closed, &error));
    QVERIFY(!error.isEmpty());
    // A target inside a folder that does not exist fails as well. The existing sys.cfg still holds
    // its original bytes afterwards.
    QVERIFY(!f.settings.SaveHostSettings(dir.filePath(QStringLiteral("missing/sys.cfg")), &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(testfiles::readAll(path), QByteArray("[SYS]\r\n"));
}

void TestHostSettings::unreadableFileIsReported()
{
    QTemporaryDir dir;
    Fixture f;
    QVERIFY(f.settings.setValue(QStringLiteral("PHONE_LEN"), QStringLiteral("7")));
    // A missing file produces one box naming the file, and the value set just before survives the
    // failed load.
    QVERIFY(!f.settings.LoadHostSettings(dir.filePath(QStringLiteral("none.cfg"))));
    QCOMPARE(f.prompter.messages.size(), 1);
    QVERIFY(f.prompter.messages.first().text.contains(QLatin1String("none.cfg")));
    QCOMPARE(f.settings.value(QStringLiteral("PHONE_LEN")), QStringLiteral("7"));
}

void TestHostSettings::tableContract()
{
    Fixture f;
    // The shared table contract runs against the shipped sample configuration, followed by its
    // round-trip, failing-save and broken-file checks.
    tablecontract::checkModels(f.settings, testfiles::readAll(QStringLiteral(TAROBA_SOURCE_DIR "/data/samples/sys.cfg")));
    tablecontract::checkRoundTrip(f.settings);
    tablecontract::checkFailingSave(f.settings);
    // The broken-file rows mirror loadEdgeCases: an empty file is expected to load with no key
    // named, and a word flag is expected to fail naming TRUNK_DIAL_MODE.
    tablecontract::checkBrokenFile(f.settings, f.prompter, {QByteArray(), true, {}});
    tablecontract::checkBrokenFile(f.settings, f.prompter,
                                   {QByteArray("[CALLCONTROL]\r\nTRUNK_DIAL_MODE=maybe\r\n"), false, {"TRUNK_DIAL_MODE"}});
}

QTEST_GUILESS_MAIN(TestHostSettings)
#include "tst_hostsettings.moc"
